// Covers the skill effect layer on a real battlefield: when damage, statuses and healing arrive (at the end
// of the animations, at once, or never), the group fire, the ice freeze and the monster-skill switch, null
// and departed targets, and the effect record's lifetime when the layer goes away mid-animation. Run only
// these: game_tests --gtest_filter='FightEffects*'
#include <algorithm>
#include <string>
#include <vector>

#include "test_monster_fixtures.h"
#include "ui/layer/fight/EffectLayer.h"
#include "ui/layer/fight/SkillRules.h"
#include "ui/sprite/MonsterNode.h"

using fieldtest::FieldTest;

namespace {

// Writes down every effect the layer hands back: "attack ID DAMAGE [types]", "scene [types]",
// "recovery N", "skills on" / "skills off".
class EffectRecorder final : public EffectLayerDelegate {
public:
    // The text is built while the call runs, so nothing is kept of the monster. It does read the
    // monster's record, so the layer must pass a monster that is still alive, never null.
    void onAttackMonster(MonsterNode* monster, int damage,
                         const std::vector<ConfigSpriteSkillStatusItem*>& statuses) override {
        m_events.push_back("attack " + std::to_string(monster->getMonsterData()->m_nId) + " " +
                           std::to_string(damage) + types(statuses));
    }
    void onSceneStatus(const std::vector<ConfigSpriteSkillStatusItem*>& statuses) override {
        m_events.push_back("scene" + types(statuses));
    }
    void onRecoveryHp(int amount) override { m_events.push_back("recovery " + std::to_string(amount)); }
    void onIceSendToMonsterSkill(bool on) override { m_events.push_back(on ? "skills on" : "skills off"); }

    // Joins the type numbers in list order with commas: types 5 and 1 give " [5,1]", an empty list
    // " []". Each entry is dereferenced, so a null status must not reach the delegate.
    static std::string types(const std::vector<ConfigSpriteSkillStatusItem*>& statuses) {
        std::string out = " [";
        for (size_t i = 0; i < statuses.size(); ++i) {
            out += (i ? "," : "") + std::to_string(statuses[i]->type);
        }
        return out + "]";
    }
    // Swapping empties the log, so each check sees just the events since the previous take().
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(m_events);
        return out;
    }

    std::vector<std::string> m_events;
};

// An effect record that counts its own destruction.
class CountedEffect : public EffectData {
public:
    // The counter belongs to the test and has to outlive the record. Since the destructor adds
    // one, a leaked record shows as a count too low and one still in use as a count that has not
    // moved yet.
    explicit CountedEffect(int* freed) : m_freed(freed) {}
    ~CountedEffect() override { ++*m_freed; }

private:
    int* m_freed;
};

// Puts the effect layer over a real battlefield. A test calls field() first, builds a skill with
// effect(), hands it to runEffect() and then moves the virtual clock on, comparing what the
// recorder took at each point. The monsters come back as plain pointers that keep nobody alive.
class FightEffects : public FieldTest {
protected:
    // The monsters of a copy on the field, and an effect layer over them.
    std::vector<MonsterNode*> field(int copyId) {
        // The copy has to be started and its first wave on the field before the list is read, or
        // there would be no monsters to aim at.
        start(copyId);
        untilFirstWave();
        m_effects = EffectLayer::create();
        m_effects->m_pDelegate = &m_recorder;
        m_scene->addChild(m_effects, 2);
        return layer()->getMonsterNodes();
    }
    // A fired skill of that action type on the targets; the statuses are shipped rows named by their type.
    EffectData* effect(int actionType, bool group, int damage, int recovery,
                       const std::vector<int>& statusTypes, const std::vector<MonsterNode*>& targets,
                       EffectData* into = nullptr) {
        // A test can pass its own CountedEffect through `into`. Nothing here or in the tests
        // deletes the record: runEffect() takes it over and frees it when its work is done.
        EffectData* data = into != nullptr ? into : new EffectData();
        SpriteSkillResult* result = SpriteSkillResult::create(actionType, group);
        result->m_nDamage = damage;
        result->m_nRecovery = recovery;
        for (int type : statusTypes) {
            // The result's list holds pointers to non-const rows while the lookup gives const
            // ones. The rows are shared shipped data, so they must only be read through this list.
            result->m_vStatus.push_back(
                const_cast<ConfigSpriteSkillStatusItem*>(fieldtest::statusOfType(type)));
        }
        data->setSkillResult(result);
        // Gives up the reference held since create(). This has to come after setSkillResult(),
        // because from here on the record alone keeps the result alive.
        result->release();
        for (MonsterNode* monster : targets) {
            data->addBeAttackedMonster(monster);
        }
        return data;
    }
    // Must spell an event exactly as the recorder does. `types` comes without brackets, so "2"
    // stands for one status and "" for none.
    static std::string attack(MonsterNode* monster, int damage, const std::string& types) {
        return "attack " + std::to_string(monster->getMonsterData()->m_nId) + " " + std::to_string(damage) +
               " [" + types + "]";
    }
    // Read from the row of skill 15 and not written as a number, so the freeze tests stay right
    // when the shipped cooling time changes.
    float freezeSeconds() const {
        return static_cast<float>(
            fieldtest::pool()->m_configSpriteSkill.getConfigSpriteSkillItem(15)->cool_time);
    }
    int iceSprites(const std::vector<MonsterNode*>& monsters) const {
        int n = 0;
        for (MonsterNode* monster : monsters) {
            n += monster->getChildByTag(EffectLayer::kTagIce) != nullptr ? 1 : 0;
        }
        return n;
    }

    EffectRecorder m_recorder;
    EffectLayer* m_effects = nullptr; ///< child of the scene
};

} // namespace

TEST(FightEffectRules, StatusesSplitBetweenMonstersAndTheBattlefield) {
    // The rows live on the stack, and the lists hold only pointers to them. The null put first in
    // `all` has to be dropped by both splits, as typesOf() dereferences whatever they return.
    ConfigSpriteSkillStatusItem rows[6];
    const int types[6] = {1, 2, 4, 5, 6, 7};
    std::vector<ConfigSpriteSkillStatusItem*> all{nullptr};
    for (int i = 0; i < 6; ++i) {
        rows[i].type = types[i];
        all.push_back(&rows[i]);
    }
    auto typesOf = [](const std::vector<ConfigSpriteSkillStatusItem*>& list) {
        std::vector<int> out;
        for (auto* s : list) {
            out.push_back(s->type);
        }
        return out;
    };
    // Type 1 is on both sides: the six types split into 1, 2, 6, 7 for monsters and 1, 4, 5 for
    // the battlefield, each in the order given.
    EXPECT_EQ(typesOf(fight::monsterStatuses(all)), (std::vector<int>{1, 2, 6, 7}));
    EXPECT_EQ(typesOf(fight::sceneStatuses(all)), (std::vector<int>{1, 4, 5}));
    // These numbers are action types of a skill, not status types, although the two ranges
    // overlap.
    for (int type : {5, 6, 10, 11}) {
        EXPECT_FALSE(fight::givesStatusAtOnce(type)) << type;
    }
    EXPECT_TRUE(fight::givesStatusAtOnce(2));
    // The freeze time is clamped at both ends: -3 becomes 0 and 100000 becomes the maximum.
    EXPECT_FLOAT_EQ(fight::freezeSeconds(-3), 0.0f);
    EXPECT_FLOAT_EQ(fight::freezeSeconds(100000), fight::kMaxFreezeSeconds);
}

TEST_F(FightEffects, AGroupFireOnFourMonstersHitsAllFourWhenTheAnimationsEnd) {
    const std::vector<MonsterNode*> four = field(902);
    ASSERT_EQ(four.size(), 4u);
    // A group skill does not share out its damage: each of the four takes the full 40, and each
    // has its own running animation.
    m_effects->runEffect(effect(1, true, 40, 0, {}, four));
    EXPECT_EQ(m_effects->getRunningEffectCount(), 4);
    for (MonsterNode* monster : four) {
        EXPECT_EQ(monster->getChildrenCount(), 1u) << "a fire on each monster";
    }
    // At 60 frames a second, 36 frames stop just short of the end of the fire and the next 6 bring
    // the clock to 0.7 s. Checking on both sides proves that the damage waits for the end.
    frames(36); // 0.6 s
    EXPECT_TRUE(m_recorder.take().empty());
    frames(6); // past 0.65 s
    std::vector<std::string> expected;
    for (MonsterNode* monster : four) {
        expected.push_back(attack(monster, 40, ""));
    }
    EXPECT_EQ(m_recorder.take(), expected);
    EXPECT_EQ(m_effects->getRunningEffectCount(), 0);
    for (MonsterNode* monster : four) {
        EXPECT_EQ(monster->getChildrenCount(), 0u);
    }
}

TEST_F(FightEffects, AGroupFireStillHitsTheOthersWhenItsLastMonsterLeavesMidway) {
    const std::vector<MonsterNode*> four = field(902);
    m_effects->runEffect(effect(1, true, 40, 0, {}, four));
    frames(12);
    four.back()->removeFromParent(); // it left the battlefield, its fire with it
    // Together with the 12 frames before, this makes 52 frames, about 0.87 s, well past the end of
    // the fires. The fourth fire never ended, yet the running count has to come back to 0.
    frames(40);
    EXPECT_EQ(m_recorder.take(), (std::vector<std::string>{attack(four[0], 40, ""), attack(four[1], 40, ""),
                                                           attack(four[2], 40, "")}));
    EXPECT_EQ(m_effects->getRunningEffectCount(), 0);
}

TEST_F(FightEffects, ASingleTargetFireDealsDamageAndMonsterStatusesAtTheEndAndANullTargetNothing) {
    MonsterNode* slime = field(904).at(0);
    // Dizzy goes to the monster, the shield to the battlefield at once.
    m_effects->runEffect(effect(1, false, 50, 0, {2, 4}, {nullptr, slime}));
    EXPECT_EQ(m_recorder.take(), std::vector<std::string>{"scene [4]"});
    EXPECT_EQ(m_effects->getRunningEffectCount(), 1) << "no fire for the null target";
    frames(36);
    EXPECT_TRUE(m_recorder.take().empty());
    frames(6);
    // Status 2 travels with the damage in one call. Status 4 was split off at the start, so it
    // must not show up again here.
    EXPECT_EQ(m_recorder.take(), std::vector<std::string>{attack(slime, 50, "2")});
}

TEST_F(FightEffects, ADamageFreeStatusSkillGivesItsStatusAtOnceExceptForTypes5_6_10And11) {
    MonsterNode* slime = field(904).at(0);
    for (int type : {2, 4, 5, 6, 10, 11}) {
        SCOPED_TRACE("action type " + std::to_string(type));
        m_effects->runEffect(effect(type, false, 0, 0, {2}, {slime}));
        // Restates the rule of fight::givesStatusAtOnce() by hand, so the test does not take its
        // expectation from the code it checks.
        const bool atOnce = type != 5 && type != 6 && type != 10 && type != 11;
        EXPECT_EQ(m_recorder.take(),
                  atOnce ? std::vector<std::string>{attack(slime, 0, "2")} : std::vector<std::string>{});
        frames(45);
        // Other events may still come, as an action type can have an effect of its own; just a
        // late attack would mean that the status was given after all, or twice.
        for (const std::string& e : m_recorder.take()) {
            EXPECT_EQ(e.rfind("attack", 0), std::string::npos) << "nothing arrives later: " << e;
        }
    }
}

TEST_F(FightEffects, HealingArrivesAfterItsAnimationAndBattlefieldStatusesAtOnce) {
    field(904);
    // Healing needs no monster: with a null target alone there is still one running animation, and
    // the 600 arrive when it ends.
    m_effects->runEffect(effect(7, false, 0, 600, {}, {nullptr}));
    EXPECT_EQ(m_effects->getRunningEffectCount(), 1);
    frames(36);
    EXPECT_TRUE(m_recorder.take().empty());
    frames(6);
    EXPECT_EQ(m_recorder.take(), std::vector<std::string>{"recovery 600"});
    EXPECT_EQ(m_effects->getRunningEffectCount(), 0);

    // The shipped ice skill's statuses: the ice field and its companion go to the battlefield at once, and
    // the companion (type 1, a monster status too) is not given to the monsters by this action type.
    m_effects->runEffect(effect(10, true, 0, 0, {5, 1}, {}));
    EXPECT_EQ(m_recorder.take(), std::vector<std::string>{"scene [5,1]"});
}

TEST_F(FightEffects, IceOnACastingMonsterSwitchesMonsterSkillsOffAndOnWhenItsIceEnds) {
    MonsterNode* slime = field(904).at(0);
    // Set by hand, so that the ice meets a monster in the middle of its skill. Without this no
    // "skills off" would be sent.
    slime->getMonsterData()->m_eSituation = SITUATION_SKILL;
    m_effects->runEffect(effect(10, true, 0, 0, {}, {slime}));
    EXPECT_EQ(m_recorder.take(), std::vector<std::string>{"skills off"});
    EXPECT_EQ(slime->getMonsterData()->m_eSituation, SITUATION_ICE);
    EXPECT_NE(slime->getChildByTag(EffectLayer::kTagIce), nullptr);
    EXPECT_EQ(slime->getNumberOfRunningActions(), 0u) << "frozen where it stands";
    const float x = slime->getPositionX();
    // Stops 0.1 s before the ice ends; the 0.2 s further down then reach 0.1 s beyond it. The two
    // checks pin the thaw to that gap.
    seconds(freezeSeconds() - 0.1);
    EXPECT_TRUE(m_recorder.take().empty());
    EXPECT_EQ(slime->getPositionX(), x);
    seconds(0.2);
    EXPECT_EQ(m_recorder.take(), std::vector<std::string>{"skills on"});
    EXPECT_EQ(slime->getChildByTag(EffectLayer::kTagIce), nullptr);
    // The monster goes back to walking, not to the skill that the ice broke off.
    EXPECT_EQ(slime->getMonsterData()->m_eSituation, SITUATION_MOVE);
    EXPECT_NE(slime->getActionByTag(MonsterNode::kTagWalk), nullptr) << "it walks on";
}

TEST_F(FightEffects, IceOnThreeMonstersShowsThreeIceSpritesAndEachSwitchesSkillsOnWhenItEnds) {
    std::vector<MonsterNode*> three = field(902);
    three.resize(3);
    m_effects->runEffect(effect(10, true, 0, 0, {}, three));
    EXPECT_TRUE(m_recorder.take().empty()) << "nobody was casting";
    EXPECT_EQ(iceSprites(three), 3);
    seconds(freezeSeconds() + 0.1);
    // Three "skills on" arrive though no "skills off" was sent. Whoever handles these calls must
    // not count them as pairs: switching on what is already on has to be harmless.
    EXPECT_EQ(m_recorder.take(), std::vector<std::string>(3, "skills on"));
    EXPECT_EQ(iceSprites(three), 0);
}

TEST_F(FightEffects, AFrozenMonsterThatDiesOrLeavesIsNeverWalkedOnButSkillsComeBackOn) {
    const std::vector<MonsterNode*> monsters = field(907);
    ASSERT_EQ(monsters.size(), 2u);
    // The test holds both, to look at them after the effect let go of them.
    engine::RefPtr<MonsterNode> dying(monsters[0]);
    engine::RefPtr<MonsterNode> leaving(monsters[1]);
    dying->getMonsterData()->m_eSituation = SITUATION_SKILL;
    m_effects->runEffect(effect(10, true, 0, 0, {}, monsters));
    EXPECT_EQ(m_recorder.take(), std::vector<std::string>{"skills off"});
    dying->beAttacked(100000, 900, 200, 0, 0, 0); // its death removes its ice
    leaving->removeFromParent();
    engine::AutoreleasePool::getInstance().drain(); // nobody but the effect holds the one that left
    seconds(freezeSeconds() + 0.1);
    // One "skills off" is answered by two "skills on", one for each frozen monster, dead or gone.
    // If the dead caster's call were tied to its ice sprite, monster skills could stay off for the
    // rest of the fight.
    EXPECT_EQ(m_recorder.take(), std::vector<std::string>(2, "skills on"));
    EXPECT_EQ(leaving->getActionByTag(MonsterNode::kTagWalk), nullptr);
    EXPECT_EQ(dying->getActionByTag(MonsterNode::kTagWalk), nullptr);
}

TEST_F(FightEffects, ATargetThatLeftTheBattlefieldIsNotHitWhenTheAnimationEnds) {
    MonsterNode* slime = field(904).at(0);
    m_effects->runEffect(effect(1, false, 50, 0, {}, {slime}));
    frames(10);
    // With its actions left unstopped, the fire cannot be relied on to vanish with the monster, so
    // the layer itself has to notice at the end that the target is gone.
    slime->removeFromParentAndCleanup(false); // removed without stopping its children's animations
    engine::AutoreleasePool::getInstance().drain();
    frames(40);
    EXPECT_TRUE(m_recorder.take().empty());
}

TEST_F(FightEffects, TheRecordIsFreedOnceWhenItsAnimationsEndOrTheLayerGoesAwayMidway) {
    int freed = 0;
    const std::vector<MonsterNode*> four = field(902);
    // Damage on four targets plus 300 healing makes five animations that share one record. It may
    // be freed only after the last of them has used it.
    m_effects->runEffect(effect(1, true, 40, 300, {}, four, new CountedEffect(&freed)));
    frames(36);
    EXPECT_EQ(freed, 0) << "the fires and the healing still run";
    frames(9);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(m_recorder.take().size(), 5u) << "four hits and the healing";
    m_effects->runEffect(effect(2, false, 0, 0, {2}, {four[0]}, new CountedEffect(&freed)));
    EXPECT_EQ(freed, 2) << "a skill without animations is done at once";

    // Midway through a group fire, a single fire, a healing and a freeze, the layer leaves the fight.
    m_effects->runEffect(effect(1, true, 40, 300, {}, four, new CountedEffect(&freed)));
    m_effects->runEffect(effect(1, false, 40, 0, {}, {four[1]}, new CountedEffect(&freed)));
    m_effects->runEffect(effect(10, true, 0, 0, {}, four, new CountedEffect(&freed)));
    frames(12);
    // Throws away whatever the three skills reported up to here, so the last check covers only the
    // time after the layer is gone.
    m_recorder.take();
    m_effects->removeFromParent();
    engine::AutoreleasePool::getInstance().drain();
    // Two records were freed before, and the three running ones make five. Each must go exactly
    // once, though the group fire and the freeze each have several animations pointing to one
    // record.
    EXPECT_EQ(freed, 5);
    for (MonsterNode* monster : four) {
        for (engine::Node* child : monster->getChildren()) {
            EXPECT_EQ(child->getTag(), EffectLayer::kTagIce) << "no fire is left behind";
        }
    }
    // Runs longer than any of the broken-off animations and freezes would have lasted, so a
    // callback left behind would have had its turn.
    seconds(freezeSeconds() + 1);
    EXPECT_TRUE(m_recorder.take().empty()) << "no callback runs after the layer went away";
}

TEST_F(FightEffects, DestroyingTheWholeFightMidAnimationFreesEveryRecord) {
    int freed = 0;
    const std::vector<MonsterNode*> four = field(902);
    m_effects->runEffect(effect(1, true, 40, 300, {}, four, new CountedEffect(&freed)));
    m_effects->runEffect(effect(10, true, 0, 0, {}, four, new CountedEffect(&freed)));
    frames(12);
    engine::Director::getInstance().reset();
    // References may still wait in the pool after the reset, so it is emptied before the count is
    // read.
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(freed, 2);
    // The log was never taken in this test, so it covers the start as well: nothing was due within
    // 12 frames, and tearing the fight down must deliver nothing.
    EXPECT_TRUE(m_recorder.take().empty());
}
