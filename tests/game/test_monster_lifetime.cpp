// Covers how long the battlefield's records live and what is reported at the end of the waves: the end is
// reported once per batch (two deaths in one frame, deaths in later frames, a monster that changed sides),
// an endless copy keeps a bounded number of records however many batches it plays, and each record (monster,
// wave, battlefield status) is freed when its last holder lets go: a dying monster flies on its record, a
// monster that changed sides outlives its batch, a target held by reference keeps its record, the shield
// reads its status until it is gone. ASan runs every case, so a dangling pointer fails the run.
// Run only these: game_tests --gtest_filter='MonsterLifetime*'
#include <algorithm>
#include <memory>

#include "sandbox/BattleInspect.h"
#include "test_monster_fixtures.h"

using fieldtest::FieldTest;

namespace {

// A fight that answers every wave at once and counts the ends of the waves, but reloads only when told to
// (the fight may start the next endless batch a little later than the report).
struct DeferredFight : MonsterLayerDelegate {
    void onNewWave(int /*waveNumber*/, int /*waveCount*/) override {
        ++announced;
        if (layer != nullptr) {
            layer->nextWave();
        }
    }
    void onMonsterAttackWall(MonsterNode* /*monster*/, int /*damage*/) override {}
    void onMonsterOver() override { ++overs; }
    void onUserGoldChanged(int /*gold*/) override {}
    void onMonsterLaunchShill(MonsterNode* /*monster*/, const ConfigMonsterSkillItem* /*skill*/) override {}
    void onMonsterLaunchSkillLetBoardShake() override {}

    MonsterLayer* layer = nullptr; ///< the battlefield, not owned
    int announced = 0;             ///< onNewWave calls
    int overs = 0;                 ///< onMonsterOver calls
};

class MonsterLifetime : public FieldTest {
protected:
    // Hits every monster that still has hit points hard enough to kill it; `bounces` 0 flies straight off
    // in 0.5 s, more bounces fly for longer.
    void killAll(int bounces = 0) {
        for (MonsterNode* n : layer()->getMonsterNodes()) {
            if (!n->isDead()) {
                kill(n, bounces);
            }
        }
    }
    static void kill(MonsterNode* n, int bounces) {
        n->beAttacked(100000, 900, 200, static_cast<int>(n->getPositionX()),
                      static_cast<int>(n->getPositionY()), bounces);
    }
    static std::weak_ptr<MonsterData> recordOf(MonsterNode* n) {
        return n->getMonsterData()->weak_from_this();
    }
    void turn(MonsterNode* n) {
        n->getMonsterData()->addStatus(fieldtest::statusOfType(STATUS_OWN_USER));
        ASSERT_TRUE(runUntil([n] { return n->getMonsterData()->getNewStatus().empty(); }, 1));
    }
    // Lets the fight answer the layer instead of the sandbox's recorder (which reloads at once).
    void useDeferredFight() {
        m_fight.layer = layer();
        layer()->setDelegate(&m_fight);
    }

    DeferredFight m_fight; ///< outlives the scene, so a late call never reaches a freed receiver
};

} // namespace

// ---- The end of the waves ----

TEST_F(MonsterLifetime, TheEndOfTheWavesIsReportedOnceHoweverTheLastMonstersGo) {
    struct Case {
        const char* name;    ///< what happens to the two monsters of the last wave (copy 907)
        int firstBounces;    ///< death flight of monster 1 (-1: it changes sides instead)
        int secondBounces;   ///< death flight of monster 2
        bool sameFrameDeath; ///< both deaths reach the layer in the same frame
    };
    const Case cases[] = {
        {"both die in the same frame", 0, 0, true},
        {"one flies off quickly, the other bounces for a while", 0, 4, false},
        {"one changes sides, then the other dies", -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(907);
        untilFirstWave();
        ASSERT_EQ(layer()->getMonsterNodes().size(), 2u);
        events();
        engine::RefPtr<MonsterNode> first(node(1));
        engine::RefPtr<MonsterNode> second(node(2));
        if (c.firstBounces < 0) {
            turn(first.get());
        } else {
            kill(first.get(), c.firstBounces);
        }
        kill(second.get(), c.secondBounces);
        int overFrames = 0;
        int overs = 0;
        for (int i = 0; i < 60 * 8; ++i) {
            frames(1);
            const int now = fieldtest::count(events(), "onMonsterOver");
            overs += now;
            overFrames += now > 0 ? 1 : 0;
        }
        EXPECT_EQ(second->getParent(), nullptr);
        if (c.sameFrameDeath) {
            EXPECT_EQ(first->getParent(), nullptr);
        }
        EXPECT_EQ(overs, 1);
        EXPECT_EQ(overFrames, 1);
        if (c.firstBounces < 0) {
            // The turned monster goes only through its own death, and that reports nothing more.
            ASSERT_EQ(first->getParent(), layer());
            kill(first.get(), 0);
            seconds(2);
            EXPECT_EQ(first->getParent(), nullptr);
            EXPECT_EQ(fieldtest::count(events(), "onMonsterOver"), 0);
        }
        engine::Director::getInstance().reset();
        m_scene = nullptr;
    }
}

TEST_F(MonsterLifetime, AnEndlessEndIsReportedOnceUntilTheReceiverReloadsThenAgain) {
    start(kInfiniteCopyId);
    useDeferredFight();
    const int bossWave = static_cast<int>(layer()->getWaves().size()) - 1;
    // Every monster dies as it appears, except that the last ordinary wave waits for the boss: then the
    // ordinary ones fly straight off and the boss bounces, so the deaths reach the layer in different frames.
    ASSERT_TRUE(runUntil(
        [&] {
            if (layer()->getWaveIndex() == bossWave) {
                return false;
            }
            const bool bossOut = layer()->getWaveIndex() > bossWave;
            for (MonsterNode* n : layer()->getMonsterNodes()) {
                if (!n->isDead()) {
                    kill(n, bossOut && n->getMonsterData()->isBoss() ? 4 : 0);
                }
            }
            return bossOut;
        },
        600));
    ASSERT_TRUE(runUntil([this] { return layer()->getMonsterNodes().empty(); }, 15));
    seconds(2);
    EXPECT_EQ(m_fight.overs, 1);

    // The receiver starts the next batch later; that batch's end is told again, once.
    layer()->loadData();
    ASSERT_TRUE(runUntil(
        [&] {
            killAll(0);
            return m_fight.overs > 1;
        },
        600));
    seconds(5);
    EXPECT_EQ(m_fight.overs, 2);
}

// ---- Records over a long endless run ----

TEST_F(MonsterLifetime, AnEndlessCopyKeepsABoundedNumberOfRecordsOverManyBatches) {
    const long before = MonsterData::liveCount(); // records of other tests' fixtures, if any
    start(kInfiniteCopyId);
    std::string error;
    size_t maxKept = 0;
    long maxLive = 0;
    int overs = 0;
    int newWavesSinceOver = 1;
    bool overTwiceWithoutAWave = false;
    const int kFrames = 60 * 60 * 20; // twenty minutes of game time
    for (int i = 0; i < kFrames; ++i) {
        frames(1);
        ASSERT_TRUE(fieldHitCommand({"all", "100000", "0"}, &error)) << error;
        for (const std::string& e : events()) {
            if (e == "onMonsterOver") {
                ++overs;
                overTwiceWithoutAWave = overTwiceWithoutAWave || newWavesSinceOver == 0;
                newWavesSinceOver = 0;
            } else if (e.rfind("onNewWave", 0) == 0) {
                ++newWavesSinceOver;
            }
        }
        maxKept = std::max(maxKept, layer()->keptRecordCount());
        maxLive = std::max(maxLive, MonsterData::liveCount() - before);
    }
    ASSERT_GE(overs, 20) << "the run should play many batches";
    EXPECT_FALSE(overTwiceWithoutAWave);
    // One batch is ten waves of at most four monsters (the boss wave holds one): 37 records at most, and a
    // few of the previous batch may still fly. Keeping every batch would exceed these bounds within a few.
    EXPECT_LE(maxLive, 45);
    EXPECT_LE(maxKept, 70u);
    EXPECT_EQ(fieldJson(layer())["keptRecords"], layer()->keptRecordCount());
}

// ---- Each record lives as long as its last holder ----

TEST_F(MonsterLifetime, ADyingMonsterFliesOnItsRecordAfterItsBatchIsGoneAndThenFreesIt) {
    start(907);
    useDeferredFight();
    untilFirstWave();
    engine::RefPtr<MonsterNode> flier(node(2));
    const std::weak_ptr<MonsterData> flierRecord = recordOf(flier.get());
    const std::weak_ptr<MonsterData> quickRecord = recordOf(node(1));
    kill(node(1), 0);
    kill(flier.get(), 4);
    seconds(1);
    ASSERT_EQ(m_fight.overs, 1);
    ASSERT_EQ(flier->getParent(), layer()) << "the bouncing monster is still flying";
    ASSERT_EQ(node(1), nullptr);
    EXPECT_FALSE(quickRecord.expired()) << "its wave still lists it";

    layer()->loadData(); // the next batch: the old waves are freed
    EXPECT_TRUE(quickRecord.expired()) << "its sprite and its wave are gone";
    EXPECT_FALSE(flierRecord.expired());
    ASSERT_TRUE(runUntil([&] { return flier->getParent() == nullptr; }, 10));
    // Something (a bullet on its way) still holds the sprite: the record stays readable.
    EXPECT_FALSE(flierRecord.expired());
    EXPECT_EQ(flier->getMonsterData()->m_nHp, 0);
    flier.reset();
    EXPECT_TRUE(flierRecord.expired());
}

TEST_F(MonsterLifetime, AMonsterThatChangedSidesOutlivesItsBatchUntilItDies) {
    start(907);
    untilFirstWave();
    MonsterNode* turned = node(1);
    const std::weak_ptr<MonsterData> record = recordOf(turned);
    turn(turned);
    kill(node(2), 0);
    ASSERT_TRUE(runUntil([this] { return node(2) == nullptr; }, 2));
    ASSERT_EQ(fieldtest::count(events(), "onMonsterOver"), 1);
    layer()->loadData(); // the next batch replaces the turned monster's waves
    ASSERT_EQ(node(1), turned);
    EXPECT_FALSE(record.expired());
    seconds(1); // it fights on, reading its record
    EXPECT_TRUE(turned->getMonsterData()->isOwnUser());
    EXPECT_GT(turned->getMonsterData()->m_nHp, 0);

    kill(turned, 0);
    ASSERT_TRUE(runUntil([this] { return node(1) == nullptr; }, 2));
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_TRUE(record.expired());
}

TEST_F(MonsterLifetime, TheShieldReadsItsStatusUntilItIsGoneAndThenTheStatusIsFreed) {
    start(904);
    const ConfigSpriteSkillStatusItem* shieldRow = fieldtest::statusOfType(STATUS_SHIELD);
    ASSERT_GT(shieldRow->param1, 0);
    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE("added " + std::to_string(phase) + " frames after the layer's update");
        frames(phase);
        auto* status = new SceneStatusData();
        status->addStatus(new StatusData(shieldRow));
        layer()->addSceneStatus(status);
        const std::weak_ptr<SceneStatusData> held = status->weak_from_this();
        ASSERT_FALSE(held.expired());
        ASSERT_TRUE(
            runUntil([this] { return layer()->getChildByTag(MonsterLayer::kTagShield) != nullptr; }, 1));
        engine::RefPtr<engine::Node> shield(layer()->getChildByTag(MonsterLayer::kTagShield));
        ASSERT_TRUE(runUntil([&] { return shield->getParent() == nullptr; }, shieldRow->param1 + 2));
        seconds(0.5);
        EXPECT_TRUE(layer()->statusEmpty());
        EXPECT_FALSE(held.expired()) << "the shield still holds it";
        shield.reset();
        EXPECT_TRUE(held.expired());
    }
}
