// Covers the monster layer's waves on the engine: the timetable written into the wave rows, the announcement
// and the waiting flag, an early kill starting the next wave, start positions, target choice, the gold of a
// death, a turned monster no longer holding its wave, missing waves, and the endless batches' wave numbers.
// Run only these: game_tests --gtest_filter='WaveLayer*'
#include <algorithm>
#include <nlohmann/json.hpp>

#include "sandbox/BattleInspect.h"
#include "test_monster_fixtures.h"
#include "ui/rules/MonsterRules.h"

using fieldtest::FieldTest;

namespace {

// Plays monster waves frame by frame on a running layer and compares its clock, flags and nodes
// with the events it sends out. Each test loads one copy with start, and those that need monsters
// call untilFirstWave before they touch a node, because the field is empty until the announced
// wave has been let in. Events collect between reads and a read empties them, so a bare events()
// call throws away the earlier ones and the next read shows only what followed. killAll deals the
// damage but removes no node itself; fieldEmpty turns true later, when the nodes have left the
// layer's list.
class WaveLayer : public FieldTest {
protected:
    // Kills every monster on the field with a straight flight.
    void killAll() {
        for (MonsterNode* n : layer()->getMonsterNodes()) {
            // A monster at 0 hit points stays in the list while it flies off, so it is skipped
            // here. That lets the endless test call this frame after frame without striking the
            // same one twice.
            if (!n->isDead()) {
                n->beAttacked(100000, 900, 200, static_cast<int>(n->getPositionX()),
                              static_cast<int>(n->getPositionY()), 0);
            }
        }
    }
    bool fieldEmpty() { return layer()->getMonsterNodes().empty(); }
};

// These are the rows in the shared pool, the same ones the layer writes its times into, so call it
// after start to see the computed times. The list counts from 0: waves[0] is wave 1.
std::vector<ConfigCopyWaveItem*> wavesOf(int copy) {
    return fieldtest::pool()->m_configCopyWave.getConfigCopyWaveItemList(static_cast<unsigned>(copy));
}

} // namespace

TEST_F(WaveLayer, TheTimetableOverwritesTheDocumentsWaveTimesByTheMonstersWeights) {
    MonsterLayer* field = start(901);
    ASSERT_NE(field, nullptr);
    const std::vector<ConfigCopyWaveItem*> waves = wavesOf(901);
    ASSERT_EQ(waves.size(), 3u);
    // A wave is due when the one before it is due plus the weights of that wave's monsters: 2.0
    // for wave 1, then 2.4 + 2.4 + 4.8 gives 11.6. The sum is compared exactly below, so keep the
    // order of the additions.
    const float second = 2.0f + 2.4f + 2.4f + 4.8f; // monsters 2, 2 and 12
    EXPECT_EQ(waves[0]->copy_wave_time, 2.0f);
    EXPECT_EQ(waves[1]->copy_wave_time, second);
    EXPECT_FLOAT_EQ(second, 11.6f);
    // The king's weight is the next float above 120, not 120 itself, and the comparison is exact.
    EXPECT_EQ(waves[2]->copy_wave_time, second + std::nextafter(120.0f, 121.0f)); // the slime king
    EXPECT_GT(waves[2]->copy_wave_time, second + 120.0f - 0.0001f);
    EXPECT_EQ(field->getWaveCount(), 3);
    // The layer's own waves are looked up by wave number, so entry 2 here matches waves[1] above.
    EXPECT_EQ(field->getWaves().at(2)->m_fTime, second);
}

TEST_F(WaveLayer, TheFirstWaveIsAnnouncedAtTwoSecondsAndTheClockHoldsWhileItWaits) {
    MonsterLayer* field = start(901);
    int frameCount = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            ++frameCount;
            return field->isWaitWave();
        },
        5));
    // The predicate counts its own calls, and one is taken off before turning frames into seconds:
    // 121 calls read as 2.0 s.
    const double announcedAt = (frameCount - 1) / 60.0;
    EXPECT_GE(announcedAt, 2.0 - 1e-6);
    EXPECT_LE(announcedAt, 2.2 + 1e-6);
    EXPECT_EQ(events(), (std::vector<std::string>{"onNewWave 1 3"}));

    const float held = field->getTime();
    seconds(1.0);
    EXPECT_EQ(field->getTime(), held);
    EXPECT_TRUE(field->isWaitWave());
    EXPECT_TRUE(field->getMonsterNodes().empty());

    // The sandbox answers after the two-second banner, as the fight does; then the clock runs again.
    untilFirstWave();
    EXPECT_FALSE(field->isWaitWave());
    EXPECT_EQ(field->getMonsterNodes().size(), 3u);
    // The index already points at the wave to come, so it is 2 while wave 1 is on the field.
    EXPECT_EQ(field->getWaveIndex(), 2);
    seconds(1.0);
    EXPECT_GT(field->getTime(), held + 0.7f);
}

TEST_F(WaveLayer, KillingTheLastMonsterEarlyStartsTheNextWaveAtOnceAndMovesTheClock) {
    MonsterLayer* field = start(901);
    untilFirstWave();
    // Wave 2 is due at 11.6 by the timetable, so a clock below 5 shows that its announcement
    // further down comes from the kills.
    ASSERT_LT(field->getTime(), 5.0f);
    events();
    killAll();
    ASSERT_TRUE(runUntil([this] { return fieldEmpty(); }, 2));
    const std::vector<std::string> seen = events();
    const auto* slime = fieldtest::monsterRow(2);
    const auto* skeleton = fieldtest::monsterRow(12);
    // The event carries the gold of one death, not the running total, so the two slimes give the
    // same text twice. The counts of 2 and 1 also need the slime and the skeleton to have
    // different rewards.
    EXPECT_EQ(
        fieldtest::count(seen, "onUserGoldChanged " + std::to_string(monster::goldReward(slime->hp, false))),
        2);
    EXPECT_EQ(fieldtest::count(seen, "onUserGoldChanged " +
                                         std::to_string(monster::goldReward(skeleton->hp, false))),
              1);
    // Monsters at 0 hit points no longer count while they fly off: the first death already opens wave 2.
    EXPECT_EQ(fieldtest::count(seen, "onNewWave 2 3"), 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_NE(seen.front(), "onNewWave 2 3");
    // The clock jumps forward to wave 2's due time, 11.6, and is held there by the waiting flag.
    EXPECT_EQ(field->getTime(), wavesOf(901)[1]->copy_wave_time);
    EXPECT_TRUE(field->isWaitWave());
}

TEST_F(WaveLayer, MonstersOfOneRowStartQueuedBehindTheFirst) {
    MonsterLayer* field = start(902);
    untilFirstWave();
    const std::vector<MonsterNode*> nodes = field->getMonsterNodes();
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0]->getPosition(), engine::Vec2(50, 230));
    // From the second monster on, each starts 120 further left: -120, -240, -360.
    EXPECT_EQ(nodes[1]->getPosition(), engine::Vec2(-120, 240));
    EXPECT_EQ(nodes[2]->getPosition(), engine::Vec2(-240, 240));
    EXPECT_EQ(nodes[3]->getPosition(), engine::Vec2(-360, 240));
    // Each walks to its attack position in its row.
    const float width = nodes[0]->getContentSize().width;
    ASSERT_GT(width, 0.0f);
    // The width comes from the first node but is used for the fourth, which is right only while
    // both are equally wide.
    EXPECT_EQ(nodes[3]->getEndPos(), monster::attackPosition(fieldtest::monsterRow(10)->atk_pos, width, 2));
    EXPECT_EQ(nodes[3]->getMonsterData()->m_nId, 4);
}

TEST_F(WaveLayer, GemTargetsSpreadOverTheMonstersAndFallBackToTheLastExcludedOne) {
    MonsterLayer* field = start(901);
    untilFirstWave();
    auto target = [field](const std::vector<int>& excluded) {
        MonsterNode* n = field->getBeAttackedMonster(4, excluded);
        return n != nullptr ? n->getMonsterData()->m_nId : 0;
    };
    EXPECT_EQ(target({}), 1);
    EXPECT_EQ(target({1}), 2);
    EXPECT_EQ(target({1, 2}), 3);
    // With everyone excluded the last id in the list wins, so a gem still gets a target.
    EXPECT_EQ(target({1, 2, 3}), 3);
    // Only the pending hit points drop to 0; the real ones stay. The monster is passed over as a
    // target yet still counts as alive, which is why the alive count below is still 3.
    node(1)->getMonsterData()->m_nPendingHp = 0; // every bullet it needs is on its way
    EXPECT_EQ(target({}), 2);
    // Monster 1 is not excluded here, but the fallback takes excluded monster 3 before one with
    // nothing pending.
    EXPECT_EQ(target({2, 3}), 3);
    node(2)->getMonsterData()->m_nPendingHp = 0;
    node(3)->getMonsterData()->m_nPendingHp = 0;
    EXPECT_EQ(target({}), 0);
    EXPECT_EQ(field->getAppearAliveMonsterNum(), 3);
    EXPECT_TRUE(fieldtest::contains(m_log, "m_mMonster.count = 3"));
}

TEST_F(WaveLayer, SkillTargetsAreTheHighestPriorityAndTheDizzySkillSkipsDizzyMonsters) {
    MonsterLayer* field = start(901);
    untilFirstWave();
    ASSERT_GT(fieldtest::monsterRow(12)->priority, fieldtest::monsterRow(2)->priority);
    EXPECT_EQ(field->getSkillAttackMonster(), node(3));
    node(3)->getMonsterData()->addStatus(fieldtest::statusOfType(STATUS_DIZZY));
    EXPECT_EQ(field->getSkillAttackMonster(), node(3));
    // Monsters 1 and 2 are of the same kind and so tie on priority; the first one is taken.
    EXPECT_EQ(field->getSkillDizzyMonster(), node(1));
    EXPECT_EQ(field->getSkillGroupAttackMonster(), (std::vector<MonsterNode*>{node(1), node(2), node(3)}));
    // A monster that changed sides is no target at all.
    node(1)->getMonsterData()->addStatus(fieldtest::statusOfType(STATUS_OWN_USER));
    EXPECT_EQ(field->getSkillGroupAttackMonster(), (std::vector<MonsterNode*>{node(2), node(3)}));
    EXPECT_EQ(field->getBeAttackedMonster(4, {}), node(2));
}

TEST_F(WaveLayer, AMonsterThatChangedSidesStaysButNoLongerHoldsItsWaveOpen) {
    start(907);
    untilFirstWave();
    node(1)->getMonsterData()->addStatus(fieldtest::statusOfType(STATUS_OWN_USER));
    seconds(0.2);
    ASSERT_TRUE(node(1)->getMonsterData()->isOwnUser());
    events();
    node(2)->beAttacked(100000, 900, 200, 0, 0, 0);
    ASSERT_TRUE(runUntil([this] { return node(2) == nullptr; }, 2));
    // The wave is reported over exactly once, although monster 1 is still standing.
    EXPECT_EQ(fieldtest::count(events(), "onMonsterOver"), 1);
    ASSERT_NE(node(1), nullptr);
    EXPECT_TRUE(node(1)->isOnBattlefield());
    // It leaves only through its own death.
    node(1)->beAttacked(100000, 900, 200, 0, 0, 0);
    ASSERT_TRUE(runUntil([this] { return node(1) == nullptr; }, 2));
}

TEST_F(WaveLayer, ACopyWithoutWavesIsReportedAndStartsNone) {
    MonsterLayer* field = start(903);
    EXPECT_TRUE(fieldtest::contains(m_log, "function:loadData"));
    // Five seconds is well past the two at which a first wave would be announced.
    seconds(5);
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(field->isWaveRunning());
    EXPECT_EQ(field->getWaveCount(), 0);
}

TEST_F(WaveLayer, EndlessBatchesShowWaveNumbersOneToNineThenGoOnFromTen) {
    MonsterLayer* field = start(kInfiniteCopyId);
    ASSERT_EQ(field->getTag(), MonsterLayer::kEndlessTag);
    EXPECT_EQ(field->getWaves().size(), 10u);
    EXPECT_EQ(field->getWaves().at(0)->m_fTime, 0.0f); // due at the load's clock: never started
    std::vector<std::string> announced;
    // The limit is 400 seconds at 60 frames each, so a stalled wave ends the loop and fails the
    // count below instead of hanging.
    for (int i = 0; i < 60 * 400 && announced.size() < 11; ++i) {
        frames(1);
        for (const std::string& e : events()) {
            if (e.rfind("onNewWave", 0) == 0) {
                announced.push_back(e);
            }
        }
        if (!field->isWaitWave()) {
            killAll();
        }
    }
    ASSERT_EQ(announced.size(), 11u);
    for (int w = 1; w <= 9; ++w) {
        EXPECT_EQ(announced[w - 1], "onNewWave " + std::to_string(w) + " 10");
    }
    EXPECT_FALSE(field->getWaves().at(0)->m_bAppear);
    EXPECT_EQ(announced[9], "onNewWave 10 10");
    EXPECT_EQ(announced[10], "onNewWave 11 10");
    // Entry 0 never starts, so a batch of ten entries uses up nine numbers: the second batch
    // begins at 9 + 1 = 10.
    EXPECT_EQ(field->getWaveOffset(), 9);
}

TEST_F(WaveLayer, TheSandboxDumpsTheFieldAndItsCommandsCheckTheirArguments) {
    start(904);
    untilFirstWave();
    std::string error;
    EXPECT_FALSE(fieldHitCommand({"99", "5", "0"}, &error));
    EXPECT_NE(error.find("no monster with id 99"), std::string::npos) << error;
    EXPECT_FALSE(fieldHitCommand({"1", "x", "0"}, &error));
    EXPECT_FALSE(fieldStatusCommand({"1", "999"}, &error));
    EXPECT_FALSE(fieldHeroSkillCommand({"77"}, &error));
    // The command takes the status row's id, while the dump further down lists the status type.
    ASSERT_TRUE(fieldStatusCommand({"1", std::to_string(fieldtest::statusOfType(STATUS_DIZZY)->id)}, &error));
    ASSERT_TRUE(fieldHitCommand({"1", "5", "0"}, &error)) << error;
    const nlohmann::json field = fieldSection(m_scene, true);
    // The only wave has started, so the index has already moved past the count of 1.
    EXPECT_EQ(field["waveIndex"], 2);
    EXPECT_EQ(field["waveCount"], 1);
    EXPECT_EQ(field["waiting"], false);
    EXPECT_EQ(field["skillEnable"], true);
    ASSERT_EQ(field["monsters"].size(), 1u);
    const nlohmann::json& m = field["monsters"][0];
    EXPECT_EQ(m["id"], 1);
    EXPECT_EQ(m["config"], 2);
    EXPECT_EQ(m["hp"], fieldtest::monsterRow(2)->hp - 5);
    EXPECT_EQ(m["row"], 1);
    EXPECT_EQ(m["statuses"], nlohmann::json::array({STATUS_DIZZY}));
    EXPECT_EQ(m["boss"], false);
    EXPECT_EQ(field["events"], nlohmann::json::array({"onNewWave 1 1"}));
    EXPECT_EQ(fieldSection(m_scene, true)["events"], nlohmann::json::array());

    // The hero skill: the shipped strike (power and a status) hits the highest-priority monster at once.
    ASSERT_TRUE(fieldHeroSkillCommand({"1"}, &error)) << error;
    // The earlier hit of 5 is taken off first, so only damage from the skill can satisfy this.
    EXPECT_LT(node(1)->getMonsterData()->m_nHp, fieldtest::monsterRow(2)->hp - 5);
}
