// BoardLayer::TestAccess: the one way past the board's public surface, for the tests, the benchmarks and the
// sandbox's board fixture (which lays a board out cell by cell). Game code does not include this header.
#pragma once

#include "ui/layer/BoardLayer.h"

struct BoardLayer::TestAccess {
    // ---- Laying out a board ----
    // Takes the cell at a linear index off the grid and the layer (nothing when the slot is empty).
    static void clearSlot(BoardLayer& board, int index) {
        GemCellEx* old = board.m_cells[index];
        board.m_cells[index] = nullptr;
        board.removeCell(old);
    }
    static GemCellEx* makeGem(BoardLayer& board, ELE_TYPE type) { return board.makeGem(type); }
    // A mineral block with its cover or gold child, not yet on the layer.
    static GemCellEx* makeMineralBlock(BoardLayer& board, ELE_TYPE type) {
        return board.makeMineralBlock(type);
    }
    static void setCell(BoardLayer& board, int row, int column, GemCellEx* cell) {
        board.setCell(row, column, cell, false);
    }
    static void deselect(BoardLayer& board) { board.deselectCurrentGem(); }
    static void setImmobile(BoardLayer& board, bool immobile) { board.m_bImmobile = immobile; }

    // ---- Driving the turn cycle by hand ----
    static void newGame(BoardLayer& board) { board.newGame(); }
    static bool findCombo(BoardLayer& board) { return board.findCombo(); }
    static void removeAll(BoardLayer& board) { board.removeAll(); }
    static void boardAddMineral(BoardLayer& board) { board.boardAddMineral(); }
    static void setUserSwapCombo(BoardLayer& board, bool swap) { board.m_bUserSwapCombo = swap; }

    // ---- Inner state ----
    static bool userSwapCombo(const BoardLayer& board) { return board.m_bUserSwapCombo; }
    static float comboDeltaTime(const BoardLayer& board) { return board.m_fComboDeltaTime; }
    static bool hintPair(const BoardLayer& board) { return board.m_bHintPair; }
};
