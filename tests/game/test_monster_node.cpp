// Covers the monster sprite on the engine: the walk and the wall strikes at the monster's interval, a hit
// cancelling an attack, knock-back room, frozen monsters, the dizzy, repel, burn and change-sides statuses,
// the ice field, the shield, and the death flights. Run only these: game_tests --gtest_filter='MonsterNode*'
#include <algorithm>
#include <string>

#include "test_monster_fixtures.h"
#include "ui/rules/MonsterRules.h"

using fieldtest::FieldTest;

namespace {

class MonsterNodeTest : public FieldTest {
protected:
    // Copy 904's single slime, walked to its attack position.
    MonsterNode* slimeAtTheWall() {
        start(904);
        untilFirstWave();
        MonsterNode* slime = node(1);
        EXPECT_TRUE(runUntil([slime] { return slime->reachEndPos(); }, 40));
        return slime;
    }
    std::string wallStrike(int id) {
        return "onMonsterAttackWall " + std::to_string(id) + " " +
               std::to_string(fieldtest::monsterRow(2)->aggression);
    }
    // Seconds until the next event equal to `line` (recorded events are consumed), or -1.
    double secondsUntil(const std::string& line, double limit) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            frames(1);
            if (fieldtest::count(events(), line) > 0) {
                return (i + 1) / 60.0;
            }
        }
        return -1;
    }
    void addFieldStatus(int type) {
        std::string error;
        ASSERT_TRUE(fieldSceneStatusCommand({std::to_string(fieldtest::statusOfType(type)->id)}, &error))
            << error;
    }
};

} // namespace

TEST_F(MonsterNodeTest, AMonsterAtItsAttackPositionStrikesTheWallOncePerInterval) {
    MonsterNode* slime = slimeAtTheWall();
    EXPECT_EQ(slime->getMonsterData()->m_eSituation, SITUATION_ATTACK);
    const float interval = fieldtest::monsterRow(2)->interval;
    // Its attack time ran while it walked, so the first strike follows the arrival at once (one attack
    // animation of two frames).
    const double first = secondsUntil(wallStrike(1), 2);
    ASSERT_GT(first, 0);
    EXPECT_LE(first, 0.1 + 0.5 + 0.05);
    const double gap1 = secondsUntil(wallStrike(1), 5);
    const double gap2 = secondsUntil(wallStrike(1), 5);
    EXPECT_GE(gap1, interval - 1e-3);
    EXPECT_LE(gap1, interval + 0.25); // the attack time counts in 0.1-second updates
    EXPECT_NEAR(gap2, gap1, 0.11);
    EXPECT_EQ(m_scene->getFieldDelegate()->m_nWallHp, 1000 - 3 * fieldtest::monsterRow(2)->aggression);
}

TEST_F(MonsterNodeTest, AHitDuringTheAttackCancelsItKnocksTheMonsterBackAndItWalksBack) {
    MonsterNode* slime = slimeAtTheWall();
    ASSERT_TRUE(runUntil([slime] { return slime->getActionByTag(MonsterNode::kTagAttack) != nullptr; }, 5));
    events();
    const float endX = slime->getEndPos().x;
    slime->beAttacked(10, 900, 200, static_cast<int>(endX), 110, 0);
    EXPECT_TRUE(slime->isRunningAction());
    EXPECT_EQ(slime->getMonsterData()->m_nHp, fieldtest::monsterRow(2)->hp - 10);
    seconds(0.6);
    EXPECT_EQ(fieldtest::count(events(), wallStrike(1)), 0);
    EXPECT_LT(slime->getPositionX(), endX - 1);
    EXPECT_TRUE(runUntil([slime] { return slime->reachEndPos(); }, 10));
}

TEST_F(MonsterNodeTest, AMonsterWithNoRoomBehindItShakesButIsNotKnockedBack) {
    start(904);
    untilFirstWave();
    MonsterNode* slime = node(1);
    const engine::Vec2 before = slime->getPosition();
    slime->beAttacked(20, 900, 200, 50, 110, 0);
    seconds(0.25); // the shake lasts 0.18 s and ends where it began
    EXPECT_NEAR(slime->getPositionX(), before.x, 0.01);
    EXPECT_NEAR(slime->getPositionY(), before.y, 0.01);
}

TEST_F(MonsterNodeTest, AFrozenMonsterLosesHitPointsWithoutAnyReaction) {
    MonsterNode* slime = slimeAtTheWall();
    slime->getMonsterData()->m_eSituation = SITUATION_ICE;
    events();
    const engine::Vec2 before = slime->getPosition();
    slime->beAttacked(5, 900, 200, 300, 110, 0);
    EXPECT_FALSE(slime->isRunningAction());
    seconds(3);
    EXPECT_EQ(slime->getMonsterData()->m_nHp, fieldtest::monsterRow(2)->hp - 5);
    EXPECT_EQ(slime->getPosition(), before);
    EXPECT_EQ(fieldtest::count(events(), wallStrike(1)), 0); // a frozen monster does not attack either
}

TEST_F(MonsterNodeTest, ADizzyMonsterStandsForTheStatusAndThenWalksOnFromWhereItStood) {
    start(904);
    untilFirstWave();
    MonsterNode* slime = node(1);
    seconds(1);
    const ConfigSpriteSkillStatusItem* dizzy = fieldtest::statusOfType(STATUS_DIZZY);
    slime->getMonsterData()->addStatus(dizzy);
    seconds(0.2);
    const float stoppedAt = slime->getPositionX();
    seconds(dizzy->param1 - 0.5);
    EXPECT_EQ(slime->getPositionX(), stoppedAt);
    EXPECT_TRUE(slime->getMonsterData()->isDizzy());
    seconds(1.5);
    EXPECT_FALSE(slime->getMonsterData()->isDizzy());
    EXPECT_GT(slime->getPositionX(), stoppedAt);
}

TEST_F(MonsterNodeTest, ARepelledMonsterTurnsAboutRetreatsAndThenTurnsBack) {
    MonsterNode* slime = slimeAtTheWall();
    const ConfigSpriteSkillStatusItem* repel = fieldtest::statusOfType(STATUS_REPEL);
    slime->getMonsterData()->addStatus(repel);
    seconds(0.2);
    EXPECT_FALSE(slime->isFlipX());
    const float from = slime->getPositionX();
    seconds(1);
    EXPECT_NEAR(slime->getPositionX(), from - fieldtest::monsterRow(2)->speed, 3);
    seconds(repel->param1);
    EXPECT_TRUE(slime->isFlipX());
    EXPECT_TRUE(runUntil([slime] { return slime->reachEndPos(); }, 20));
}

TEST_F(MonsterNodeTest, ABurnTakesOnePointEverySecondForItsWholeDuration) {
    start(904);
    untilFirstWave();
    MonsterNode* slime = node(1);
    const ConfigSpriteSkillStatusItem* burn = fieldtest::statusOfType(STATUS_ATTACK);
    ASSERT_GT(burn->param1, 2);
    slime->getMonsterData()->addStatus(burn);
    seconds(burn->param1 + 1.0);
    const int lost = fieldtest::monsterRow(2)->hp - slime->getMonsterData()->m_nHp;
    EXPECT_GE(lost, burn->param1 - 1);
    EXPECT_LE(lost, burn->param1);
    seconds(3);
    EXPECT_EQ(fieldtest::monsterRow(2)->hp - slime->getMonsterData()->m_nHp, lost); // the status ended
}

TEST_F(MonsterNodeTest, AMonsterThatChangedSidesFightsTheMonstersThatReachItInsteadOfTheWall) {
    start(905);
    untilFirstWave();
    MonsterNode* turned = node(1);
    MonsterNode* walker = node(2);
    turned->getMonsterData()->addStatus(fieldtest::statusOfType(STATUS_OWN_USER));
    // The turned monster is ready to strike when the walker reaches it, and its shorter attack lands first
    // (a blow on either cancels the other's attack, so the order is fixed here rather than left to timing).
    turned->getMonsterData()->m_fAttackTime = fieldtest::monsterRow(2)->interval;
    walker->getMonsterData()->m_fAttackTime = 0;
    seconds(0.2);
    EXPECT_FALSE(turned->isFlipX());
    bool walkerAttacked = false;
    for (int i = 0; i < 60 * 5; ++i) {
        frames(1);
        walkerAttacked = walkerAttacked || walker->getActionByTag(MonsterNode::kTagAttack) != nullptr;
    }
    EXPECT_TRUE(walkerAttacked);
    EXPECT_LT(walker->getMonsterData()->m_nHp, walker->getMonsterData()->m_nMaxHp);
    EXPECT_LT(walker->getPositionX(), turned->getPositionX());
    for (const std::string& e : events()) {
        EXPECT_EQ(e.rfind("onMonsterAttackWall", 0), std::string::npos) << e;
    }
}

TEST_F(MonsterNodeTest, AFrozenMonsterDoesNotAttackAMonsterOfTheOtherSideThatItTouches) {
    start(905);
    untilFirstWave();
    MonsterNode* turned = node(1);
    MonsterNode* walker = node(2);
    turned->getMonsterData()->addStatus(fieldtest::statusOfType(STATUS_OWN_USER));
    // Neither is ready to strike while the walker comes up.
    turned->getMonsterData()->m_fAttackTime = -100;
    walker->getMonsterData()->m_fAttackTime = -100;
    ASSERT_TRUE(runUntil([&] { return walker->getCollideMonster() == turned; }, 10));
    // The ice hero skill freezes the walker where it stands; its attack is long due.
    walker->stopAllActions();
    walker->getMonsterData()->m_eSituation = SITUATION_ICE;
    walker->getMonsterData()->m_fAttackTime = 100;
    bool attacked = false;
    for (int i = 0; i < 60 * 3; ++i) {
        frames(1);
        attacked = attacked || walker->getActionByTag(MonsterNode::kTagAttack) != nullptr;
    }
    EXPECT_FALSE(attacked);
    EXPECT_EQ(turned->getMonsterData()->m_nHp, turned->getMonsterData()->m_nMaxHp);
    EXPECT_EQ(walker->getCollideMonster(), turned); // still touching
}

TEST_F(MonsterNodeTest, TheIceFieldHalvesTheWalkUntilItMelts) {
    start(904);
    untilFirstWave();
    MonsterNode* slime = node(1);
    seconds(0.5);
    // Off the ice the walk keeps the speed it started at.
    EXPECT_FLOAT_EQ(slime->getWalkSpeedFactor(), 1.2f);
    addFieldStatus(STATUS_ICE);
    seconds(1);
    ASSERT_TRUE(layer()->isExistIceStatus());
    ASSERT_NE(layer()->getChildByTag(MonsterLayer::kTagIceField), nullptr);
    EXPECT_TRUE(slime->isOnIce());
    EXPECT_FLOAT_EQ(slime->getWalkSpeedFactor(), 0.5f);
    const float from = slime->getPositionX();
    seconds(2);
    EXPECT_NEAR(slime->getPositionX() - from, 2 * 0.5f * fieldtest::monsterRow(2)->speed, 1.5);
    // A walk restarted on the ice (after a hit) is slowed as well.
    slime->beAttacked(1, 900, 200, static_cast<int>(slime->getPositionX()), 110, 0);
    ASSERT_TRUE(runUntil([slime] { return !slime->isRunningAction(); }, 2));
    seconds(0.15);
    EXPECT_TRUE(slime->isOnIce());
    EXPECT_FLOAT_EQ(slime->getWalkSpeedFactor(), 0.5f);

    // A second ice field while one lies does nothing; once it melts, the walk is back to normal.
    addFieldStatus(STATUS_ICE);
    seconds(fieldtest::statusOfType(STATUS_ICE)->param1);
    EXPECT_EQ(layer()->getChildByTag(MonsterLayer::kTagIceField), nullptr);
    EXPECT_FALSE(slime->isOnIce());
    EXPECT_FLOAT_EQ(slime->getWalkSpeedFactor(), 1.0f);
}

TEST_F(MonsterNodeTest, WhileTheShieldStandsTheMonstersStrikeItInsteadOfTheWall) {
    MonsterNode* slime = slimeAtTheWall();
    addFieldStatus(STATUS_SHIELD);
    seconds(0.3);
    auto* shield = dynamic_cast<ShieldLayer*>(layer()->getChildByTag(MonsterLayer::kTagShield));
    ASSERT_NE(shield, nullptr);
    events();
    bool rowHit = false;
    const double shieldTime = fieldtest::statusOfType(STATUS_SHIELD)->param1;
    for (int i = 0; i < static_cast<int>((shieldTime - 1) * 60); ++i) {
        frames(1);
        rowHit = rowHit || shield->getRowSprite(slime->getRowIndex())->getNumberOfRunningActions() > 0;
    }
    EXPECT_TRUE(rowHit);
    EXPECT_EQ(fieldtest::count(events(), wallStrike(1)), 0);
    EXPECT_EQ(m_scene->getFieldDelegate()->m_nWallHp, 1000);
    seconds(2);
    EXPECT_EQ(layer()->getChildByTag(MonsterLayer::kTagShield), nullptr);
    EXPECT_GT(secondsUntil(wallStrike(1), 5), 0);
}

namespace {

// Records what a shield reports.
struct ShieldRecorder : ShieldDelegate {
    void onShieldAppear(ShieldLayer* /*shield*/) override { ++appeared; }
    void onShieldDisappear(ShieldLayer* /*shield*/) override { ++disappeared; }
    void onShieldAttack(int damage) override { strikes.push_back(damage); }
    int appeared = 0;         ///< onShieldAppear calls
    int disappeared = 0;      ///< onShieldDisappear calls
    std::vector<int> strikes; ///< onShieldAttack damages
};

} // namespace

TEST_F(MonsterNodeTest, AShieldWithAStrikeCompanionReportsAStrikeEverySecondUntilItEnds) {
    start(904);
    const ConfigSpriteSkillStatusItem* shieldRow = fieldtest::statusOfType(STATUS_SHIELD);
    const double duration = shieldRow->param1;
    ASSERT_GT(duration, 3);
    for (bool companion : {true, false}) {
        SCOPED_TRACE(companion ? "with a strike companion" : "without one");
        SceneStatusData status;
        if (companion) {
            status.addStatus(new StatusData(fieldtest::statusOfType(STATUS_ATTACK)));
        }
        status.addStatus(new StatusData(shieldRow));
        ShieldRecorder recorder;
        engine::RefPtr<ShieldLayer> shield(ShieldLayer::create(&status, &recorder));
        ASSERT_TRUE(shield);
        m_scene->addChild(shield.get());
        EXPECT_EQ(recorder.appeared, 1);
        EXPECT_EQ(shield->enableAttack(), companion);

        seconds(duration + 0.5);
        EXPECT_EQ(recorder.disappeared, 1);
        EXPECT_EQ(shield->getParent(), nullptr);
        if (companion) {
            // The strike timer counts in 0.1-second updates and strikes on the update after it reaches 1 s.
            EXPECT_GE(recorder.strikes.size(), static_cast<size_t>(duration) - 2);
            EXPECT_LE(recorder.strikes.size(), static_cast<size_t>(duration));
            EXPECT_EQ(std::count(recorder.strikes.begin(), recorder.strikes.end(), 2),
                      static_cast<long>(recorder.strikes.size()));
        } else {
            EXPECT_TRUE(recorder.strikes.empty());
        }
        const size_t seen = recorder.strikes.size();
        seconds(2);
        EXPECT_EQ(recorder.strikes.size(), seen); // nothing after the shield is gone
    }
}

TEST_F(MonsterNodeTest, AKillWithoutBouncesFliesStraightOffAndOneWithBouncesTurnsAtTheEdges) {
    start(907);
    untilFirstWave();
    MonsterNode* straight = node(1);
    MonsterNode* bouncing = node(2);
    straight->beAttacked(100000, 900, 200, 50, -10, 0);
    bouncing->beAttacked(100000, 900, 200, 50, 110, 3);
    engine::RefPtr<MonsterNode> keepStraight(straight);
    engine::RefPtr<MonsterNode> keepBouncing(bouncing);
    seconds(0.15); // the death begins at the next periodic update
    float lastX = straight->getPositionX();
    bool straightTurned = false;
    bool bounceTurned = false;
    float lastBounceX = bouncing->getPositionX();
    for (int i = 0; i < 60 * 10 && bouncing->isOnBattlefield(); ++i) {
        frames(1);
        if (straight->isOnBattlefield()) {
            straightTurned = straightTurned || straight->getPositionX() > lastX + 0.01f;
            lastX = straight->getPositionX();
        }
        bounceTurned = bounceTurned || bouncing->getPositionX() > lastBounceX + 0.01f;
        lastBounceX = bouncing->getPositionX();
    }
    EXPECT_FALSE(straightTurned);
    EXPECT_FALSE(straight->isOnBattlefield());
    EXPECT_LT(lastX, -400.0f);
    EXPECT_TRUE(bounceTurned);
    EXPECT_FALSE(bouncing->isOnBattlefield());
    EXPECT_GE(fieldtest::count(events(), "onMonsterOver"), 1);
}
