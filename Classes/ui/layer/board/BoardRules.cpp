// The board's rules: pure functions on a grid of cell states (no pictures, no actions).
#include "ui/layer/board/BoardRules.h"

#include <algorithm>

#include "engine/base/Sys.h"

namespace board {

// Null stands for both an empty slot and a place off the board, which lets the rules below probe
// neighbours without checking the edges first.
GemCellState* cellAt(const CellGrid& grid, int row, int column) {
    return cellInBoard(row, column) ? grid[index(row, column)] : nullptr;
}

int cellType(const CellGrid& grid, int row, int column) {
    const GemCellState* cell = cellAt(grid, row, column);
    return cell ? cell->m_eleType : 0;
}

// Keeps the cell's own row and column in step with its slot, which takeOff and planRemoval rely
// on. The slot it came from is not cleared; a caller that moves a cell does that itself, as
// shuffleDownGrid does.
void placeCell(CellGrid& grid, int row, int column, GemCellState* cell) {
    if (!cellInBoard(row, column)) {
        return;
    }
    grid[index(row, column)] = cell;
    if (cell) {
        cell->m_nRow = row;
        cell->m_nColumn = column;
    }
}

namespace {

int lineLength(ComboDirection direction) {
    return direction == COMBO_ROW ? kColumns : kRows;
}

// For COMBO_ROW the line is a row and the position a column; for a column line the two trade
// places.
GemCellState* lineCell(const CellGrid& grid, int line, ComboDirection direction, int position) {
    return direction == COMBO_ROW ? cellAt(grid, line, position) : cellAt(grid, position, line);
}

// The linear index of a cell inside the board, by line and position along it.
int lineIndex(int line, ComboDirection direction, int position) {
    return direction == COMBO_ROW ? index(line, position) : index(position, line);
}

// The end is exclusive: end 5 with length 3 marks positions 2, 3 and 4. Each of them must hold a
// cell, which is true of a counted run because an empty slot breaks it.
void markRun(CellGrid& grid, int line, ComboDirection direction, int end, int length, bool userSwap) {
    for (int p = end - length; p < end; ++p) {
        GemCellState* cell = lineCell(grid, line, direction, p);
        cell->m_bMarked = true;
        if (userSwap) {
            cell->m_removeType = REMOVE_NORMAL_USER;
        }
    }
}

// A partner of a neighbour test: present, not a hypercube, of the tested type.
bool partnerMatches(const CellGrid& grid, int row, int column, int type) {
    const GemCellState* cell = cellAt(grid, row, column);
    return cell && cell->m_nModifier != MODIFIER_HYPERCUBE && static_cast<int>(cell->m_eleType) == type;
}

// The neighbour test along (dRow, dColumn) through (row, column): two partners among the four cells at -2,
// -1, +1, +2 (each looked at once with matches(row, column)) next to each other or on both sides make a line
// of three. The hint gets the last such pair; false when there is none.
template <class Matches>
bool lineWindow(int row, int column, int dRow, int dColumn, HintPair& hint, const Matches& matches) {
    int at[5] = {-1, -1, -1, -1, -1};
    bool match[5] = {false, false, false, false, false};
    for (int k = -2; k <= 2; ++k) {
        const int r = row + k * dRow, c = column + k * dColumn;
        if (k != 0 && cellInBoard(r, c)) {
            at[k + 2] = index(r, c);
            match[k + 2] = matches(r, c);
        }
    }
    // A later pair overwrites an earlier one. With matches at -1, +1 and +2 both the second and
    // third pairs fit, and the hint names +1 and +2.
    static const int kTriples[3][2] = {{-2, -1}, {-1, 1}, {1, 2}};
    bool result = false;
    for (const auto& pair : kTriples) {
        if (match[pair[0] + 2] && match[pair[1] + 2]) {
            hint.index1 = at[pair[0] + 2];
            hint.index2 = at[pair[1] + 2];
            result = true;
        }
    }
    return result;
}

bool neighbourCombo(const CellGrid& grid, int row, int column, int dRow, int dColumn, HintPair& hint) {
    const GemCellState* cell = cellAt(grid, row, column);
    if (!cell) {
        return false;
    }
    const int t = cell->m_eleType;
    // Types above ELE_GEM_7 form no line. The tested cell's own modifier is not looked at; being a
    // hypercube rules out partners only.
    if (t > ELE_GEM_7) {
        return false;
    }
    return lineWindow(row, column, dRow, dColumn, hint,
                      [&](int r, int c) { return partnerMatches(grid, r, c, t); });
}

bool isHypercube(const GemCellState* cell) {
    return cell && cell->m_nModifier == MODIFIER_HYPERCUBE;
}

// The type is kept, so the special gem still has its colour. The invincible flag carries it
// through the pass that made it: explodeGem and the removal phases skip it until
// resetInvincibleStatus clears the flag.
void makeSpecial(GemCellState* cell, int modifier) {
    cell->m_nModifier = modifier;
    cell->m_bInvincible = true;
}

// A cell that may belong to a long-line run: present, plain and not made in this pass.
bool plainCell(const GemCellState* cell) {
    return cell && cell->m_nModifier == MODIFIER_NONE && !cell->m_bInvincible;
}

// The long-line runs of one row or column: a run of four makes its second cell (when the player swapped a
// gem into it) or its third cell explosive; a run of five up to longestHypercubeRun makes its cell at
// end - 3 a hypercube.
void markLongRunsInLine(CellGrid& grid, int line, ComboDirection direction, int longestHypercubeRun,
                        bool userSwap, int exchange1, int exchange2) {
    auto swappedInto = [&](int position) {
        const int i = lineIndex(line, direction, position);
        return userSwap && (i == exchange1 || i == exchange2);
    };
    const int n = lineLength(direction);
    int previous = 0;
    int length = 0;
    // The extra step at p == n reads as an empty slot and closes a run that reaches the edge.
    for (int p = 0; p <= n; ++p) {
        const GemCellState* cell = p < n ? lineCell(grid, line, direction, p) : nullptr;
        if (length > 0 && plainCell(cell) && cell->m_eleType == previous) {
            ++length;
            continue;
        }
        if (isGemType(previous) && length == 4) {
            // A run at positions 1 to 4 closes at p = 5. If the player swapped a gem into position
            // 2 the power goes there, otherwise to position 3.
            const int at = swappedInto(p - 3) ? p - 3 : p - 2;
            makeSpecial(grid[lineIndex(line, direction, at)], MODIFIER_EXPLOSIVE);
        } else if (isGemType(previous) && length >= 5 && length <= longestHypercubeRun) {
            // A run of five at 0 to 4 closes at p = 5 and changes its middle cell, 2; a run of six
            // at 0 to 5 changes cell 3.
            makeSpecial(grid[lineIndex(line, direction, p - 3)], MODIFIER_HYPERCUBE);
        }
        // The cell that ended the run starts the next one, even when it isn't plain. Only later
        // cells must be plain, and the cells changed above are never a run's first, so an existing
        // power is not overwritten.
        length = cell ? 1 : 0;
        previous = cell ? cell->m_eleType : 0;
    }
}

// The slot is found through the cell's own row and column, so these must be right. The pointer
// goes into the plan before the slot is emptied, so the caller can still reach the gem.
void takeOff(CellGrid& grid, GemCellState* cell, RemovalPlan& plan) {
    plan.takenOff.push_back(cell);
    grid[index(cell->m_nRow, cell->m_nColumn)] = nullptr;
}

// Invincible cells are refused so that one new special gem doesn't absorb another made in the same
// pass.
bool composePartner(const CellGrid& grid, int row, int column, int type) {
    const GemCellState* cell = cellAt(grid, row, column);
    return cell && cell->m_bMarked && !cell->m_bInvincible && static_cast<int>(cell->m_eleType) == type;
}

} // namespace

// Only the type is compared, so a special gem counts with its colour. An empty slot restarts the
// count, and a run of another type than a gem never qualifies however long it is.
bool findComboInLine(const CellGrid& grid, int line, ComboDirection direction) {
    int previous = 0;
    int length = 0;
    for (int p = 0; p < lineLength(direction); ++p) {
        const GemCellState* cell = lineCell(grid, line, direction, p);
        if (!cell) {
            length = 0;
            previous = 0;
            continue;
        }
        length = (length > 0 && cell->m_eleType == previous) ? length + 1 : 1;
        previous = cell->m_eleType;
        if (length >= 3 && isGemType(previous)) {
            return true;
        }
    }
    return false;
}

bool markComboInLine(CellGrid& grid, int line, ComboDirection direction, bool userSwap) {
    const int n = lineLength(direction);
    int previous = 0;
    int length = 0;
    bool marked = false;
    // One step past the end closes a run at the edge: three equal gems at 4 to 6 in a column of 7
    // are marked when p reaches 7.
    for (int p = 0; p <= n; ++p) {
        const GemCellState* cell = p < n ? lineCell(grid, line, direction, p) : nullptr;
        if (cell && length > 0 && cell->m_eleType == previous) {
            ++length;
            continue;
        }
        if (length >= 3 && isGemType(previous)) {
            markRun(grid, line, direction, p, length, userSwap);
            marked = true;
        }
        length = cell ? 1 : 0;
        previous = cell ? cell->m_eleType : 0;
    }
    return marked;
}

bool findCombo(const CellGrid& grid) {
    for (int row = 0; row < kRows; ++row) {
        if (findComboInLine(grid, row, COMBO_ROW)) {
            return true;
        }
    }
    for (int column = 0; column < kColumns; ++column) {
        if (findComboInLine(grid, column, COMBO_COLUMN)) {
            return true;
        }
    }
    return false;
}

bool markCombo(CellGrid& grid, bool userSwap) {
    bool marked = false;
    for (int row = 0; row < kRows; ++row) {
        // The call stands before the "or" on purpose: the other way round, the first marked line
        // would stop all later lines from being looked at.
        marked = markComboInLine(grid, row, COMBO_ROW, userSwap) || marked;
    }
    for (int column = 0; column < kColumns; ++column) {
        marked = markComboInLine(grid, column, COMBO_COLUMN, userSwap) || marked;
    }
    return marked;
}

bool hasRowCombo(const CellGrid& grid, int row, int column, HintPair& hint) {
    return neighbourCombo(grid, row, column, 0, 1, hint);
}

bool hasColumnCombo(const CellGrid& grid, int row, int column, HintPair& hint) {
    return neighbourCombo(grid, row, column, 1, 0, hint);
}

// The swap is undone before returning, so the grid comes back as it was. Whether the two slots are
// neighbours is not tested; an empty slot or a bad index simply gives false.
bool findCombosIfSwitchGem(CellGrid& grid, int indexA, int indexB) {
    if (indexA < 0 || indexA >= kCells || indexB < 0 || indexB >= kCells || !grid[indexA] || !grid[indexB]) {
        return false;
    }
    std::swap(grid[indexA], grid[indexB]);
    const bool found = findCombo(grid);
    std::swap(grid[indexA], grid[indexB]);
    return found;
}

// Only the two slots trade pointers; the cells' own row and column keep their old values. Empty
// slots and types above ELE_GEM_7 are refused, and whether the slots touch is not tested.
bool swapGem(CellGrid& grid, int indexA, int indexB) {
    if (indexA < 0 || indexA >= kCells || indexB < 0 || indexB >= kCells) {
        return false;
    }
    GemCellState* a = grid[indexA];
    GemCellState* b = grid[indexB];
    if (!a || !b || a->m_eleType > ELE_GEM_7 || b->m_eleType > ELE_GEM_7) {
        return false;
    }
    std::swap(grid[indexA], grid[indexB]);
    return true;
}

// Both slots must be occupied: a hypercube beside an empty slot does not count as used.
bool hyperCubeUsed(const CellGrid& grid, int exchange1, int exchange2) {
    if (exchange1 < 0 || exchange1 >= kCells || exchange2 < 0 || exchange2 >= kCells) {
        return false;
    }
    const GemCellState* a = grid[exchange1];
    const GemCellState* b = grid[exchange2];
    return a && b && (isHypercube(a) || isHypercube(b));
}

bool bothHyperCube(const CellGrid& grid, int exchange1, int exchange2) {
    if (exchange1 < 0 || exchange1 >= kCells || exchange2 < 0 || exchange2 >= kCells) {
        return false;
    }
    return isHypercube(grid[exchange1]) && isHypercube(grid[exchange2]);
}

bool markHypercubeUse(CellGrid& grid, int exchange1, int exchange2) {
    if (!hyperCubeUsed(grid, exchange1, exchange2)) {
        return false;
    }
    GemCellState* a = grid[exchange1];
    GemCellState* b = grid[exchange2];
    // When both cells are hypercubes the first acts as the cube and the second supplies the
    // colour.
    GemCellState* cube = isHypercube(a) ? a : b;
    const int colour = isHypercube(a) ? b->m_eleType : a->m_eleType;
    // The swapped partner has this colour itself, so it is marked with the rest. If its type is no
    // gem type, only the cube is marked, and the pass still counts as a hit.
    if (isGemType(colour)) {
        for (GemCellState* cell : grid) {
            if (cell && cell != cube && static_cast<int>(cell->m_eleType) == colour) {
                cell->m_bMarked = true;
                cell->m_removeType = REMOVE_HYPERCUBE;
            }
        }
    }
    cube->m_bMarked = true;
    return true;
}

// A marked cell with two partners along its row and two along its column becomes a row/column gem.
// In an L whose arms are (0,0) to (0,2) and (0,0) to (2,0), only the corner passes both tests. The
// hint is required by the tests and is thrown away.
void markIntersections(CellGrid& grid) {
    HintPair scratch;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            GemCellState* cell = cellAt(grid, row, column);
            if (cell && cell->m_bMarked && hasRowCombo(grid, row, column, scratch) &&
                hasColumnCombo(grid, row, column, scratch)) {
                makeSpecial(cell, MODIFIER_ROW_COLUMN_REMOVE);
            }
        }
    }
}

void markBonusGems(CellGrid& grid, bool userSwap, int exchange1, int exchange2) {
    // Every row run of five or more makes a hypercube; a column run of six or seven makes none.
    for (int row = 0; row < kRows; ++row) {
        markLongRunsInLine(grid, row, COMBO_ROW, kColumns, userSwap, exchange1, exchange2);
    }
    // Rows go first, and a cell made special there is invincible, so it no longer extends a run in
    // its column.
    for (int column = 0; column < kColumns; ++column) {
        markLongRunsInLine(grid, column, COMBO_COLUMN, 5, userSwap, exchange1, exchange2);
    }
}

void explodeGem(CellGrid& grid, int row, int column, int kind) {
    GemCellState* cell = cellAt(grid, row, column);
    if (!cell) {
        return;
    }
    // Minerals shrug off every blast except that of a row/column gem.
    if (kind != REMOVE_ROW_COLUMN && isMineralType(cell->m_eleType)) {
        return;
    }
    // The exploded flag ends the recursion: without it two explosive gems side by side would set
    // each other off forever. Invincible gems were made in this pass and must outlive it.
    if (cell->m_bExploded || cell->m_bInvincible) {
        return;
    }
    cell->m_bExploded = true;
    cell->m_bMarked = true;
    if (cell->m_nModifier == MODIFIER_NONE) {
        cell->m_removeType = static_cast<GemCellRemoveType>(kind);
        return;
    }
    // A special gem is removed for its own power, not for the blast that hit it. The cast needs
    // the remove types and the modifiers to share their numbers. A hypercube gets its reason here
    // too but spreads nothing further.
    cell->m_removeType = static_cast<GemCellRemoveType>(cell->m_nModifier);
    if (cell->m_nModifier == MODIFIER_EXPLOSIVE) {
        static const int kAround[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                          {0, 1},   {1, -1}, {1, 0},  {1, 1}};
        for (const auto& d : kAround) {
            // Neighbours off the board come back as null cells and end the call at once. A special
            // gem among them sets off its own blast, so chains run within this one call.
            explodeGem(grid, row + d[0], column + d[1], REMOVE_EXPLOSIVE);
        }
    } else if (cell->m_nModifier == MODIFIER_ROW_COLUMN_REMOVE) {
        for (int c = 0; c < kColumns; ++c) {
            if (c != column) {
                explodeGem(grid, row, c, REMOVE_ROW_COLUMN);
            }
        }
        for (int r = 0; r < kRows; ++r) {
            if (r != row) {
                explodeGem(grid, r, column, REMOVE_ROW_COLUMN);
            }
        }
    }
}

// Blasts start from marked gems that already had a power. Those a chain has reached before the
// scan gets to them return at once through the exploded flag, and gems made special in this pass
// through the invincible one.
void markExplosions(CellGrid& grid) {
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const GemCellState* cell = cellAt(grid, row, column);
            if (cell && cell->m_bMarked &&
                (cell->m_nModifier == MODIFIER_EXPLOSIVE ||
                 cell->m_nModifier == MODIFIER_ROW_COLUMN_REMOVE)) {
                explodeGem(grid, row, column, cell->m_nModifier);
            }
        }
    }
}

// The order matters. Lines are marked first, then crossings and long runs turn cells into
// invincible specials, and only then do blasts spread, so that they spare the new gems. Crossings
// also go before long runs: in a row of five whose third cell is a crossing, that cell breaks the
// run into 2 and 3 and no hypercube is made. After a hypercube swap ordinary lines are not marked.
bool markPass(CellGrid& grid, bool userSwap, int exchange1, int exchange2) {
    const bool marked = (userSwap && hyperCubeUsed(grid, exchange1, exchange2))
                            ? markHypercubeUse(grid, exchange1, exchange2)
                            : markCombo(grid, userSwap);
    if (!marked) {
        return false;
    }
    markIntersections(grid);
    markBonusGems(grid, userSwap, exchange1, exchange2);
    markExplosions(grid);
    return true;
}

// Reads marks and reasons from the grid, so it has to run after markPass and before planRemoval
// empties the slots. An explosive or hypercube entry is made for each cell hit, but a row/column
// entry only for the gem that fired, not for the cells it swept.
BlastPictures collectBlastPictures(const CellGrid& grid) {
    BlastPictures pictures;
    for (GemCellState* cell : grid) {
        if (!cell || !cell->m_bMarked || cell->m_bInvincible) {
            continue;
        }
        if (cell->m_removeType == REMOVE_EXPLOSIVE) {
            pictures.explosive.push_back(cell);
        } else if (cell->m_removeType == REMOVE_ROW_COLUMN &&
                   cell->m_nModifier == MODIFIER_ROW_COLUMN_REMOVE) {
            pictures.rowColumn.push_back(cell);
        } else if (cell->m_removeType == REMOVE_HYPERCUBE) {
            pictures.hypercube.push_back(cell);
        }
    }
    return pictures;
}

void addMineralDamage(CellGrid& grid, int row, int column, std::vector<MineralPiece>& list, bool weak,
                      bool direct) {
    // A direct hit concerns the cell itself and takes the whole block, stone cover or not; the
    // neighbours are left alone.
    if (direct) {
        GemCellState* cell = cellAt(grid, row, column);
        if (cell && isMineralType(cell->m_eleType)) {
            list.push_back({cell, false});
            grid[index(row, column)] = nullptr;
        }
        return;
    }
    static const int kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : kSides) {
        GemCellState* cell = cellAt(grid, row + d[0], column + d[1]);
        if (cell && (cell->m_eleType == ELE_SOIL || cell->m_eleType == ELE_SOIL_GOLD)) {
            list.push_back({cell, false});
            grid[index(row + d[0], column + d[1])] = nullptr;
        }
    }
    for (const auto& d : kSides) {
        GemCellState* cell = cellAt(grid, row + d[0], column + d[1]);
        if (cell && cell->m_eleType == ELE_SOIL_STONE) {
            // A weak hit turns stone into soil and leaves the block standing. The change counts at
            // once: if a second gem beside the same block goes in the same plan, its call finds
            // soil and takes the block, which is then listed twice, first as a cover and then
            // whole.
            if (weak) {
                list.push_back({cell, true});
                cell->m_eleType = ELE_SOIL;
            } else {
                list.push_back({cell, false});
                grid[index(row + d[0], column + d[1])] = nullptr;
            }
        }
    }
}

// Turns the marks left by markPass into lists for the layer and empties the slots as it goes, so a
// cell claimed by one phase is gone for the next. New special gems stay in the grid. The cells
// themselves are not freed; the plan holds the pointers.
RemovalPlan planRemoval(CellGrid& grid) {
    RemovalPlan plan;
    // Phase 1: the gems of a long or crossing line slide into the special gem made from it.
    for (int i = 0; i < kCells; ++i) {
        GemCellState* special = grid[i];
        // Invincible together with a power means the gem was made special in this pass; older
        // special gems fail the first test.
        if (!special || !special->m_bInvincible || special->m_nModifier < MODIFIER_EXPLOSIVE ||
            special->m_nModifier > MODIFIER_HYPERCUBE) {
            continue;
        }
        ComposeGroup group;
        group.special = special;
        const int row = special->m_nRow, column = special->m_nColumn, type = special->m_eleType;
        static const int kArms[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
        for (const auto& arm : kArms) {
            // Each arm reaches two cells and stops at the first that doesn't fit. In a row of six
            // at 0 to 5 with the special at 3, the parts are 4, 5, 2 and 1; cell 0 is out of reach
            // and is left for the later phases.
            for (int step = 1; step <= 2; ++step) {
                const int r = row + arm[0] * step, c = column + arm[1] * step;
                if (!composePartner(grid, r, c, type)) {
                    break;
                }
                group.parts.push_back(grid[index(r, c)]);
            }
        }
        if (!group.parts.empty()) {
            // The compose lists follow each other in the order of the modifiers, so the modifier
            // picks the list.
            plan.lists[REMOVE_EXPLOSIVE_COMPOSE + special->m_nModifier - 1] = group.parts;
            addMineralDamage(grid, row, column, plan.minerals, true, false);
            for (GemCellState* part : group.parts) {
                // Parts are reported through their group and are not entered in takenOff.
                grid[index(part->m_nRow, part->m_nColumn)] = nullptr;
                addMineralDamage(grid, part->m_nRow, part->m_nColumn, plan.minerals, true, false);
            }
        }
        // A special gem is reported even without parts, for instance when another one has already
        // claimed the gems around it.
        plan.composes.push_back(std::move(group));
    }
    auto removable = [](const GemCellState* cell, int reason) {
        return cell && cell->m_bMarked && !cell->m_bInvincible && cell->m_removeType == reason;
    };
    // Phases 2-4: explosive blasts, row/column blasts, hypercube clearing.
    for (int reason : {REMOVE_EXPLOSIVE, REMOVE_ROW_COLUMN, REMOVE_HYPERCUBE}) {
        for (int i = 0; i < kCells; ++i) {
            GemCellState* cell = grid[i];
            if (!removable(cell, reason)) {
                continue;
            }
            const int row = cell->m_nRow, column = cell->m_nColumn;
            // A row/column blast breaks the minerals it passes through, cover and all, but does no
            // harm to those beside its path.
            if (reason == REMOVE_ROW_COLUMN) {
                if (isMineralType(cell->m_eleType)) {
                    addMineralDamage(grid, row, column, plan.minerals, false, true);
                } else {
                    plan.lists[reason].push_back(cell);
                    takeOff(grid, cell, plan);
                }
                continue;
            }
            takeOff(grid, cell, plan);
            if (!isMineralType(cell->m_eleType)) {
                plan.lists[reason].push_back(cell);
                // Explosive and hypercube removals hit the four sides at full strength, so a stone
                // block goes whole.
                addMineralDamage(grid, row, column, plan.minerals, false, false);
            }
        }
    }
    // Phase 5: ordinary lines.
    for (int i = 0; i < kCells; ++i) {
        GemCellState* cell = grid[i];
        if (!removable(cell, REMOVE_NORMAL_USER) && !removable(cell, REMOVE_NORMAL_AUTO)) {
            continue;
        }
        takeOff(grid, cell, plan);
        if (!isMineralType(cell->m_eleType)) {
            plan.lists[cell->m_removeType].push_back(cell);
            // An ordinary line hits weakly: soil and gold beside it go, while stone loses just its
            // cover.
            addMineralDamage(grid, cell->m_nRow, cell->m_nColumn, plan.minerals, true, false);
        }
    }
    // Whole-number division gives 2 for 6 to 8 gems and 3 for 9. Five or fewer leave the
    // multiplier alone. Gems already taken by composing or blasts are not in the list. If both
    // lists are long enough, the automatic one decides.
    if (plan.lists[REMOVE_NORMAL_USER].size() > 5) {
        plan.multiplier = static_cast<int>(plan.lists[REMOVE_NORMAL_USER].size() / 3);
    }
    if (plan.lists[REMOVE_NORMAL_AUTO].size() > 5) {
        plan.multiplier = static_cast<int>(plan.lists[REMOVE_NORMAL_AUTO].size() / 3);
    }
    // The report names one kind only: the most powerful one that removed something.
    for (int key : {3, 2, 1, 7, 6, 5, 0, 4}) {
        if (!plan.lists[key].empty()) {
            plan.reportKey = key;
            break;
        }
    }
    return plan;
}

// Run this once a pass is finished: a flag left on would shield a special gem from later blasts
// and make planRemoval take it for a new one.
void resetInvincibleStatus(CellGrid& grid) {
    for (GemCellState* cell : grid) {
        if (cell) {
            cell->m_bInvincible = false;
            cell->m_bMarked = false;
            cell->m_bExploded = false;
        }
    }
}

namespace {

// The move search works on two flat arrays: the type of each cell (-1 when empty) and what it offers as a
// partner of a line (-1 when empty or a hypercube). It answers exactly as the neighbour tests on the grid.
struct SearchGrid {
    int type[kCells];    ///< cell type, -1 for an empty slot
    int partner[kCells]; ///< type as a line partner, -1 for an empty slot or a hypercube

    explicit SearchGrid(const CellGrid& grid) {
        for (int i = 0; i < kCells; ++i) {
            const GemCellState* cell = grid[i];
            type[i] = cell ? static_cast<int>(cell->m_eleType) : -1;
            partner[i] = (cell && cell->m_nModifier != MODIFIER_HYPERCUBE) ? type[i] : -1;
        }
    }
    bool canSwap(int a, int b) const {
        return type[a] >= 0 && type[b] >= 0 && type[a] <= ELE_GEM_7 && type[b] <= ELE_GEM_7;
    }
    // Both arrays change together, so a hypercube stays barred as a partner wherever it is moved.
    void swap(int a, int b) {
        std::swap(type[a], type[b]);
        std::swap(partner[a], partner[b]);
    }
    // The neighbour test along (dRow, dColumn) through (row, column), writing the partners it finds.
    bool line(int row, int column, int dRow, int dColumn, HintPair& hint) const {
        const int t = type[index(row, column)];
        if (t < 0 || t > ELE_GEM_7) {
            return false;
        }
        return lineWindow(row, column, dRow, dColumn, hint,
                          [&](int r, int c) { return partner[index(r, c)] == t; });
    }
    bool anyLine(int row, int column, HintPair& hint) const {
        // The column is tried only when the row has no line, so the hint keeps the row's partners
        // if both would do.
        return line(row, column, 0, 1, hint) || line(row, column, 1, 0, hint);
    }
};

} // namespace

// Scans from the bottom row up and left to right, and stops at the first move. The out index is
// the gem to move and the hint holds its two partners in the line. Trial swaps happen in the flat
// copy; the grid itself isn't changed.
bool hasPossibleCombos(CellGrid& grid, int* out, HintPair& hint, bool& hintPair) {
    SearchGrid search(grid);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int here = index(row, column);
            const GemCellState* cell = grid[here];
            if (!cell) {
                continue; // an empty slot blocks: nothing can be swapped into or out of it
            }
            // A hypercube is taken as a move by itself, so there are no partners to show and
            // hintPair is cleared. Nothing here sets it to true, so the caller has to do that
            // beforehand.
            if (cell->m_nModifier == MODIFIER_HYPERCUBE && cell->m_eleType <= ELE_SOIL) {
                if (out) {
                    *out = here;
                }
                hintPair = false;
                return true;
            }
            // Try the right neighbour, then the upper one.
            const int neighbours[2][2] = {{row, column + 1}, {row + 1, column}};
            // Right and up are enough: the pairs to the left and below were tried when the scan
            // stood on those cells.
            for (const auto& n : neighbours) {
                if (!cellInBoard(n[0], n[1])) {
                    continue;
                }
                const int there = index(n[0], n[1]);
                if (!search.canSwap(here, there)) {
                    continue;
                }
                search.swap(here, there);
                // After the trial swap the gem now standing here came from the neighbour, so a
                // line through this slot means the neighbour is the gem to move.
                const bool lineHere = search.anyLine(row, column, hint);
                if (lineHere && out) {
                    *out = there;
                }
                // If this side has a line as well, it replaces both the index and the hint, so the
                // two still describe the same line.
                const bool lineThere = search.anyLine(n[0], n[1], hint);
                if (lineThere && out) {
                    *out = here;
                }
                search.swap(here, there);
                if (lineHere || lineThere) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Looks only left and down, which suffices when a board is filled from the bottom row up and left
// to right. Places off the board read as type 0, so they match no type from 1 up.
bool makesStartLine(const CellGrid& grid, int row, int column, int type) {
    return (cellType(grid, row, column - 1) == type && cellType(grid, row, column - 2) == type) ||
           (cellType(grid, row - 1, column) == type && cellType(grid, row - 2, column) == type);
}

int randomGemType(int gemTypeCount) {
    // Fewer than five types are raised to five: a count of 3 draws from 1 to 5, a count of 7 from
    // 1 to 7.
    const long n = std::max(gemTypeCount, 5);
    return static_cast<int>(engine::sys::lrand48() % n) + 1;
}

int randomMineralType() {
    static const int kTypes[3] = {ELE_SOIL, ELE_SOIL_STONE, ELE_SOIL_GOLD};
    return kTypes[engine::sys::lrand48() % 3];
}

// Empty slots at the top of a column don't count; a cell must stand above a gap.
bool isNeedShuffleDown(const CellGrid& grid) {
    for (int column = 0; column < kColumns; ++column) {
        bool gap = false;
        for (int row = 0; row < kRows; ++row) {
            if (!cellAt(grid, row, column)) {
                gap = true;
            } else if (gap) {
                return true;
            }
        }
    }
    return false;
}

bool isNeedFillBoard(const CellGrid& grid) {
    return std::any_of(grid.begin(), grid.end(), [](const GemCellState* cell) { return cell == nullptr; });
}

// Working upwards, each cell drops by the number of gaps counted below it. With rows 1 and 4
// empty, the cells at 2, 3 and 5 land on 1, 2 and 3. The gaps gather at the top for the refill.
// Only cells that moved are returned, so an empty result means nothing fell.
std::vector<GemCellState*> shuffleDownGrid(CellGrid& grid) {
    std::vector<GemCellState*> moved;
    for (int column = 0; column < kColumns; ++column) {
        int empty = 0;
        for (int row = 0; row < kRows; ++row) {
            GemCellState* cell = grid[index(row, column)];
            if (!cell) {
                ++empty;
            } else if (empty > 0) {
                grid[index(row, column)] = nullptr;
                placeCell(grid, row - empty, column, cell);
                moved.push_back(cell);
            }
        }
    }
    return moved;
}

} // namespace board
