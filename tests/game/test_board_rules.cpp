// The board's pure rules: line marking, special gems and blasts, the removal report, mineral damage, the move
// search and the fixture tokens. Run only these with: game_tests --gtest_filter='BoardRules*'
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "test_board_fixtures.h"
#include "ui/layer/board/BoardModel.h"

using namespace board;

namespace {

using boardtest::Put;

// Lays the given tokens over the fixture's background rows. A token that setRows refuses is
// reported as a test failure carrying its error text, but the model is still returned, so later
// checks in that test may fail as well.
BoardModel boardWith(const std::vector<Put>& puts) {
    BoardModel model;
    std::string error;
    EXPECT_TRUE(model.setRows(boardtest::boardRows(puts), &error)) << error;
    return model;
}

// Built from the row and column stored in the cell, not from its slot in the grid. That matters
// after planRemoval: the slot is null by then, while the plan still points to the cell.
int indexOf(const GemCellState* cell) {
    return index(cell->m_nRow, cell->m_nColumn);
}

// Sorting lets a test list the expected cells in ascending index order without depending on the
// order in which the plan gathered them.
std::vector<int> indices(const std::vector<GemCellState*>& cells) {
    std::vector<int> out;
    for (const GemCellState* cell : cells) {
        out.push_back(indexOf(cell));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Walks the slots in index order, so the result is already sorted, and skips empty slots. Cells of
// row 0 come out as their plain column numbers, which lets the tests compare them with columns
// directly.
std::vector<int> markedIndices(BoardModel& model) {
    std::vector<int> out;
    for (int i = 0; i < kCells; ++i) {
        if (model.grid()[i] && model.grid()[i]->m_bMarked) {
            out.push_back(i);
        }
    }
    return out;
}

// Runs the marking steps and the removal phases of one pass.
RemovalPlan runPass(BoardModel& model, bool userSwap = false, int exchange1 = -1, int exchange2 = -1) {
    // Marking has to come first, because planRemoval works from the marks and reasons left on the
    // cells. The check is EXPECT and not ASSERT because GoogleTest's ASSERT macros can't be used
    // in a function that returns a value.
    EXPECT_TRUE(markPass(model.grid(), userSwap, exchange1, exchange2));
    // This step also empties the slots of the removed gems. A test that wants to read marks has to
    // call markPass on its own and look at the grid before planning the removal.
    return planRemoval(model.grid());
}

} // namespace

TEST(BoardRules, ValidatesFixtureTokensAndShowsCellsBack) {
    BoardModel model =
        boardWith({{0, 0, "6x"}, {0, 1, "7r"}, {0, 2, "H"}, {0, 3, "s"}, {0, 4, "t"}, {0, 5, "."}});
    EXPECT_EQ(model.row(0), "6x 7r H s t .");
    // A hypercube carries no colour: its type is ELE_NONE and only the modifier tells it apart. An
    // empty cell, by contrast, has no cell object at all.
    EXPECT_EQ(model.at(0, 2)->m_eleType, ELE_NONE);
    EXPECT_EQ(model.at(0, 2)->m_nModifier, MODIFIER_HYPERCUBE);
    EXPECT_EQ(model.at(0, 5), nullptr);

    const std::vector<std::vector<std::string>> bad = {
        {"1 2 3 4 5 6"},                              // too few rows
        std::vector<std::string>(7, "1 2 3 4 5"),     // too few cells
        std::vector<std::string>(7, "1 2 3 4 5 6 7"), // too many cells
        std::vector<std::string>(7, "1 2 3 4 5 8"),   // no such gem
        std::vector<std::string>(7, "1 2 3 4 5 6z"),  // no such power
    };
    for (const auto& rows : bad) {
        std::string error;
        // The same model is reused on purpose, since it still holds the good fixture. The last bad
        // row has five valid tokens before "6z", so a loader that wrote cells while parsing would
        // leave "1 2 3 4 5" behind and fail the final check.
        EXPECT_FALSE(model.setRows(rows, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(model.row(0), "6x 7r H s t .") << "a refused fixture leaves the board alone";
}

TEST(BoardRules, MarksRunsOfThreeOrMoreGemsAndNothingElse) {
    struct Case {
        const char* row0;
        std::vector<int> marked; // columns of row 0
    };
    const std::vector<Case> cases = {
        {"6 6 6 6 H 7", {0, 1, 2, 3}}, // four of a kind, broken by a hypercube
        {"H H H 6 7 6", {}},           // hypercubes (type 0) never make a line
        {"s s s 6 7 6", {}},           // neither do minerals
        {"6 7 6 7 7 7", {3, 4, 5}},    // a run that ends at the last cell
        {"6 6 . 6 7 6", {}},           // an empty cell breaks the run
    };
    for (const Case& c : cases) {
        BoardModel model;
        // The six filler rows alternate 1 2 and 3 4, so they form no line in either direction.
        // They contain no 6 or 7 either, so nothing below can extend a run of row 0.
        std::vector<std::string> rows = {c.row0,        "1 2 1 2 1 2", "3 4 3 4 3 4", "1 2 1 2 1 2",
                                         "3 4 3 4 3 4", "1 2 1 2 1 2", "3 4 3 4 3 4"};
        ASSERT_TRUE(model.setRows(rows));
        EXPECT_EQ(markCombo(model.grid(), false), !c.marked.empty()) << c.row0;
        // findCombo must give the same answer as markCombo on the same grid, here with the marks
        // already set. Each case builds its own model because those marks stay on the cells.
        EXPECT_EQ(findCombo(model.grid()), !c.marked.empty()) << c.row0;
        EXPECT_EQ(markedIndices(model), c.marked) << c.row0;
    }
}

// Row 6 is the last one a column scan reaches, so no differing gem follows to close the run. The
// run has to be closed when the column ends, or these three gems would be missed.
TEST(BoardRules, MarksARunEndingInTheTopRowOfAColumn) {
    BoardModel model = boardWith({{4, 2, "7"}, {5, 2, "7"}, {6, 2, "7"}});
    EXPECT_TRUE(markCombo(model.grid(), false));
    EXPECT_EQ(markedIndices(model), (std::vector<int>{index(4, 2), index(5, 2), index(6, 2)}));
}

// Cell (0, 1) starts with an old reason. The player's pass overwrites it with REMOVE_NORMAL_USER,
// whereas an automatic pass leaves it at REMOVE_ROW_COLUMN and gives REMOVE_NORMAL_AUTO to its
// neighbour (0, 0), which had no such reason.
TEST(BoardRules, OnlyThePlayersPassRewritesTheRemovalReason) {
    for (bool user : {true, false}) {
        BoardModel model = boardWith({{0, 0, "6"}, {0, 1, "6"}, {0, 2, "6"}});
        model.at(0, 1)->m_removeType = REMOVE_ROW_COLUMN; // a value left from before
        markCombo(model.grid(), user);
        EXPECT_EQ(model.at(0, 0)->m_removeType, user ? REMOVE_NORMAL_USER : REMOVE_NORMAL_AUTO);
        EXPECT_EQ(model.at(0, 1)->m_removeType, user ? REMOVE_NORMAL_USER : REMOVE_ROW_COLUMN);
    }
}

TEST(BoardRules, NeighbourTestsIgnoreHypercubePartnersAndReportTheLastTriple) {
    BoardModel model = boardWith({{3, 0, "6"}, {3, 1, "6"}, {3, 2, "6"}, {3, 3, "6"}, {3, 4, "6"}});
    HintPair hint;
    // Column 2 belongs to three triples: columns 0-2, 1-3 and 2-4. Each match overwrites the hint
    // with the two partners of the tested gem, so the order in which the triples are tried decides
    // what the hint shows.
    EXPECT_TRUE(hasRowCombo(model.grid(), 3, 2, hint));
    // All three triples hold; the last one (columns 3 and 4) is the one left in the hint.
    EXPECT_EQ(hint.index1, index(3, 3));
    EXPECT_EQ(hint.index2, index(3, 4));

    // Columns 1 and 3 are enough to spoil the whole row, because each of the three triples around
    // column 2 contains at least one of them. The type stays 6, so only the modifier check can
    // make the test fail.
    model.at(3, 1)->m_nModifier = MODIFIER_HYPERCUBE; // same type, but a hypercube
    model.at(3, 3)->m_nModifier = MODIFIER_HYPERCUBE;
    HintPair none;
    EXPECT_FALSE(hasRowCombo(model.grid(), 3, 2, none));
    EXPECT_EQ(none.index1, -1) << "a failed test leaves the hint alone";
    EXPECT_FALSE(hasColumnCombo(model.grid(), 3, 2, none));
}

// In a line of four the third gem becomes the special one, unless the player moved the second gem,
// which then takes its place. A cascade ignores the exchange index even when one is passed. Five
// in a line give a hypercube at the middle gem. Six in a row use columns 1 to 5, so the hypercube
// lands on column 3, while six in a column leave no special gem.
TEST(BoardRules, LongLinesLeaveTheirSpecialGemWhereTheRulesSay) {
    struct Case {
        const char* name;
        std::vector<Put> line;
        bool userSwap;
        int exchange; // linear index of a swapped gem, or -1
        int specialIndex;
        int modifier;
    };
    const std::vector<Case> cases = {
        {"four in a row, player moved the second gem",
         {{0, 0, "6"}, {0, 1, "6"}, {0, 2, "6"}, {0, 3, "6"}},
         true,
         index(0, 1),
         index(0, 1),
         MODIFIER_EXPLOSIVE},
        {"four in a row, player moved the first gem",
         {{0, 0, "6"}, {0, 1, "6"}, {0, 2, "6"}, {0, 3, "6"}},
         true,
         index(0, 0),
         index(0, 2),
         MODIFIER_EXPLOSIVE},
        {"four in a row from a cascade",
         {{0, 0, "6"}, {0, 1, "6"}, {0, 2, "6"}, {0, 3, "6"}},
         false,
         index(0, 1),
         index(0, 2),
         MODIFIER_EXPLOSIVE},
        {"four in a column, player moved the second gem",
         {{2, 5, "7"}, {3, 5, "7"}, {4, 5, "7"}, {5, 5, "7"}},
         true,
         index(3, 5),
         index(3, 5),
         MODIFIER_EXPLOSIVE},
        {"four in a column from a cascade",
         {{2, 5, "7"}, {3, 5, "7"}, {4, 5, "7"}, {5, 5, "7"}},
         false,
         -1,
         index(4, 5),
         MODIFIER_EXPLOSIVE},
        {"five in a row",
         {{1, 0, "6"}, {1, 1, "6"}, {1, 2, "6"}, {1, 3, "6"}, {1, 4, "6"}},
         true,
         index(1, 1),
         index(1, 2),
         MODIFIER_HYPERCUBE},
        {"six in a row",
         {{1, 0, "6"}, {1, 1, "6"}, {1, 2, "6"}, {1, 3, "6"}, {1, 4, "6"}, {1, 5, "6"}},
         false,
         -1,
         index(1, 3),
         MODIFIER_HYPERCUBE},
        {"five in a column",
         {{0, 1, "7"}, {1, 1, "7"}, {2, 1, "7"}, {3, 1, "7"}, {4, 1, "7"}},
         false,
         -1,
         index(2, 1),
         MODIFIER_HYPERCUBE},
        {"six in a column",
         {{0, 1, "7"}, {1, 1, "7"}, {2, 1, "7"}, {3, 1, "7"}, {4, 1, "7"}, {5, 1, "7"}},
         false,
         -1,
         -1,
         MODIFIER_NONE},
    };
    for (const Case& c : cases) {
        BoardModel model = boardWith(c.line);
        ASSERT_TRUE(markPass(model.grid(), c.userSwap, c.exchange, -1)) << c.name;
        std::vector<int> specials;
        for (int i = 0; i < kCells; ++i) {
            const GemCellState* cell = model.grid()[i];
            // markPass marks cells without emptying their slots, so every cell of this full board
            // can be read here without a null check.
            if (cell->m_nModifier != MODIFIER_NONE) {
                specials.push_back(i);
                EXPECT_EQ(cell->m_nModifier, c.modifier) << c.name;
                EXPECT_TRUE(cell->m_bInvincible) << c.name;
            }
        }
        // Comparing the whole list, not just the expected cell, also catches a second special gem
        // elsewhere on the board. An expected index of -1 stands for an empty list.
        EXPECT_EQ(specials, c.specialIndex < 0 ? std::vector<int>{} : std::vector<int>{c.specialIndex})
            << c.name;
    }
}

TEST(BoardRules, ACrossingTurnsItsCornerIntoARowColumnGemThatItsPartnersComposeInto) {
    // An L: row 0 columns 0-2 and column 0 rows 0-2, corner at (0, 0).
    BoardModel model = boardWith({{0, 0, "6"}, {0, 1, "6"}, {0, 2, "6"}, {1, 0, "6"}, {2, 0, "6"}});
    RemovalPlan plan = runPass(model, true, index(0, 0), index(0, 1));
    GemCellState* corner = model.at(0, 0);
    // The corner stays on the board as the new gem, so it is not among its own parts: five gems in
    // the L give four parts and four entries in the compose list.
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->m_nModifier, MODIFIER_ROW_COLUMN_REMOVE);
    ASSERT_EQ(plan.composes.size(), 1u);
    EXPECT_EQ(plan.composes[0].special, corner);
    EXPECT_EQ(indices(plan.composes[0].parts),
              (std::vector<int>{index(0, 1), index(0, 2), index(1, 0), index(2, 0)}));
    EXPECT_EQ(plan.reportKey, REMOVE_ROW_COLUMN_COMPOSE);
    EXPECT_EQ(plan.lists[REMOVE_ROW_COLUMN_COMPOSE].size(), 4u);
    EXPECT_TRUE(plan.takenOff.empty()) << "every gem of the L went into the corner";
    EXPECT_EQ(model.grid()[index(0, 1)], nullptr);
}

// The multiplier counts separate ordinary lines: two lines of three give six gems and a multiplier
// of 2. In the blast case the cross on (0, 0) covers 6 + 7 - 1 = 12 cells, the firing gem
// included. The line in row 4 lies outside it, yet the report names only the blast, with
// multiplier 1.
TEST(BoardRules, TheReportNamesOneKindWithItsMultiplier) {
    struct Case {
        const char* name;
        std::vector<Put> cells;
        bool userSwap;
        int key;
        size_t count;
        int multiplier;
    };
    const std::vector<Case> cases = {
        {"one line of three", {{0, 0, "6"}, {0, 1, "6"}, {0, 2, "6"}}, true, REMOVE_NORMAL_USER, 3, 1},
        {"two separate lines of three",
         {{0, 0, "6"}, {0, 1, "6"}, {0, 2, "6"}, {4, 3, "7"}, {4, 4, "7"}, {4, 5, "7"}},
         true,
         REMOVE_NORMAL_USER,
         6,
         2},
        {"two separate lines from a cascade",
         {{0, 0, "6"}, {0, 1, "6"}, {0, 2, "6"}, {4, 3, "7"}, {4, 4, "7"}, {4, 5, "7"}},
         false,
         REMOVE_NORMAL_AUTO,
         6,
         2},
        {"six in a row: four compose, the far end is ordinary",
         {{1, 0, "6"}, {1, 1, "6"}, {1, 2, "6"}, {1, 3, "6"}, {1, 4, "6"}, {1, 5, "6"}},
         true,
         REMOVE_HYPERCUBE_COMPOSE,
         4,
         1},
        {"a row/column blast hides the ordinary line",
         {{0, 0, "6r"}, {0, 1, "6"}, {0, 2, "6"}, {4, 3, "7"}, {4, 4, "7"}, {4, 5, "7"}},
         true,
         REMOVE_ROW_COLUMN,
         12,
         1},
    };
    for (const Case& c : cases) {
        BoardModel model = boardWith(c.cells);
        // The same swap is passed for every case, even where those cells lie outside the line.
        // With userSwap false it must not turn the cascade's REMOVE_NORMAL_AUTO into the player's
        // reason.
        RemovalPlan plan = runPass(model, c.userSwap, index(0, 1), index(0, 2));
        EXPECT_EQ(plan.reportKey, c.key) << c.name;
        EXPECT_EQ(plan.lists[c.key].size(), c.count) << c.name;
        EXPECT_EQ(plan.multiplier, c.multiplier) << c.name;
    }
}

TEST(BoardRules, SixInARowRemovesTheFarEndGemAsAnOrdinaryOne) {
    BoardModel model =
        boardWith({{1, 0, "6"}, {1, 1, "6"}, {1, 2, "6"}, {1, 3, "6"}, {1, 4, "6"}, {1, 5, "6"}});
    // The player's gem is the far end itself, at (1, 0). Having been moved does not draw it into
    // the hypercube, which is composed from the other four gems around (1, 3).
    RemovalPlan plan = runPass(model, true, index(1, 0), index(2, 0));
    EXPECT_EQ(indices(plan.lists[REMOVE_NORMAL_USER]), std::vector<int>{index(1, 0)});
    EXPECT_EQ(indices(plan.lists[REMOVE_HYPERCUBE_COMPOSE]),
              (std::vector<int>{index(1, 1), index(1, 2), index(1, 4), index(1, 5)}));
    EXPECT_EQ(model.at(1, 3)->m_nModifier, MODIFIER_HYPERCUBE);
}

TEST(BoardRules, ARowColumnGemClearsItsRowAndColumnIncludingMinerals) {
    BoardModel model =
        boardWith({{3, 0, "6r"}, {3, 1, "6"}, {3, 2, "6"}, {3, 5, "t"}, {0, 0, "g"}, {6, 0, "s"}});
    // The line in row 3 sets off the gem at (3, 0), whose cross is row 3 and column 0. The three
    // minerals sit at the two ends of the column and the far end of the row, so a blast that
    // stopped short or halted at a block would show.
    RemovalPlan plan = runPass(model, false);
    for (int column = 0; column < kColumns; ++column) {
        EXPECT_EQ(model.at(3, column), nullptr) << "row 3 column " << column;
    }
    for (int row = 0; row < kRows; ++row) {
        EXPECT_EQ(model.at(row, 0), nullptr) << "column 0 row " << row;
    }
    // Three minerals on the cross are destroyed whole (the stone block included, not just its cover).
    std::vector<int> minerals;
    for (const MineralPiece& piece : plan.minerals) {
        EXPECT_FALSE(piece.coverOnly);
        minerals.push_back(indexOf(piece.block));
    }
    std::sort(minerals.begin(), minerals.end());
    EXPECT_EQ(minerals, (std::vector<int>{index(0, 0), index(3, 5), index(6, 0)}));
    EXPECT_EQ(plan.lists[REMOVE_ROW_COLUMN].size(), 9u) << "the 12 cells of the cross less its 3 minerals";
}

TEST(BoardRules, BlastsChainIntoOlderSpecialGemsButNotIntoOnesMadeInThePass) {
    // A line of three with an explosive gem; a second explosive gem lies in its blast and fires in turn.
    BoardModel model = boardWith({{2, 1, "6x"}, {2, 2, "6"}, {2, 3, "6"}, {3, 0, "7x"}});
    // The first blast covers rows 1-3 and columns 0-2, which takes in the gem at (3, 0). That one
    // covers rows 2-4 and columns 0-1, so row 4 proves the chain and (5, 0) lies beyond both
    // squares. Only marking is run, because the removal would empty these slots.
    ASSERT_TRUE(markPass(model.grid(), false, -1, -1));
    EXPECT_EQ(model.at(3, 0)->m_removeType, REMOVE_EXPLOSIVE) << "the chained gem fired as an explosive";
    EXPECT_TRUE(model.at(4, 0)->m_bMarked) << "reached only by the chained blast";
    EXPECT_TRUE(model.at(4, 1)->m_bMarked);
    EXPECT_FALSE(model.at(5, 0)->m_bMarked);

    // A line of four makes a new explosive gem in the same pass as a blast that reaches it: it stays.
    BoardModel fresh = boardWith(
        {{2, 1, "6x"}, {2, 2, "6"}, {2, 3, "6"}, {3, 0, "7"}, {3, 1, "7"}, {3, 2, "7"}, {3, 3, "7"}});
    // The four 7s turn their third gem, (3, 2), into an explosive one, and that cell is also a
    // corner of the blast around (2, 1). It must survive unexploded. The blast still decides the
    // report key, ahead of the composing line.
    RemovalPlan plan = runPass(fresh, false);
    GemCellState* made = fresh.at(3, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_nModifier, MODIFIER_EXPLOSIVE);
    EXPECT_FALSE(made->m_bExploded);
    EXPECT_EQ(plan.reportKey, REMOVE_EXPLOSIVE);
}

TEST(BoardRules, AHypercubeSwapClearsTheOtherGemsColourAndFiresItsSpecials) {
    BoardModel model = boardWith({{3, 3, "H"}, {3, 4, "6"}, {0, 0, "6"}, {6, 5, "6x"}, {5, 2, "6"}});
    // The cleared colour comes from the hypercube's partner, the 6 at (3, 4). The explosive 6 at
    // (6, 5) fires at the board's corner, so its square is cut down to rows 5-6 and columns 4-5,
    // which is how (5, 4) goes. It is not counted in the REMOVE_HYPERCUBE list.
    RemovalPlan plan = runPass(model, true, index(3, 3), index(3, 4));
    EXPECT_EQ(model.at(0, 0), nullptr);
    EXPECT_EQ(model.at(3, 4), nullptr);
    EXPECT_EQ(model.at(5, 2), nullptr);
    EXPECT_EQ(model.at(3, 3), nullptr) << "the hypercube leaves with the ordinary gems";
    EXPECT_EQ(model.at(5, 4), nullptr) << "the explosive gem of the cleared colour fired";
    EXPECT_EQ(plan.reportKey, REMOVE_HYPERCUBE);
    EXPECT_EQ(indices(plan.lists[REMOVE_HYPERCUBE]),
              (std::vector<int>{index(0, 0), index(3, 4), index(5, 2)}));
    // The single ordinary entry is the hypercube itself. Adding both lists keeps the test from
    // fixing which of the two ordinary reasons it gets.
    EXPECT_EQ(plan.lists[REMOVE_NORMAL_USER].size() + plan.lists[REMOVE_NORMAL_AUTO].size(), 1u);

    BoardModel cubes = boardWith({{3, 3, "H"}, {3, 4, "H"}});
    // bothHyperCube needs a hypercube at both indices, while hyperCubeUsed is satisfied by one of
    // the two.
    EXPECT_TRUE(bothHyperCube(cubes.grid(), index(3, 3), index(3, 4)));
    EXPECT_FALSE(bothHyperCube(cubes.grid(), index(3, 3), index(3, 2)));
    EXPECT_TRUE(hyperCubeUsed(cubes.grid(), index(3, 3), index(3, 2)));
}

TEST(BoardRules, AnOrdinaryLineOnlyBreaksTheCoverOfABlockBesideIt) {
    BoardModel model = boardWith({{1, 0, "6"}, {1, 1, "6"}, {1, 2, "6"}, {2, 0, "t"}, {0, 5, "s"}});
    // The pointer is taken before the pass so that the checks below can tell the same block with
    // its cover gone from a new block put in its slot.
    GemCellState* block = model.at(2, 0);
    RemovalPlan plan = runPass(model, false);
    ASSERT_EQ(plan.minerals.size(), 1u);
    EXPECT_EQ(plan.minerals[0].block, block);
    EXPECT_TRUE(plan.minerals[0].coverOnly);
    EXPECT_EQ(model.at(2, 0), block) << "the block stays in the grid";
    EXPECT_EQ(block->m_eleType, ELE_SOIL);
    EXPECT_EQ(model.at(0, 5)->m_eleType, ELE_SOIL) << "a block beside no removed gem is untouched";
}

TEST(BoardRules, ACoveredBlockBesideTwoRemovedGemsLosesItsCoverThenBreaks) {
    // Row line 6 at (0, 0..2) below the block, column line 7 at (1..3, 0) left of it.
    BoardModel model = boardWith(
        {{0, 0, "6"}, {0, 1, "6"}, {0, 2, "6"}, {1, 0, "7"}, {2, 0, "7"}, {3, 0, "7"}, {1, 1, "t"}});
    GemCellState* block = model.at(1, 1);
    RemovalPlan plan = runPass(model, false);
    ASSERT_EQ(plan.minerals.size(), 2u);
    EXPECT_EQ(plan.minerals[0].block, block);
    EXPECT_TRUE(plan.minerals[0].coverOnly);
    EXPECT_EQ(plan.minerals[1].block, block);
    EXPECT_FALSE(plan.minerals[1].coverOnly);
    EXPECT_EQ(model.at(1, 1), nullptr);
}

TEST(BoardRules, AnExplosiveBlastBreaksCoveredBlocksBesideItsGemsButNeverTakesAMineralItself) {
    BoardModel model =
        boardWith({{3, 1, "6x"}, {3, 2, "6"}, {3, 3, "6"}, {4, 0, "s"}, {5, 1, "t"}, {6, 1, "t"}});
    // Marking and removal are run apart so that the marks can be read in between. The blast covers
    // rows 2-4 and columns 0-2, and the mineral at (4, 0) inside it stays unmarked. It goes later,
    // through the damage done by removed gems beside it.
    ASSERT_TRUE(markPass(model.grid(), false, -1, -1));
    EXPECT_FALSE(model.at(4, 0)->m_bMarked) << "the blast square skips minerals";
    RemovalPlan plan = planRemoval(model.grid());
    EXPECT_EQ(model.at(5, 1), nullptr) << "beside (4, 1), which the blast removed: strong damage";
    EXPECT_EQ(model.at(4, 0), nullptr) << "beside (3, 0) and (4, 1)";
    // The block at (6, 1) touches (5, 1), which is destroyed in this pass. Damage spreads from
    // removed gems and not from broken minerals, so it keeps its cover.
    ASSERT_NE(model.at(6, 1), nullptr);
    EXPECT_EQ(model.at(6, 1)->m_eleType, ELE_SOIL_STONE) << "beside no removed gem";
    for (const auto& list : plan.lists) {
        for (const GemCellState* cell : list) {
            // This comparison relies on the element types being ordered, with the gem types
            // numbered below ELE_SOIL.
            EXPECT_LT(cell->m_eleType, ELE_SOIL) << "no mineral in a gem list";
        }
    }
    for (const MineralPiece& piece : plan.minerals) {
        EXPECT_FALSE(piece.coverOnly);
    }
}

TEST(BoardRules, TheMoveSearchFindsTheGemToMoveAndItsPartners) {
    // The background has no move.
    {
        BoardModel model = boardWith({});
        HintPair hint;
        bool pair = true;
        int out = -7;
        EXPECT_FALSE(hasPossibleCombos(model.grid(), &out, hint, pair));
        // The odd starting value shows that a failed search leaves the output index unwritten, so
        // callers have to go by the return value.
        EXPECT_EQ(out, -7);
    }
    // Only move: (2, 3) to (2, 4), completing the column (2..4, 4).
    {
        BoardModel model = boardWith({{2, 3, "6"}, {3, 4, "6"}, {4, 4, "6"}});
        HintPair hint;
        bool pair = true;
        int out = -1;
        EXPECT_TRUE(hasPossibleCombos(model.grid(), &out, hint, pair));
        // The index names the gem to move, at the place it has before the move. The hint holds the
        // two gems that stay put and complete the line with it.
        EXPECT_EQ(out, index(2, 3));
        EXPECT_EQ(hint.index1, index(3, 4));
        EXPECT_EQ(hint.index2, index(4, 4));
        EXPECT_TRUE(pair);
        EXPECT_EQ(model.row(2), boardWith({{2, 3, "6"}}).row(2)) << "the search puts every gem back";
    }
    // A hypercube anywhere is a move, and the hint shows it alone.
    {
        BoardModel model = boardWith({{6, 5, "H"}});
        HintPair hint;
        bool pair = true;
        int out = -1;
        EXPECT_TRUE(hasPossibleCombos(model.grid(), &out, hint, pair));
        EXPECT_EQ(out, index(6, 5));
        // A hypercube needs no partners, so pair is cleared to say that the hint's two indices are
        // not to be shown. It starts as true here to prove that the search writes it.
        EXPECT_FALSE(pair);
    }
}

TEST(BoardRules, TheMoveSearchTreatsEmptyCellsAsBlocking) {
    // The move above, with the gem to move gone: no crash and no made-up move.
    BoardModel model = boardWith({{2, 3, "."}, {3, 4, "6"}, {4, 4, "6"}});
    HintPair hint;
    bool pair = true;
    int out = -1;
    EXPECT_FALSE(hasPossibleCombos(model.grid(), &out, hint, pair));
    // A board half refilled still finds a real move, and never one through an empty slot.
    BoardModel refill = boardWith({{2, 3, "6"}, {3, 4, "6"}, {4, 4, "6"}, {5, 4, "."}, {6, 0, "."}});
    // Reset so that the check below can pass only on an index written by this search.
    out = -1;
    EXPECT_TRUE(hasPossibleCombos(refill.grid(), &out, hint, pair));
    EXPECT_EQ(out, index(2, 3));
    BoardModel empty;
    // A model that was never given rows has no gems to move, and the search has to end with false
    // instead of reading a missing cell.
    EXPECT_FALSE(hasPossibleCombos(empty.grid(), &out, hint, pair));
}

TEST(BoardRules, TheFallClosesGapsColumnByColumn) {
    BoardModel model = boardWith({{0, 2, "."}, {1, 2, "."}, {4, 2, "."}, {6, 5, "."}});
    // Column 2 has gaps at rows 0, 1 and 4, so its gems fall from rows 2, 3, 5 and 6 to rows 0, 1,
    // 2 and 3. This pointer follows the topmost one, whose stored row must change along with its
    // slot.
    GemCellState* top = model.at(6, 2);
    EXPECT_TRUE(isNeedShuffleDown(model.grid()));
    std::vector<GemCellState*> moved = shuffleDownGrid(model.grid());
    EXPECT_EQ(moved.size(), 4u) << "rows 2, 3, 5 and 6 of column 2";
    EXPECT_EQ(model.at(3, 2), top);
    EXPECT_EQ(top->m_nRow, 3);
    EXPECT_EQ(model.at(4, 2), nullptr);
    // The gaps have moved to the top of the column, and (6, 5) was at the top from the start.
    // Holes with no gem above them call for new gems, not for another fall.
    EXPECT_FALSE(isNeedShuffleDown(model.grid()));
    EXPECT_TRUE(isNeedFillBoard(model.grid()));
}

TEST(BoardRules, OnlyCellsSideBySideOrOneAboveTheOtherAreNeighbours) {
    struct Case {
        int rowA, columnA, rowB, columnB;
        bool neighbours;
    };
    // The pairs cover the four sides, a diagonal, a distance of two each way and a cell with
    // itself. (0, 5) and (1, 0) follow each other in linear index but lie at opposite edges, so a
    // test on the index difference alone would wrongly accept them.
    const Case cases[] = {
        {3, 2, 3, 3, true},  {3, 2, 3, 1, true},  {3, 2, 4, 2, true},  {3, 2, 2, 2, true},
        {3, 2, 4, 3, false}, {3, 2, 3, 4, false}, {3, 2, 1, 2, false}, {3, 2, 3, 2, false},
        {0, 5, 1, 0, false}, {0, 0, 0, 1, true},  {6, 5, 5, 5, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(areNeighbours(c.rowA, c.columnA, c.rowB, c.columnB), c.neighbours)
            << "(" << c.rowA << ", " << c.columnA << ") and (" << c.rowB << ", " << c.columnB << ")";
    }
}
