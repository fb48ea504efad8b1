// The board's rules as pure functions on a grid of cell states: line detection, special gems, blasts,
// the move search, the removal plan of one pass, mineral damage and the fall. Fixture tokens: BoardModel.h.
#pragma once

#include <string>
#include <vector>

#include "ui/rules/BoardTypes.h"

namespace board {

// Scan direction of a line: a row (6 cells, column 0 to 5) or a column (7 cells, row 0 to 6).
enum ComboDirection {
    COMBO_ROW = 0,    ///< along one row
    COMBO_COLUMN = 1, ///< along one column
};

// Partner cells of the last line found by the neighbour tests.
struct HintPair {
    int index1 = -1; ///< first partner's linear index, -1 when none
    int index2 = -1; ///< second partner's linear index
};

// ---- Grid access ----
inline int index(int row, int column) {
    return row * kColumns + column;
}
inline bool cellInBoard(int row, int column) {
    return row >= 0 && row < kRows && column >= 0 && column < kColumns;
}
// Side by side in a row or one above the other in a column (a diagonal does not count).
inline bool areNeighbours(int rowA, int columnA, int rowB, int columnB) {
    const int rows = rowA > rowB ? rowA - rowB : rowB - rowA;
    const int columns = columnA > columnB ? columnA - columnB : columnB - columnA;
    return rows + columns == 1;
}
inline bool isGemType(int type) {
    return type >= ELE_GEM_1 && type <= ELE_GEM_7;
}
inline bool isMineralType(int type) {
    return type >= ELE_SOIL;
}
GemCellState* cellAt(const CellGrid& grid, int row, int column);         // null outside the grid or empty
int cellType(const CellGrid& grid, int row, int column);                 // 0 outside the grid or empty
void placeCell(CellGrid& grid, int row, int column, GemCellState* cell); // stores and sets row/column

// ---- Line detection ----
bool findComboInLine(const CellGrid& grid, int line, ComboDirection direction);
// Marks every run of three or more gems of the line; a player's pass also sets the removal reason to 0.
bool markComboInLine(CellGrid& grid, int line, ComboDirection direction, bool userSwap);
bool findCombo(const CellGrid& grid);
bool markCombo(CellGrid& grid, bool userSwap); // all rows, then all columns
// Would the cell complete a line of three with its row (column) neighbours? Writes the partners into hint.
bool hasRowCombo(const CellGrid& grid, int row, int column, HintPair& hint);
bool hasColumnCombo(const CellGrid& grid, int row, int column, HintPair& hint);
// Dry run: would exchanging the cells at the two indices make a line? The grid is left as it was.
bool findCombosIfSwitchGem(CellGrid& grid, int indexA, int indexB);
// Exchanges two slots when both hold a cell of type 7 or less; false (nothing done) otherwise.
bool swapGem(CellGrid& grid, int indexA, int indexB);

// ---- Special gems ----
bool hyperCubeUsed(const CellGrid& grid, int exchange1, int exchange2);
bool bothHyperCube(const CellGrid& grid, int exchange1, int exchange2);
// The hypercube swap: marks every gem of the other cell's colour (reason 3) and the hypercube itself.
bool markHypercubeUse(CellGrid& grid, int exchange1, int exchange2);
void markIntersections(CellGrid& grid); // crossings -> row/column gems
void markBonusGems(CellGrid& grid, bool userSwap, int exchange1, int exchange2); // long lines -> specials
void markExplosions(CellGrid& grid);                                             // fires marked specials
void explodeGem(CellGrid& grid, int row, int column, int kind);                  // one blast step
// The marking steps of a pass: lines (or the hypercube swap), then crossings, long lines and blasts.
// False, with nothing changed, when there is nothing to remove.
bool markPass(CellGrid& grid, bool userSwap, int exchange1, int exchange2);

// The blast pictures a pass starts, by kind, in grid order.
struct BlastPictures {
    std::vector<GemCellState*> explosive; ///< cells blown up by an explosive blast (reason 1)
    std::vector<GemCellState*> rowColumn; ///< firing row/column gems (reason 2, modifier 2)
    std::vector<GemCellState*> hypercube; ///< cells cleared by a hypercube (reason 3)
    bool any() const { return !explosive.empty() || !rowColumn.empty() || !hypercube.empty(); }
};
BlastPictures collectBlastPictures(const CellGrid& grid);

// ---- Removal of one pass ----
// A special gem made in this pass and the marked gems that slide into it.
struct ComposeGroup {
    GemCellState* special = nullptr;  ///< the new special gem (stays on the board)
    std::vector<GemCellState*> parts; ///< gems merged into it, in collection order
};
// A mineral piece damaged in this pass.
struct MineralPiece {
    GemCellState* block = nullptr; ///< the block (for a cover: the block that carried it)
    bool coverOnly = false;        ///< only the stone cover broke; the block stays as plain soil
};
// Everything a pass takes off the grid, in the order the phases take it.
struct RemovalPlan {
    std::vector<ComposeGroup> composes;  ///< phase 1, grid order
    std::vector<GemCellState*> takenOff; ///< phases 2-5: cells that shrink and leave
    std::vector<GemCellState*> lists[8]; ///< gems per GemCellRemoveType
    std::vector<MineralPiece> minerals;  ///< damaged mineral pieces, in order
    int multiplier = 1;                  ///< reported multiplier
    int reportKey = -1;                  ///< the single reported key, -1 for an empty map
};
// Runs the phases on the grid: empties every slot taken off and strips the covers that break.
RemovalPlan planRemoval(CellGrid& grid);
// Mineral damage caused by removing the cell at (row, column); see the strong/weak and direct rules.
void addMineralDamage(CellGrid& grid, int row, int column, std::vector<MineralPiece>& list, bool weak,
                      bool direct);
void resetInvincibleStatus(CellGrid& grid); // clears marked, invincible and exploded of every cell

// ---- Move search ----
// First move in scan order; out gets the gem to move. Empty cells block (a half-refilled board is safe).
// A hypercube counts as a move and clears hintPair.
bool hasPossibleCombos(CellGrid& grid, int* out, HintPair& hint, bool& hintPair);

// ---- Fresh board and fall ----
// Would a new gem of this type at (row, column) finish a line with the two cells left of or below it?
bool makesStartLine(const CellGrid& grid, int row, int column, int type);
int randomGemType(int gemTypeCount); // 1..max(count, 5), from the engine's random seam
int randomMineralType();             // 8, 9 or 10
bool isNeedShuffleDown(const CellGrid& grid);
bool isNeedFillBoard(const CellGrid& grid);
// Lets every cell fall over the empty slots below it; returns the cells that moved, column by column.
std::vector<GemCellState*> shuffleDownGrid(CellGrid& grid);

} // namespace board
