// The board layer on the engine: swaps by tap and drag, bounce timing, the events of a pass and of cascades,
// the combo count, hints, the no-move and idle events, the mushroom prop and the minerals' rise, lock, gold
// and top-row loss. Driven in whole frames with a fixed seed and clock, through the board sandbox scene.
// Run only these: game_tests --gtest_filter='BoardLayer*'
#include <functional>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "sandbox/BattleInspect.h"
#include "sandbox/BattleRecorder.h"
#include "sandbox/BoardSandbox.h"
#include "support/frame_steps.h"
#include "support/fresh_world.h"
#include "test_board_fixtures.h"
#include "ui/layer/BoardLayer.h"
#include "ui/layer/board/BoardTestAccess.h"

using boardtest::Put;
using Events = std::vector<std::string>;

namespace {

// Keeps the order of the remaining events, so the result can still be compared as a sequence. The
// tests use it to leave out the idle event.
Events without(const Events& events, const std::string& name) {
    Events out;
    std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                 [&](const std::string& e) { return e != name; });
    return out;
}

long count(const Events& events, const std::string& name) {
    return std::count(events.begin(), events.end(), name);
}

// The size is compared first because std::equal reads as many events as the prefix holds and would
// run past the end of a shorter list.
bool startsWith(const Events& events, const Events& prefix) {
    return events.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), events.begin());
}

// Used in failure messages; the brackets show where an event ends, since event texts contain
// spaces themselves.
std::string join(const Events& events) {
    std::string text;
    for (const std::string& e : events) {
        text += "[" + e + "] ";
    }
    return text;
}

// A test usually calls open(), replaces the random board with setBoard(), sends touches, steps
// frames and then reads events() or dump(). Time passes only through frames(), at 60 frames to the
// second. A test that loops over cases calls TearDown() and SetUp() itself to give each case a new
// world; the last SetUp() is matched by the framework's own TearDown().
class BoardLayerTest : public test_support::FreshWorldTest {
protected:
    void SetUp() override {
        FreshWorldTest::SetUp();
        engine::setLogEcho(false);
        // Seed and clock are fixed after the base set-up and before a board is created, so the
        // random gems come out the same in each run.
        engine::sys::fixRandom(20240601);
        engine::sys::fixClock(1700000000);
    }

    // The sandbox scene on stage, its fresh board fallen in, its events so far forgotten.
    void open(bool mineral = false) {
        m_scene = BoardSandboxScene::create(5, mineral);
        // A failing ASSERT returns from this helper only, so it stands before the first use of the
        // pointer.
        ASSERT_NE(m_scene, nullptr);
        engine::Director::getInstance().runWithScene(m_scene);
        m_recorder = installBattleRecorder(m_scene);
        ASSERT_NE(m_recorder, nullptr);
        m_board = m_scene->getBoard();
        // These 40 frames (0.67 s) count toward the board's timers, which is why the mineral tests
        // subtract 40 from their frame numbers.
        frames(40);
        events();
    }

    void setBoard(const std::vector<Put>& puts) {
        std::string error;
        ASSERT_TRUE(setBoardFromTokens(m_board, boardtest::boardRows(puts), &error)) << error;
        // Restarts the idle timer, so the seven seconds to the idle event count from the fixture
        // and not from open().
        m_board->resetUserRestTime();
    }

    void frames(int n) { test_support::stepFrames(n); }

    // Rounds to the nearest frame; a plain cast would lose one whenever the product falls just
    // below a whole number.
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }

    // Taking empties the recorder, so each call returns only what happened since the last one.
    // Checking two things about the same events needs a local copy.
    Events events() { return m_recorder->board().m_events.take(); }

    nlohmann::json dump() { return boardJson(m_board); }

    std::string row(int r) { return dump()["rows"][r]; }

    // Centre of a cell in touch coordinates: the board's corner is at (405, 30), cells are 72 wide
    // and row 0 is at the bottom. Cell (0, 3) gives (405 + 216 + 36, 30 + 36) = (657, 66).
    static engine::Vec2 point(int row, int column) {
        return engine::Vec2(405 + 72 * column + 36, 30 + 72 * row + 36);
    }

    void tap(int row, int column) {
        engine::TouchDispatcher::getInstance().touchBegan(1, point(row, column));
        engine::TouchDispatcher::getInstance().touchEnded(1, point(row, column));
    }

    // Presses the cell's centre, makes one move and lifts there. With offsets below 36 the finger
    // never leaves the pressed cell, so the swap comes from the direction and not from the cell
    // under the finger.
    void drag(int row, int column, float dx, float dy) {
        auto& touches = engine::TouchDispatcher::getInstance();
        const engine::Vec2 from = point(row, column);
        touches.touchBegan(1, from);
        touches.touchMoved(1, from + engine::Vec2(dx, dy));
        touches.touchEnded(1, from + engine::Vec2(dx, dy));
    }

    // JSON null when nothing is selected, otherwise [row, column].
    nlohmann::json selected() { return dump()["selected"]; }

    BoardSandboxScene* m_scene = nullptr; ///< the running sandbox
    BattleRecorder* m_recorder = nullptr; ///< records its board's events
    BoardLayer* m_board = nullptr;        ///< its board
};

// Row 0 reads 6 6 3 6: swapping (0, 2) with (0, 3) makes a line of three 6s.
const std::vector<Put> kOneLine = {{0, 0, "6"}, {0, 1, "6"}, {0, 3, "6"}};

} // namespace

TEST_F(BoardLayerTest, TheFixtureAndTheDumpShowTheSameBoard) {
    open();
    setBoard({{0, 0, "6x"}, {0, 1, "7r"}, {0, 2, "H"}, {0, 3, "s"}, {0, 4, "t"}, {0, 5, "."}, {6, 5, "g"}});
    nlohmann::json board = dump();
    EXPECT_EQ(board["rows"][0], "6x 7r H s t .");
    // Columns 0 to 4 come from the diagonal pattern: (6 + 0) % 5 + 1 = 2, then 3, 4, 5 and 1. Only
    // column 5 is overridden.
    EXPECT_EQ(board["rows"][6], "2 3 4 5 1 g");
    EXPECT_EQ(board["selected"], nullptr);
    EXPECT_EQ(board["combo"], 0);
    EXPECT_EQ(board["removing"], false);
    EXPECT_EQ(board["hint"], nlohmann::json::array());
    EXPECT_EQ(m_board->safeGetCell(0, 2)->m_eleType, ELE_NONE) << "a hypercube has type 0";
    EXPECT_NE(m_board->safeGetCell(0, 4)->getChildByTag(BoardLayer::kTagStone), nullptr);
    EXPECT_NE(m_board->safeGetCell(6, 5)->getChildByTag(BoardLayer::kTagGold), nullptr);

    std::string error;
    // One row instead of seven must be refused as a whole, with an error text and without touching
    // the cells already set.
    EXPECT_FALSE(setBoardFromTokens(m_board, {"1 2 3 4 5 1"}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(row(0), "6x 7r H s t .") << "a bad fixture changes nothing";

    // The dump takes the recorded events: each is reported once.
    m_recorder->board().onCombo(3);
    EXPECT_EQ(boardSection(m_scene, true)["events"][0], "onCombo 3");
    EXPECT_TRUE(boardSection(m_scene, true)["events"].empty());
}

TEST_F(BoardLayerTest, AFreshBoardHasNoLineAndAtLeastFiveColours) {
    struct Case {
        int gemTypeCount;
        int colours; // colours in play: max(count, 5)
    };
    // A count of 3 is raised to five colours, while 7 is used as it is.
    const Case cases[] = {{3, 5}, {5, 5}, {7, 7}};
    for (const Case& c : cases) {
        for (long seed : {1L, 77L, 20240601L}) {
            engine::sys::fixRandom(seed);
            engine::sys::fixClock(1700000000 + seed);
            BoardLayer* layer = BoardLayer::create(c.gemTypeCount, false);
            ASSERT_NE(layer, nullptr);
            BoardLayer::TestAccess::newGame(*layer);
            // Indexed by gem type 1 to 7, hence eight slots; slot 0 stays unused.
            std::vector<int> seen(8, 0);
            for (int i = 0; i < board::kCells; ++i) {
                const GemCellEx* cell = layer->safeGetCell(static_cast<unsigned>(i));
                ASSERT_NE(cell, nullptr) << "cell " << i;
                ASSERT_GE(cell->m_eleType, ELE_GEM_1);
                ASSERT_LE(static_cast<int>(cell->m_eleType), c.colours) << "count " << c.gemTypeCount;
                seen[cell->m_eleType] = 1;
                // Row 0 starts at 72 * 14 = 1008 and row 6 at 72 * 8 = 576, all above the board's
                // top edge at 7 * 72 = 504.
                EXPECT_EQ(cell->getPositionY(), 72 * (14 - cell->m_nRow)) << "starts above the board";
            }
            EXPECT_FALSE(BoardLayer::TestAccess::findCombo(*layer))
                << "count " << c.gemTypeCount << " seed " << seed;
            // Random gems need not show all colours, so the bound is loose: with a count of 3,
            // seeing a fourth colour is enough to prove the raise.
            EXPECT_GT(std::count(seen.begin(), seen.end(), 1), c.gemTypeCount == 3 ? 3 : 1)
                << "a count below five still plays five colours";
        }
    }
}

TEST_F(BoardLayerTest, GridAccessGivesNullOutsideTheGrid) {
    open();
    struct Case {
        int row, column;
    };
    const Case outside[] = {{7, 0}, {0, 6}, {-1, 0}, {0, -1}, {6, 6}};
    for (const Case& c : outside) {
        EXPECT_EQ(m_board->safeGetCell(c.row, c.column), nullptr) << c.row << "," << c.column;
        EXPECT_EQ(m_board->safeGetCellType(c.row, c.column), 0) << c.row << "," << c.column;
    }
    // Index 42 is one past the last cell; 41 is row 6 * 6 columns + column 5.
    EXPECT_EQ(m_board->safeGetCell(42u), nullptr);
    EXPECT_EQ(m_board->safeGetCell(41u), m_board->safeGetCell(6, 5));
    EXPECT_NE(m_board->safeGetCell(6, 5), nullptr);
    // Relative to the board, without the (405, 30) corner that point() adds: 5 * 72 + 36 = 396 and
    // 6 * 72 + 36 = 468.
    EXPECT_EQ(m_board->getGemPosition(6, 5), engine::Vec2(396, 468));
}

TEST_F(BoardLayerTest, TappingOrDraggingANeighbourSwapsAndReportsThePass) {
    for (bool byDrag : {false, true}) {
        const char* name = byDrag ? "press and slide toward the neighbour" : "tap then tap the neighbour";
        open();
        setBoard(kOneLine);
        if (byDrag) {
            // The move (-20, 3) is mostly leftward, so (0, 3) swaps with (0, 2), the same pair
            // that the two taps name.
            drag(0, 3, -20, 3);
        } else {
            tap(0, 2);
            tap(0, 3);
        }
        EXPECT_EQ(selected(), nullptr) << name;
        // 11 frames are 0.18 s, just short of the 12 that the swap takes; three more carry it past
        // the end.
        frames(11);
        EXPECT_TRUE(events().empty()) << name << ": the swap takes 0.2 s";
        frames(3);
        // In "0:3 x1" the first number tells the kind of pass, the second the gems it counts and
        // the last the multiplier.
        EXPECT_EQ(events(), (Events{"onCombo 1", "onGemExplode 0:3 x1"})) << name;
        EXPECT_TRUE(m_board->isRemovingGem());
        EXPECT_TRUE(BoardLayer::TestAccess::userSwapCombo(*m_board));
        TearDown();
        SetUp();
    }
}

TEST_F(BoardLayerTest, SelectionFollowsTapsAndRefusesInvincibleAndMineralTargets) {
    open();
    std::vector<Put> cells = kOneLine;
    // This mineral sits directly above (3, 3), the gem selected below, so it is a neighbour by
    // position and is refused only for what it is.
    cells.push_back({4, 3, "s"});
    setBoard(cells);
    tap(3, 3);
    EXPECT_EQ(selected(), nlohmann::json::parse("[3,3]"));
    tap(5, 0);
    EXPECT_EQ(selected(), nlohmann::json::parse("[5,0]")) << "a far tap moves the selection";
    tap(5, 0);
    EXPECT_EQ(selected(), nullptr) << "tapping the selected gem clears it";

    tap(3, 3);
    // Set on the cell itself, since the selected gem at (3, 3) would otherwise swap with this
    // neighbour.
    m_board->safeGetCell(3, 4)->m_bInvincible = true;
    tap(3, 4);
    EXPECT_EQ(selected(), nlohmann::json::parse("[3,3]")) << "an invincible neighbour refuses the swap";
    tap(4, 3);
    EXPECT_EQ(selected(), nlohmann::json::parse("[3,3]")) << "a mineral takes no touch";
    drag(3, 3, 0, -25); // pressing the selected gem deselects it, so the slide finds nothing to swap
    EXPECT_EQ(selected(), nullptr);
    drag(3, 3, 0, 30); // the press selects, the slide points at the mineral above
    EXPECT_EQ(selected(), nlohmann::json::parse("[3,3]")) << "a slide toward a mineral swaps nothing";
    frames(1);
    EXPECT_TRUE(m_board->enableExchange()) << "nothing moves";
    EXPECT_TRUE(events().empty());
}

TEST_F(BoardLayerTest, ASwapWithoutALineBouncesBackIn055SecondsAndRefusesInputMeanwhile) {
    open();
    setBoard(kOneLine);
    const nlohmann::json before = dump()["rows"];
    // The two gems are of colours 2 and 3, and trading places gives neither a line, so both travel
    // there and back.
    tap(3, 3);
    tap(3, 4);
    EXPECT_EQ(selected(), nullptr);
    frames(20);
    // Sent at 0.33 s, while the gems are still moving. An accepted tap would show up as a
    // selection.
    tap(0, 0);
    EXPECT_EQ(selected(), nullptr) << "input is refused while the gems move";
    EXPECT_FALSE(m_board->enableExchange());
    frames(12); // 32 frames
    EXPECT_FALSE(m_board->enableExchange());
    frames(1); // 33 frames = 0.55 s
    EXPECT_TRUE(m_board->enableExchange());
    EXPECT_EQ(m_board->safeGetCell(3, 3)->getPosition(), m_board->getGemPosition(3, 3));
    EXPECT_EQ(dump()["rows"], before) << "the grid is unchanged";
    EXPECT_TRUE(events().empty()) << "no combo";
    EXPECT_FALSE(BoardLayer::TestAccess::userSwapCombo(*m_board));
}

TEST_F(BoardLayerTest, CascadesRaiseTheComboCountWhichResetsTwoSecondsAfterTheLastPass) {
    open();
    // Row 0: 6 6 7 6; row 1: 2 7 7 5. Swapping (0, 2) and (0, 3) removes the 6s; the fall then lines up
    // the 7s of row 1 with the 7 that went to (0, 3).
    setBoard({{0, 0, "6"}, {0, 1, "6"}, {0, 2, "7"}, {0, 3, "6"}, {1, 1, "7"}, {1, 2, "7"}});
    tap(0, 2);
    tap(0, 3);
    frames(14);
    EXPECT_EQ(events(), (Events{"onCombo 1", "onGemExplode 0:3 x1"}));
    frames(20); // in the middle of the fall
    tap(5, 5);
    EXPECT_EQ(selected(), nullptr) << "touches during the refill are refused";
    frames(20); // 0.67 s after the removal: the next look for lines comes at 0.69 s
    EXPECT_TRUE(events().empty());
    frames(4);
    const Events next = events();
    // Once the 6s are gone, columns 0 to 2 drop by one and row 0 reads 2 7 7 7. Only the start of
    // the list is compared, as further events may follow within the same frames.
    EXPECT_TRUE(startsWith(next, {"onCombo 2", "onGemExplode 4:3 x1"})) << join(next);

    // Let every cascade end, then two more seconds: the count starts again.
    for (int i = 0; i < 600 && (m_board->isRemovingGem() || !m_board->enableExchange()); ++i) {
        frames(1);
    }
    EXPECT_GT(m_board->comboCount(), 1);
    const double sinceLastPass = BoardLayer::TestAccess::comboDeltaTime(*m_board);
    // Part of the two seconds has already passed while the board settled. This stops 0.05 s before
    // the reset, and the 0.1 s below steps over it.
    seconds(2.0 - sinceLastPass - 0.05);
    EXPECT_GT(m_board->comboCount(), 1);
    seconds(0.1);
    EXPECT_EQ(m_board->comboCount(), 0);
}

TEST_F(BoardLayerTest, EachKindOfPassReportsItsEventsInOrder) {
    struct Case {
        const char* name;
        std::vector<Put> cells;
        int tapRow1, tapColumn1, tapRow2, tapColumn2;
        int waitFrames;
        Events expected;
    };
    // The blast is centred on (2, 0) at the board's edge, so its square keeps 3 rows of 2 columns:
    // 6 cells, one clear event for each, and the 6 in "1:6".
    const Events clear6(6, "onClearUserUserRemoveGemTime");
    Events explosive = {"onCombo 1"};
    explosive.insert(explosive.end(), clear6.begin(), clear6.end());
    explosive.insert(explosive.end(), {"onExplosiveCombo", "onGemExplode 1:6 x1"});
    // The counts follow from the boards. Two lines of three give 6 gems and x2. The hypercube
    // takes the three 6s present. Row 2 and column 0 share a cell: 6 + 7 - 1 = 12. A line of four
    // removes 3, as the fourth stays as the explosive gem. Passes with blast pictures need about
    // 66 frames before they report, so those cases wait 70.
    const std::vector<Case> cases = {
        {"two lines in one swap double the multiplier",
         {{0, 0, "6"}, {0, 1, "6"}, {0, 2, "7"}, {1, 2, "6"}, {1, 3, "7"}, {1, 4, "7"}},
         0,
         2,
         1,
         2,
         14,
         {"onCombo 1", "onGemExplode 0:6 x2"}},
        {"a hypercube swap clears a colour at once, without a swap animation",
         {{3, 3, "H"}, {3, 4, "6"}, {0, 0, "6"}, {5, 1, "6"}},
         3,
         3,
         3,
         4,
         60,
         {"onCombo 1", "onClearUserUserRemoveGemTime", "onClearUserUserRemoveGemTime",
          "onClearUserUserRemoveGemTime", "onHypercubeCombo", "onGemExplode 3:3 x1"}},
        {"a row/column gem in a line clears its row and column",
         {{2, 0, "6r"}, {2, 1, "6"}, {2, 3, "6"}},
         2,
         2,
         2,
         3,
         70,
         {"onCombo 1", "onClearUserUserRemoveGemTime", "onRowColumnRemoveCombo", "onGemExplode 2:12 x1"}},
        {"an explosive gem in a line blasts its square",
         {{2, 0, "6x"}, {2, 1, "6"}, {2, 3, "6"}},
         2,
         2,
         2,
         3,
         70,
         explosive},
        {"a line of four swapped into its second cell composes an explosive gem there",
         {{0, 0, "6"}, {0, 2, "6"}, {0, 3, "6"}, {1, 1, "6"}},
         1,
         1,
         0,
         1,
         14,
         {"onCombo 1", "onGemExplode 5:3 x1"}},
        {"two hypercubes swapped do nothing", {{3, 3, "H"}, {3, 4, "H"}}, 3, 3, 3, 4, 60, {}},
    };
    for (const Case& c : cases) {
        open();
        setBoard(c.cells);
        tap(c.tapRow1, c.tapColumn1);
        tap(c.tapRow2, c.tapColumn2);
        frames(c.waitFrames);
        EXPECT_EQ(without(events(), "onUserHaveRemoveGemPassTime"), c.expected) << c.name;
        // The case is picked by words in its name, so rewording that name would silently drop the
        // modifier check.
        if (std::string(c.name).find("second cell") != std::string::npos) {
            EXPECT_EQ(m_board->safeGetCell(0, 1)->m_nModifier, MODIFIER_EXPLOSIVE) << c.name;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(BoardLayerTest, TheBlastPicturesHoldTheRemovalFor09Seconds) {
    open();
    setBoard({{2, 0, "6x"}, {2, 1, "6"}, {2, 3, "6"}});
    tap(2, 2);
    tap(2, 3);
    // 13 frames are just past the 0.2 s swap. The removal is reported after 0.2 + 0.9 = 1.1 s, or
    // 66 frames, which lies between the checks at 65 and 68.
    frames(13);
    Events first = events();
    EXPECT_TRUE(startsWith(first, {"onCombo 1"})) << join(first);
    EXPECT_EQ(count(first, "onGemExplode 1:6 x1"), 0);
    EXPECT_FALSE(m_board->enableExchange()) << "blast pictures lock the board";
    frames(52);
    EXPECT_TRUE(events().empty());
    frames(3);
    EXPECT_EQ(events(), (Events{"onGemExplode 1:6 x1"}));
}

TEST_F(BoardLayerTest, TheHintMarksTheGemToMoveAndItsPartnersOrAHypercubeAlone) {
    open();
    setBoard({{2, 3, "6"}, {3, 4, "6"}, {4, 4, "6"}});
    m_board->showHint();
    // The gem to move comes first: (2, 3) goes right to (2, 4), under its partners at (3, 4) and
    // (4, 4).
    EXPECT_EQ(dump()["hint"], nlohmann::json::parse("[[2,3],[3,4],[4,4]]"));
    tap(0, 0);
    EXPECT_EQ(dump()["hint"], nlohmann::json::array()) << "a touch hides the hint";

    setBoard({{6, 5, "H"}});
    m_board->showHint();
    EXPECT_EQ(dump()["hint"], nlohmann::json::parse("[[6,5]]"));
    // A hypercube needs no partners, so showing its hint turns the pair flag off; hideHint() must
    // turn it on again for the next hint.
    EXPECT_FALSE(BoardLayer::TestAccess::hintPair(*m_board));
    m_board->hideHint();
    EXPECT_TRUE(BoardLayer::TestAccess::hintPair(*m_board))
        << "hiding a shown main marker brings the partners back";

    setBoard({});
    m_board->showHint();
    EXPECT_EQ(dump()["hint"], nlohmann::json::array()) << "no move, no hint";
}

TEST_F(BoardLayerTest, EveryChangeOfTheBoardUnderAShownHintClearsIt) {
    // The move of (2, 3) to (2, 4) completes the column of 6s; the second board also holds a line in row 0
    // that a pass removes.
    const std::vector<Put> move = {{2, 3, "6"}, {3, 4, "6"}, {4, 4, "6"}};
    std::vector<Put> moveAndLine = move;
    moveAndLine.insert(moveAndLine.end(), {{0, 0, "5"}, {0, 1, "5"}, {0, 2, "5"}});
    // The cases hold pointers to the two local boards above, which therefore have to outlive the
    // loop.
    struct Case {
        const char* change;
        bool mineral;
        const std::vector<Put>* board;
        std::function<void(BoardLayer&)> apply;
    } const cases[] = {
        {"a mineral rise", true, &move, [](BoardLayer& b) { BoardLayer::TestAccess::boardAddMineral(b); }},
        {"a refresh", false, &move, [](BoardLayer& b) { b.refresh(); }},
        {"the mushroom prop", false, &move, [](BoardLayer& b) { b.randConvertToMushroom(); }},
        {"a removal pass", false, &moveAndLine, [](BoardLayer& b) { BoardLayer::TestAccess::removeAll(b); }},
        {"a fresh board", false, &move, [](BoardLayer& b) { BoardLayer::TestAccess::newGame(b); }},
        {"the board fixture", false, &move,
         [](BoardLayer& b) {
             std::string error;
             // The 3 at (5, 0) makes row 5 start 3 2 3 with another 3 above the gap at (6, 1), so
             // this board has a move. Without one the sandbox would refresh it while the frames
             // below run.
             EXPECT_TRUE(setBoardFromTokens(&b, boardtest::boardRows({{5, 0, "3"}}), &error)) << error;
         }},
    };
    for (const Case& c : cases) {
        open(c.mineral);
        setBoard(*c.board);
        m_board->showHint();
        // Without a hint on show at this point, the empty list after the change would prove
        // nothing.
        ASSERT_FALSE(dump()["hint"].empty()) << c.change;
        c.apply(*m_board);
        EXPECT_EQ(dump()["hint"], nlohmann::json::array()) << c.change;
        // A second of frames lets falls and refills finish, so a hint coming back late is caught
        // too.
        frames(60);
        EXPECT_EQ(dump()["hint"], nlohmann::json::array()) << c.change << ", once the board settled";
        TearDown();
        SetUp();
    }
}

TEST_F(BoardLayerTest, AHintAskedForDuringARefillIsSafeAndPointsOnlyAtGems) {
    open();
    setBoard(kOneLine);
    tap(0, 2);
    tap(0, 3);
    // Asking in each of the 60 frames covers the swap, the removal and the fall, when cells can be
    // missing. An empty hint is fine; a named cell must hold a gem.
    for (int frame = 0; frame < 60; ++frame) {
        frames(1);
        m_board->showHint();
        const nlohmann::json hint = dump()["hint"];
        for (const auto& cell : hint) {
            EXPECT_NE(m_board->safeGetCell(cell[0].get<int>(), cell[1].get<int>()), nullptr)
                << "frame " << frame;
        }
        m_board->hideHint();
    }
}

TEST_F(BoardLayerTest, ABoardWithoutMovesIsReportedOnceAndTheSandboxRefreshesIt) {
    open();
    setBoard({});
    frames(1);
    EXPECT_EQ(events(), (Events{"onBoardImmobile"}));
    // The sandbox answers the event by refreshing the board within the same frame, so the flag is
    // already down here.
    EXPECT_FALSE(m_board->isImmobile()) << "refresh clears the flag";
    EXPECT_NE(dump()["rows"], nlohmann::json(boardtest::boardRows({}))) << "a new board";
    frames(25);
    EXPECT_TRUE(without(events(), "onUserHaveRemoveGemPassTime").empty()) << "the new board is still falling";

    // The check waits while a cell is missing.
    setBoard({{3, 3, "."}});
    // The pattern with a hole has no move either, so only the missing cell keeps the event away.
    frames(60);
    EXPECT_TRUE(events().empty());
}

TEST_F(BoardLayerTest, TheIdleEventComesEverySevenSeconds) {
    open();
    // This board has a move, so no refresh for a stuck board gets in between.
    setBoard(kOneLine);
    seconds(6.9);
    EXPECT_EQ(count(events(), "onUserHaveRemoveGemPassTime"), 0);
    seconds(0.2);
    EXPECT_EQ(count(events(), "onUserHaveRemoveGemPassTime"), 1);
    seconds(6.9);
    // 414 + 12 + 414 = 840 frames, exactly 14 s: the timer starts again after each event. The
    // first event is not counted twice because events() has already taken it.
    EXPECT_EQ(count(events(), "onUserHaveRemoveGemPassTime"), 1) << "the second one, at 14 seconds";
}

TEST_F(BoardLayerTest, TheMushroomTurnsOnePlainGemIntoAHypercubeAndGivesUpOnABoardWithout) {
    open();
    setBoard({});
    // Raised by hand to show that the prop lowers it. No frame runs in between, so the sandbox
    // cannot refresh the board first.
    BoardLayer::TestAccess::setImmobile(*m_board, true);
    m_board->randConvertToMushroom();
    EXPECT_FALSE(m_board->isImmobile());
    int cubes = 0;
    for (int i = 0; i < board::kCells; ++i) {
        const GemCellEx* cell = m_board->safeGetCell(static_cast<unsigned>(i));
        if (cell->m_nModifier != MODIFIER_HYPERCUBE) {
            continue;
        }
        ++cubes;
        // Its own gem picture is hidden; the hypercube's picture shows in full.
        EXPECT_EQ(cell->getOpacity(), 0);
        const engine::Node* picture = cell->getChildByTag(BoardLayer::kTagCube);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->isVisible());
        EXPECT_EQ(picture->getOpacity(), 255);
    }
    EXPECT_EQ(cubes, 1);

    std::vector<Put> noPlainGem;
    // Minerals, hypercubes and explosive gems take turns over all 42 cells, leaving the random
    // choice no plain gem to find.
    for (int i = 0; i < board::kCells; ++i) {
        noPlainGem.push_back({i / board::kColumns, i % board::kColumns,
                              i % 3 == 0   ? "s"
                              : i % 3 == 1 ? "H"
                                           : "1x"});
    }
    setBoard(noPlainGem);
    const nlohmann::json before = dump()["rows"];
    m_board->randConvertToMushroom(); // must return
    EXPECT_EQ(dump()["rows"], before);
}

TEST_F(BoardLayerTest, AMineralBoardStartsWithARowOfBlocksAndKeepsThemOnRefresh) {
    for (bool mineral : {false, true}) {
        open(mineral);
        const std::string bottom = row(0);
        const bool blocks = bottom.find_first_of("123457H") == std::string::npos;
        EXPECT_EQ(blocks, mineral) << bottom;
        // Blocks may only start in row 0, in either mode.
        for (int r = 1; r < board::kRows; ++r) {
            EXPECT_EQ(row(r).find_first_of("stg"), std::string::npos) << "row " << r;
        }
        m_board->refresh();
        frames(40);
        if (mineral) {
            EXPECT_EQ(row(0), bottom) << "the blocks stay where they are";
        }
        TearDown();
        SetUp();
    }
}

TEST_F(BoardLayerTest, MineralsRiseEveryTwentySecondsBehindAnInputLock) {
    open(true);
    const std::string blocks = row(0);
    // Frame 1164 since the scene started. The checks after it fall at frames 1176, 1202 and 1234:
    // lock on before the rise, board moved but still locked, lock off.
    frames(1164 - 40); // 19.4 s since the start
    EXPECT_FALSE(m_board->isMineralRising());
    frames(12); // 19.6 s
    EXPECT_TRUE(m_board->isMineralRising());
    tap(3, 3);
    EXPECT_EQ(selected(), nullptr) << "the lock refuses touches";
    EXPECT_EQ(row(1).find_first_of("stg"), std::string::npos) << "not risen yet";
    frames(26); // 20.03 s
    EXPECT_EQ(row(1), blocks) << "the old bottom row moved up";
    EXPECT_EQ(row(0).find_first_of("123457H"), std::string::npos);
    EXPECT_TRUE(m_board->isMineralRising()) << "locked while the board moves up";
    frames(32);
    EXPECT_FALSE(m_board->isMineralRising());

    // Without mineral mode nothing rises.
    TearDown();
    SetUp();
    open(false);
    // With the 40 frames of open() this is 22.3 s, past the moment of a first rise.
    frames(1300);
    for (int r = 0; r < board::kRows; ++r) {
        EXPECT_EQ(row(r).find_first_of("stg"), std::string::npos) << "row " << r;
    }
}

TEST_F(BoardLayerTest, ARiseWaitsForTheRunningPass) {
    open(true);
    frames(1158 - 40); // 19.3 s
    // A bottom row of one known block makes the risen row easy to recognise in row 1.
    std::vector<Put> cells = {{0, 0, "s"}, {0, 1, "s"}, {0, 2, "s"}, {0, 3, "s"}, {0, 4, "s"}, {0, 5, "s"}};
    // The line is made in row 3, away from row 0, because a block next to a removed line breaks,
    // as the gold test shows.
    cells.insert(cells.end(), {{3, 0, "6"}, {3, 1, "6"}, {3, 3, "6"}});
    setBoard(cells);
    tap(3, 2);
    tap(3, 3);
    frames(45); // 20.05 s: the pass is running
    ASSERT_TRUE(m_board->isRemovingGem());
    EXPECT_EQ(row(1).find_first_of("s"), std::string::npos) << "no rise during the pass";
    EXPECT_FALSE(m_board->isMineralRising()) << "nor its lock";
    int waited = 0;
    // Steps single frames so that it stops in the very frame the pass ends; the checks below are
    // about that frame.
    while (m_board->isRemovingGem() && waited < 600) {
        frames(1);
        ++waited;
    }
    ASSERT_FALSE(m_board->isRemovingGem());
    EXPECT_EQ(row(1), "s s s s s s") << "the rise came in the frame the pass ended";
    EXPECT_TRUE(m_board->isMineralRising());
}

TEST_F(BoardLayerTest, GoldFromABrokenBlockReachesItsTargetAfterItsFlight) {
    open();
    // The gold block lies directly above (2, 1), a cell of the line, and breaks with it. The pass
    // still counts 3 gems, without the block.
    setBoard({{2, 0, "6"}, {2, 1, "6"}, {2, 3, "6"}, {3, 1, "g"}});
    tap(2, 2);
    tap(2, 3);
    frames(14);
    EXPECT_EQ(events(), (Events{"onCombo 1", "onGemExplode 0:3 x1"}));
    frames(64); // 1.07 s of flight
    EXPECT_EQ(count(events(), "onGoldMineralExplosiveForAddGoldNum"), 0);
    // The gold arrives between 64 and 76 frames after the removal was seen, that is 1.07 to 1.27
    // s.
    frames(12);
    EXPECT_EQ(count(events(), "onGoldMineralExplosiveForAddGoldNum"), 1);
}

TEST_F(BoardLayerTest, AMineralInTheTopRowIsReportedEveryFrame) {
    for (bool mineral : {true, false}) {
        open(mineral);
        setBoard({{6, 2, "s"}, {6, 4, "t"}});
        frames(5);
        // Each mineral in the top row reports for itself: 2 minerals * 5 frames = 10. Outside
        // mineral mode the same board reports nothing.
        EXPECT_EQ(count(events(), "onMineralIsTopTheGameLose"), mineral ? 10 : 0);
        TearDown();
        SetUp();
    }
}

TEST_F(BoardLayerTest, ARiseFillsAnEmptySlotBeforePushing) {
    open(true);
    setBoard({{3, 3, "."}});
    std::vector<std::string> lines;
    const int listener = engine::addLogListener([&](const std::string& line) { lines.push_back(line); });
    // Called directly, so the rise happens at once, without the twenty-second timer or its lock.
    BoardLayer::TestAccess::boardAddMineral(*m_board);
    engine::removeLogListener(listener);
    // Exactly one such line, for the one hole in the board.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "gem == NULL"), 1);
    // Column 3 must be full from bottom to top: the rise closed the hole at (3, 3) and left no new
    // one.
    for (int r = 0; r < board::kRows; ++r) {
        EXPECT_NE(m_board->safeGetCell(r, 3), nullptr) << "row " << r;
    }
    EXPECT_EQ(row(0).find_first_of("123457H"), std::string::npos);
}
