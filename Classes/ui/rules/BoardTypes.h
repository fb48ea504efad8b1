// The board's shared enumerations and the per-cell state that the removal rules read and write.
#pragma once

#include <array>

// What a board cell holds. 1-7 are gems, 8-10 mineral blocks, 11-12 pictures on top of blocks.
enum ELE_TYPE {
    ELE_NONE = 0,       ///< not initialised; also a hypercube once its decoration is shown
    ELE_GEM_1 = 1,      ///< gem colour 1
    ELE_GEM_2 = 2,      ///< gem colour 2
    ELE_GEM_3 = 3,      ///< gem colour 3
    ELE_GEM_4 = 4,      ///< gem colour 4
    ELE_GEM_5 = 5,      ///< gem colour 5
    ELE_GEM_6 = 6,      ///< gem colour 6
    ELE_GEM_7 = 7,      ///< gem colour 7
    ELE_SOIL = 8,       ///< soil block
    ELE_SOIL_STONE = 9, ///< soil block under a stone cover
    ELE_SOIL_GOLD = 10, ///< soil block holding gold
    ELE_STONE = 11,     ///< stone cover picture (child of a type-9 block)
    ELE_GOLD = 12,      ///< gold picture (child of a type-10 block)
};

// A gem's special power.
enum GemModifier {
    MODIFIER_NONE = 0,              ///< plain gem
    MODIFIER_EXPLOSIVE = 1,         ///< blasts the 3 by 3 square around it
    MODIFIER_ROW_COLUMN_REMOVE = 2, ///< clears its row and its column
    MODIFIER_HYPERCUBE = 3,         ///< swapped with a gem, clears that gem's colour
};

// Why a gem leaves the board; the key of the map reported to the battle.
enum GemCellRemoveType {
    REMOVE_NORMAL_USER = 0,        ///< line made by the player's swap
    REMOVE_EXPLOSIVE = 1,          ///< caught in an explosive blast
    REMOVE_ROW_COLUMN = 2,         ///< caught in a row/column blast
    REMOVE_HYPERCUBE = 3,          ///< colour cleared by a hypercube
    REMOVE_NORMAL_AUTO = 4,        ///< line formed by falling gems; also the initial value
    REMOVE_EXPLOSIVE_COMPOSE = 5,  ///< merged into a new explosive gem
    REMOVE_ROW_COLUMN_COMPOSE = 6, ///< merged into a new row/column gem
    REMOVE_HYPERCUBE_COMPOSE = 7,  ///< merged into a new hypercube
};

// The direction of a drag on a touched gem; up means toward higher rows.
enum DragDirection {
    DRAG_NONE = 0,  ///< no clear direction
    DRAG_LEFT = 1,  ///< toward column - 1
    DRAG_RIGHT = 2, ///< toward column + 1
    DRAG_UP = 3,    ///< toward row + 1
    DRAG_DOWN = 4,  ///< toward row - 1
};

namespace board {

constexpr int kRows = 7;                 ///< rows, 0 at the bottom
constexpr int kColumns = 6;              ///< columns, 0 at the left
constexpr int kCells = kRows * kColumns; ///< linear indices 0..41
constexpr float kCellSize = 72.0f;       ///< points per cell side

// The part of a cell that the board's rules work on; GemCellEx carries it beside its picture.
struct GemCellState {
    int m_nRow = 0;                                      ///< grid row (0 = bottom)
    int m_nColumn = 0;                                   ///< grid column (0 = left)
    bool m_bMarked = false;                              ///< to be removed in the current pass
    GemCellRemoveType m_removeType = REMOVE_NORMAL_AUTO; ///< reason of the coming removal
    int m_nModifier = MODIFIER_NONE;                     ///< special power (GemModifier)
    bool m_bInvincible = false;                          ///< special gem made in this pass: it stays
    bool m_bExploded = false;                            ///< already reached by a blast in this pass
    ELE_TYPE m_eleType = ELE_NONE;                       ///< what the cell holds
};

// The grid by linear index (row * 6 + column); null is an empty slot.
using CellGrid = std::array<GemCellState*, kCells>;

} // namespace board
