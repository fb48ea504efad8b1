// BoardLayer: the grid of gem cells, line detection and the fresh board. The turn cycle, the special gems,
// the hints and the minerals are defined in ui/layer/board/Board*.cpp; the rules live in BoardRules.
#include "ui/layer/BoardLayer.h"

#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "ui/layer/board/BoardLayerParts.h"

using engine::Vec2;
using namespace board::parts;

// Keeps the grid as a flat vector of child pointers, in step with the row and column each gem
// stores. Gems made here come from makeGem, are placed by setCell and leave through removeCell.
// The line tests copy the grid into a board::CellGrid and pass it to the rule functions. A new
// game clears the old cells, fills the board, redraws types that makesStartLine rejects and then
// hands over to shuffleAllDown.
BoardLayer* BoardLayer::create(int gemTypeCount, bool mineralMode) {
    BoardLayer* layer = new BoardLayer(gemTypeCount, mineralMode);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

BoardLayer::BoardLayer(int gemTypeCount, bool mineralMode)
    : m_cells(board::kCells, nullptr), m_nGemTypeCount(gemTypeCount), m_bMineralMode(mineralMode) {}

BoardLayer::~BoardLayer() {
    // The cells are released with the children; make sure none of them calls back into a dead board.
    for (engine::Node* child : getChildren()) {
        // Children of other kinds, such as the background sprite, fail the cast and are skipped.
        if (GemCellEx* cell = dynamic_cast<GemCellEx*>(child)) {
            cell->unregisterControlEvent();
            cell->m_pDelegate = nullptr;
            cell->m_pGemDelegate = nullptr;
        }
    }
}

bool BoardLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // A missing picture is no failure: the board then runs without a background. No gem is made
    // here either; the grid stays all null until a reset fills it.
    m_pBackground = engine::Sprite::createWithSpriteFrameName("jmboard.png");
    if (m_pBackground != nullptr) {
        m_pBackground->setAnchorPoint(Vec2(0, 0));
        // With its anchor at the bottom left, the picture starts one margin outside the origin, so
        // the corner of cell (0, 0) stays at the layer's own origin.
        m_pBackground->setPosition(-kFrameMargin, -kFrameMargin);
        addChild(m_pBackground);
    }
    return true;
}

void BoardLayer::update(float dt) {
    updateCombo(dt);
    updateImmobile(dt);
    updateUserRestTime(dt);
    updateMineral(dt);
}

void BoardLayer::visit(engine::DrawList& list, const engine::AffineTransform& parentToWorld) {
    if (!isVisible()) {
        return;
    }
    // The frame around the cells (the background picture's rectangle). Only the gems are clipped: the
    // markers, beams and the gold that flies from a broken block to the gold counter are not.
    const engine::AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    // The clip must be in world coordinates, so the local rectangle goes through the same
    // transform the children get. It spans the cells plus one margin on both sides.
    const engine::Rect frame = nodeToWorld.applyToRect(
        engine::Rect(-kFrameMargin, -kFrameMargin, board::kColumns * board::kCellSize + 2 * kFrameMargin,
                     board::kRows * board::kCellSize + 2 * kFrameMargin));
    const auto visitChild = [&](engine::Node* child) {
        const bool gem = dynamic_cast<GemCellEx*>(child) != nullptr;
        if (gem) {
            // The clip is pushed around each gem rather than around the whole loop, because gems
            // and unclipped children may alternate in the drawing order. Each push needs its pop
            // before the next child.
            list.pushClip(frame);
        }
        child->visit(list, nodeToWorld);
        if (gem) {
            list.popClip();
        }
    };
    const auto& children = getChildren();
    size_t i = 0;
    // Children below zero are drawn before the layer itself, the rest after it. The loop stops at
    // the first child that is not negative, so it depends on the list being sorted by z order.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
        visitChild(children[i]);
    }
    draw(list, nodeToWorld);
    for (; i < children.size(); ++i) {
        visitChild(children[i]);
    }
}

// ---- Grid access ----

board::CellGrid BoardLayer::toGrid() const {
    // The copy holds the same cell pointers. Moving entries in it leaves m_cells alone, but a
    // change made through a pointer reaches the real gem.
    board::CellGrid grid;
    for (int i = 0; i < board::kCells; ++i) {
        grid[i] = m_cells[i];
    }
    return grid;
}

void BoardLayer::fromGrid(const board::CellGrid& grid) {
    for (int i = 0; i < board::kCells; ++i) {
        // Only the vector is written; unlike setCell, this does not update the row and column
        // stored in the gems.
        m_cells[i] = asCell(grid[i]);
    }
}

GemCellEx* BoardLayer::safeGetCell(int row, int column) const {
    return cellInBoard(row, column) ? m_cells[index(row, column)] : nullptr;
}

GemCellEx* BoardLayer::safeGetCell(unsigned index) const {
    // A negative index converted to unsigned becomes huge (-1 turns into 4294967295 with 32 bits),
    // so this one comparison rejects both ends.
    return index < static_cast<unsigned>(board::kCells) ? m_cells[index] : nullptr;
}

int BoardLayer::safeGetCellType(int row, int column) const {
    const GemCellEx* cell = safeGetCell(row, column);
    return cell ? cell->m_eleType : 0;
}

Vec2 BoardLayer::getGemPosition(int row, int column) const {
    return Vec2(board::kCellSize * column + board::kCellSize / 2,
                board::kCellSize * row + board::kCellSize / 2);
}

void BoardLayer::setCell(int row, int column, GemCellEx* cell, bool push) {
    if (!cellInBoard(row, column)) {
        return;
    }
    if (!push) {
        // The previous occupant is overwritten, not removed, so the caller must have moved or
        // removed it already. A null cell simply empties the slot.
        m_cells[index(row, column)] = cell;
        if (cell != nullptr) {
            cell->m_nRow = row;
            cell->m_nColumn = column;
        }
        return;
    }
    // Push a block in from below: the top cell of the column is lost, the rest move up one row.
    if (GemCellEx* top = m_cells[index(board::kRows - 1, column)]) {
        m_cells[index(board::kRows - 1, column)] = nullptr;
        removeCell(top);
    }
    // Runs from the second row from the top downwards, so each target slot has already been
    // vacated: with seven rows, 5 goes to 6, then 4 to 5, down to 0 to 1. The opposite order would
    // overwrite gems before they moved.
    for (int r = board::kRows - 2; r >= 0; --r) {
        GemCellEx* moving = m_cells[index(r, column)];
        if (moving == nullptr) {
            engine::log("gem == NULL");
            // A gap is filled first, so that the column moves up without a hole. createBlock
            // places the new gem in row r, and the lines below move it to r + 1 like the others.
            moving = createBlock(r, column, r);
        }
        m_cells[index(r, column)] = nullptr;
        setCell(r + 1, column, moving, false);
    }
    setCell(0, column, cell, false);
}

void BoardLayer::swapGem(GemCellEx* a, GemCellEx* b) {
    // Only plain gem types may be swapped here; anything above ELE_GEM_7 is refused without a
    // change.
    if (a == nullptr || b == nullptr || a->m_eleType > ELE_GEM_7 || b->m_eleType > ELE_GEM_7) {
        return;
    }
    exchangeGemCellPos(a, b);
}

void BoardLayer::exchangeGemCellPos(GemCellEx* a, GemCellEx* b) {
    if (a == nullptr || b == nullptr || a == b) {
        return;
    }
    // The place of a is saved first, because the first setCell overwrites the row and column
    // stored in a.
    const int ra = a->m_nRow, ca = a->m_nColumn;
    setCell(b->m_nRow, b->m_nColumn, a, false);
    setCell(ra, ca, b, false);
}

int BoardLayer::generateGemCellType() {
    return board::randomGemType(m_nGemTypeCount);
}

GemCellEx* BoardLayer::makeGem(ELE_TYPE type) {
    GemCellEx* gem = GemCellEx::create(type, board::kCellSize);
    if (gem == nullptr) {
        return nullptr;
    }
    // Both delegates are set before the gem is registered and added. The gem has no place in the
    // grid yet; that is the caller's task.
    gem->m_pDelegate = this;
    gem->m_pGemDelegate = this;
    gem->registerControlEvent(0, false);
    addChild(gem);
    return gem;
}

GemCellEx* BoardLayer::createBlock(int row, int column, int startRow) {
    if (!cellInBoard(row, column)) {
        return nullptr;
    }
    GemCellEx* gem = makeGem(static_cast<ELE_TYPE>(generateGemCellType()));
    if (gem == nullptr) {
        return nullptr;
    }
    // Only the picture starts elsewhere; the grid already holds the gem at its final cell. The
    // height counts down from seven cells: resetBoard passes row - 7, so row 0 starts at 14 cells
    // and row 6 at 8, both above the seven-row board.
    gem->setPosition(board::kCellSize * column + board::kCellSize / 2, board::kCellSize * (7 - startRow));
    setCell(row, column, gem, false);
    return gem;
}

// Does not clear the grid slot: setCell and clearBoard set it to null themselves before calling.
// Null is accepted, which clearBoard relies on for empty cells.
void BoardLayer::removeCell(GemCellEx* cell) {
    if (cell == nullptr) {
        return;
    }
    if (cell == m_pSelectedGem) {
        m_pSelectedGem = nullptr;
    }
    cell->unregisterControlEvent();
    cell->removeFromParent();
}

// ---- Line detection ----

bool BoardLayer::findComboInLine(int line, ComboDirection direction) {
    return board::findComboInLine(toGrid(), line, static_cast<board::ComboDirection>(direction));
}

bool BoardLayer::findCombo() {
    return board::findCombo(toGrid());
}

bool BoardLayer::markComboInLine(int line, ComboDirection direction) {
    board::CellGrid grid = toGrid();
    return board::markComboInLine(grid, line, static_cast<board::ComboDirection>(direction), m_bUserSwap);
}

bool BoardLayer::markCombo() {
    board::CellGrid grid = toGrid();
    // A swap that uses a hypercube is handled first and replaces the ordinary line marking for
    // that pass.
    if (m_bUserSwap && board::hyperCubeUsed(grid, m_nExchangeIndex1, m_nExchangeIndex2)) {
        return board::markHypercubeUse(grid, m_nExchangeIndex1, m_nExchangeIndex2);
    }
    return board::markCombo(grid, m_bUserSwap);
}

bool BoardLayer::hasRowCombo(int row, int column) {
    // The stored indices go in and come back out, so a value the rule leaves untouched stays as it
    // was.
    board::HintPair hint{m_nHintIndex1, m_nHintIndex2};
    const bool found = board::hasRowCombo(toGrid(), row, column, hint);
    m_nHintIndex1 = hint.index1;
    m_nHintIndex2 = hint.index2;
    return found;
}

bool BoardLayer::hasColumnCombo(int row, int column) {
    board::HintPair hint{m_nHintIndex1, m_nHintIndex2};
    const bool found = board::hasColumnCombo(toGrid(), row, column, hint);
    m_nHintIndex1 = hint.index1;
    m_nHintIndex2 = hint.index2;
    return found;
}

bool BoardLayer::findCombosIfSwitchGem(GemCellEx* a, GemCellEx* b) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    // The trial runs on a copy, so rearranging its entries does not move gems in m_cells.
    board::CellGrid grid = toGrid();
    return board::findCombosIfSwitchGem(grid, index(a->m_nRow, a->m_nColumn), index(b->m_nRow, b->m_nColumn));
}

// ---- Fresh board ----

void BoardLayer::newGame() {
    hideHint(); // a fresh board: no marker of the old one stays
    resetBoard();
    shuffleAllDown();
}

void BoardLayer::clearBoard() {
    deselectCurrentGem();
    for (int i = 0; i < board::kCells; ++i) {
        GemCellEx* cell = m_cells[i];
        // In mineral mode the minerals survive and keep their slots; everything else goes. Without
        // that mode the whole grid is emptied.
        if (!m_bMineralMode || cell == nullptr || !board::isMineralType(cell->m_eleType)) {
            m_cells[i] = nullptr;
            removeCell(cell);
        }
    }
}

void BoardLayer::resetBoard() {
    clearBoard();
    engine::sys::srand48(static_cast<long>(engine::sys::time()));
    for (int row = 0; row < board::kRows; ++row) {
        for (int column = 0; column < board::kColumns; ++column) {
            // The very first mineral board gets a full bottom row of minerals. The flag is cleared
            // only once an ordinary cell is reached, here row 1, column 0, so all columns of row 0
            // still see it set.
            if (m_bFirstReset && m_bMineralMode && row == 0) {
                createMineralBlock(0, column, -2, false);
                continue;
            }
            // A mineral that clearBoard left standing keeps its cell.
            if (m_bMineralMode && m_cells[index(row, column)] != nullptr) {
                continue;
            }
            m_bFirstReset = false;
            GemCellEx* gem = createBlock(row, column, row - 7);
            if (gem == nullptr) {
                continue;
            }
            // The gem is already in the grid, so its type and picture are changed in place until a
            // drawn type is accepted. Both must change together, or the board would show another
            // colour than it plays.
            while (board::makesStartLine(toGrid(), row, column, gem->m_eleType)) {
                gem->m_eleType = static_cast<ELE_TYPE>(generateGemCellType());
                gem->setTextureByEleType(gem->m_eleType);
            }
        }
    }
}
