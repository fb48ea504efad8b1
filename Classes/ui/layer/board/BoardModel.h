// The fixture tokens of a board ("1x", "H", "s", ".") and BoardModel, a plain board of cell states built
// from them: for tests, benchmarks, the sandboxes and the bots, never for the game itself.
#pragma once

#include <string>
#include <vector>

#include "ui/layer/board/BoardRules.h"

namespace board {

// ---- Fixture tokens ----
// One cell of a fixture: "1"-"7" with an optional "x" (explosive) or "r" (row/column), "H", "s", "t", "g",
// ".".
struct CellToken {
    bool empty = true;            ///< "."
    ELE_TYPE type = ELE_NONE;     ///< cell type
    int modifier = MODIFIER_NONE; ///< special power
};
bool parseCellToken(const std::string& text, CellToken& out);
std::string cellToken(const GemCellState* cell); // the token that shows a cell; "." for null
// Splits the seven row texts (bottom row first, six tokens each); error names the bad row or token.
bool parseBoardRows(const std::vector<std::string>& rows, std::vector<CellToken>& cells, std::string* error);

// A plain board of cell states for tests and benchmarks.
class BoardModel {
public:
    BoardModel();
    BoardModel(const BoardModel& other);
    BoardModel& operator=(const BoardModel& other);

    bool setRows(const std::vector<std::string>& rows, std::string* error = nullptr);
    CellGrid& grid() { return m_grid; }
    GemCellState* at(int row, int column) { return cellAt(m_grid, row, column); }
    std::string row(int row) const; // six tokens separated by one space

private:
    GemCellState m_storage[kCells]; ///< one state per slot, referenced by the grid
    CellGrid m_grid;                ///< the slots; null when empty
};

} // namespace board
