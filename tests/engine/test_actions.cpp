// Action kinds: timing and end states of intervals, sequences, spawns, repeats, speed, eases, call-backs and
// overlapping relative moves. Run only these with: engine_tests
// --gtest_filter='Action*:Sequence*:Spawn*:Repeat*:Speed*:Ease*:CallFunc*:MoveBy*'
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "test_actions_support.h"

using namespace engine;
using actions_test::ActionTest;

namespace {

using ActionIntervalTest = ActionTest;
using SequenceTest = ActionTest;
using SpawnTest = ActionTest;
using RepeatTest = ActionTest;
using SpeedTest = ActionTest;
using EaseTest = ActionTest;
using CallFuncTest = ActionTest;
using MoveByTest = ActionTest;
using PropertyActionTest = ActionTest;

// The frame count is the duration times 60, rounded up to a whole frame: 0.015 s is 0.9 frames and
// takes 1, and 0.053 s is 3.18 frames and takes 4.
struct DurationCase {
    float seconds; ///< action duration
    int frames;    ///< whole frames of 1/60 s until it has finished
};

// The check one frame before the end catches an action that finishes early, and the one after it
// an action that needs an extra frame because summed float time falls just short. Cases of one
// frame run frames(0) first and so look at the untouched start.
TEST_F(ActionIntervalTest, FinishesOnTheFrameThatReachesItsDurationExactlyOnTarget) {
    const DurationCase cases[] = {{1.0f, 60}, {0.5f, 30},  {0.2f, 12}, {0.25f, 15}, {0.3f, 18}, {1.2f, 72},
                                  {0.8f, 48}, {2.0f, 120}, {0.1f, 6},  {0.015f, 1}, {0.03f, 2}, {0.053f, 4}};
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        const Vec2 goal(123.25f, -45.5f);
        auto node = stageNode(Vec2(10, 20));
        node->runAction(MoveTo::create(c.seconds, goal));
        frames(c.frames - 1);
        EXPECT_NE(node->getPosition(), goal);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        frames(1);
        // Compared without tolerance: the last step has to land on the goal itself, not on a sum
        // of small steps close to it.
        EXPECT_EQ(node->getPosition(), goal);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

// 60 units in 60 frames make one unit a frame. A first step used only to start the clock would
// leave the node at 0 after one frame and at 29 after thirty.
TEST_F(ActionIntervalTest, TakesItsFirstStepAtTheNextUpdateAndThatStepAdvancesAFrame) {
    auto node = stageNode();
    node->runAction(MoveTo::create(1.0f, Vec2(60, 0)));
    EXPECT_EQ(node->getPosition(), Vec2(0, 0)); // nothing happens inside runAction
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 1.0f, 1e-4f);
    frames(29);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
}

// Progress is elapsed time over duration, and 0 / 0 would give a position that is not a number.
// The MoveBy has no offset, so it runs through the same case without disturbing the goal of the
// MoveTo.
TEST_F(ActionIntervalTest, ZeroDurationsFinishAtTheirFirstStepWithoutDividingByZero) {
    auto node = stageNode(Vec2(5, 5));
    node->runAction(MoveTo::create(0, Vec2(7, 9)));
    node->runAction(MoveBy::create(0, Vec2(0, 0)));
    node->runAction(ScaleTo::create(0, 2.0f));
    node->runAction(RotateBy::create(0, 90));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(7, 9));
    EXPECT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(node->getRotation(), 90.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// One frame is enough to reach the goal, just as with a duration of 0.
TEST_F(ActionIntervalTest, ANegativeDurationIsTakenAsZero) {
    auto node = stageNode();
    node->runAction(MoveTo::create(-1.0f, Vec2(3, 4)));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
}

// The actions run together on one node because they touch different properties. The second half
// starts from the values the first half left behind, so the order of the two blocks matters.
TEST_F(PropertyActionTest, ScalesRotationsFadesAndTintsEndExactlyOnTheirTargets) {
    auto node = stageNode();
    node->setScale(10);
    node->setRotation(30);
    node->setOpacity(128);
    node->setColor(Color3B(10, 20, 30));
    node->runAction(ScaleTo::create(0.5f, 1.0f));
    node->runAction(RotateBy::create(0.5f, -720));
    node->runAction(FadeOut::create(0.5f));
    node->runAction(TintTo::create(0.5f, 200, 200, 200));
    frames(15);
    EXPECT_GT(node->getScale(), 1.0f);
    EXPECT_LT(node->getOpacity(), 128); // fades from what it showed, no flash to opaque
    EXPECT_GT(node->getOpacity(), 0);
    frames(15);
    EXPECT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getScaleY(), 1.0f);
    // 30 - 720 = -690: the angle is kept as it adds up and isn't wrapped into one turn.
    EXPECT_EQ(node->getRotation(), -690.0f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getColor(), Color3B(200, 200, 200));

    node->runAction(ScaleTo::create(0.2f, -1.0f, 1.3333334f));
    node->runAction(FadeIn::create(0.1f));
    node->runAction(TintBy::create(0.2f, 100, -250, 0));
    node->runAction(RotateTo::create(0.2f, 0));
    frames(12);
    EXPECT_EQ(node->getScaleX(), -1.0f);
    EXPECT_EQ(node->getScaleY(), 1.3333334f);
    EXPECT_EQ(node->getOpacity(), 255);
    // Starting from 200, red would reach 300 and is held at 255, green would reach -50 and is held
    // at 0, and blue stays.
    EXPECT_EQ(node->getColor(), Color3B(255, 0, 200)); // clamped channels
    // RotateTo may end on a whole number of turns away from 0, since the node starts at -690, so
    // only the remainder is compared.
    EXPECT_FLOAT_EQ(std::fmod(node->getRotation(), 360.0f), 0.0f);
}

// The second action must read the scale when its turn comes: 0.5 * 1.1 = 0.55, then 0.55 / 1.1 =
// 0.5. Had it read the scale when the sequence began, it would end near 0.45.
TEST_F(PropertyActionTest, ScaleByMultipliesTheScaleAtItsStartAndBackAgain) {
    auto node = stageNode();
    node->setScale(0.5f);
    node->runAction(Sequence::create(ScaleBy::create(0.2f, 1.1f), ScaleBy::create(0.2f, 1 / 1.1f)));
    frames(12);
    EXPECT_FLOAT_EQ(node->getScale(), 0.55f);
    frames(12);
    EXPECT_FLOAT_EQ(node->getScale(), 0.5f);
}

TEST_F(PropertyActionTest, AFadeInStartsFromTheOpacityShownSoAStarSetToZeroStaysHiddenUntilItsTurn) {
    // The result stars: made at opacity 0 and scale 10, they wait, fade in over 0.1 s, sound, then shrink.
    auto star = stageNode();
    star->setOpacity(0);
    star->setScale(10);
    int sounds = 0;
    star->runAction(Sequence::create(DelayTime::create(0.7f), FadeIn::create(0.1f),
                                     CallFunc::create([&sounds]() { ++sounds; }),
                                     ScaleTo::create(0.5f, 1.0f)));
    // The wait takes 42 frames and the fade 6 more, so the check after another 3 falls in the
    // middle of the fade. The sound comes at frame 48 and the shrinking ends at frame 78.
    frames(42); // the whole wait: never visible
    EXPECT_EQ(star->getOpacity(), 0);
    frames(3);
    EXPECT_GT(star->getOpacity(), 0);
    EXPECT_LT(star->getOpacity(), 255);
    frames(3);
    EXPECT_EQ(star->getOpacity(), 255);
    EXPECT_EQ(sounds, 1);
    frames(30);
    EXPECT_EQ(star->getScale(), 1.0f);

    // A node caught half-way does not flash: fading in goes on from what it shows.
    auto half = stageNode();
    half->setOpacity(128);
    half->runAction(FadeIn::create(0.1f));
    frames(1);
    // One of six frames leads from 128 to about 149. A fade that began at 0 would show about 42
    // here.
    EXPECT_GT(half->getOpacity(), 128);
}

// Instant actions take no time, so the first delay starts in the same frame as Hide and ends at
// frame 6, where the toggle and Place both act. At frame 12 Hide and Show run in one step, and the
// node is visible again before the frame is over.
TEST_F(PropertyActionTest, ShowHideToggleAndPlaceActAtTheirStep) {
    auto node = stageNode();
    node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.1f), ToggleVisibility::create(),
                                     Place::create(Vec2(8, 9)), DelayTime::create(0.1f), Hide::create(),
                                     Show::create()));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    frames(5);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(8, 9));
    frames(6);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, RunsEachActionInTurnAndCallBacksInTheMiddleAtTheirTime) {
    auto node = stageNode(Vec2(100, 100));
    std::vector<std::string> events;
    auto mark = [&](const char* name) {
        // m_frame is read when the call-back runs, not when it is made, so the number after the @
        // is the frame of the call. The name is captured as a pointer, which is fine for string
        // literals.
        return CallFunc::create([&events, this, name] { events.push_back(name + std::to_string(m_frame)); });
    };
    Vec2 afterMove;
    // The expected frames follow from the durations: the delay ends at 30, the move at 60, the
    // empty delay adds nothing, and the last move takes 15 more and ends at 75. The nullptr at the
    // end of the list is accepted; the other tests leave it out.
    node->runAction(Sequence::create(
        mark("start@"), DelayTime::create(0.5f), mark("a@"), MoveBy::create(0.5f, Vec2(30, 0)), mark("b@"),
        CallFuncN::create([&](Node* n) { afterMove = n->getPosition(); }), DelayTime::create(0), mark("c@"),
        MoveTo::create(0.25f, Vec2(7, 7)), nullptr));
    frames(29);
    EXPECT_EQ(events, (std::vector<std::string>{"start@1"}));
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"start@1", "a@30"}));
    frames(30);
    EXPECT_EQ(events, (std::vector<std::string>{"start@1", "a@30", "b@60", "c@60"}));
    EXPECT_EQ(afterMove, Vec2(130, 100)); // the move ended exactly before the next action began
    frames(14);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(7, 7));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    frames(30);
    EXPECT_EQ(events.size(), 4u); // nothing runs twice
}

TEST_F(SequenceTest, PassesSeveralActionsInOneLongStepAndFinishesEachOfThem) {
    auto node = stageNode();
    int calls = 0;
    node->runAction(Sequence::create(MoveBy::create(0.01f, Vec2(1, 0)), CallFunc::create([&] { ++calls; }),
                                     MoveBy::create(0.01f, Vec2(0, 1)), CallFunc::create([&] { ++calls; })));
    // The manager is driven directly because frames() advances by only 1/60 s at a time. This one
    // step of 0.5 s is longer than the whole sequence of 0.02 s, so both moves must still apply
    // their full offset and both call-backs must run.
    ActionManager::getInstance().update(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(1, 1));
    EXPECT_EQ(calls, 2);
}

// A sequence without actions is still an action that can be run, and it is removed after its first
// step like one that holds only call-backs.
TEST_F(SequenceTest, AnEmptyOrAllInstantSequenceFinishesAtItsFirstStep) {
    auto node = stageNode();
    int calls = 0;
    node->runAction(Sequence::create());
    node->runAction(Sequence::create(CallFunc::create([&] { ++calls; }), CallFunc::create([&] { ++calls; })));
    frames(1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, AStoppedSequenceNeverRunsItsRemainingCallBacks) {
    auto node = stageNode();
    std::vector<std::string> events;
    Action* attack =
        Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { events.push_back("wind-up"); }),
                         DelayTime::create(0.2f), CallFunc::create([&] { events.push_back("hit"); }));
    attack->setTag(7);
    node->runAction(attack);
    frames(12);
    EXPECT_EQ(events, (std::vector<std::string>{"wind-up"}));
    // Stopped right after the first call-back at frame 12; the second would have come at frame 24.
    // The tag belongs to the whole sequence, so stopping by tag drops the delays and call-backs
    // inside it as well.
    node->stopActionByTag(7);
    frames(60);
    EXPECT_EQ(events, (std::vector<std::string>{"wind-up"}));
}

// The call-backs are instant and would run in the same step. The sequence therefore has to notice
// after each action that it was stopped, and must survive being removed from the node while its
// own step is still under way.
TEST_F(SequenceTest, ACallBackStoppingItsOwnSequenceEndsItWithinTheSameStep) {
    auto node = stageNode();
    std::vector<std::string> events;
    Node* raw = node.get();
    node->runAction(Sequence::create(CallFunc::create([&] { raw->stopAllActions(); }),
                                     CallFunc::create([&] { events.push_back("after stop"); }),
                                     MoveBy::create(0.1f, Vec2(10, 0))));
    frames(10);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

// The parts end at frames 30, 12 and 60. The shorter ones must be complete at their own time while
// the rotation goes on, and the spawn counts as one running action until the longest part is done.
TEST_F(SpawnTest, RunsItsActionsTogetherForTheLongestDurationAndEndsEachExactly) {
    auto node = stageNode();
    int calledAt = 0;
    node->runAction(Spawn::create(
        MoveTo::create(0.5f, Vec2(50, 25)),
        Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { calledAt = m_frame; })),
        RotateBy::create(1.0f, 180)));
    frames(30);
    EXPECT_EQ(calledAt, 12);
    EXPECT_EQ(node->getPosition(), Vec2(50, 25));
    EXPECT_LT(node->getRotation(), 180.0f);
    frames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getRotation(), 180.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// A lap lasts 6 frames and the next begins where it ended, so the call-backs fall on 6, 12 and 18.
// The move takes a new start in each lap, which is why the offsets add up to 30.
TEST_F(RepeatTest, RunsItsActionTheGivenNumberOfTimesBackToBack) {
    auto node = stageNode();
    std::vector<int> callFrames;
    node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)),
                                                    CallFunc::create([&] { callFrames.push_back(m_frame); })),
                                   3));
    EXPECT_EQ(framesUntilIdle(node.get()), 18);
    EXPECT_EQ(callFrames, (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
}

TEST_F(RepeatTest, RepeatedHopsReturnToTheStartAndAnInstantRepeatsAtOnce) {
    auto node = stageNode(Vec2(40, 40));
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.1f, Vec2(0, 50)), MoveBy::create(0.1f, Vec2(0, -50))), 5));
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    frames(1);
    EXPECT_EQ(calls, 4);
    // Five laps of 0.2 s take 60 frames, and one has already run for the check of the instant
    // repeat.
    EXPECT_EQ(framesUntilIdle(node.get()), 59);
    EXPECT_EQ(node->getPosition(), Vec2(40, 40));
}

// 0.25 s is 15 frames. Time lost or gained at the end of a lap would add up and push the later
// call-backs off their frames, so ten laps are compared.
TEST_F(RepeatTest, RepeatForeverKeepsItsLapsOnTheSameFramesAndNeverFinishes) {
    auto node = stageNode();
    std::vector<int> callFrames;
    node->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.25f), CallFunc::create([&] { callFrames.push_back(m_frame); }))));
    frames(150);
    EXPECT_EQ(callFrames, (std::vector<int>{15, 30, 45, 60, 75, 90, 105, 120, 135, 150}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    frames(30);
    EXPECT_EQ(callFrames.size(), 10u);
}

// A lap here takes no time, so going on while time is left would never leave the step. One lap a
// frame is the limit, unlike Repeat, whose count lets it run all its instant laps at once.
TEST_F(RepeatTest, RepeatForeverOfAnAllInstantSequenceTakesOneLapAFrame) {
    auto node = stageNode();
    int calls = 0;
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }))));
    frames(5);
    EXPECT_EQ(calls, 5);
}

// At factor 1.2 the move takes 1 / 1.2 s, which is 50 frames. When slowed half way, 30 frames
// cover 0.5 s and the remaining 0.5 s takes 60 at half speed, 90 in all. Starting at half speed,
// 60 frames cover 0.5 s and 30 more finish it.
struct SpeedCase {
    const char* name;       ///< what the case shows
    float factor;           ///< speed at the start
    int framesBeforeChange; ///< frames run before the factor changes (0: never)
    float laterFactor;      ///< factor after the change
    int framesTaken;        ///< frames until a 1 s move has finished
};

TEST_F(SpeedTest, ScalesTheTimeOfItsActionAlsoWhenTheFactorChangesWhileRunning) {
    const SpeedCase cases[] = {
        {"twice as fast", 2.0f, 0, 0, 30},        {"half as fast", 0.5f, 0, 0, 120},
        {"walk speed", 1.2f, 0, 0, 50},           {"slowed on ice half way", 1.0f, 30, 0.5f, 90},
        {"sped up half way", 0.5f, 60, 1.0f, 90},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = stageNode();
        // The ease bends progress along the way but not the duration, so the frame counts are
        // those of a plain move. The pointer may be used after runAction only while the action is
        // still running, as it is at the change of speed.
        Speed* speed = Speed::create(EaseSineOut::create(MoveTo::create(1.0f, Vec2(333.3f, 0.7f))), c.factor);
        node->runAction(speed);
        int taken = 0;
        if (c.framesBeforeChange > 0) {
            frames(c.framesBeforeChange);
            taken = c.framesBeforeChange;
            speed->setSpeed(c.laterFactor);
        }
        taken += framesUntilIdle(node.get());
        EXPECT_EQ(taken, c.framesTaken);
        EXPECT_EQ(node->getPosition(), Vec2(333.3f, 0.7f));
    }
}

// The tag is set on the outer Speed, so the search returns that and not the sequence inside. After
// 10 frames at 1.2 only 0.2 s of the 0.5 s move is covered, so the new factor still has work to
// act on.
TEST_F(SpeedTest, IsFoundByTagAndRunsTheCallBackOfItsSequenceOnce) {
    auto node = stageNode();
    int arrived = 0;
    Speed* walk = Speed::create(
        Sequence::create(MoveTo::create(0.5f, Vec2(-10, 0)), CallFunc::create([&] { ++arrived; })), 1.2f);
    walk->setTag(16);
    node->runAction(walk);
    frames(10);
    auto* found = dynamic_cast<Speed*>(node->getActionByTag(16));
    ASSERT_EQ(found, walk);
    found->setSpeed(0.5f);
    framesUntilIdle(node.get());
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(node->getPosition(), Vec2(-10, 0));
}

// The flags compare the curve with the straight line: sine in, for example, has reached only about
// 0.08 after a quarter of the time, where the line is at 0.25.
struct EaseCase {
    const char* name;                                 ///< the curve
    std::function<ActionEase*(ActionInterval*)> make; ///< wraps an interval
    bool slowStart;                                   ///< below the straight line at the first quarter
    bool slowEnd;                                     ///< above the straight line at the last quarter
};

std::vector<EaseCase> easeCases() {
    return {
        {"sine in", [](ActionInterval* a) { return EaseSineIn::create(a); }, true, false},
        {"sine out", [](ActionInterval* a) { return EaseSineOut::create(a); }, false, true},
        {"exponential in", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, true, false},
        {"exponential out", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, false, true},
        {"in-out rate 3", [](ActionInterval* a) { return EaseInOut::create(a, 3.0f); }, true, true},
    };
}

TEST_F(EaseTest, EveryCurveRisesFromZeroToExactlyOneWithItsShape) {
    for (const EaseCase& c : easeCases()) {
        SCOPED_TRACE(c.name);
        // This action isn't run on a node, so the RefPtr is what keeps it alive. The delay only
        // gives the ease something to wrap; the test calls the curve itself.
        RefPtr<ActionEase> ease(c.make(DelayTime::create(1)));
        float previous = ease->ease(0);
        EXPECT_NEAR(previous, 0.0f, 1e-6f);
        for (int i = 1; i <= 100; ++i) {
            const float value = ease->ease(i / 100.0f);
            EXPECT_GE(value, previous);
            previous = value;
        }
        // Exponential curves need their ends handled apart: 1 - 2^(-10) is about 0.999, not 1, and
        // 2^(-10) at the start is well above the tolerance of 1e-6.
        EXPECT_EQ(ease->ease(1.0f), 1.0f);
        EXPECT_EQ(ease->ease(0.25f) < 0.25f, c.slowStart);
        EXPECT_EQ(ease->ease(0.75f) > 0.75f, c.slowEnd);
    }
}

// The start and the goal aren't exact in binary, so start + (goal - start) may miss the goal by a
// rounding error. The exact comparison requires the last step to set the goal itself, through both
// the ease and the speed.
TEST_F(EaseTest, EasedMovesEndExactlyOnTheirTargetAlsoUnderSpeed) {
    const Vec2 goal(123.456f, 78.9f);
    for (const EaseCase& c : easeCases()) {
        for (float factor : {1.0f, 1.2f, 0.5f}) {
            SCOPED_TRACE(std::string(c.name) + " x" + std::to_string(factor));
            auto node = stageNode(Vec2(-3.3f, 1000.1f));
            node->runAction(Speed::create(c.make(MoveTo::create(0.3f, goal)), factor));
            framesUntilIdle(node.get());
            EXPECT_EQ(node->getPosition(), goal);
        }
    }
}

struct Payload {
    int value = 0; ///< what the call-back reads
};

TEST_F(CallFuncTest, PassesTheNodeAndTheUserDataExactlyOnce) {
    auto node = stageNode();
    Payload payload{42};
    std::vector<std::pair<Node*, void*>> calls;
    Node* passedToN = nullptr;
    node->runAction(Sequence::create(
        DelayTime::create(0.1f), CallFuncN::create([&](Node* n) { passedToN = n; }),
        CallFuncND::create([&](Node* n, void* data) { calls.emplace_back(n, data); }, &payload)));
    // Far longer than the 6 frames needed, so a second call would show up as a second entry.
    frames(60);
    EXPECT_EQ(passedToN, node.get());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, node.get());
    EXPECT_EQ(static_cast<Payload*>(calls[0].second)->value, 42);
}

// The user data is a bare pointer that the action doesn't own. Whoever stops an action early has
// to free the data, because the call-back that would have done so no longer runs.
TEST_F(CallFuncTest, AStoppedActionLeavesTheUserDataToItsOwner) {
    auto node = stageNode();
    auto* payload = new Payload{7};
    bool freed = false;
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFuncND::create(
                                                                  [&](Node*, void* data) {
                                                                      delete static_cast<Payload*>(data);
                                                                      freed = true;
                                                                  },
                                                                  payload)));
    frames(10);
    node->stopAllActions();
    frames(60);
    EXPECT_FALSE(freed);
    EXPECT_EQ(payload->value, 7); // still valid: nobody but its owner frees it
    delete payload;
}

// Calling an empty std::function throws, so create gives null at once and the mistake shows where
// the action is made, not frames later.
TEST_F(CallFuncTest, AFunctionThatIsEmptyGivesNoAction) {
    EXPECT_EQ(CallFunc::create(std::function<void()>()), nullptr);
    EXPECT_EQ(CallFuncN::create(std::function<void(Node*)>()), nullptr);
    EXPECT_EQ(CallFuncND::create(std::function<void(Node*, void*)>(), nullptr), nullptr);
}

// A listener whose method is the call-back; counts its calls and its destruction.
class Listener : public Ref {
public:
    // The listener keeps references to the test's locals, and its destructor writes to one of
    // them, so they must outlive it.
    Listener(int& calls, bool& destroyed) : m_calls(calls), m_destroyed(destroyed) {}
    ~Listener() override { m_destroyed = true; }
    void onArrived(Node* /*node*/, void* /*data*/) { ++m_calls; }

private:
    int& m_calls;      ///< incremented per call
    bool& m_destroyed; ///< set by the destructor
};

TEST_F(CallFuncTest, AMethodCallBackKeepsItsObjectAliveUntilTheActionIsGone) {
    auto node = stageNode();
    int calls = 0;
    bool destroyed = false;
    auto* listener = new Listener(calls, destroyed);
    node->runAction(Sequence::create(DelayTime::create(0.2f),
                                     CallFuncND::create(listener, &Listener::onArrived, nullptr)));
    // From here on the pointer must not be used once the action has run: the action's reference is
    // the last one, and the listener is gone by the end of frame 12, when the sequence finishes.
    listener->release(); // the action is now the only owner
    EXPECT_FALSE(destroyed);
    frames(12);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(destroyed);
}

// The second move runs from frame 6 to 24, inside the first. Both change position, so each may add
// only its own share per step; setting start + offset * progress would undo what the other has
// done.
TEST_F(MoveByTest, OverlappingMovesEachAddTheirOwnOffset) {
    auto node = stageNode(Vec2(405, 30));
    node->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    frames(6);
    node->runAction(MoveBy::create(0.3f, Vec2(0, 20)));
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 415.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50.0f);
}

// Eight moves that add up to nothing, as a board shake does.
Sequence* shake(float stepSeconds, const Vec2& amplitude) {
    std::vector<FiniteTimeAction*> moves;
    // The factors add up to 0. Summed one by one they give 1, -1, 1, -1, 1, -1, 1, 0: the node
    // swings from one side to the other at full amplitude and comes back to its start.
    const float pattern[8] = {1, -2, 2, -2, 2, -2, 2, -1};
    for (float k : pattern) {
        moves.push_back(MoveBy::create(stepSeconds, amplitude * k));
    }
    return Sequence::createWithArray(moves);
}

// The shakes last 0.24 s, 0.12 s and 3 * 0.12 s and start at different times. Moves of 0.015 s are
// shorter than a frame, so one step may finish a move and begin the next. The small tolerance is
// for rounding in the many float additions.
TEST_F(MoveByTest, TwoOverlappingShakesEndWhereTheyBegan) {
    const Vec2 start(-10.5f, 65.25f);
    auto node = stageNode(start);
    node->runAction(shake(0.03f, Vec2(12, 20)));
    frames(3);
    node->runAction(shake(0.015f, Vec2(-12, 20)));
    node->runAction(Repeat::create(shake(0.015f, Vec2(0, -20)), 3));
    framesUntilIdle(node.get());
    EXPECT_NEAR(node->getPositionX(), start.x, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), start.y, 1e-4f);
}

// At frame 30 the node is at (30, 0) and is lifted to (30, 100). The second half adds 30 more in x
// and leaves the lift alone, so a running MoveBy must work from the node's current position.
TEST_F(MoveByTest, FollowsTheNodeWhenTheGameMovesItMidWay) {
    auto node = stageNode();
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    frames(30);
    node->setPosition(node->getPosition() + Vec2(0, 100));
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 100.0f);
}

} // namespace
