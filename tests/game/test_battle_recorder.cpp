// The recording delegates and their installer, the battle a scene offers the dump, and the sheet list of each
// scene. A stand-in fight (a layer inside a plain scene that builds its board and monster layer when it
// enters the stage and is their delegate, as the fight scene does) shows that recording works the same
// inside a fight as in the sandboxes.
// Run only these: game_tests --gtest_filter='BattleRecorder*:BattleView*:SceneSheets*'
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "headless/Hooks.h"
#include "sandbox/BattleInspect.h"
#include "sandbox/BattleRecorder.h"
#include "sandbox/BoardSandbox.h"
#include "support/script_run.h"
#include "test_board_fixtures.h"
#include "test_monster_fixtures.h"
#include "ui/scene/BattleView.h"
#include "ui/scene/SceneSheets.h"

namespace {

using Lines = std::vector<std::string>;

// What the stand-in fight received from its layers, over every fight of a test.
struct FightCalls {
    int newWaves = 0; ///< onNewWave calls
    int immobile = 0; ///< onBoardImmobile calls
    int gold = 0;     ///< onUserGoldChanged calls
};
// Global because the counts have to outlive the fights: the script test reads them after its run,
// without ever holding a pointer to the fight. Each test that checks them zeroes them first,
// through the fixture's SetUp or by hand.
FightCalls g_calls;

// A fight in miniature: builds its layers on entering the stage, answers each wave at once, counts calls.
class StandInFight : public engine::Layer,
                     public BattleView,
                     public BoardLayerDelegate,
                     public MonsterLayerDelegate {
public:
    // Builds no layers; both pointers stay null until onEnter. The creation reference goes to the
    // autorelease pool, so the caller has to add the fight to a parent or hold a reference before
    // the next drain.
    static StandInFight* create(int copyId) {
        auto* fight = new StandInFight();
        fight->m_nCopyId = copyId;
        fight->init();
        fight->autorelease();
        return fight;
    }
    // A test may hold a layer in a RefPtr longer than the fight lives. Clearing the delegates
    // keeps such a layer from calling a destroyed object, and the end of the test about leaving
    // the stage relies on it.
    ~StandInFight() override {
        if (m_pBoard != nullptr) {
            m_pBoard->setDelegate(nullptr);
        }
        if (m_pField != nullptr) {
            m_pField->setDelegate(nullptr);
        }
    }

    void onEnter() override {
        engine::Layer::onEnter();
        // The null check makes a second entry keep the existing layers. The monster layer gets its
        // delegate before it is added, since one without a delegate starts its waves by itself
        // instead of asking for them.
        if (m_pBoard == nullptr) {
            rebuildBoard();
            m_pField = MonsterLayer::create(m_nCopyId);
            m_pField->setDelegate(this);
            addChild(m_pField);
        }
    }
    // Replaces the board with a new one (the old one is removed from the stage).
    void rebuildBoard() {
        // Removing the board may destroy it unless somebody else holds a reference, so the pointer
        // is replaced right away. The old board's delegate is left as it was; handing that back is
        // the job of the recorder's sync.
        if (m_pBoard != nullptr) {
            m_pBoard->removeFromParent();
        }
        m_pBoard = BoardLayer::create(5, false);
        m_pBoard->setPosition(405, 30);
        m_pBoard->setDelegate(this);
        addChild(m_pBoard);
        m_pBoard->start();
    }

    // Null until the fight has entered the stage. Whoever finds the fight as a BattleView before
    // that has to cope with missing layers, as the recorder does when it is installed early.
    BoardLayer* battleBoard() const override { return m_pBoard; }
    MonsterLayer* battleField() const override { return m_pField; }

    void onBoardImmobile() override { ++g_calls.immobile; }
    // Calls nextWave from inside the layer's own callback. With a recorder installed, the layer
    // calls the recorder, which writes its line and reaches this method through m_pInner; if it
    // did not pass the call on, no wave would be answered.
    void onNewWave(int, int) override {
        ++g_calls.newWaves;
        m_pField->nextWave();
    }
    void onMonsterAttackWall(MonsterNode*, int) override {}
    void onMonsterOver() override {}
    void onUserGoldChanged(int) override { ++g_calls.gold; }
    void onMonsterLaunchShill(MonsterNode*, const ConfigMonsterSkillItem*) override {}
    void onMonsterLaunchSkillLetBoardShake() override {}

    int m_nCopyId = 0;                ///< the copy of the monster layer
    BoardLayer* m_pBoard = nullptr;   ///< child, built on entering
    MonsterLayer* m_pField = nullptr; ///< child, built on entering
};

// A plain scene holding the stand-in fight, as FightScene::scene() holds the fight.
engine::Scene* standInFightScene(int copyId, StandInFight** fight = nullptr) {
    // The returned scene has not been entered, so the fight in it has no board or monster layer
    // yet. The optional out pointer does not own the fight and is good only while the scene keeps
    // it. The name set here is what a dump reports as its scene, whatever name the scene is
    // registered under.
    engine::Scene* scene = engine::Scene::create();
    scene->setName("fight");
    StandInFight* layer = StandInFight::create(copyId);
    scene->addChild(layer);
    if (fight != nullptr) {
        *fight = layer;
    }
    return scene;
}

class BattleRecorderTest : public fieldtest::FieldTest {
protected:
    // The sheets are loaded before a test body runs, so they are in the cache by the time a fight
    // builds its layers on entering.
    void SetUp() override {
        fieldtest::FieldTest::SetUp();
        g_calls = FightCalls();
        for (const std::string& sheet : sheetsForScene("fight")) {
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        }
    }
};

} // namespace

// Chains two recorders of each kind, so one call has to leave the same line in both logs. It needs
// no stage or assets, hence the plain TEST without the fixture.
TEST(BattleRecorder, TheRecordersWriteEachCallAsALineAndPassItOnUnchanged) {
    // The inner delegates record too: what reaches them must read exactly as what was recorded in front.
    RecordingBoardDelegate board, boardInner;
    board.m_pInner = &boardInner;
    RecordingMonsterDelegate field, fieldInner;
    field.m_pInner = &fieldInner;
    // The gems are null because the line shows just the removal type and how many gems it has:
    // this map with a second argument of 4 reads "1:3 x4", type 1 with three gems. An empty map is
    // written as "-".
    std::map<GemCellRemoveType, std::vector<GemCellEx*>> three = {
        {REMOVE_EXPLOSIVE, {nullptr, nullptr, nullptr}}};

    board.onCombo(2);
    board.onGemExplode(three, 4);
    board.onGemExplode({}, 1);
    board.onBoardImmobile();
    board.onExplosiveCombo();
    board.onRowColumnRemoveCombo();
    board.onHypercubeCombo();
    board.onUserHaveRemoveGemPassTime();
    board.onClearUserUserRemoveGemTime();
    board.onMineralIsTopTheGameLose();
    board.onGoldMineralExplosiveForAddGoldNum();
    const Lines boardLines = {"onCombo 2",
                              "onGemExplode 1:3 x4",
                              "onGemExplode - x1",
                              "onBoardImmobile",
                              "onExplosiveCombo",
                              "onRowColumnRemoveCombo",
                              "onHypercubeCombo",
                              "onUserHaveRemoveGemPassTime",
                              "onClearUserUserRemoveGemTime",
                              "onMineralIsTopTheGameLose",
                              "onGoldMineralExplosiveForAddGoldNum"};
    EXPECT_EQ(board.m_events.read(false), boardLines) << "a read that does not consume keeps the lines";
    // Taking hands over the lines and empties the log, so the next take finds nothing. The inner
    // recorder keeps a log of its own, which is still full when it is read afterwards.
    EXPECT_EQ(board.m_events.take(), boardLines);
    EXPECT_TRUE(board.m_events.take().empty());
    EXPECT_EQ(boardInner.m_events.take(), boardLines);

    field.onNewWave(2, 5);
    field.onMonsterAttackWall(nullptr, 7);
    field.onMonsterOver();
    field.onUserGoldChanged(3);
    field.onMonsterLaunchShill(nullptr, nullptr);
    field.onMonsterLaunchSkillLetBoardShake();
    // Six calls give five lines: onMonsterLaunchShill with a null monster and a null skill leaves
    // none. The null monster of onMonsterAttackWall is written as 0.
    const Lines fieldLines = {"onNewWave 2 5", "onMonsterAttackWall 0 7", "onMonsterOver",
                              "onUserGoldChanged 3", "onMonsterLaunchSkillLetBoardShake"};
    EXPECT_EQ(field.m_events.take(), fieldLines);
    EXPECT_EQ(fieldInner.m_events.take(), fieldLines);

    // Without an inner delegate the calls are only recorded.
    RecordingBoardDelegate alone;
    alone.onCombo(1);
    EXPECT_EQ(alone.m_events.take(), Lines{"onCombo 1"});
}

// Checks both halves of the wrapping: the event logs show that the recorder sees each call, and
// g_calls shows that the fight behind it still gets the call.
TEST_F(BattleRecorderTest, AFightThatBuildsItsLayersOnEnteringIsRecordedAndStillAnswered) {
    StandInFight* fight = nullptr;
    engine::Scene* scene = standInFightScene(904, &fight);
    // Installed before the scene runs: it comes after the fight on entering, when the layers exist.
    BattleRecorder* recorder = installBattleRecorder(scene);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(fight->m_pBoard, nullptr);
    engine::Director::getInstance().runWithScene(scene);
    ASSERT_NE(fight->m_pBoard, nullptr);
    EXPECT_EQ(fight->m_pBoard->getDelegate(), &recorder->board());
    EXPECT_EQ(recorder->board().m_pInner, fight);
    EXPECT_EQ(fight->m_pField->getDelegate(), &recorder->field());
    EXPECT_EQ(recorder->field().m_pInner, fight);
    EXPECT_EQ(installBattleRecorder(scene), recorder) << "one recorder a scene";

    // The fight asks for the wave's monsters from its onNewWave, so their appearance already shows
    // that the recorder passed the call on. The exact match below also means that one wave was
    // announced by then, not several.
    ASSERT_TRUE(runUntil([&] { return !fight->m_pField->getMonsterNodes().empty(); }, 6));
    EXPECT_EQ(recorder->field().m_events.take(), Lines{"onNewWave 1 1"});
    EXPECT_EQ(g_calls.newWaves, 1);

    frames(40);
    // These rows hold no possible move, so a single frame is enough for the board to report itself
    // immobile. The take after it returns everything since the board was built, so it also proves
    // that the 40 frames before recorded no board call.
    ASSERT_TRUE(setBoardFromTokens(fight->m_pBoard, boardtest::boardRows({}), nullptr));
    frames(1);
    EXPECT_EQ(recorder->board().m_events.take(), Lines{"onBoardImmobile"});
    EXPECT_EQ(g_calls.immobile, 1);
    EXPECT_EQ(boardSection(scene, false)["rows"], nlohmann::json(boardtest::boardRows({})))
        << "the dump reads the fight's own board";
}

TEST_F(BattleRecorderTest, ALayerReplacedOrGivenAnotherDelegateIsWrappedAgainAndTheOldOneGetsItsOwnBack) {
    StandInFight* fight = nullptr;
    engine::Scene* scene = standInFightScene(904, &fight);
    engine::Director::getInstance().runWithScene(scene);
    BattleRecorder* recorder = installBattleRecorder(scene);
    ASSERT_NE(recorder, nullptr);
    ASSERT_EQ(fight->m_pBoard->getDelegate(), &recorder->board())
        << "added to a running scene, it wraps at once";

    // Without this reference rebuildBoard could destroy the old board, and its delegate could not
    // be read below.
    const engine::RefPtr<BoardLayer> old(fight->m_pBoard);
    // The new board gets the fight itself as delegate and so bypasses the recorder until sync
    // runs. That one sync has to wrap the new board and also unwrap the old one.
    fight->rebuildBoard();
    recorder->sync();
    EXPECT_EQ(fight->m_pBoard->getDelegate(), &recorder->board());
    EXPECT_EQ(old->getDelegate(), fight) << "the replaced board reports to its owner again";

    // An owner that sets another delegate gets the recorder in front of that one.
    RecordingMonsterDelegate other;
    // After the sync the recorder forwards to this delegate instead of the fight, so m_pInner must
    // follow what the owner set last and not what was found at installation.
    fight->m_pField->setDelegate(&other);
    recorder->sync();
    EXPECT_EQ(fight->m_pField->getDelegate(), &recorder->field());
    EXPECT_EQ(recorder->field().m_pInner, &other);

    // A layer without a delegate stays without one: a monster layer alone starts its waves by itself.
    fight->m_pField->setDelegate(nullptr);
    recorder->sync();
    EXPECT_EQ(fight->m_pField->getDelegate(), nullptr);
}

TEST_F(BattleRecorderTest, LeavingTheStageGivesEachLayerItsOwnDelegateBack) {
    StandInFight* fight = nullptr;
    engine::Scene* scene = standInFightScene(904, &fight);
    engine::Director::getInstance().runWithScene(scene);
    ASSERT_NE(installBattleRecorder(scene), nullptr);
    // Keeps the replaced scene alive, so the delegates can be checked in two stages: first handed
    // back to the fight on leaving, then cleared when the fight is destroyed.
    engine::RefPtr<engine::Scene> old(scene);
    const engine::RefPtr<BoardLayer> board(fight->m_pBoard);
    const engine::RefPtr<MonsterLayer> field(fight->m_pField);

    engine::Director::getInstance().replaceScene(engine::Scene::create());
    frames(2);
    ASSERT_FALSE(old->isRunning());
    EXPECT_EQ(board->getDelegate(), fight);
    EXPECT_EQ(field->getDelegate(), fight);

    // The scene, its fight and its recorder go; the layers held here outlive them and report to nobody.
    old.reset();
    // Autoreleased objects keep a reference in the pool until it drains, so dropping the RefPtr
    // alone need not destroy the fight. Its destructor is what sets both delegates to null.
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(board->getDelegate(), nullptr);
    EXPECT_EQ(field->getDelegate(), nullptr);
}

TEST(BattleView, IsTheSceneItselfOrADirectChild) {
    engine::Director::getInstance().reset();
    BoardSandboxScene* sandbox = BoardSandboxScene::create(5, false);
    // The cast matters because BattleView is one of several bases: its part of the object may lie
    // at another address than the object itself.
    EXPECT_EQ(findBattleView(sandbox), static_cast<BattleView*>(sandbox));

    StandInFight* fight = nullptr;
    engine::Scene* scene = standInFightScene(1, &fight);
    EXPECT_EQ(findBattleView(scene), static_cast<BattleView*>(fight));

    // The fight sits two levels down, scene to holder to fight, which is too deep to count. The
    // single child checked below is the holder; an installed recorder would have been a second
    // one.
    engine::Scene* deeper = engine::Scene::create();
    engine::Node* holder = engine::Node::create();
    holder->addChild(StandInFight::create(1));
    deeper->addChild(holder);
    EXPECT_EQ(findBattleView(deeper), nullptr);
    EXPECT_EQ(installBattleRecorder(deeper), nullptr) << "no battle, no recorder";
    EXPECT_EQ(deeper->getChildrenCount(), 1u);
    EXPECT_EQ(findBattleView(nullptr), nullptr);
    engine::AutoreleasePool::getInstance().drain();
}

TEST(BattleRecorder, InsideAFightTheScriptSeesTheFightsLayersAndItsCommandsActOnThem) {
    // This test does not use the fixture, so it zeroes the shared counts itself.
    g_calls = FightCalls();
    gemwall::host::registerEngineHooks();
    gemwall::host::registerGameHooks();
    gemwall::host::hooks().scenes["fight-stand-in"] = gemwall::host::SceneEntry{
        "fight-stand-in", [](const gemwall::host::Args&, std::string*) { return standInFightScene(1); }};
    // Joins the rows into the one-line form of the board command, with a separator before each row
    // but the first: rows a, b and c become "a | b | c".
    std::string noMove;
    for (const std::string& row : boardtest::boardRows({})) {
        noMove += (noMove.empty() ? "" : " | ") + row;
    }
    // The repeated expect shows that expecting does not consume events, while the dump does: the
    // list is empty right after it. The later gold line therefore stands alone, without the wave
    // line from before the dump.
    const script_test::RunResult r = script_test::run("seed 1\n"
                                                      "scene fight-stand-in\n"
                                                      "wait 2.1\n"
                                                      "expect field.events [\"onNewWave 1 3\"]\n"
                                                      "expect field.events [\"onNewWave 1 3\"]\n"
                                                      "dump\n"
                                                      "expect field.events []\n"
                                                      "board " +
                                                      noMove +
                                                      "\n"
                                                      "frames 1\n"
                                                      "expect board.events [\"onBoardImmobile\"]\n"
                                                      "wait 1\n"
                                                      "hit 1 9999 0\n"
                                                      "wait 3\n"
                                                      "expect field.events [\"onUserGoldChanged 1\"]\n"
                                                      "dump\n");
    // Comes before the first ASSERT, which would leave the test on failure and keep the entry in
    // the process-wide hook table for later tests.
    gemwall::host::hooks().scenes.erase("fight-stand-in");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["scene"], "fight");
    EXPECT_EQ(r.dumps[0]["field"]["events"], nlohmann::json::array({"onNewWave 1 3"}));
    EXPECT_EQ(r.dumps[1]["board"]["rows"], nlohmann::json(boardtest::boardRows({})));
    EXPECT_EQ(g_calls.newWaves, 1) << "the fight still answered the wave itself";
    EXPECT_EQ(g_calls.gold, 1);
    // Still one, although the same rows stay on the board through the waits that follow: the board
    // reports being immobile once, not on every frame.
    EXPECT_EQ(g_calls.immobile, 1);
}

TEST(SceneSheets, EachSceneListsTheSheetsTheRoadHasLoadedAndEverySheetExists) {
    // Each step of the road keeps the sheets of the steps before it, in the order they were loaded.
    const std::vector<std::string> welcome = {"jmwelcome.plist", "jmmonsters.plist"};
    const std::vector<std::string> grid = {"jmwelcome.plist", "jmmonsters.plist", "jmtheme.plist",
                                           "jmplaygame.plist"};
    // Builds the expected list in loading order, as the vectors are compared element by element. A
    // null background stands for a theme that has none.
    auto fight = [&](const char* background) {
        std::vector<std::string> sheets = grid;
        sheets.push_back("jmeffect.plist");
        if (background != nullptr) {
            sheets.push_back(background);
        }
        return sheets;
    };
    struct Case {
        const char* scene;
        int theme;
        std::vector<std::string> sheets;
    };
    // The fight's themes cover both ends of the range that has a background, 1 and 3, and the
    // values just outside it, 0 and 4, plus a negative one. The hub with theme 2 shows that a
    // theme adds nothing to other scenes, and an unknown scene gives an empty list.
    const std::vector<Case> cases = {
        {"welcome", 0, welcome},
        {"help", 0, welcome},
        {"theme", 0, grid},
        {"hub", 2, grid},
        {"fight", 1, fight("jmgpbg1.plist")},
        {"fight", 3, fight("jmgpbg3.plist")},
        {"fight", 0, fight(nullptr)},
        {"fight", 4, fight(nullptr)},
        {"fight", -1, fight(nullptr)},
        {"nowhere", 1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sheetsForScene(c.scene, c.theme), c.sheets) << c.scene << " theme " << c.theme;
    }
    engine::FileUtils::getInstance().setAssetRoots({GEMWALL_ASSET_ROOT});
    // Loading the fight's lists is enough to cover each sheet named above, because they contain
    // those of the welcome and grid steps. EXPECT rather than ASSERT lets one run name all the
    // sheets that fail to load.
    for (int theme = 1; theme <= 3; ++theme) {
        for (const std::string& sheet : sheetsForScene("fight", theme)) {
            EXPECT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
        }
    }
}
