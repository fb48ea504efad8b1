// The bots' move search: legal swaps, the removal they cause on the known gems, and the expert's value.
#include "bots/BotRules.h"

#include <algorithm>
#include <string>

namespace bots {
namespace {

// Value of a special gem left on the board for a later swap, by modifier.
constexpr float kSpecialValue[4] = {0.0f, 4.0f, 6.0f, 10.0f};
constexpr float kBlastGemValue = 0.5f;   ///< a blast hits harder than a line: extra per gem it reaches
constexpr float kCascadeGemValue = 0.9f; ///< a fallen gem's line is likely but its partners may move
constexpr float kMineralValue = 1.5f;    ///< a damaged mineral piece on a mineral board
constexpr float kLowRowValue = 0.02f;    ///< a move low on the board shakes more gems loose (tie-breaker)
constexpr int kExpertCascadeDepth = 4;   ///< passes of fallen gems the expert follows

int removedInPlan(const board::RemovalPlan& plan) {
    int count = 0;
    for (const auto& list : plan.lists) {
        count += static_cast<int>(list.size());
    }
    return count;
}

int blastsInPlan(const board::RemovalPlan& plan) {
    return static_cast<int>(plan.lists[REMOVE_EXPLOSIVE].size() + plan.lists[REMOVE_ROW_COLUMN].size() +
                            plan.lists[REMOVE_HYPERCUBE].size());
}

bool isSwappable(const board::GemCellState* cell) {
    return cell != nullptr && cell->m_eleType <= ELE_GEM_7 && !cell->m_bInvincible;
}

} // namespace

void dragTarget(const BotMove& move, int* row, int* column) {
    *row = move.row;
    *column = move.column;
    switch (move.direction) {
    case DRAG_LEFT:
        --*column;
        break;
    case DRAG_RIGHT:
        ++*column;
        break;
    case DRAG_UP:
        ++*row;
        break;
    case DRAG_DOWN:
        --*row;
        break;
    default:
        break;
    }
}

std::vector<BotMove> legalMoves(const board::BoardModel& model) {
    std::vector<BotMove> moves;
    board::BoardModel scratch(model);
    board::CellGrid& grid = scratch.grid();
    for (int row = 0; row < board::kRows; ++row) {
        for (int column = 0; column < board::kColumns; ++column) {
            const board::GemCellState* a = grid[board::index(row, column)];
            if (!isSwappable(a)) {
                continue;
            }
            for (const DragDirection direction : {DRAG_RIGHT, DRAG_UP}) {
                BotMove move{row, column, direction};
                int r = 0, c = 0;
                dragTarget(move, &r, &c);
                if (!board::cellInBoard(r, c)) {
                    continue;
                }
                const board::GemCellState* b = grid[board::index(r, c)];
                if (!isSwappable(b)) {
                    continue;
                }
                const bool cubeA = a->m_nModifier == MODIFIER_HYPERCUBE;
                const bool cubeB = b->m_nModifier == MODIFIER_HYPERCUBE;
                if (cubeA && cubeB) {
                    continue; // the board ignores two hypercubes swapped together
                }
                if (cubeA || cubeB ||
                    board::findCombosIfSwitchGem(grid, board::index(row, column), board::index(r, c))) {
                    moves.push_back(move);
                }
            }
        }
    }
    return moves;
}

MoveOutcome simulateMove(const board::BoardModel& model, const BotMove& move, int cascadeDepth) {
    MoveOutcome outcome;
    board::BoardModel scratch(model);
    board::CellGrid& grid = scratch.grid();
    int r = 0, c = 0;
    dragTarget(move, &r, &c);
    const int first = board::index(move.row, move.column);
    const int second = board::index(r, c);
    if (!board::cellInBoard(r, c) || !grid[first] || !grid[second]) {
        return outcome;
    }
    // The board trades the two gems before it looks for lines; a hypercube clears without moving.
    if (!board::hyperCubeUsed(grid, first, second) && !board::swapGem(grid, first, second)) {
        return outcome;
    }
    bool userSwap = true;
    for (int pass = 0; pass <= cascadeDepth; ++pass) {
        if (!board::markPass(grid, userSwap, first, second)) {
            break;
        }
        board::RemovalPlan plan = board::planRemoval(grid);
        const int removed = removedInPlan(plan);
        if (pass == 0) {
            outcome.removedNow = removed;
        } else {
            outcome.removedCascade += removed;
        }
        outcome.blastGems += blastsInPlan(plan);
        outcome.mineralsHit += static_cast<int>(plan.minerals.size());
        for (const board::ComposeGroup& group : plan.composes) {
            if (group.special != nullptr && !group.parts.empty()) {
                ++outcome.specialsMade;
                outcome.value += kSpecialValue[group.special->m_nModifier & 3];
            }
        }
        ++outcome.passes;
        board::resetInvincibleStatus(grid);
        board::shuffleDownGrid(grid);
        userSwap = false;
    }
    outcome.value += static_cast<float>(outcome.removedNow) +
                     kCascadeGemValue * static_cast<float>(outcome.removedCascade) +
                     kBlastGemValue * static_cast<float>(outcome.blastGems);
    return outcome;
}

bool chooseCasualMove(const board::BoardModel& model, BotMove* out) {
    int best = -1;
    for (const BotMove& move : legalMoves(model)) {
        const int removed = simulateMove(model, move, 0).removedNow;
        if (removed > best) {
            best = removed;
            *out = move;
        }
    }
    return best >= 0;
}

bool chooseExpertMove(const board::BoardModel& model, bool mineral, BotMove* out) {
    float best = -1;
    for (const BotMove& move : legalMoves(model)) {
        // Either gem of the pair may be the pressed one; the special gem of a long line lands where the
        // pressed gem went, which changes what later passes reach.
        BotMove reverse;
        dragTarget(move, &reverse.row, &reverse.column);
        reverse.direction = move.direction == DRAG_RIGHT ? DRAG_LEFT : DRAG_DOWN;
        for (const BotMove& candidate : {move, reverse}) {
            const MoveOutcome outcome = simulateMove(model, candidate, kExpertCascadeDepth);
            float value = outcome.value;
            if (mineral) {
                value += kMineralValue * static_cast<float>(outcome.mineralsHit);
            }
            value += kLowRowValue * static_cast<float>(board::kRows - std::min(candidate.row, reverse.row));
            if (value > best) {
                best = value;
                *out = candidate;
            }
        }
    }
    return best >= 0;
}

board::BoardModel modelFromCells(const board::GemCellState* const* cells) {
    std::vector<std::string> rows;
    for (int row = 0; row < board::kRows; ++row) {
        std::string text;
        for (int column = 0; column < board::kColumns; ++column) {
            if (column > 0) {
                text += ' ';
            }
            text += board::cellToken(cells[board::index(row, column)]);
        }
        rows.push_back(text);
    }
    board::BoardModel model;
    model.setRows(rows);
    return model;
}

} // namespace bots
