// Scheduler: interval timers, per-frame updates, pausing (off stage and global) and changes made inside
// calls. Run only these: engine_tests --gtest_filter='Scheduler*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "support/param_name.h"
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"
#include "support/recording_node.h"
#include "support/running_scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

using Probe = engine_test::RecordingNode;

std::vector<unsigned long> framesOf(const std::vector<Probe::Call>& calls) {
    std::vector<unsigned long> frames;
    for (const Probe::Call& call : calls) {
        frames.push_back(call.frame);
    }
    return frames;
}

class SchedulerTest : public engine_test::RunningSceneTest {
protected:
    Probe* onStage(std::vector<std::string>* log = nullptr, const std::string& name = "probe") {
        Probe* probe = Probe::create(log, name);
        m_scene->addChild(probe);
        return probe;
    }
};

struct IntervalCase {
    float interval;                         ///< seconds
    std::vector<unsigned long> firstFrames; ///< frames of the first calls
    float argument;                         ///< time passed to each call
};
// Test names show the interval, never the bytes of the case.
void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << "interval " << c.interval << " s";
}

class SchedulerIntervalTest : public SchedulerTest, public ::testing::WithParamInterface<IntervalCase> {};

} // namespace

TEST_P(SchedulerIntervalTest, FiresOnceTheSumReachesTheIntervalWithThatSumThenStartsAgain) {
    const IntervalCase& c = GetParam();
    Probe* probe = onStage();
    probe->schedule(&Probe::tick, c.interval); // between frames: frame 1 does not count
    const unsigned long last = c.firstFrames.back();
    frames(static_cast<int>(last));
    ASSERT_EQ(framesOf(probe->ticks), c.firstFrames);
    for (const Probe::Call& call : probe->ticks) {
        EXPECT_NEAR(call.dt, c.argument, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, SchedulerIntervalTest,
    ::testing::Values(
        IntervalCase{0, {2, 3, 4, 5}, kFrame},       // every frame
        IntervalCase{1.0f / 60, {2, 3, 4}, kFrame},  // the digit counter: one a frame
        IntervalCase{0.01f, {2, 3, 4}, kFrame},      // shorter than a frame: still once
        IntervalCase{0.02f, {3, 5, 7}, 2 * kFrame},  // two frames to reach it
        IntervalCase{0.1f, {7, 13, 19}, 6 * kFrame}, // monster step
        IntervalCase{0.2f, {13, 25}, 12 * kFrame},   // monster layer
        // Sixty summed frames fall just short of 1.0 in float; the clock still ticks on the 60th.
        IntervalCase{1.0f, {61, 121}, 60 * kFrame}), // top-bar clock
    [](const ::testing::TestParamInfo<IntervalCase>& param) {
        return "Every" + std::to_string(std::lround(param.param.interval * 1000)) + "ms";
    });

TEST_F(SchedulerTest, ALongFrameGivesOneCallWithTheWholeSum) {
    Probe* probe = onStage();
    probe->schedule(&Probe::tick, 0.1f);
    frames(1);
    Director::getInstance().mainLoop(0.5f);
    ASSERT_EQ(probe->ticks.size(), 1u);
    EXPECT_FLOAT_EQ(probe->ticks[0].dt, 0.5f);
    frames(5); // the sum restarted at zero: 5 frames are not 0.1 s
    EXPECT_EQ(probe->ticks.size(), 1u);
}

TEST_F(SchedulerTest, SchedulingAgainChangesTheIntervalWithoutASecondTimer) {
    Probe* probe = onStage();
    probe->schedule(&Probe::tick, 0.1f);
    frames(3); // 2 frames counted
    probe->schedule(&Probe::tick, 0.04f);
    EXPECT_EQ(Scheduler::getInstance().getTimerCount(), 1u);
    frames(1); // 3 frames = 0.05 s: fires with the sum kept from before
    ASSERT_EQ(probe->ticks.size(), 1u);
    EXPECT_NEAR(probe->ticks[0].dt, 3 * kFrame, 1e-6);
    frames(3);
    EXPECT_EQ(probe->ticks.size(), 2u);
}

TEST_F(SchedulerTest, ATimerMayUnscheduleItselfOrALaterOneInsideItsCall) {
    std::vector<std::string> log;
    Probe* first = onStage(&log, "first");
    Probe* second = onStage(&log, "second");
    first->onTick = [second](Probe* self) {
        self->unschedule(&Probe::tick);
        second->unschedule(&Probe::tick);
    };
    first->schedule(&Probe::tick, 0);
    second->schedule(&Probe::tick, 0);
    frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"first.tick"}));
    EXPECT_FALSE(first->isScheduled(&Probe::tick));
    EXPECT_EQ(Scheduler::getInstance().getTimerCount(), 0u);
}

TEST_F(SchedulerTest, UpdatesRunBeforeTimersAndTimersInTheOrderFirstScheduled) {
    std::vector<std::string> log;
    Probe* a = onStage(&log, "a");
    Probe* b = onStage(&log, "b");
    b->schedule(&Probe::tick, 0);
    a->schedule(&Probe::tick, 0);
    b->schedule(&Probe::other, 0);
    b->schedule(&Probe::tick, 0.01f); // again: keeps its first place
    a->scheduleUpdate();
    frames(2);
    const std::vector<std::string> oneFrame = {"a.update", "b.tick", "a.tick", "b.other"};
    ASSERT_EQ(log.size(), 1 + oneFrame.size()); // frame 1: only the update
    EXPECT_EQ(log[0], "a.update");
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()), oneFrame);
}

TEST_F(SchedulerTest, ATimerScheduledInsideAStepStartsCountingWithTheNextFrame) {
    Probe* starter = onStage();
    Probe* late = onStage();
    starter->onTick = [late](Probe* self) {
        late->schedule(&Probe::tick, 0);
        self->unschedule(&Probe::tick);
    };
    starter->schedule(&Probe::tick, 0);
    frames(4); // starter fires in frame 2
    EXPECT_EQ(framesOf(late->ticks), (std::vector<unsigned long>{3, 4}));
}

TEST_F(SchedulerTest, OffStageNodesWaitAndCountFromTheFrameAfterTheyEnter) {
    RefPtr<Probe> probe(Probe::create());
    probe->schedule(&Probe::tick, 0.1f);
    probe->scheduleUpdate();
    frames(20);
    EXPECT_TRUE(probe->ticks.empty());
    EXPECT_TRUE(probe->updates.empty());

    m_scene->addChild(probe.get()); // before frame 21
    frames(7);
    EXPECT_EQ(framesOf(probe->ticks), (std::vector<unsigned long>{27}));
    EXPECT_EQ(probe->updates.size(), 7u);

    // Leaving the stage without clean-up keeps the timers, waiting; the sum so far is kept.
    frames(3); // 3 frames counted since the last call
    probe->removeFromParentAndCleanup(false);
    frames(30);
    EXPECT_EQ(probe->ticks.size(), 1u);
    m_scene->addChild(probe.get());
    frames(3); // the entering frame does not count
    EXPECT_EQ(probe->ticks.size(), 1u);
    frames(1); // 3 + 3 frames reach 0.1 s
    EXPECT_EQ(probe->ticks.size(), 2u);
}

TEST_F(SchedulerTest, TheGlobalPauseStopsTimersAndUpdatesAndLosesNoTime) {
    Probe* probe = onStage();
    probe->schedule(&Probe::tick, 0.1f);
    probe->scheduleUpdate();
    frames(4); // 3 frames counted
    Director::getInstance().pause();
    frames(60);
    EXPECT_TRUE(probe->ticks.empty());
    EXPECT_EQ(probe->updates.size(), 4u);
    Director::getInstance().resume();
    frames(3);
    ASSERT_EQ(probe->ticks.size(), 1u);
    EXPECT_NEAR(probe->ticks[0].dt, 6 * kFrame, 1e-6); // the paused frames are not in the sum
}

TEST_F(SchedulerTest, ANodeRemovingItselfInItsOwnTimerStaysValidUntilTheCallReturns) {
    Probe* probe = onStage(); // only the scene holds it
    bool ranAfterRemoval = false;
    probe->onTick = [&ranAfterRemoval](Probe* self) {
        self->removeFromParent();
        // Still usable here: the scheduler holds it for the call (address sanitizer checks the access).
        self->setTag(7);
        ranAfterRemoval = self->getTag() == 7 && self->getParent() == nullptr;
    };
    probe->schedule(&Probe::tick, 0);
    frames(3);
    EXPECT_TRUE(ranAfterRemoval);
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
    EXPECT_EQ(Scheduler::getInstance().getTimerCount(), 0u); // removal cleaned it up
}

TEST_F(SchedulerTest, ADestroyedNodeLeavesNoEntriesBehind) {
    {
        RefPtr<Probe> probe(Probe::create());
        probe->schedule(&Probe::tick, 0.1f);
        probe->scheduleUpdate();
        AutoreleasePool::getInstance().drain();
        EXPECT_EQ(Scheduler::getInstance().getTimerCount(), 1u);
        EXPECT_EQ(Scheduler::getInstance().getUpdateCount(), 1u);
    }
    EXPECT_EQ(Scheduler::getInstance().getTimerCount(), 0u);
    EXPECT_EQ(Scheduler::getInstance().getUpdateCount(), 0u);
    frames(10); // nothing dangles
}

TEST_F(SchedulerTest, UnschedulingWhatIsNotScheduledIsHarmless) {
    Probe* probe = onStage();
    probe->unschedule(&Probe::tick);
    probe->unscheduleUpdate();
    probe->unscheduleAllSelectors();
    probe->schedule(&Probe::tick, 0);
    probe->schedule(&Probe::other, 0);
    probe->unschedule(&Probe::other);
    frames(3);
    EXPECT_EQ(probe->ticks.size(), 2u);
    EXPECT_TRUE(probe->isScheduled(&Probe::tick));
    EXPECT_FALSE(probe->isScheduled(&Probe::other));
}

// Removals only mark entries; once the marks outnumber the live ones they are swept out. A sweep must keep
// the order of the survivors, their sums since the last call, their paused flags and the lookups by target.
TEST_F(SchedulerTest, SurvivorsOfASweepKeepTheirOrderSumsPausesAndLookups) {
    std::vector<std::string> log;
    std::vector<Probe*> probes;
    for (int i = 0; i < 300; ++i) {
        Probe* probe = onStage(&log, "p" + std::to_string(i));
        probe->scheduleUpdate();
        probe->schedule(&Probe::tick, 3 * kFrame);
        probes.push_back(probe);
    }
    frames(2); // frame 2 is the first to count: each timer has summed one frame
    // Keep every 50th probe; the rest leave the stage (clean-up unschedules them): a sweep follows.
    std::vector<Probe*> kept;
    for (size_t i = 0; i < probes.size(); ++i) {
        if (i % 50 == 0) {
            kept.push_back(probes[i]);
        } else {
            probes[i]->removeFromParent();
        }
    }
    Scheduler& scheduler = Scheduler::getInstance();
    ASSERT_EQ(scheduler.getUpdateCount(), kept.size());
    ASSERT_EQ(scheduler.getTimerCount(), kept.size());
    kept[1]->pauseSchedulerAndActions();
    EXPECT_TRUE(scheduler.isTargetPaused(kept[1]));
    EXPECT_TRUE(kept[2]->isScheduled(&Probe::tick));
    EXPECT_FALSE(kept[2]->isScheduled(&Probe::other));
    EXPECT_TRUE(scheduler.isUpdateScheduled(kept[3]));
    EXPECT_FALSE(scheduler.isUpdateScheduled(probes[1]));
    log.clear();
    frames(2); // frames 3 and 4: the timers reach three frames on frame 4
    std::vector<std::string> expected;
    for (int frame = 3; frame <= 4; ++frame) {
        for (size_t k = 0; k < kept.size(); ++k) {
            if (k != 1) {
                expected.push_back("p" + std::to_string(k * 50) + ".update");
            }
        }
        if (frame == 4) {
            for (size_t k = 0; k < kept.size(); ++k) {
                if (k != 1) {
                    expected.push_back("p" + std::to_string(k * 50) + ".tick");
                }
            }
        }
    }
    EXPECT_EQ(log, expected);
    // Rescheduled after the sweep: an existing timer only changes its interval, a new one comes last.
    kept[0]->schedule(&Probe::tick, 0);
    kept[0]->schedule(&Probe::other, 0);
    frames(1); // the new timer's first frame does not count
    log.clear();
    frames(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "p0.tick"), 1);
    EXPECT_EQ(log.back(), "p0.other");
}
