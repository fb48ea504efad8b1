// Frame pacing of the desktop window: the tick accumulator's decisions (ticks per frame, the catch-up bound,
// what is dropped), the frame limiter's waits, the vsync watch's verdict, the frames left undrawn because
// nothing changed, and the Director stepping in fixed
// ticks so that game time and the wall clock do not depend on the frame rate. Every clock here is injected.
// Run only these: engine_tests
// --gtest_filter='TickAccumulator*:FrameLimiter*:VsyncWatch*:FixedTicks*:SkipUnchanged*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Sys.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SkipUnchangedBackend.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/FramePacer.h"
#include "engine/scene/Scene.h"
#include "support/fresh_engine.h"

using namespace engine;

namespace {

constexpr double kTick = 1.0 / 60;

// Counts the renders the Director hands over.
class CountingBackend : public RenderBackend {
public:
    void render(const DrawList&, const Size&) override { ++renders; }
    size_t lastDrawCalls() const override { return 0; }
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    int renders = 0; ///< render calls so far
};

// A scene that adds up the dt its per-frame update receives: the game time the scene lived.
class TimedScene : public Scene {
public:
    static TimedScene* create() {
        TimedScene* scene = createAutoreleased<TimedScene>();
        scene->scheduleUpdate();
        return scene;
    }
    void update(float dt) override {
        gameTime += dt;
        ++updates;
    }
    double gameTime = 0; ///< seconds of updates
    int updates = 0;     ///< update calls
};

} // namespace

// ---- Tick accumulator ----

TEST(TickAccumulator, RunsOneTickPerFrameAtTheTickRateAndKeepsTheRemainder) {
    TickAccumulator ticks(kTick, 5);
    EXPECT_EQ(ticks.advance(kTick), 1);
    EXPECT_EQ(ticks.advance(kTick / 2), 0);
    EXPECT_NEAR(ticks.getOwedSeconds(), kTick / 2, 1e-12);
    EXPECT_EQ(ticks.advance(kTick / 2), 1); // the two halves make a tick
    EXPECT_NEAR(ticks.getOwedSeconds(), 0, 1e-9);
}

TEST(TickAccumulator, DecidesTicksAfterEachFrameLengthUpToTheBound) {
    struct Case {
        double frameSeconds; ///< real time since the last frame
        int ticks;           ///< ticks to run now
        unsigned dropped;    ///< whole ticks given up
    };
    const Case cases[] = {
        {0, 0, 0},
        {0.004, 0, 0},    // a 240 Hz display: no tick yet
        {1.0 / 30, 2, 0}, // a 30 fps frame runs two ticks
        {4.5 / 60, 4, 0}, // the half tick stays owed
        {5.0 / 60, 5, 0}, // exactly the bound
        {0.25, 5, 10},    // a slow frame: five ticks, ten dropped
        {30.0, 5, 1795},  // a long stall never jumps the game
        {-1.0, 0, 0},     // a clock that went back counts as no time
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {std::numeric_limits<double>::infinity(), 0, 0},
    };
    for (const Case& c : cases) {
        TickAccumulator ticks(kTick, 5);
        EXPECT_EQ(ticks.advance(c.frameSeconds), c.ticks) << c.frameSeconds;
        EXPECT_EQ(ticks.getDroppedTicks(), c.dropped) << c.frameSeconds;
    }
}

TEST(TickAccumulator, AfterASlowFrameOwesNothingSoTheNextFrameRunsNormally) {
    TickAccumulator ticks(kTick, 4);
    EXPECT_EQ(ticks.advance(0.5), 4);
    EXPECT_EQ(ticks.getOwedSeconds(), 0);
    EXPECT_EQ(ticks.advance(kTick), 1);
}

TEST(TickAccumulator, FramesOfTheTickLengthNeverSkipATickThroughRounding) {
    // A steady 60 Hz display measured with a clock of microseconds: 16667, 16666, 16667, ... each rounded.
    TickAccumulator ticks(kTick, 5);
    double clock = 0;
    double last = 0;
    for (int frame = 1; frame <= 6000; ++frame) {
        clock = std::floor(frame * kTick * 1e6) / 1e6;
        ASSERT_EQ(ticks.advance(clock - last), 1) << "frame " << frame;
        last = clock;
    }
}

TEST(TickAccumulator, ResetForgetsTheTimeOwed) {
    TickAccumulator ticks(kTick, 5);
    ticks.advance(kTick * 0.9);
    ticks.reset();
    EXPECT_EQ(ticks.advance(kTick * 0.5), 0);
}

TEST(TickAccumulator, SettingsOutOfRangeFallBackToOneSixtiethAndOneTick) {
    const TickAccumulator ticks(0, -3);
    EXPECT_DOUBLE_EQ(ticks.getTickSeconds(), kTick);
    EXPECT_EQ(ticks.getMaxTicksPerFrame(), 1);
}

// ---- Frame limiter ----

TEST(FrameLimiter, WaitsOutTheRestOfEachPeriod) {
    FrameLimiter limiter(kTick);
    EXPECT_EQ(limiter.waitBeforePresent(10.0), 0); // the first present books the schedule
    // A still screen: the frame's work took 1 ms, so 15.7 ms remain.
    EXPECT_NEAR(limiter.waitBeforePresent(10.0 + 0.001), kTick - 0.001, 1e-9);
    // The sleep woke 0.5 ms late: the next deadline stays on the grid, so the wait is shorter.
    EXPECT_NEAR(limiter.waitBeforePresent(10.0 + kTick + 0.0005 + 0.001), kTick - 0.0015, 1e-9);
}

TEST(FrameLimiter, ALateFrameWaitsNothingAndALongStallStartsAfresh) {
    FrameLimiter limiter(kTick);
    limiter.waitBeforePresent(0);
    // Late by 5 ms (within a period): no wait, the grid is kept.
    EXPECT_EQ(limiter.waitBeforePresent(kTick + 0.005), 0);
    EXPECT_NEAR(limiter.waitBeforePresent(2 * kTick), 0, 1e-12);
    // Late by a second: no burst of unwaited presents afterwards; the next one waits a whole period.
    EXPECT_EQ(limiter.waitBeforePresent(1.0), 0);
    EXPECT_NEAR(limiter.waitBeforePresent(1.0), kTick, 1e-9);
}

TEST(FrameLimiter, AClockThatWentBackWaitsOnePeriodAtMost) {
    FrameLimiter limiter(kTick);
    limiter.waitBeforePresent(100.0);
    EXPECT_NEAR(limiter.waitBeforePresent(50.0), kTick, 1e-9);
    EXPECT_NEAR(limiter.waitBeforePresent(50.0 + kTick), kTick, 1e-9);
}

TEST(FrameLimiter, ResetMakesTheNextPresentImmediate) {
    FrameLimiter limiter(kTick);
    limiter.waitBeforePresent(0);
    limiter.reset();
    EXPECT_EQ(limiter.waitBeforePresent(0.001), 0);
}

// ---- Vsync watch ----

namespace {

// Feeds presents spaced `period` apart, starting at `start`; returns the time of the last.
double present(VsyncWatch& watch, int count, double period, double start = 0) {
    double t = start;
    for (int i = 0; i < count; ++i) {
        watch.presented(t);
        t += period;
    }
    return t - period;
}

} // namespace

TEST(VsyncWatch, ARefusedSwapIntervalNeedsTheLimiterAtOnce) {
    const VsyncWatch watch(false, kTick);
    EXPECT_TRUE(watch.needsLimiter());
}

TEST(VsyncWatch, PresentsThatWaitForTheDisplayNeedNoLimiter) {
    VsyncWatch watch(true, kTick);
    present(watch, 10 * VsyncWatch::kSampleFrames, kTick);
    EXPECT_FALSE(watch.needsLimiter());
}

TEST(VsyncWatch, AnAcceptedIntervalThatIsIgnoredIsFoundAfterOneRun) {
    VsyncWatch watch(true, kTick);
    const double end = present(watch, VsyncWatch::kSampleFrames, 0.0012); // ~830 fps
    EXPECT_FALSE(watch.needsLimiter());                                   // one interval short of a full run
    watch.presented(end + 0.0012);
    EXPECT_TRUE(watch.needsLimiter());
    present(watch, 100, kTick, end + 1); // once needed, always needed
    EXPECT_TRUE(watch.needsLimiter());
}

TEST(VsyncWatch, TheGapOfTheBackgroundIsNotMeasured) {
    VsyncWatch watch(true, kTick);
    double t = present(watch, 20, 0.001);
    // A minute in the background would lift the average above the bar if it were counted.
    watch.reset();
    present(watch, 12, 0.001, t + 60);
    EXPECT_TRUE(watch.needsLimiter());
}

TEST(VsyncWatch, AFastDisplayWithVsyncIsJudgedByItsOwnRefresh) {
    VsyncWatch watch(true, 1.0 / 144);
    present(watch, 3 * VsyncWatch::kSampleFrames, 1.0 / 144);
    EXPECT_FALSE(watch.needsLimiter());
    VsyncWatch unknown(true, 0); // no refresh rate reported: 60 Hz assumed
    present(unknown, 3 * VsyncWatch::kSampleFrames, 1.0 / 144);
    EXPECT_TRUE(unknown.needsLimiter());
}

// ---- The Director in fixed ticks ----

class FixedTicks : public test_support::FreshEngineTest {
protected:
    void SetUp() override {
        FreshEngineTest::SetUp();
        Director::getInstance().setRenderBackend(&backend);
    }
    // Runs frames of `frameSeconds` real time for `seconds` through the accumulator, as the window does.
    void play(double frameSeconds, double seconds, TickAccumulator& ticks) {
        const int frames = static_cast<int>(std::lround(seconds / frameSeconds));
        for (int i = 0; i < frames; ++i) {
            Director::getInstance().runTicks(ticks.advance(frameSeconds), static_cast<float>(kTick));
        }
    }
    CountingBackend backend;
};

TEST_F(FixedTicks, GameTimeAndTheWallClockDoNotDependOnTheFrameRate) {
    for (const double frameSeconds : {1.0 / 144, 1.0 / 60, 1.0 / 30, 1.0 / 24}) {
        Director::getInstance().reset();
        Director::getInstance().setRenderBackend(&backend);
        sys::followTicks(1700000000);
        TimedScene* scene = TimedScene::create();
        Director::getInstance().runWithScene(scene);
        TickAccumulator ticks(kTick, 5);
        play(frameSeconds, 10.0, ticks);
        EXPECT_EQ(scene->updates, 600) << frameSeconds;
        EXPECT_NEAR(scene->gameTime, 10.0, 1e-3) << frameSeconds;
        EXPECT_EQ(sys::time(), 1700000010) << frameSeconds;
    }
}

TEST_F(FixedTicks, SeveralTicksInAFrameDrawOnceAndAFrameWithoutATickDrawsAgain) {
    TimedScene* scene = TimedScene::create();
    Director::getInstance().runWithScene(scene);
    Director::getInstance().runTicks(3, static_cast<float>(kTick));
    EXPECT_EQ(scene->updates, 3);
    EXPECT_EQ(backend.renders, 1);
    Director::getInstance().runTicks(0, static_cast<float>(kTick));
    EXPECT_EQ(scene->updates, 3);
    EXPECT_EQ(backend.renders, 2);
}

TEST_F(FixedTicks, AStallSlowsTheGameForOneFrameInsteadOfJumpingIt) {
    sys::followTicks(1700000000);
    TimedScene* scene = TimedScene::create();
    Director::getInstance().runWithScene(scene);
    TickAccumulator ticks(kTick, 5);
    play(kTick, 1.0, ticks);
    Director::getInstance().runTicks(ticks.advance(120.0), static_cast<float>(kTick)); // two minutes away
    EXPECT_EQ(scene->updates, 65);
    EXPECT_EQ(sys::time(), 1700000001); // 65 ticks: still within the second second
}

TEST(Sys, TheTickClockKeepsTheMachinesTimeZone) {
    // 14 November 2023, 22:13:20 UTC; 07:13:20 on the 15th nine hours east.
    const std::time_t t = 1700000000;
    const char* zone = std::getenv("TZ");
    const std::string saved = zone ? zone : "";
    setenv("TZ", "JST-9", 1);
    tzset();
    sys::followTicks(t);
    const std::tm seen = sys::localtime(sys::time());
    EXPECT_EQ(seen.tm_hour, 7);
    EXPECT_EQ(seen.tm_mday, 15);
    sys::fixClock(t); // scripts and tests keep UTC
    EXPECT_EQ(sys::localtime(sys::time()).tm_hour, 22);
    sys::useSystem();
    if (zone) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// ---- Unchanged frames ----

TEST(SkipUnchanged, AFrameIsDrawnOnlyWhenSomethingInItChangedOrTheRefreshIsDue) {
    RefPtr<Texture2D> texture;
    texture.reset(new Texture2D());
    texture->release();
    ASSERT_TRUE(texture->initWithPixels(std::vector<uint8_t>(16, 255), 2, 2));
    const auto frame = [&](Color4B color, float x, bool clip) {
        DrawList list;
        if (clip) {
            list.pushClip(Rect(0, 0, 100, 100));
        }
        list.addQuad(texture.get(), BlendMode::Alpha, AffineTransform::identity(), Rect(x, 0, 10, 10),
                     kWholeTextureUvs, color);
        list.addQuad(nullptr, BlendMode::Alpha, AffineTransform::identity(), Rect(0, 20, 5, 5),
                     kWholeTextureUvs, Color4B());
        if (clip) {
            list.popClip();
        }
        return list;
    };
    const Size design(960, 640);
    const DrawList still = frame(Color4B(), 0, false);
    CountingBackend inner;
    SkipUnchangedBackend backend(inner, 4);
    const auto drawn = [&](const DrawList& list, const Size& size) {
        const int before = inner.renders;
        backend.render(list, size);
        EXPECT_EQ(backend.skippedLast(), inner.renders == before);
        return inner.renders > before;
    };
    EXPECT_TRUE(drawn(still, design)) << "the first frame";
    EXPECT_FALSE(drawn(frame(Color4B(), 0, false), design)) << "the same frame, built again";
    const struct {
        const char* change;
        DrawList list;
        Size size;
    } changes[] = {
        {"a colour", frame(Color4B(255, 0, 0, 255), 0, false), design},
        {"a position", frame(Color4B(), 0.5f, false), design},
        {"a clip", frame(Color4B(), 0, true), design},
        {"the design size", still, Size(640, 960)},
    };
    for (const auto& c : changes) {
        drawn(still, design);
        EXPECT_TRUE(drawn(c.list, c.size)) << c.change;
        EXPECT_TRUE(drawn(still, design)) << c.change << ", and back";
    }
    ASSERT_TRUE(texture->updatePixels(std::vector<uint8_t>(16, 0), 2, 2));
    EXPECT_TRUE(drawn(still, design)) << "a texture's new pixels";
    backend.invalidate();
    EXPECT_TRUE(drawn(still, design)) << "invalidated (the window was exposed)";
    EXPECT_FALSE(drawn(still, design));
    EXPECT_FALSE(drawn(still, design));
    EXPECT_FALSE(drawn(still, design));
    EXPECT_TRUE(drawn(still, design)) << "the fourth frame in a row is drawn anyway";
}
