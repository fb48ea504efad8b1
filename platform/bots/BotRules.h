// The bots' move choice as pure functions on a board model: the legal swaps of a still board, what each swap
// removes at once, and the expert's short lookahead over cascades and special gems.
#pragma once

#include <vector>

#include "ui/layer/board/BoardModel.h"
#include "ui/layer/board/BoardRules.h"

namespace bots {

// One swap as a player makes it: press the gem at (row, column) and drag it one cell in `direction`.
struct BotMove {
    int row = 0;                         ///< pressed gem's row (0 at the bottom)
    int column = 0;                      ///< pressed gem's column
    DragDirection direction = DRAG_NONE; ///< where the finger slides
};

// What a swap does on the gems that are on the board now (the refill colours are unknown, so a cascade is
// followed only as far as the fallen gems reach).
struct MoveOutcome {
    int removedNow = 0;     ///< gems the swap's own pass takes off (merged gems included)
    int removedCascade = 0; ///< gems the later passes of fallen gems take off
    int specialsMade = 0;   ///< special gems the passes leave behind (weighted: see value)
    int blastGems = 0;      ///< gems reached by explosive, row/column or hypercube blasts
    int mineralsHit = 0;    ///< mineral pieces damaged
    int passes = 0;         ///< removal passes followed
    float value = 0;        ///< the expert's score of the swap
};

// The cell a drag in `direction` moves onto.
void dragTarget(const BotMove& move, int* row, int* column);

// Every swap that the board accepts (it makes a line, or moves a hypercube), each pair once with the lower or
// left gem pressed, in scan order.
std::vector<BotMove> legalMoves(const board::BoardModel& model);

// Plays the swap on a copy of the model: the player's pass, then up to `cascadeDepth` passes of fallen gems.
MoveOutcome simulateMove(const board::BoardModel& model, const BotMove& move, int cascadeDepth);

// The casual player's choice: the swap that removes the most gems now (first in scan order on a tie).
// False when the board offers no move.
bool chooseCasualMove(const board::BoardModel& model, BotMove* out);

// The expert's choice: the best value over the swap's pass, its cascades and the special gems it makes or
// fires; minerals count for more on a mineral board. False when the board offers no move.
bool chooseExpertMove(const board::BoardModel& model, bool mineral, BotMove* out);

// The board's cells as tokens (cellToken of each state; null for an empty slot) become a model.
board::BoardModel modelFromCells(const board::GemCellState* const* cells);

} // namespace bots
