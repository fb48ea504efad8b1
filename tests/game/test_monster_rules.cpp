// The battlefield's pure rules that MonsterNode and MonsterLayer apply: the skill draw, the attack choice,
// who may strike whom, and the reactions to a status starting or ending. No director runs. Run only these
// with: game_tests --gtest_filter='MonsterRulesPure*'
#include <gtest/gtest.h>

#include "datapool/StatusData.h"
#include "ui/rules/MonsterRules.h"

using monster::AttackChoice;

namespace {

TEST(MonsterRulesPure, ASkillIsCastOnHeadsOnceItHasChargedForItsCoolTime) {
    struct Case {
        bool heads;
        float charged;
        bool hasConfig;
        int coolTime;
        bool ready;
        bool reset;
    };
    const Case cases[] = {
        {true, 5.0f, true, 5, true, false},    // charged exactly its cool time
        {true, 4.9f, true, 5, false, false},   // not yet
        {false, 50.0f, true, 5, false, true},  // tails restarts the charge
        {true, 50.0f, false, 5, false, false}, // no skill row: never
        {true, 1e9f, true, -1, false, false},  // a negative cool time never charges
        {true, 0.0f, true, 0, true, false},
    };
    for (const Case& c : cases) {
        const monster::SkillRoll roll = monster::rollSkill(c.heads, c.charged, c.hasConfig, c.coolTime);
        EXPECT_EQ(roll.ready, c.ready) << c.heads << " " << c.charged << " " << c.coolTime;
        EXPECT_EQ(roll.resetCharge, c.reset) << c.heads << " " << c.charged << " " << c.coolTime;
    }
}

TEST(MonsterRulesPure, TheAttackChoiceHoldsChargesOrPicksTheWallTheShieldOrAnEnemy) {
    monster::AttackState charged;
    charged.charged = true;
    EXPECT_EQ(monster::attackChoice(charged), AttackChoice::LookForEnemy);

    monster::AttackState s = charged;
    s.charged = false;
    EXPECT_EQ(monster::attackChoice(s), AttackChoice::Charge);
    s.dizzy = true; // dizzy comes before the charge
    EXPECT_EQ(monster::attackChoice(s), AttackChoice::Hold);

    for (bool repelled : {true, false}) {
        s = charged;
        s.atEnd = true;
        s.repelled = repelled;
        s.frozenOrCasting = !repelled;
        EXPECT_EQ(monster::attackChoice(s), AttackChoice::Hold) << repelled; // not even at the wall
    }

    s = charged;
    s.atEnd = true;
    EXPECT_EQ(monster::attackChoice(s), AttackChoice::Wall);
    s.shieldUp = true;
    EXPECT_EQ(monster::attackChoice(s), AttackChoice::Shield);
    s.ownUser = true; // the player's monsters never strike the wall
    EXPECT_EQ(monster::attackChoice(s), AttackChoice::LookForEnemy);
}

TEST(MonsterRulesPure, WithoutContactAnAttackerOfTheWallsSideWalksOn) {
    EXPECT_EQ(monster::contactChoice(true, false, false), AttackChoice::Monster);
    EXPECT_EQ(monster::contactChoice(true, true, true), AttackChoice::Monster);
    EXPECT_EQ(monster::contactChoice(false, true, false), AttackChoice::ResumeWalk);
    EXPECT_EQ(monster::contactChoice(false, true, true), AttackChoice::None);
    EXPECT_EQ(monster::contactChoice(false, false, false), AttackChoice::None);
}

TEST(MonsterRulesPure, AMonsterStrikesOnlyEnemiesAheadInItsRowUnlessABossIsInvolved) {
    const monster::FieldPlace walker{300, 1, false, false}; // walks toward the wall, at larger x
    struct Case {
        monster::FieldPlace other;
        bool strikes;
    };
    const Case cases[] = {
        {{350, 1, false, true}, true},   // an enemy ahead in its row
        {{250, 1, false, true}, false},  // behind it
        {{300, 1, false, true}, true},   // level with it
        {{350, 2, false, true}, false},  // another row
        {{350, 2, true, true}, true},    // a boss meets every row
        {{350, 1, false, false}, false}, // its own side
    };
    for (const Case& c : cases) {
        EXPECT_EQ(monster::mayStrike(walker, c.other), c.strikes) << c.other.x << " row " << c.other.row;
    }
    const monster::FieldPlace turned{300, 1, false, true}; // the player's side walks back, to smaller x
    EXPECT_TRUE(monster::mayStrike(turned, {250, 1, false, false}));
    EXPECT_FALSE(monster::mayStrike(turned, {350, 1, false, false}));
    EXPECT_TRUE(
        monster::mayStrike({300, 0, true, false}, {350, 3, false, true})); // a boss of the wall's side
}

TEST(MonsterRulesPure, StatusesThatEndTurnTheMonsterBackToItsWalk) {
    const monster::StatusReaction burn = monster::statusEnded(STATUS_ATTACK, false);
    EXPECT_TRUE(burn.resetBurn);
    EXPECT_FALSE(burn.stop || burn.walk);

    const monster::StatusReaction dizzy = monster::statusEnded(STATUS_DIZZY, false);
    EXPECT_TRUE(dizzy.stop && dizzy.walk);
    EXPECT_EQ(dizzy.flipX, -1);

    const monster::StatusReaction repel = monster::statusEnded(STATUS_REPEL, true);
    EXPECT_TRUE(repel.stop && repel.walk);
    EXPECT_EQ(repel.flipX, 1);

    EXPECT_TRUE(monster::statusEnded(STATUS_OWN_USER, false).walk);
    const monster::StatusReaction home = monster::statusEnded(STATUS_OWN_USER, true);
    EXPECT_FALSE(home.walk || home.stop); // already at its end position: it stays
    EXPECT_EQ(home.flipX, 1);

    const monster::StatusReaction ice = monster::statusEnded(STATUS_ICE, false);
    EXPECT_FALSE(ice.resetBurn || ice.stop || ice.walk || ice.retreat || ice.changeSide);
}

TEST(MonsterRulesPure, StatusesThatStartStopRetreatOrChangeTheSide) {
    EXPECT_TRUE(monster::statusStarted(STATUS_DIZZY, false, false).stop);
    EXPECT_TRUE(monster::statusStarted(STATUS_DIZZY, true, false).stop);
    EXPECT_FALSE(
        monster::statusStarted(STATUS_DIZZY, true, true).stop); // repelled and turned: it keeps going

    const monster::StatusReaction repel = monster::statusStarted(STATUS_REPEL, true, false);
    EXPECT_TRUE(repel.stop && repel.retreat);
    EXPECT_EQ(repel.flipX, 0);
    EXPECT_FALSE(repel.changeSide);

    const monster::StatusReaction turn = monster::statusStarted(STATUS_OWN_USER, false, true);
    EXPECT_TRUE(turn.stop && turn.changeSide);
    EXPECT_EQ(turn.flipX, 0);
    EXPECT_FALSE(turn.retreat || turn.walk);

    EXPECT_TRUE(monster::statusStarted(STATUS_ATTACK, false, false).resetBurn);
}

} // namespace
