// Covers the hero skills (the kind chosen from a row, the result's lifetime, the skill bar's record) and the
// monster skills (the coin and the charge, the fire sign of an unready strike, the strike and its board
// shake, the shield taking strikes, the summon into a new wave). Run only these: game_tests
// --gtest_filter='Skill*'
#include "datapool/SpriteSkill.h"
#include "datapool/SpriteSkillData.h"
#include "test_monster_fixtures.h"

using fieldtest::FieldTest;

namespace {

// Hero skill rows that show each kind rule; statuses 1 (ice) and 3 (dizzy) are the shipped rows.
const char* kSkillRows = R"(<basedata><spriteskill>
  <item id="1" action_type="1" power="50" recovery="30" status1="3" group="0" cool_time="7" tex1="a.png"/>
  <item id="2" action_type="1" power="50" status1="0" status2="3"/>
  <item id="3" action_type="4" status1="999" status2="3" group="2"/>
  <item id="4" action_type="1"/>
  <item id="5" action_type="6" power="20" status1="3" status2="1"/>
</spriteskill></basedata>)";

class Skill : public FieldTest {
protected:
    // An epoch (whole seconds) at which the cast's coin comes out as asked.
    std::time_t epochWithCoin(bool heads) {
        for (std::time_t t = 1700000000;; ++t) {
            engine::sys::srand48(static_cast<long>(t));
            if (((engine::sys::lrand48() & 1) != 0) == heads) {
                return t;
            }
        }
    }
    // The caster of copy 904 (a slime) or 906 (a boss), on the field.
    MonsterNode* caster(int copy) {
        start(copy);
        untilFirstWave();
        events();
        return node(1);
    }
    // A cast with a full charge: a first try starts the charge, which then runs past the cool time.
    void castReady(MonsterNode* monster, unsigned kind) {
        const auto* row = fieldtest::pool()->m_configMonsterSkill.getConfigMonsterSkillItem(kind);
        ASSERT_NE(row, nullptr);
        engine::sys::fixClock(epochWithCoin(true));
        layer()->onMonsterLaunchSkill(monster, kind, monster->getPosition());
        seconds(row->cool_time + 0.2);
        engine::sys::fixClock(epochWithCoin(true));
        layer()->onMonsterLaunchSkill(monster, kind, monster->getPosition());
    }
};

} // namespace

TEST_F(Skill, TheHeroSkillKindFollowsRecoveryThenPowerThenTheFirstStatus) {
    ASSERT_TRUE(fieldtest::pool()->loadTablesFromXml(kSkillRows));
    SpriteSkillManager* skills = SpriteSkillManager::shareInstance();
    struct Case {
        unsigned id;
        int damage;
        int recovery;
        size_t statuses;
        bool group;
    };
    const Case cases[] = {
        {1, 0, 30, 0, false}, // recovery wins: no damage, no statuses
        {2, 50, 0, 0, false}, // power without status1: an attack, status2 ignored
        {3, 0, 0, 1, true},   // status1 names no row: only status2 is applied; group 2 is a group
        {5, 20, 0, 2, false}, // power and status1: attack with both statuses
    };
    for (const Case& c : cases) {
        SpriteSkillResult* result = skills->getSkillResult(c.id);
        ASSERT_NE(result, nullptr) << "skill " << c.id;
        EXPECT_EQ(result->m_nDamage, c.damage) << "skill " << c.id;
        EXPECT_EQ(result->m_nRecovery, c.recovery) << "skill " << c.id;
        EXPECT_EQ(result->m_vStatus.size(), c.statuses) << "skill " << c.id;
        EXPECT_EQ(result->m_bGroup, c.group) << "skill " << c.id;
        result->release();
    }
    m_log.clear();
    EXPECT_EQ(skills->getSkillResult(4), nullptr);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(skills->getSkillResult(77), nullptr);
    EXPECT_TRUE(fieldtest::contains(m_log, "function:getSkillResult"));
}

TEST_F(Skill, AResultOutlivesTheFrameUntilItsOwnerReleasesIt) {
    SpriteSkillResult* result = SpriteSkillManager::shareInstance()->getSkillResult(15);
    ASSERT_NE(result, nullptr);
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(result->getReferenceCount(), 1u);
    EXPECT_EQ(result->m_eActionType,
              fieldtest::pool()->m_configSpriteSkill.getConfigSpriteSkillItem(15)->action_type);
    result->release();

    ASSERT_TRUE(fieldtest::pool()->loadTablesFromXml(kSkillRows));
    SpriteSkillData known(1);
    EXPECT_FLOAT_EQ(known.m_fCoolTime, 7.0f);
    EXPECT_STREQ(known.getTexture1(), "a.png");
    SpriteSkillData unknown(77);
    EXPECT_EQ(unknown.getSkillId(), 0);
    EXPECT_EQ(unknown.getTexture1(), nullptr);
    EXPECT_FLOAT_EQ(unknown.m_fCoolTime, 0.0f);
}

TEST_F(Skill, AnUnreadyFireStrikeOnlyShowsTheFireAtTheWall) {
    MonsterNode* imp = caster(904);
    const size_t children = layer()->getChildrenCount();
    engine::sys::fixClock(epochWithCoin(true));
    layer()->onMonsterLaunchSkill(imp, 2, imp->getPosition());
    ASSERT_EQ(layer()->getChildrenCount(), children + 1);
    EXPECT_EQ(layer()->getChildren().back()->getPosition(), engine::Vec2(330, imp->getPositionY()));
    EXPECT_NE(imp->getMonsterData()->m_eSituation, SITUATION_SKILL);
    seconds(1);
    EXPECT_EQ(layer()->getChildrenCount(), children);
    for (const std::string& e : events()) {
        EXPECT_NE(e,
                  "onMonsterAttackWall 1 " +
                      std::to_string(
                          fieldtest::pool()->m_configMonsterSkill.getConfigMonsterSkillItem(2)->aggression));
    }
}

TEST_F(Skill, AFireWithoutAnyOfItsFramesIsReportedWithItsFunctionAndStillLastsItsTime) {
    MonsterNode* imp = caster(904);
    engine::SpriteFrameCache::getInstance().removeAll(); // the sheets' frames are gone
    const size_t children = layer()->getChildrenCount();
    m_log.clear();
    engine::sys::fixClock(epochWithCoin(true));
    layer()->onMonsterLaunchSkill(imp, 2, imp->getPosition());
    EXPECT_TRUE(fieldtest::contains(m_log, "function:getMonsterSkillAction"));
    ASSERT_EQ(layer()->getChildrenCount(), children + 1) << "the fire's node stands for its time";
    seconds(1);
    EXPECT_EQ(layer()->getChildrenCount(), children);
}

TEST_F(Skill, TheCoinOfZeroRestartsTheChargeAndTriesInOneSecondDrawTheSameCoin) {
    MonsterNode* imp = caster(904);
    engine::sys::fixClock(epochWithCoin(true));
    layer()->onMonsterLaunchSkill(imp, 2, imp->getPosition());
    seconds(1);
    EXPECT_GT(layer()->getSkillTime(), 0.9f);
    const std::time_t tails = epochWithCoin(false);
    engine::sys::fixClock(tails);
    layer()->onMonsterLaunchSkill(imp, 2, imp->getPosition());
    EXPECT_EQ(layer()->getSkillTime(), 0.0f);
    seconds(0.5);
    engine::sys::fixClock(tails);
    layer()->onMonsterLaunchSkill(imp, 2, imp->getPosition());
    EXPECT_EQ(layer()->getSkillTime(), 0.0f);
}

TEST_F(Skill, AReadyStrikeHitsTheWallAndShakesTheBoardOnlyAbove499) {
    for (unsigned kind : {2u, 5u, 6u}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        engine::Director::getInstance().reset(); // a fresh field for each kind
        engine::AutoreleasePool::getInstance().drain();
        MonsterNode* monster = caster(904);
        const int aggression =
            fieldtest::pool()->m_configMonsterSkill.getConfigMonsterSkillItem(kind)->aggression;
        castReady(monster, kind);
        EXPECT_EQ(monster->getMonsterData()->m_eSituation, SITUATION_SKILL);
        seconds(3);
        const std::vector<std::string> seen = events();
        EXPECT_EQ(fieldtest::count(seen, "onMonsterAttackWall 1 " + std::to_string(aggression)), 1);
        EXPECT_EQ(fieldtest::count(seen, "onMonsterLaunchSkillLetBoardShake"), aggression > 499 ? 1 : 0);
        EXPECT_NE(monster->getMonsterData()->m_eSituation, SITUATION_SKILL);
    }
}

TEST_F(Skill, WhileTheShieldStandsAReadyStrikeHitsTheShield) {
    MonsterNode* monster = caster(904);
    const auto* row = fieldtest::pool()->m_configMonsterSkill.getConfigMonsterSkillItem(5);
    engine::sys::fixClock(epochWithCoin(true));
    layer()->onMonsterLaunchSkill(monster, 5, monster->getPosition());
    seconds(row->cool_time + 0.2); // the charge builds first; the shield goes up just before the cast
    std::string error;
    ASSERT_TRUE(
        fieldSceneStatusCommand({std::to_string(fieldtest::statusOfType(STATUS_SHIELD)->id)}, &error));
    seconds(0.3);
    ASSERT_NE(layer()->getChildByTag(MonsterLayer::kTagShield), nullptr);
    events();
    engine::sys::fixClock(epochWithCoin(true));
    layer()->onMonsterLaunchSkill(monster, 5, monster->getPosition());
    ASSERT_EQ(monster->getMonsterData()->m_eSituation, SITUATION_SKILL);
    seconds(3);
    EXPECT_EQ(fieldtest::count(events(), "onMonsterAttackWall 1 " + std::to_string(row->aggression)), 0);
    EXPECT_NE(monster->getMonsterData()->m_eSituation, SITUATION_SKILL);
}

TEST_F(Skill, ASummonPutsTwoCalledMonstersIntoANewWaveBesideTheCaster) {
    MonsterNode* monster = caster(904);
    const int waves = layer()->getWaveCount();
    castReady(monster, 3);
    const int called = fieldtest::pool()->m_configMonsterSkill.getConfigMonsterSkillItem(3)->callMonsterId;
    EXPECT_EQ(layer()->getWaveCount(), waves + 1);
    ASSERT_EQ(layer()->getMonsterNodes().size(), 3u);
    MonsterNode* above = node(2);
    MonsterNode* below = node(3);
    ASSERT_NE(above, nullptr);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(above->getMonsterData()->m_pConfig->id, called);
    EXPECT_EQ(above->getRowIndex(), monster->getRowIndex() + 1);
    EXPECT_EQ(below->getRowIndex(), monster->getRowIndex() - 1);
    EXPECT_EQ(above->getMonsterData()->m_eSituation, SITUATION_CALLED);
    EXPECT_TRUE(layer()->getWaves().at(waves + 1)->m_bAppear);
    EXPECT_FALSE(layer()->isWaitWave());
    // The summoned wave is never created a second time when the timetable reaches its index.
    seconds(5);
    EXPECT_EQ(layer()->getMonsterNodes().size(), 3u);
    EXPECT_EQ(fieldtest::count(events(), "onNewWave 2 2"), 0);
}

TEST_F(Skill, FreezingACasterMidCastCancelsItsStrikeAndTheThawLetsItWalkOnWithAFreshCharge) {
    MonsterNode* monster = caster(904);
    const int aggression = fieldtest::pool()->m_configMonsterSkill.getConfigMonsterSkillItem(5)->aggression;
    castReady(monster, 5);
    ASSERT_EQ(monster->getMonsterData()->m_eSituation, SITUATION_SKILL);
    ASSERT_NE(monster->getActionByTag(MonsterNode::kTagAttack), nullptr);

    // The ice effect freezes the caster (every action stops) and the fight switches the monster skills off.
    monster->stopAllActions();
    monster->getMonsterData()->m_eSituation = SITUATION_ICE;
    layer()->setSkillEnable(false);
    seconds(0.1);
    EXPECT_EQ(monster->getTag(), MonsterLayer::kCasterMarkFrozen);
    seconds(3);
    EXPECT_EQ(fieldtest::count(events(), "onMonsterAttackWall 1 " + std::to_string(aggression)), 0);
    EXPECT_GT(layer()->getSkillTime(), 3.0f); // the charge runs on while the cast is cancelled

    layer()->setSkillEnable(true);
    frames(2); // the charge steps every 0.02 s
    EXPECT_EQ(monster->getTag(), MonsterLayer::kCasterMarkThawed);
    EXPECT_LT(layer()->getSkillTime(), 0.05f);
    EXPECT_NE(monster->getActionByTag(MonsterNode::kTagWalkAnim), nullptr);
    // It walks on to its position; how far it has left depends on how long the charge took (the cool time).
    for (int step = 0; step < 300 && monster->getMonsterData()->m_eSituation != SITUATION_ATTACK; ++step) {
        seconds(0.1);
    }
    EXPECT_EQ(monster->getMonsterData()->m_eSituation, SITUATION_ATTACK);
    seconds(3);
    EXPECT_EQ(fieldtest::count(events(), "onMonsterAttackWall 1 " + std::to_string(aggression)), 0);
}

TEST_F(Skill, TheSparkBallHitsTheWallForFiftyEvenBehindAShieldAndShakesByItsAggression) {
    struct Case {
        bool shield;    // a shield stands when the ball lands
        int aggression; // the skill row's aggression (0: as shipped)
        bool shake;     // the board shakes
    };
    const Case cases[] = {{false, 0, false}, {true, 500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shield ? "shield" : "no shield") + ", aggression " +
                     std::to_string(c.aggression));
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::getInstance().drain();
        if (c.aggression != 0) {
            const std::string row = "<basedata><monsterSkill><item id=\"4\" cool_time=\"12\" aggression=\"" +
                                    std::to_string(c.aggression) + "\"/></monsterSkill></basedata>";
            ASSERT_TRUE(fieldtest::pool()->loadTablesFromXml(row.c_str()));
        }
        const auto* skill = fieldtest::pool()->m_configMonsterSkill.getConfigMonsterSkillItem(4);
        ASSERT_NE(skill, nullptr);
        ASSERT_LE(skill->aggression > 499, c.shake);
        MonsterNode* monster = caster(904);
        engine::sys::fixClock(epochWithCoin(true));
        layer()->onMonsterLaunchSkill(monster, 4, monster->getPosition());
        seconds(skill->cool_time + 0.2);
        if (c.shield) {
            std::string error;
            ASSERT_TRUE(fieldSceneStatusCommand({std::to_string(fieldtest::statusOfType(STATUS_SHIELD)->id)},
                                                &error));
            seconds(0.3);
            ASSERT_NE(layer()->getChildByTag(MonsterLayer::kTagShield), nullptr);
        }
        events();
        const size_t children = monster->getChildrenCount();
        engine::sys::fixClock(epochWithCoin(true));
        layer()->onMonsterLaunchSkill(monster, 4, monster->getPosition());
        EXPECT_EQ(monster->getMonsterData()->m_eSituation, SITUATION_SKILL);
        ASSERT_EQ(monster->getChildrenCount(), children + 1); // the ball rides on the caster
        EXPECT_EQ(monster->getChildren().back()->getPosition(), engine::Vec2(250, 250));

        seconds(1.0 + 0.8 + 0.2); // five hops of 0.2 s, then the throw
        const std::vector<std::string> seen = events();
        EXPECT_EQ(fieldtest::count(seen, "onMonsterAttackWall 1 50"), 1);
        EXPECT_EQ(fieldtest::count(seen, "onMonsterLaunchSkillLetBoardShake"), c.shake ? 1 : 0);
        EXPECT_EQ(monster->getChildrenCount(), children);
        EXPECT_NE(monster->getMonsterData()->m_eSituation, SITUATION_SKILL);
    }
}

namespace {

// A fight that announces waves but never answers them, so a wave stays waiting.
struct SilentFight : MonsterLayerDelegate {
    void onNewWave(int waveNumber, int waveCount) override {
        announced.push_back(std::to_string(waveNumber) + " " + std::to_string(waveCount));
    }
    void onMonsterAttackWall(MonsterNode* /*monster*/, int /*damage*/) override {}
    void onMonsterOver() override {}
    void onUserGoldChanged(int /*gold*/) override {}
    void onMonsterLaunchShill(MonsterNode* /*monster*/, const ConfigMonsterSkillItem* /*skill*/) override {}
    void onMonsterLaunchSkillLetBoardShake() override {}
    std::vector<std::string> announced; ///< "number count" of every announcement
};

} // namespace

TEST_F(Skill, ASummonWhileAWaveWaitsDoesNotAnnounceThatWaveASecondTime) {
    MonsterNode* monster = caster(901);
    SilentFight fight;
    layer()->setDelegate(&fight);
    const auto* row = fieldtest::pool()->m_configMonsterSkill.getConfigMonsterSkillItem(3);
    engine::sys::fixClock(epochWithCoin(true));
    layer()->onMonsterLaunchSkill(monster, 3, monster->getPosition()); // starts the charge
    ASSERT_TRUE(runUntil([this] { return layer()->isWaitWave(); }, 15));
    ASSERT_EQ(fight.announced, (std::vector<std::string>{"2 3"}));
    seconds(row->cool_time); // the clock stands while the wave waits; the charge runs on
    ASSERT_GE(layer()->getSkillTime(), static_cast<float>(row->cool_time));

    engine::sys::fixClock(epochWithCoin(true));
    layer()->onMonsterLaunchSkill(monster, 3, monster->getPosition());
    ASSERT_EQ(layer()->getMonsterNodes().size(), 5u);
    EXPECT_FALSE(layer()->isWaitWave());
    seconds(2);
    EXPECT_EQ(fight.announced, (std::vector<std::string>{"2 3"}));

    // The fight's answer still starts the waiting wave, once.
    layer()->nextWave();
    EXPECT_EQ(layer()->getMonsterNodes().size(), 6u);
    EXPECT_EQ(layer()->getWaveIndex(), 3);
    layer()->setDelegate(m_scene->getFieldDelegate());
}
