// Board fixtures shared by the board tests: a background without lines or moves, with cells overridden.
#pragma once

#include <string>
#include <vector>

#include "ui/layer/board/BoardRules.h"

namespace boardtest {

// A cell override: row, column, fixture token.
struct Put {
    int row;
    int column;
    const char* token;
};

// Seven fixture rows (bottom first) of colours 1-5 laid diagonally ((row + column) % 5 + 1): no line and no
// move, and colours 6 and 7 never match it, so overrides in 6 and 7 show a rule in isolation.
inline std::vector<std::string> boardRows(const std::vector<Put>& puts) {
    std::vector<std::string> tokens(board::kCells);
    for (int i = 0; i < board::kCells; ++i) {
        tokens[i] = std::to_string((i / board::kColumns + i % board::kColumns) % 5 + 1);
    }
    for (const Put& p : puts) {
        tokens[board::index(p.row, p.column)] = p.token;
    }
    std::vector<std::string> rows;
    for (int row = 0; row < board::kRows; ++row) {
        std::string text;
        for (int column = 0; column < board::kColumns; ++column) {
            text += (column > 0 ? " " : "") + tokens[board::index(row, column)];
        }
        rows.push_back(text);
    }
    return rows;
}

} // namespace boardtest
