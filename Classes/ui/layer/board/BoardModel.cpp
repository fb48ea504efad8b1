// The fixture tokens and the plain board model built from them.
#include "ui/layer/board/BoardModel.h"

#include <sstream>

namespace board {

// The result is reset first, but a failed parse can leave it partly filled: "3z" returns false
// with type 3 already set. "3x" gives type 3 with the explosive power; "8" and "3xx" are refused.
bool parseCellToken(const std::string& text, CellToken& out) {
    out = CellToken();
    if (text == ".") {
        return true;
    }
    out.empty = false;
    if (text == "H") {
        out.type = ELE_NONE;
        out.modifier = MODIFIER_HYPERCUBE;
        return true;
    }
    if (text == "s" || text == "t" || text == "g") {
        out.type = text == "s" ? ELE_SOIL : text == "t" ? ELE_SOIL_STONE : ELE_SOIL_GOLD;
        return true;
    }
    if (text.empty() || text.size() > 2 || text[0] < '1' || text[0] > '7') {
        return false;
    }
    out.type = static_cast<ELE_TYPE>(text[0] - '0');
    if (text.size() == 2) {
        if (text[1] == 'x') {
            out.modifier = MODIFIER_EXPLOSIVE;
        } else if (text[1] == 'r') {
            out.modifier = MODIFIER_ROW_COLUMN_REMOVE;
        } else {
            return false;
        }
    }
    return true;
}

std::string cellToken(const GemCellState* cell) {
    if (!cell) {
        return ".";
    }
    // Tested before the type, because a hypercube made from a long run keeps its colour. That
    // colour isn't written, so reading the token back gives ELE_NONE.
    if (cell->m_nModifier == MODIFIER_HYPERCUBE) {
        return "H";
    }
    switch (cell->m_eleType) {
    case ELE_SOIL:
        return "s";
    case ELE_SOIL_STONE:
        return "t";
    case ELE_SOIL_GOLD:
        return "g";
    default:
        break;
    }
    std::string token = std::to_string(static_cast<int>(cell->m_eleType));
    if (cell->m_nModifier == MODIFIER_EXPLOSIVE) {
        token += 'x';
    } else if (cell->m_nModifier == MODIFIER_ROW_COLUMN_REMOVE) {
        token += 'r';
    }
    return token;
}

// Tokens are gathered in a local vector and moved out only at the end, so a failure leaves the
// caller's cells untouched. The order is row by row, which setRows relies on.
bool parseBoardRows(const std::vector<std::string>& rows, std::vector<CellToken>& cells, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) {
            *error = message;
        }
        return false;
    };
    if (rows.size() != static_cast<size_t>(kRows)) {
        return fail("the board needs 7 rows, got " + std::to_string(rows.size()));
    }
    std::vector<CellToken> parsed;
    for (int row = 0; row < kRows; ++row) {
        std::istringstream in(rows[row]);
        std::string text;
        int count = 0;
        while (in >> text) {
            CellToken token;
            if (!parseCellToken(text, token)) {
                return fail("row " + std::to_string(row) + ": bad cell \"" + text + "\"");
            }
            // Surplus tokens are counted but not stored, so the error can give the real number.
            // They must still parse: a bad seventh token is reported as a bad cell, not as a wrong
            // count.
            if (++count <= kColumns) {
                parsed.push_back(token);
            }
        }
        if (count != kColumns) {
            return fail("row " + std::to_string(row) + " needs 6 cells, got " + std::to_string(count));
        }
    }
    cells = std::move(parsed);
    return true;
}

BoardModel::BoardModel() {
    m_grid.fill(nullptr);
}

BoardModel::BoardModel(const BoardModel& other) {
    *this = other;
}

BoardModel& BoardModel::operator=(const BoardModel& other) {
    if (this != &other) {
        for (int i = 0; i < kCells; ++i) {
            m_storage[i] = other.m_storage[i];
            // A slot refers to the storage of its own index only after setRows; keep the same shape.
            m_grid[i] = nullptr;
            if (other.m_grid[i]) {
                // Copying the pointer itself would tie this board to the other one's storage. Its
                // offset is carried over instead: if slot 9 there shows state 3, slot 9 here shows
                // this board's own state 3. Each cell in the other grid must therefore lie in that
                // board's storage.
                m_grid[i] = &m_storage[other.m_grid[i] - other.m_storage];
            }
        }
    }
    return *this;
}

// A parse error returns before anything is written, so the old board stays.
bool BoardModel::setRows(const std::vector<std::string>& rows, std::string* error) {
    std::vector<CellToken> cells;
    if (!parseBoardRows(rows, cells, error)) {
        return false;
    }
    for (int i = 0; i < kCells; ++i) {
        // A fresh state also drops the marks and flags left from earlier passes.
        m_storage[i] = GemCellState();
        m_grid[i] = nullptr;
        if (!cells[i].empty) {
            m_storage[i].m_eleType = cells[i].type;
            m_storage[i].m_nModifier = cells[i].modifier;
            // With 6 columns, i = 9 is row 1, column 3.
            placeCell(m_grid, i / kColumns, i % kColumns, &m_storage[i]);
        }
    }
    return true;
}

// The row isn't checked, so it must lie between 0 and kRows - 1.
std::string BoardModel::row(int row) const {
    std::string text;
    for (int column = 0; column < kColumns; ++column) {
        if (column > 0) {
            text += ' ';
        }
        text += cellToken(m_grid[index(row, column)]);
    }
    return text;
}

} // namespace board
