// Covers the battlefield's plain records and pure rules: MonsterData defaults and statuses, StatusData
// durations, SceneStatusData's main status, a wave's end, and the timetable, gold, start position, knock-back
// and death-flight rules. Run only these: game_tests --gtest_filter='MonsterData*:MonsterRules*'
#include <gtest/gtest.h>

#include <cmath>

#include "datapool/MonsterDataManager.h"
#include "datapool/SceneStatusData.h"
#include "engine/base/Log.h"
#include "ui/rules/MonsterRules.h"

namespace {

// Makes a status row with only the fields these tests rely on. The duration goes into param1, in
// seconds: -1 never ends, and 0 ends as soon as the status has been applied. StatusData keeps a
// pointer to the row, so the returned row must outlive the data built on it.
ConfigSpriteSkillStatusItem statusItem(int id, int type, int duration) {
    ConfigSpriteSkillStatusItem item;
    item.id = id;
    item.type = type;
    item.param1 = duration;
    return item;
}

std::vector<std::string> captureLog(const std::function<void()>& fn) {
    std::vector<std::string> lines;
    engine::setLogEcho(false);
    // The listener writes into a local vector by reference, so it has to be removed before this
    // function returns.
    const int id = engine::addLogListener([&lines](const std::string& line) { lines.push_back(line); });
    fn();
    engine::removeLogListener(id);
    return lines;
}

} // namespace

TEST(MonsterData, WithoutARowItIsReportedAndFallsBackToItsDefaults) {
    std::vector<std::string> log = captureLog([] {
        MonsterData data(nullptr);
        EXPECT_EQ(data.m_nHp, 5);
        EXPECT_EQ(data.m_nPendingHp, 5);
        // The maximum stays 0 without a row although the current and pending hit points start at
        // 5, so the two must not be assumed equal.
        EXPECT_EQ(data.m_nMaxHp, 0);
        EXPECT_FLOAT_EQ(data.getWeight(), 5.0f);
        EXPECT_FLOAT_EQ(data.getMoveVelocity(), 20.0f);
        EXPECT_FLOAT_EQ(data.getLaunchPosPercent(), 1.0f);
        EXPECT_EQ(data.getAggress(), 1);
        EXPECT_EQ(data.getBeSkillAttackedPriority(), 1);
        EXPECT_FALSE(data.isBoss());
        EXPECT_TRUE(data.getMoveAnimateFrames().empty());
        // The default attack interval is two seconds and its end is inclusive: 1.9 is too early,
        // exactly 2.0 may launch.
        data.m_fAttackTime = 1.9f;
        EXPECT_FALSE(data.enableLaunch());
        data.m_fAttackTime = 2.0f;
        EXPECT_TRUE(data.enableLaunch());
    });
    // Stops the test here when nothing was logged, because back() on an empty vector is undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("function:MonsterData"), std::string::npos) << log.back();
}

TEST(MonsterData, TheAttackFramesHaveAThirdOnlyWhenItIsNamed) {
    ConfigMonsterItem row;
    row.atk_tex1 = "a1";
    row.atk_tex2 = "a2";
    MonsterData two(&row);
    EXPECT_EQ(two.getAttackAnimateFrames(), (std::vector<std::string>{"a1", "a2"}));
    // The row changes after the MonsterData was built and the next call sees the third frame, so
    // the frames are read from the row on each call, not copied at construction.
    row.atk_tex3 = "a3";
    EXPECT_EQ(two.getAttackAnimateFrames(), (std::vector<std::string>{"a1", "a2", "a3"}));
}

TEST(MonsterData, ASecondStatusOfARunningTypeIsIgnoredUntilTheFirstEnds) {
    ConfigSpriteSkillStatusItem dizzy = statusItem(1, STATUS_DIZZY, 3);
    ConfigSpriteSkillStatusItem otherDizzy = statusItem(2, STATUS_DIZZY, 9);
    MonsterData data(nullptr);
    data.addStatus(&dizzy);
    // Marks the status as applied, as the battlefield update would; a status that is not yet
    // applied is not reported as over.
    data.m_vStatus[0]->m_bDeal = true;
    data.addStatusDeltaTime(2.0f);
    data.addStatus(&otherDizzy);
    ASSERT_EQ(data.m_vStatus.size(), 1u);
    EXPECT_EQ(data.m_vStatus[0]->m_pConfig, &dizzy);
    // The rejected status must not restart the clock either: the first one keeps its two elapsed
    // seconds.
    EXPECT_FLOAT_EQ(data.m_vStatus[0]->m_fTime, 2.0f);

    // 2 + 1 seconds reaches the row's duration of 3, and reaching it is enough to be over.
    data.addStatusDeltaTime(1.0f);
    ASSERT_EQ(data.getOverStatus().size(), 1u);
    data.clearOverStatus();
    EXPECT_FALSE(data.isDizzy());
    data.addStatus(&otherDizzy);
    EXPECT_TRUE(data.isDizzy());
}

TEST(MonsterData, StatusDurationsEndAsTheirRowSays) {
    ConfigSpriteSkillStatusItem forever = statusItem(1, STATUS_OWN_USER, -1);
    ConfigSpriteSkillStatusItem instant = statusItem(2, STATUS_REPEL, 0);
    MonsterData data(nullptr);
    data.addStatus(&forever);
    data.addStatus(&instant);
    // Not applied yet: nothing is over, so a zero-length status is still started by the next update.
    EXPECT_TRUE(data.getOverStatus().empty());
    EXPECT_EQ(data.getNewStatus().size(), 2u);
    for (StatusData* s : data.m_vStatus) {
        s->m_bDeal = true;
    }
    // Both statuses get the same 1000 seconds. The zero-length one is cleared, and the endless one
    // is left as the only entry, at index 0.
    data.addStatusDeltaTime(1000.0f);
    data.clearOverStatus();
    ASSERT_EQ(data.m_vStatus.size(), 1u);
    EXPECT_TRUE(data.isOwnUser());
    EXPECT_TRUE(data.m_vStatus[0]->infinite());

    std::vector<std::string> log = captureLog([] {
        StatusData rowless(nullptr);
        EXPECT_EQ(rowless.getStatusType(), STATUS_NONE);
        // Without a row the duration falls back to five seconds, end included. isOver looks at the
        // time alone: it turns true here although this test never sets m_bDeal.
        rowless.m_fTime = 4.9f;
        EXPECT_FALSE(rowless.isOver());
        rowless.m_fTime = 5.0f;
        EXPECT_TRUE(rowless.isOver());
    });
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("function:StatusData"), std::string::npos);
}

TEST(MonsterData, ABattlefieldStatusReadsItsFirstNonStrikeStatusAsItsMain) {
    ConfigSpriteSkillStatusItem strike = statusItem(1, STATUS_ATTACK, 8);
    ConfigSpriteSkillStatusItem ice = statusItem(2, STATUS_ICE, 8);
    SceneStatusData strikeOnly;
    strikeOnly.addStatus(new StatusData(&strike));
    // A strike never becomes the main status. With no main status the type is STATUS_NONE and the
    // field counts as both applied and over, so nothing waits on it.
    EXPECT_EQ(strikeOnly.getStatusType(), STATUS_NONE);
    EXPECT_TRUE(strikeOnly.isDeal());
    EXPECT_TRUE(strikeOnly.isOver());
    EXPECT_TRUE(strikeOnly.isExistAttackStatus());

    SceneStatusData field;
    // The strike is added first on purpose: the main status is the first one that is not a strike,
    // not simply the first in the list.
    field.addStatus(new StatusData(&strike));
    field.addStatus(new StatusData(&ice));
    EXPECT_EQ(field.getStatusType(), STATUS_ICE);
    EXPECT_FALSE(field.isDeal());
    field.addStatusDeltaTime(8.0f);
    EXPECT_TRUE(field.isOver());
    EXPECT_FLOAT_EQ(field.getStatus(STATUS_ATTACK)->m_fTime, 0.0f); // only the main status counts time
    // Strikes run on a clock of their own, apart from the status time: 0.99 is too early, and
    // another 0.01 completes the one-second interval.
    field.addAttackDeltaTime(0.99f);
    EXPECT_FALSE(field.enableAttack());
    field.addAttackDeltaTime(0.01f);
    EXPECT_TRUE(field.enableAttack());
}

TEST(MonsterData, AWaveIsOverWhenNoMonsterHasHitPointsEvenBeforeTheSpritesLeave) {
    MonsterDataManager empty;
    EXPECT_TRUE(empty.isOver());
    ConfigMonsterItem row;
    row.hp = 10;
    MonsterData a(&row);
    MonsterData b(&row);
    MonsterDataManager wave;
    wave.m_vMonsterData = {&a, &b};
    // One monster at zero is not enough; b still has its 10 hit points, so the wave goes on.
    a.m_nHp = 0;
    EXPECT_FALSE(wave.isOver());
    b.m_nHp = 0;
    EXPECT_TRUE(wave.isOver());
}

TEST(MonsterRules, WaveTimeStepsFollowTheMonsterKind) {
    struct Case {
        int monster;
        float step;
    };
    const Case cases[] = {{2, 2.4f},    {10, 2.4f},   {11, 3.6f},   {12, 4.8f}, {19, 6.0f},
                          {21, 144.0f}, {22, 144.0f}, {23, 144.0f}, {3, 0.0f},  {0, 0.0f}};
    for (const Case& c : cases) {
        // Compared exactly, not within a tolerance, so a step computed with different rounding
        // fails.
        EXPECT_EQ(monster::waveTimeStep(c.monster), c.step) << "monster " << c.monster;
    }
    // The slime king's step is one single-precision step above 120, not 120.
    EXPECT_GT(monster::waveTimeStep(18), 120.0f);
    // Near 120 neighbouring floats lie about 0.0000076 apart, so a plain 120.0f would fail this
    // check.
    EXPECT_EQ(monster::waveTimeStep(18), std::nextafter(120.0f, 121.0f));
}

TEST(MonsterRules, GoldIsTheStartingHitPointsOverTwentyOrOverFiftyForABoss) {
    // The division drops the remainder: 45 / 20 gives 2, while 45 / 50 for a boss gives 0.
    EXPECT_EQ(monster::goldReward(45, false), 2);
    EXPECT_EQ(monster::goldReward(45, true), 0);
    EXPECT_EQ(monster::goldReward(700, true), 14);
    EXPECT_EQ(monster::goldReward(19, false), 0);
}

TEST(MonsterRules, FurtherMonstersOfARowQueueBehindTheFirstTenPointsHigher) {
    // Rows lie 120 points apart starting at y = -10, so row 2 is at -10 + 240 = 230. The first
    // monster stands at x = 50; a later one stands at -120 times its index and 10 points higher,
    // so index 3 gives (-360, 240).
    EXPECT_EQ(monster::startPosition(2, 0), engine::Vec2(50, 230));
    EXPECT_EQ(monster::startPosition(2, 1), engine::Vec2(-120, 240));
    EXPECT_EQ(monster::startPosition(2, 3), engine::Vec2(-360, 240));
    EXPECT_EQ(monster::startPosition(0, 0), engine::Vec2(50, -10));
    EXPECT_EQ(monster::attackPosition(0.5f, 90, 1), engine::Vec2(185, 110));
}

TEST(MonsterRules, KnockBackGrowsWithDamageShrinksWithWeightAndStaysOnTheScreen) {
    const monster::KnockBack light = monster::knockBack(16, 20, 1000);
    EXPECT_DOUBLE_EQ(light.velocity, 120.0); // sqrt(16) x 600 / 20
    EXPECT_FLOAT_EQ(light.time, 120.0f / 180);
    EXPECT_FLOAT_EQ(light.hitDelay, light.time * 1.2f);
    EXPECT_FLOAT_EQ(light.distance, 40.0f); // 120^2 / 360
    EXPECT_TRUE(light.moves);
    // The third argument is the room left to move: the full 40 points are cut to 25 here, and with
    // no room the monster does not move at all.
    EXPECT_FLOAT_EQ(monster::knockBack(16, 20, 25).distance, 25.0f);
    EXPECT_FALSE(monster::knockBack(16, 20, 0).moves);
    // Twice the weight halves the velocity to 60, and because distance goes with its square, the
    // push drops from 40 points to 60^2 / 360 = 10.
    EXPECT_LT(monster::knockBack(16, 40, 1000).distance, light.distance);
}

TEST(MonsterRules, TheStraightDeathFlightAimsAlongTheLineOfTheHit) {
    // From below: the line from (900, 200) through (300, 260) meets x = -500 at 200 + 60 x 1400 / 600.
    monster::FlightAim up = monster::flightAim(900, 200, 300, 260);
    EXPECT_EQ(up.targetY, 200 + 140);
    EXPECT_TRUE(up.up);
    // The line falls 60 over the 600 points to the hit, so over the 1400 points to x = -500 it
    // falls 140 and ends at 160.
    monster::FlightAim down = monster::flightAim(900, 300, 300, 240);
    EXPECT_EQ(down.targetY, 300 - 140);
    EXPECT_TRUE(down.down);
    monster::FlightAim level = monster::flightAim(900, 250, 300, 250);
    EXPECT_EQ(level.targetY, 250);
    EXPECT_FALSE(level.up || level.down);
    EXPECT_EQ(monster::flightAim(300, 100, 300, 200).targetY, 100); // same x: no slope
}

TEST(MonsterRules, ABounceFlightWithFourBouncesTurnsAtFiveEdgesAndEndsAfterTheSixth) {
    const engine::Size win(960, 640);
    const engine::Size size(100, 100);
    monster::BounceFlight flight;
    flight.bounces = 4 + 1; // the death flight adds one to the caller's count
    flight.left = true;
    flight.up = true;
    engine::Vec2 position(300, 300);
    int turns = 0;
    int steps = 0;
    engine::Vec2 delta;
    // Matches the starting direction, left and up, so the first step is not counted as a turn.
    engine::Vec2 lastDelta(-1, 1);
    // bounceStep updates the flight and writes the movement to delta, but the caller has to add it
    // to the position. The step limit keeps a flight that never ends from hanging the test.
    while (monster::bounceStep(flight, position, size, win, delta) && steps < 1000) {
        if ((delta.x > 0) != (lastDelta.x > 0) || (delta.y > 0) != (lastDelta.y > 0)) {
            ++turns;
        }
        lastDelta = delta;
        position = position + delta;
        ++steps;
    }
    EXPECT_EQ(turns, 5);
    // Five turns take the count from 5 to 0; the sixth edge takes it to -1, which ends the flight
    // instead of turning it.
    EXPECT_EQ(flight.bounces, -1);
    EXPECT_LT(steps, 1000);
}

TEST(MonsterRules, ABounceFlightFarOutsideTheWindowEnds) {
    monster::BounceFlight flight;
    flight.bounces = 3;
    flight.left = true;
    engine::Vec2 delta;
    // The flight ends because of its position, although it still has bounces left.
    EXPECT_FALSE(monster::bounceStep(flight, engine::Vec2(-501, 300), engine::Size(100, 100),
                                     engine::Size(960, 640), delta));
    EXPECT_TRUE(monster::bounceStep(flight, engine::Vec2(400, 300), engine::Size(100, 100),
                                    engine::Size(960, 640), delta));
    // With neither up nor down set the movement is purely horizontal. This step covers 40 points
    // and leaves the speed at 43, so the flight accelerates as it goes.
    EXPECT_EQ(delta, engine::Vec2(-40, 0));
    EXPECT_EQ(flight.speed, 43);
}
