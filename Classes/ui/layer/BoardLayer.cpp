// BoardLayer: the grid of gem cells, the turn cycle driven by action chains, the blast pictures, the hint
// markers and the mineral rise. Which cells match, fire, compose or break is decided by BoardRules.
#include "ui/layer/BoardLayer.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteFrameCache.h"
#include "ui/sprite/FrameNames.h"

using engine::Vec2;

namespace {

// Runs the board as a loop of timed actions around the grid m_cells. A press or drag reaches
// startSwap(), the swap leads to removeAll(), and a marked pass goes through blast pictures,
// removal, fall and refill until cbMarkComboAction() calls removeAll() again; the loop ends when
// nothing is marked. The rules work on a copy of the grid that holds the same cell pointers, so
// marks reach the cells directly, while changed slots need fromGrid(). m_bRemovingGem and
// m_bMineralRising keep input out meanwhile, and update() drives the timers.
constexpr float kSwapSeconds = 0.2f;        // a swap that makes a line
constexpr float kBounceMoveSeconds = 0.25f; // each way of a swap that makes none
constexpr float kBounceWaitSeconds = 0.05f; // pause between the two ways
constexpr float kBlastSeconds = 0.9f;       // blast pictures before the gems leave
constexpr float kRemoveSeconds = 0.25f;     // a removed gem shrinks
constexpr float kFallSeconds = 0.3f;        // fall and refill moves
constexpr float kBoardFallSeconds = 0.5f;   // a fresh board or a mineral rise
// A pass with blast pictures takes 0.9 + 0.27 + 0.1 + 0.32 = 1.59 seconds until the next search
// for lines. That is below this limit, so a chain of passes keeps its count.
constexpr float kComboResetSeconds = 2.0f;  // passes further apart than this start a new combo count
constexpr float kIdleSeconds = 7.0f;        // idle time before the hint prop is advertised
constexpr float kRiseLockSeconds = 19.5f;   // input lock before a mineral rise
constexpr float kRiseSeconds = 20.0f;       // time between mineral rises
constexpr float kBeamFrameSeconds = 0.09f;  // beam and fire frames
constexpr int kBeamFrames = 9;              // frames of a beam

// The sprite of a frame; without the frame an empty sprite stands in, so that the timing and the input lock
// that hang on the picture work the same without the art.
engine::Sprite* effectSprite(const std::string& frame) {
    if (engine::SpriteFrameCache::getInstance().hasSpriteFrame(frame)) {
        if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame)) {
            return sprite;
        }
    }
    return engine::Sprite::create();
}

// An image-file picture, or an empty sprite in its place.
engine::Sprite* imageSprite(const char* file) {
    if (engine::Sprite* sprite = engine::Sprite::create(file)) {
        return sprite;
    }
    return engine::Sprite::create();
}

// The frames of the names that are loaded, played once at a delay per frame.
engine::Animate* frameAnimation(const std::vector<std::string>& names, float delay) {
    engine::Animation* animation = engine::Animation::create();
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const std::string& name : names) {
        // A missing frame is skipped, which makes the animation one delay shorter.
        if (cache.hasSpriteFrame(name)) {
            animation->addSpriteFrame(cache.getSpriteFrameByName(name));
        }
    }
    animation->setDelayPerUnit(delay);
    return engine::Animate::create(animation);
}

// A frame animation that lasts its full length even when some of its frames are missing.
engine::FiniteTimeAction* fullLength(engine::Animate* animate, float seconds) {
    // A spawn ends with its longest member, so the delay sets the length when the animation is
    // shorter.
    return engine::Spawn::create(animate, engine::DelayTime::create(seconds));
}

Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}

GemCellEx* asCell(board::GemCellState* state) {
    // The cast is unchecked. It holds because the grids given to the rules are filled by toGrid()
    // from m_cells, whose entries are GemCellEx objects or null.
    return static_cast<GemCellEx*>(state);
}

// The cells standing in the grid, in index order.
std::vector<GemCellEx*> occupiedCells(const std::vector<GemCellEx*>& grid) {
    std::vector<GemCellEx*> cells;
    for (GemCellEx* cell : grid) {
        if (cell != nullptr) {
            cells.push_back(cell);
        }
    }
    return cells;
}

// The sprites that show the broken minerals: the stone cover alone where only the cover broke, else the
// block.
void appendShownMinerals(const std::vector<board::MineralPiece>& pieces, std::vector<GemCellEx*>& out) {
    for (const board::MineralPiece& piece : pieces) {
        GemCellEx* block = asCell(piece.block);
        // A broken cover that has no picture child gives null here and is left out of the list.
        GemCellEx* shown =
            piece.coverOnly ? dynamic_cast<GemCellEx*>(block->getChildByTag(BoardLayer::kTagStone)) : block;
        if (shown != nullptr) {
            out.push_back(shown);
        }
    }
}

} // namespace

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
        // The children are walked instead of m_cells, because a cell in its leaving animation can
        // be out of the grid and still be a child.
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
    m_pBackground = engine::Sprite::createWithSpriteFrameName("jmboard.png");
    // Without the background frame the board works the same, only without its picture.
    if (m_pBackground != nullptr) {
        m_pBackground->setAnchorPoint(Vec2(0, 0));
        m_pBackground->setPosition(-4, -4);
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

// ---- Grid access ----

board::CellGrid BoardLayer::toGrid() const {
    // Copies pointers, not cells: a mark set through this grid is set on the real cell, while a
    // slot changed in it stays local until fromGrid() takes it back.
    board::CellGrid grid;
    for (int i = 0; i < board::kCells; ++i) {
        grid[i] = m_cells[i];
    }
    return grid;
}

void BoardLayer::fromGrid(const board::CellGrid& grid) {
    for (int i = 0; i < board::kCells; ++i) {
        m_cells[i] = asCell(grid[i]);
    }
}

GemCellEx* BoardLayer::safeGetCell(int row, int column) const {
    return cellInBoard(row, column) ? m_cells[index(row, column)] : nullptr;
}

GemCellEx* BoardLayer::safeGetCell(unsigned index) const {
    // The unsigned index makes one comparison enough: a negative int converted to it becomes a
    // huge number and gives null.
    return index < static_cast<unsigned>(board::kCells) ? m_cells[index] : nullptr;
}

int BoardLayer::safeGetCellType(int row, int column) const {
    const GemCellEx* cell = safeGetCell(row, column);
    return cell ? cell->m_eleType : 0;
}

Vec2 BoardLayer::getGemPosition(int row, int column) const {
    // Row 0 is the bottom row. For row 2, column 3 the centre lies three and a half cells to the
    // right and two and a half cells up.
    return Vec2(board::kCellSize * column + board::kCellSize / 2,
                board::kCellSize * row + board::kCellSize / 2);
}

// Puts a cell in a slot and tells it its row and column; its picture is not moved. Without push
// the former occupant is simply overwritten, so the caller must have removed it or place it
// elsewhere. With push the column is raised by one row and the cell enters at row 0.
void BoardLayer::setCell(int row, int column, GemCellEx* cell, bool push) {
    if (!cellInBoard(row, column)) {
        return;
    }
    if (!push) {
        m_cells[index(row, column)] = cell;
        if (cell != nullptr) {
            cell->m_nRow = row;
            cell->m_nColumn = column;
        }
        return;
    }
    // Push a block in from below: the top cell of the column is lost, the rest move up one row.
    if (GemCellEx* top = m_cells[index(board::kRows - 1, column)]) {
        // The slot is emptied here because removeCell() does not touch m_cells.
        m_cells[index(board::kRows - 1, column)] = nullptr;
        removeCell(top);
    }
    // Goes from the top down, so each cell moves into a slot already vacated. From the bottom up,
    // the first move would overwrite the next cell.
    for (int r = board::kRows - 2; r >= 0; --r) {
        GemCellEx* moving = m_cells[index(r, column)];
        if (moving == nullptr) {
            engine::log("gem == NULL");
            // A hole gets a new gem before it is moved up, so the push leaves no gap in the
            // column.
            moving = createBlock(r, column, r);
        }
        m_cells[index(r, column)] = nullptr;
        setCell(r + 1, column, moving, false);
    }
    setCell(0, column, cell, false);
}

void BoardLayer::swapGem(GemCellEx* a, GemCellEx* b) {
    if (a == nullptr || b == nullptr || a->m_eleType > ELE_GEM_7 || b->m_eleType > ELE_GEM_7) {
        return;
    }
    exchangeGemCellPos(a, b);
}

void BoardLayer::exchangeGemCellPos(GemCellEx* a, GemCellEx* b) {
    if (a == nullptr || b == nullptr || a == b) {
        return;
    }
    // The slot of a is saved because the first setCell() writes the slot of b into it.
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
    // A larger startRow starts lower: the picture appears 7 - startRow cell sizes above the
    // origin, so -1 gives 8. Only the picture starts there; the slot is taken at once, and a later
    // shuffleDown() moves the picture into it.
    gem->setPosition(board::kCellSize * column + board::kCellSize / 2, board::kCellSize * (7 - startRow));
    setCell(row, column, gem, false);
    return gem;
}

void BoardLayer::removeCell(GemCellEx* cell) {
    if (cell == nullptr) {
        return;
    }
    // The selection is dropped first, so that m_pSelectedGem does not point to a cell that the
    // removal may free.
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
    // A player's swap that uses a hypercube is marked by its own rule in place of the search for
    // lines.
    if (m_bUserSwap && board::hyperCubeUsed(grid, m_nExchangeIndex1, m_nExchangeIndex2)) {
        return board::markHypercubeUse(grid, m_nExchangeIndex1, m_nExchangeIndex2);
    }
    return board::markCombo(grid, m_bUserSwap);
}

bool BoardLayer::hasRowCombo(int row, int column) {
    // The members go in and come back, so a pair found earlier stays when the rule writes none.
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
    // The trial works on this copy, so m_cells keeps its order whatever the rule does to the
    // slots.
    board::CellGrid grid = toGrid();
    return board::findCombosIfSwitchGem(grid, index(a->m_nRow, a->m_nColumn), index(b->m_nRow, b->m_nColumn));
}

// ---- Fresh board ----

void BoardLayer::newGame() {
    resetBoard();
    shuffleAllDown();
}

void BoardLayer::clearBoard() {
    // Deselecting comes first, while the selected gem still exists.
    deselectCurrentGem();
    for (int i = 0; i < board::kCells; ++i) {
        GemCellEx* cell = m_cells[i];
        // In mineral mode the mineral blocks keep their slots, so a refresh renews only the gems
        // around them.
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
            // In mineral mode the flag stays set for the whole of row 0 and falls with the first
            // gem of row 1, so this row of minerals is laid once. The blocks start two cell sizes
            // below the origin and rise into place.
            if (m_bFirstReset && m_bMineralMode && row == 0) {
                createMineralBlock(0, column, -2, false);
                continue;
            }
            // A mineral kept by clearBoard() still holds this slot.
            if (m_bMineralMode && m_cells[index(row, column)] != nullptr) {
                continue;
            }
            m_bFirstReset = false;
            // Row 0 starts 14 cell sizes up and row 5 starts 9 up, as 7 - (5 - 7) = 9.
            // shuffleAllDown() then brings them all to their slots in the same time.
            GemCellEx* gem = createBlock(row, column, row - 7);
            if (gem == nullptr) {
                continue;
            }
            // Draws a new type until the gem completes no line. The loop ends only on a type that
            // fits, so m_nGemTypeCount must leave one for any slot.
            while (board::makesStartLine(toGrid(), row, column, gem->m_eleType)) {
                gem->m_eleType = static_cast<ELE_TYPE>(generateGemCellType());
                gem->setTextureByEleType(gem->m_eleType);
            }
        }
    }
}

// ---- Turn cycle: input ----

void BoardLayer::start() {
    newGame();
    scheduleUpdate();
}

bool BoardLayer::enableExchange() {
    // A running pass locks the board too: a swap started between its blast pictures and its next look for
    // lines would move gems that are about to leave the grid.
    if (m_bRemovingGem || getChildByTag(kTagBeamVertical) != nullptr) {
        return false;
    }
    // Requires a full grid at rest: every slot filled, no action on a cell, no blast picture and
    // each cell on its centre. The exact comparison works because moves end on a value from the
    // same getGemPosition(). The selection marker pulses as a child with its own actions, so a
    // selected gem does not lock the board.
    for (int i = 0; i < board::kCells; ++i) {
        const GemCellEx* cell = m_cells[i];
        if (cell == nullptr || cell->getNumberOfRunningActions() > 0 ||
            cell->getChildByTag(kTagBlast) != nullptr) {
            return false;
        }
        const Vec2 centre = getGemPosition(cell->m_nRow, cell->m_nColumn);
        if (cell->getPositionX() != centre.x || cell->getPositionY() != centre.y) {
            return false;
        }
    }
    return true;
}

void BoardLayer::onTouchDown(Button* button) {
    if (m_bMineralRising) {
        return;
    }
    // Runs before the lock check, so a press on a board locked by a pass also takes the hint away.
    hideHint();
    GemCellEx* gem = dynamic_cast<GemCellEx*>(button);
    if (!enableExchange() || gem == nullptr || gem->getNumberOfRunningActions() > 0) {
        return;
    }
    if (safeGetCell(gem->m_nRow, gem->m_nColumn) != gem) {
        return; // a cell that already left the grid
    }
    if (m_pSelectedGem == nullptr) {
        selectedGem(gem);
        return;
    }
    if (gem == m_pSelectedGem) {
        deselectCurrentGem();
        return;
    }
    if (board::areNeighbours(gem->m_nRow, gem->m_nColumn, m_pSelectedGem->m_nRow,
                             m_pSelectedGem->m_nColumn)) {
        // An invincible gem on either side refuses the swap, and the old selection stays.
        if (gem->m_bInvincible || m_pSelectedGem->m_bInvincible) {
            return;
        }
        // The swap starts before the selection is dropped; the other way round its first argument
        // would be null.
        startSwap(m_pSelectedGem, gem);
        deselectCurrentGem();
        return;
    }
    deselectCurrentGem();
    selectedGem(gem);
}

// Moves the selected gem, not the one in the parameter, in the direction of the drag. It therefore
// needs the press that selected a gem. Once a swap has started the selection is empty, so further
// drag calls of the same touch do nothing.
void BoardLayer::onTouchDrag(GemCellEx* gem, DragDirection direction) {
    if (m_bMineralRising || !enableExchange() || m_pSelectedGem == nullptr || m_pSelectedGem->m_bInvincible) {
        return;
    }
    GemCellEx* target = getSideGemCell(direction);
    if (target != nullptr && !target->m_bInvincible && target->m_eleType <= ELE_GEM_7) {
        startSwap(m_pSelectedGem, target);
        deselectCurrentGem();
    }
}

GemCellEx* BoardLayer::getSideGemCell(DragDirection direction) {
    if (m_pSelectedGem == nullptr) {
        return nullptr;
    }
    // Beyond the edge safeGetCell() gives null, so a drag off the board has no target.
    const int row = m_pSelectedGem->m_nRow, column = m_pSelectedGem->m_nColumn;
    switch (direction) {
    case DRAG_LEFT:
        return safeGetCell(row, column - 1);
    case DRAG_RIGHT:
        return safeGetCell(row, column + 1);
    case DRAG_UP:
        return safeGetCell(row + 1, column);
    case DRAG_DOWN:
        return safeGetCell(row - 1, column);
    default:
        return nullptr;
    }
}

void BoardLayer::selectedGem(GemCellEx* gem) {
    if (gem == m_pSelectedGem) {
        return;
    }
    if (m_pSelectedGem != nullptr) {
        m_pSelectedGem->cancelSelected();
    }
    m_pSelectedGem = gem;
    if (gem != nullptr) {
        gem->setSelected();
    }
}

void BoardLayer::deselectCurrentGem() {
    if (m_pSelectedGem != nullptr) {
        m_pSelectedGem->cancelSelected();
    }
    m_pSelectedGem = nullptr;
}

void BoardLayer::onGemSelected(GemCellEx* gem) {
    engine::Node* marker = gem->getChildByTag(kTagSelection);
    // A marker from an earlier selection was only hidden and is shown again.
    if (marker != nullptr) {
        marker->setVisible(true);
    } else {
        marker = effectSprite("fwseledbg.png");
        marker->setPosition(centreOf(gem));
        gem->addChild(marker, 0, kTagSelection);
    }
    // Here the constant tags an action on the marker, not a child of the gem. It lets the new
    // pulse replace the old one, so that two do not run together.
    marker->stopActionByTag(kTagBlast);
    engine::Action* pulse = engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 0.9090909f)));
    pulse->setTag(kTagBlast);
    marker->runAction(pulse);
}

void BoardLayer::onGemUnselected(GemCellEx* gem) {
    if (engine::Node* marker = gem->getChildByTag(kTagSelection)) {
        marker->stopAllActions();
        marker->setVisible(false);
    }
}

// ---- Turn cycle: swap ----

void BoardLayer::startSwap(GemCellEx* a, GemCellEx* b) {
    if (a == nullptr || b == nullptr || a == b || !cellInBoard(a->m_nRow, a->m_nColumn) ||
        !cellInBoard(b->m_nRow, b->m_nColumn)) {
        return;
    }
    // The slots are recorded before anything moves, since the rules identify the swapped pair by
    // these indexes.
    m_nExchangeIndex1 = index(a->m_nRow, a->m_nColumn);
    m_nExchangeIndex2 = index(b->m_nRow, b->m_nColumn);
    m_bUserSwapCombo = true;
    m_bUserSwap = true;
    const bool cubeA = a->m_nModifier == MODIFIER_HYPERCUBE;
    const bool cubeB = b->m_nModifier == MODIFIER_HYPERCUBE;
    // A hypercube is used on the spot: neither gem moves, and removeAll() marks the pass from the
    // two recorded slots. Two hypercubes together start no pass.
    if (cubeA || cubeB) {
        if (!(cubeA && cubeB)) {
            removeAll();
        }
        return;
    }
    exchangeAction(a, b);
}

void BoardLayer::exchangeAction(GemCellEx* a, GemCellEx* b) {
    if (findCombosIfSwitchGem(a, b)) {
        exchangeGemAction(a, b);
    } else {
        exchangeGemAndReverseAction(a, b);
    }
}

void BoardLayer::exchangeGemAction(GemCellEx* a, GemCellEx* b) {
    if (a == nullptr || b == nullptr || a == b || !cellInBoard(a->m_nRow, a->m_nColumn) ||
        !cellInBoard(b->m_nRow, b->m_nColumn)) {
        return;
    }
    engine::RefPtr<BoardLayer> self(this);
    // The callback holds the board and both gems, so they outlive the move even when they are
    // taken off their parents meanwhile.
    engine::RefPtr<GemCellEx> keepA(a), keepB(b);
    // Only the second move carries the callback: both take the same time and the slots must be
    // traded once.
    gemMoveAction(a, getGemPosition(b->m_nRow, b->m_nColumn), kSwapSeconds, nullptr);
    gemMoveAction(b, getGemPosition(a->m_nRow, a->m_nColumn), kSwapSeconds,
                  engine::CallFunc::create(
                      [self, keepA, keepB]() { self->cbGemMoveAction(keepA.get(), keepB.get()); }));
}

void BoardLayer::cbGemMoveAction(GemCellEx* a, GemCellEx* b) {
    // Only gems still standing in their slots trade them (the board may have been rebuilt meanwhile).
    if (safeGetCell(a->m_nRow, a->m_nColumn) != a || safeGetCell(b->m_nRow, b->m_nColumn) != b) {
        return;
    }
    // The trade in the grid comes first, because removeAll() looks for lines in the new order.
    exchangeGemCellPos(a, b);
    removeAll();
}

void BoardLayer::exchangeGemAndReverseAction(GemCellEx* a, GemCellEx* b) {
    m_bUserSwapCombo = false;
    // The grid is left alone. Each picture goes to the other's centre and back in 0.25 + 0.05 +
    // 0.25 = 0.55 seconds, and the running actions make enableExchange() refuse input for that
    // time.
    const Vec2 posA = getGemPosition(a->m_nRow, a->m_nColumn);
    const Vec2 posB = getGemPosition(b->m_nRow, b->m_nColumn);
    gemMoveAndReverseAction(a, posB);
    gemMoveAndReverseAction(b, posA);
}

// Moves the picture to a point and then runs the callback, if there is one. All moves share one
// action tag, so a new move replaces the one still running; the callback of the replaced move is
// part of its sequence and is then not called.
void BoardLayer::gemMoveAction(GemCellEx* gem, const Vec2& point, float seconds,
                               engine::FiniteTimeAction* callback) {
    gem->stopActionByTag(kTagSelection);
    engine::FiniteTimeAction* move = engine::EaseSineOut::create(engine::MoveTo::create(seconds, point));
    engine::Action* action = callback != nullptr ? engine::Sequence::create(move, callback) : move;
    action->setTag(kTagSelection);
    gem->runAction(action);
}

void BoardLayer::gemMoveAndReverseAction(GemCellEx* gem, const Vec2& point) {
    // Home is taken from the slot, not from the present position, so a gem caught in mid-move
    // still ends on its centre.
    const Vec2 home = getGemPosition(gem->m_nRow, gem->m_nColumn);
    gem->stopActionByTag(kTagSelection);
    engine::Action* action = engine::Sequence::create(
        engine::EaseSineOut::create(engine::MoveTo::create(kBounceMoveSeconds, point)),
        engine::DelayTime::create(kBounceWaitSeconds),
        engine::EaseSineOut::create(engine::MoveTo::create(kBounceMoveSeconds, home)));
    action->setTag(kTagSelection);
    gem->runAction(action);
}

// ---- Turn cycle: removal pass ----

void BoardLayer::removeAll() {
    board::CellGrid grid = toGrid();
    // The marks stay on the cells after this copy is gone, and the later steps find them there
    // through toGrid(). When nothing is marked, the chain of passes ends here.
    if (!board::markPass(grid, m_bUserSwap, m_nExchangeIndex1, m_nExchangeIndex2)) {
        return;
    }
    addCombo();
    removeCombo();
    resetComboDeltaTime();
    // Cleared once the player's pass is under way, so the passes that follow from falling gems are
    // not treated as a swap.
    m_bUserSwap = false;
}

void BoardLayer::addCombo() {
    ++m_nCombo;
    if (m_pDelegate != nullptr) {
        m_pDelegate->onCombo(m_nCombo);
    }
}

void BoardLayer::removeCombo() {
    // Set before the pictures start and cleared in cbMarkComboAction(). It covers the whole pass,
    // including moments when no cell has a running action.
    m_bRemovingGem = true;
    const float delay = beforeExplosiveAction();
    engine::RefPtr<BoardLayer> self(this);
    // Without pictures the delay is 0, but the removal still goes through the action and not
    // through a direct call.
    runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([self]() {
                                           self->cbBeginExplosiveAction();
                                       })));
}

void BoardLayer::cbBeginExplosiveAction() {
    board::CellGrid grid = toGrid();
    board::RemovalPlan plan = board::planRemoval(grid);
    // Takes over the slots as the plan has left them. The sprites of removed cells are still
    // children and leave when their animations end.
    fromGrid(grid);
    engine::RefPtr<BoardLayer> self(this);
    auto removeAfter = [self](engine::FiniteTimeAction* animation) {
        return engine::Sequence::create(
            animation, engine::CallFuncN::create([self](engine::Node* n) { self->cbRemoveGemAction(n); }));
    };

    // Phase 1: the gems of a long or crossing line slide into their new special gem.
    for (const board::ComposeGroup& group : plan.composes) {
        GemCellEx* special = asCell(group.special);
        for (board::GemCellState* state : group.parts) {
            GemCellEx* part = asCell(state);
            // A leaving gem must not react to presses any more.
            part->unregisterControlEvent();
            // Earlier actions end here, so that nothing else sets the position while the part
            // slides.
            part->stopAllActions();
            part->runAction(removeAfter(
                engine::EaseSineOut::create(engine::MoveTo::create(kRemoveSeconds, special->getPosition()))));
        }
        // The new look appears after 0.2 seconds, shortly before the parts arrive at 0.25.
        special->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.2f),
            engine::CallFuncN::create([self](engine::Node* n) { self->cbChangeGemModifierAction(n); })));
    }
    // Phases 2-5: every other removed gem shrinks and leaves.
    for (board::GemCellState* state : plan.takenOff) {
        GemCellEx* cell = asCell(state);
        cell->unregisterControlEvent();
        cell->runAction(removeAfter(engine::ScaleTo::create(kRemoveSeconds, 0.2f)));
    }
    // Phase 6: the broken minerals.
    std::vector<GemCellEx*> minerals;
    appendShownMinerals(plan.minerals, minerals);
    destroyMinerals(minerals);

    // The report: one entry, the strongest kind of the pass.
    std::map<GemCellRemoveType, std::vector<GemCellEx*>> removed;
    // A negative key leaves the map empty; the delegate is still called with the multiplier.
    if (plan.reportKey >= 0) {
        std::vector<GemCellEx*>& list = removed[static_cast<GemCellRemoveType>(plan.reportKey)];
        for (board::GemCellState* state : plan.lists[plan.reportKey]) {
            list.push_back(asCell(state));
        }
    }
    if (m_pDelegate != nullptr) {
        m_pDelegate->onGemExplode(removed, plan.multiplier);
    }
    engine::log("remove combo");

    // These delays depend on the move times. Removals end at 0.25 and the fall starts at 0.27; the
    // refill starts at 0.37, takes 0.3 and lands at 0.67; the next search comes at 0.69. A longer
    // kRemoveSeconds or kFallSeconds needs longer delays here, or cells would be searched while
    // they still move.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.27f), engine::CallFunc::create([self]() { self->cbShuffleDownAction(); }),
        engine::DelayTime::create(0.1f), engine::CallFunc::create([self]() { self->cbFillBoardAction(); }),
        engine::DelayTime::create(0.32f), engine::CallFunc::create([self]() { self->cbMarkComboAction(); })));
    resetInvincibleStatus();
}

void BoardLayer::resetInvincibleStatus() {
    board::CellGrid grid = toGrid();
    board::resetInvincibleStatus(grid);
}

void BoardLayer::cbRemoveGemAction(engine::Node* node) {
    // A cell goes through removeCell(), which also drops its selection and its control event; any
    // other node is only taken off.
    if (GemCellEx* cell = dynamic_cast<GemCellEx*>(node)) {
        removeCell(cell);
    } else {
        node->removeFromParent();
    }
}

// ---- Turn cycle: fall and refill ----

bool BoardLayer::isNeedShuffleDown() {
    return board::isNeedShuffleDown(toGrid());
}

bool BoardLayer::isNeedFillBoard() {
    return board::isNeedFillBoard(toGrid());
}

void BoardLayer::shuffleDown() {
    board::CellGrid grid = toGrid();
    std::vector<board::GemCellState*> moved = board::shuffleDownGrid(grid);
    // The slots change at once; the overload below only moves the pictures to the rows and columns
    // that the cells now carry.
    fromGrid(grid);
    std::vector<GemCellEx*> cells;
    for (board::GemCellState* state : moved) {
        cells.push_back(asCell(state));
    }
    shuffleDown(cells, kFallSeconds);
}

// Sends each cell that is off its centre there, and returns whether the callback that unlocks a
// mineral rise was attached. The callback goes to the last cell of the list only. When that cell
// is already in place, none is attached and the result is false, even if others move. An empty
// list gives false too.
bool BoardLayer::shuffleDown(const std::vector<GemCellEx*>& cells, float seconds) {
    bool attached = false;
    engine::RefPtr<BoardLayer> self(this);
    for (size_t i = 0; i < cells.size(); ++i) {
        GemCellEx* cell = cells[i];
        const Vec2 centre = getGemPosition(cell->m_nRow, cell->m_nColumn);
        if (cell->getPosition() == centre) {
            continue;
        }
        engine::FiniteTimeAction* callback = nullptr;
        if (i + 1 == cells.size()) {
            callback =
                engine::CallFuncN::create([self](engine::Node* n) { self->cbGemMoveActionCallback(n); });
            attached = true;
        }
        gemMoveAction(cell, centre, seconds, callback);
    }
    return attached;
}

void BoardLayer::shuffleAllDown() {
    shuffleDown(occupiedCells(m_cells), kBoardFallSeconds);
}

void BoardLayer::fillBoard() {
    std::vector<GemCellEx*> added;
    for (int column = 0; column < board::kColumns; ++column) {
        int k = 0;
        for (int row = board::kRows - 1; row >= 0; --row) {
            if (m_cells[index(row, column)] == nullptr) {
                // Holes are counted from the top: the highest one gets startRow -1 and its gem
                // starts 8 cell sizes up, the next one below gets -2 and starts 9 up.
                if (GemCellEx* gem = createBlock(row, column, -(++k))) {
                    added.push_back(gem);
                }
            }
        }
    }
    shuffleDown(added, kFallSeconds);
}

void BoardLayer::cbShuffleDownAction() {
    if (isNeedShuffleDown()) {
        shuffleDown();
    }
}

void BoardLayer::cbFillBoardAction() {
    if (isNeedFillBoard()) {
        fillBoard();
    }
}

void BoardLayer::cbMarkComboAction() {
    // Cleared before the search and set again by removeCombo() within the same call when new lines
    // are marked, so update() sees no gap between the passes of a chain.
    m_bRemovingGem = false;
    removeAll();
}

void BoardLayer::cbGemMoveActionCallback(engine::Node* node) {
    // Ends the input lock of a mineral rise once the last moved cell has arrived.
    m_bMineralRising = false;
}

// ---- Per-frame timers ----

void BoardLayer::updateCombo(float dt) {
    // removeAll() restarts this time with each pass. Once it exceeds 2 seconds the count is held
    // at 0, so the next pass reports combo 1.
    if (m_fComboDeltaTime > kComboResetSeconds) {
        m_nCombo = 0;
    } else {
        m_fComboDeltaTime += dt;
    }
}

void BoardLayer::updateImmobile(float dt) {
    // Only a settled board is searched: the pass that runs may still change it.
    if (m_pDelegate == nullptr || m_bImmobile || m_bRemovingGem) {
        return;
    }
    // A hole or a moving cell puts the search off to a later frame.
    for (const GemCellEx* cell : m_cells) {
        if (cell == nullptr || cell->getNumberOfRunningActions() > 0) {
            return;
        }
    }
    if (!hasPossibleCombos(nullptr)) {
        // Set before the call, so a delegate that answers with refresh() at once leaves the flag
        // cleared. While it stays set, the delegate is not told again; refresh() and
        // randConvertToMushroom() clear it.
        m_bImmobile = true;
        m_pDelegate->onBoardImmobile();
    }
}

void BoardLayer::updateUserRestTime(float dt) {
    m_fUserRestTime += dt;
    // Without a delegate the time runs on, and the report comes in the first frame that has one.
    if (m_fUserRestTime >= kIdleSeconds && m_pDelegate != nullptr) {
        m_pDelegate->onUserHaveRemoveGemPassTime();
        m_fUserRestTime = 0;
    }
}

void BoardLayer::updateMineral(float dt) {
    if (!m_bMineralMode) {
        return;
    }
    m_fMineralTime += dt;
    // Input is locked half a second ahead of the rise, which lets a swap of 0.2 seconds finish.
    // Both steps wait for a running pass: if a chain lasts from 19.3 to 20.9 seconds, the lock and
    // the rise follow in the first frame after it.
    if (m_fMineralTime >= kRiseLockSeconds && !m_bRemovingGem) {
        m_bMineralRising = true;
    }
    if (m_fMineralTime >= kRiseSeconds && !m_bRemovingGem) {
        boardAddMineral();
        m_fMineralTime = 0;
    }
    for (int column = 0; column < board::kColumns; ++column) {
        const GemCellEx* cell = m_cells[index(board::kRows - 1, column)];
        // Tested every frame, so the delegate is told again for each such column as long as a
        // mineral stands in the top row.
        if (cell != nullptr && board::isMineralType(cell->m_eleType) && m_pDelegate != nullptr) {
            m_pDelegate->onMineralIsTopTheGameLose();
        }
    }
}

// ---- Special gems ----

void BoardLayer::markIntersections() {
    board::CellGrid grid = toGrid();
    board::markIntersections(grid);
}

void BoardLayer::markBonusGems() {
    board::CellGrid grid = toGrid();
    board::markBonusGems(grid, m_bUserSwap, m_nExchangeIndex1, m_nExchangeIndex2);
}

void BoardLayer::markExplosions() {
    board::CellGrid grid = toGrid();
    board::markExplosions(grid);
}

void BoardLayer::explodeGem(int row, int column, GemCellRemoveType kind) {
    board::CellGrid grid = toGrid();
    board::explodeGem(grid, row, column, kind);
}

bool BoardLayer::hyperCubeUsed() {
    // The rule uses both indexes as grid positions, so a swap must have been recorded by
    // startSwap() before this is asked.
    ENGINE_ASSERT_LOG(m_nExchangeIndex1 >= 0 && m_nExchangeIndex1 < board::kCells && m_nExchangeIndex2 >= 0 &&
                          m_nExchangeIndex2 < board::kCells,
                      "exchange index outside the grid");
    return board::hyperCubeUsed(toGrid(), m_nExchangeIndex1, m_nExchangeIndex2);
}

bool BoardLayer::bothHyperCube() {
    ENGINE_ASSERT_LOG(m_nExchangeIndex1 >= 0 && m_nExchangeIndex1 < board::kCells && m_nExchangeIndex2 >= 0 &&
                          m_nExchangeIndex2 < board::kCells,
                      "exchange index outside the grid");
    return board::bothHyperCube(toGrid(), m_nExchangeIndex1, m_nExchangeIndex2);
}

engine::Animate* BoardLayer::createExplosiveAction() {
    // Frames 3 to 13 are 11 frames, which last 0.99 seconds when all are loaded.
    return frameAnimation(numberedFrameNames("fire_%05d.png", 3, 13), kBeamFrameSeconds);
}

engine::Animate* BoardLayer::createRowColumnRemoveAction(LightingType type) {
    return frameAnimation(
        numberedFrameNames(type == LIGHTING_HORIZONTAL ? "effect_light_h%d.png" : "effect_light%d.png", 1,
                           kBeamFrames),
        kBeamFrameSeconds);
}

engine::Animate* BoardLayer::createHypercubeAction() {
    // The 17 frames of 0.053 seconds make 0.901, about the length of kBlastSeconds.
    return frameAnimation(numberedFrameNames("dark_%05d.png", 1, 17), 0.053f);
}

Vec2 BoardLayer::calcLightingSpritePos(GemCellEx* gem, LightingType type) const {
    // A horizontal beam starts at the left edge in the middle of the gem's row, a vertical one at
    // the bottom in the middle of its column. The anchor points set in beforeExplosiveAction() fit
    // these places, so both beams cross at the gem.
    if (type == LIGHTING_HORIZONTAL) {
        return Vec2(0, board::kCellSize * gem->m_nRow + board::kCellSize / 2);
    }
    return Vec2(board::kCellSize * gem->m_nColumn + board::kCellSize / 2, 0);
}

// Starts the pictures of the marked special gems and returns how long the removal must wait for
// them: 0.9 seconds with at least one picture, otherwise 0. The delegate hears of each kind once
// in a pass, but is told to clear the idle time once for each gem.
float BoardLayer::beforeExplosiveAction() {
    const board::BlastPictures pictures = board::collectBlastPictures(toGrid());
    auto clearIdle = [this]() {
        if (m_pDelegate != nullptr) {
            m_pDelegate->onClearUserUserRemoveGemTime();
        }
    };
    for (board::GemCellState* state : pictures.explosive) {
        GemCellEx* gem = asCell(state);
        clearIdle();
        engine::Sprite* fire = effectSprite("fire_00001.png");
        fire->setPosition(centreOf(gem));
        // enableExchange() looks for this tag, and as a child the fire leaves together with its
        // gem.
        gem->addChild(fire, 5, kTagBlast);
        fire->runAction(createExplosiveAction());
    }
    if (!pictures.explosive.empty() && m_pDelegate != nullptr) {
        m_pDelegate->onExplosiveCombo();
    }
    for (board::GemCellState* state : pictures.rowColumn) {
        GemCellEx* gem = asCell(state);
        clearIdle();
        // Nine frames of 0.09 make 0.81 seconds, so the beams are gone before the gems start to
        // leave at 0.9.
        const float beamSeconds = kBeamFrames * kBeamFrameSeconds;
        engine::Sprite* vertical = effectSprite("effect_light1.png");
        vertical->setAnchorPoint(Vec2(0.5f, 0));
        vertical->setPosition(calcLightingSpritePos(gem, LIGHTING_VERTICAL));
        // Beams belong to the board and not to the gem, so they need RemoveSelf to go away. While
        // one with this tag is left, enableExchange() refuses input; fullLength() keeps that time
        // the same when frames are missing.
        addChild(vertical, 0, kTagBeamVertical);
        vertical->runAction(
            engine::Sequence::create(fullLength(createRowColumnRemoveAction(LIGHTING_VERTICAL), beamSeconds),
                                     engine::RemoveSelf::create()));
        engine::Sprite* horizontal = effectSprite("effect_light1.png");
        horizontal->setScaleX(0.857142866f);
        horizontal->setAnchorPoint(Vec2(0, 0.5f));
        horizontal->setPosition(calcLightingSpritePos(gem, LIGHTING_HORIZONTAL));
        addChild(horizontal, 0, kTagBeamHorizontal);
        horizontal->runAction(engine::Sequence::create(
            fullLength(createRowColumnRemoveAction(LIGHTING_HORIZONTAL), beamSeconds),
            engine::RemoveSelf::create()));
    }
    if (!pictures.rowColumn.empty() && m_pDelegate != nullptr) {
        m_pDelegate->onRowColumnRemoveCombo();
    }
    for (board::GemCellState* state : pictures.hypercube) {
        GemCellEx* gem = asCell(state);
        clearIdle();
        engine::Sprite* dark = effectSprite("wood_00001.png");
        dark->setPosition(centreOf(gem));
        gem->addChild(dark, 0, kTagBlast);
        dark->runAction(createHypercubeAction());
    }
    if (!pictures.hypercube.empty() && m_pDelegate != nullptr) {
        m_pDelegate->onHypercubeCombo();
    }
    return pictures.any() ? kBlastSeconds : 0.0f;
}

void BoardLayer::onGemExplosiveModifier(GemCellEx* gem) {
    // The first frame stands for the whole set: when it is not loaded there is no glow, but the
    // gem is still raised in the drawing order.
    const std::string first = numberedFrameName(getExplosiveFile(gem->m_eleType), 1);
    if (engine::SpriteFrameCache::getInstance().hasSpriteFrame(first)) {
        engine::Sprite* glow = engine::Sprite::createWithSpriteFrameName(first);
        glow->setPosition(centreOf(gem));
        gem->addChild(glow);
        engine::Animate* loop =
            frameAnimation(numberedFrameNames(getExplosiveFile(gem->m_eleType), 1, 10), 0.1f);
        glow->runAction(engine::RepeatForever::create(loop));
    }
    if (gem->getParent() != nullptr) {
        // One step up, so that the glow is drawn over neighbours that share the former order.
        gem->setZOrder(gem->getZOrder() + 1);
    }
}

void BoardLayer::onGemRowColumnRemoveModifier(GemCellEx* gem) {
    onGemExplosiveModifier(gem);
}

void BoardLayer::onGemHypercubeModifier(GemCellEx* gem) {
    // The gem's own picture becomes transparent and the particles show in its place.
    gem->setOpacity(0);
    if (engine::ParticleSystem* sparkle = engine::ParticleSystem::create("sheng.plist")) {
        sparkle->setPosition(centreOf(gem));
        gem->addChild(sparkle, 10);
    }
    // With the type cleared, the gem no longer counts as one of its former type.
    gem->m_eleType = ELE_NONE;
}

void BoardLayer::cbChangeGemModifierAction(engine::Node* node) {
    if (GemCellEx* gem = dynamic_cast<GemCellEx*>(node)) {
        gem->updateTex();
    }
}

void BoardLayer::randConvertToMushroom() {
    // Cleared before the early return, so updateImmobile() searches again in either case.
    m_bImmobile = false;
    auto convertible = [](const GemCellEx* cell) {
        return cell != nullptr && cell->m_nModifier == MODIFIER_NONE && cell->m_eleType <= ELE_GEM_7;
    };
    if (std::none_of(m_cells.begin(), m_cells.end(), convertible)) {
        return; // nothing to convert; drawing would never stop
    }
    GemCellEx* cell = nullptr;
    do {
        // Draws again until an ordinary gem turns up; the test above makes sure that there is one.
        cell = m_cells[engine::sys::lrand48() % board::kCells];
    } while (!convertible(cell));
    cell->m_nModifier = MODIFIER_HYPERCUBE;
    cell->m_eleType = ELE_NONE;
    cell->updateTex();
}

// ---- Hints ----

bool BoardLayer::hasPossibleCombos(int* out) {
    board::CellGrid grid = toGrid();
    // The search can also change the hint pair and m_bHintPair, even when updateImmobile() calls
    // it without an out index.
    board::HintPair hint{m_nHintIndex1, m_nHintIndex2};
    const bool found = board::hasPossibleCombos(grid, out, hint, m_bHintPair);
    m_nHintIndex1 = hint.index1;
    m_nHintIndex2 = hint.index2;
    return found;
}

engine::Sprite* BoardLayer::makeHintMarker(int tag, int cellIndex) {
    engine::Sprite* marker = effectSprite("hinit.png");
    // Turns a grid index into row and column: with 8 columns, index 19 would be row 2, column 3.
    marker->setPosition(getGemPosition(cellIndex / board::kColumns, cellIndex % board::kColumns));
    addChild(marker, 5, tag);
    return marker;
}

void BoardLayer::pulseHintMarker(engine::Node* marker) {
    // Replaces an earlier pulse, since showHint() may be called while the markers are already
    // shown.
    marker->stopActionByTag(kTagHint);
    engine::Action* pulse = engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.8f), engine::ScaleTo::create(0.2f, 1.0f)));
    pulse->setTag(kTagHint);
    marker->runAction(pulse);
}

void BoardLayer::showHint() {
    int out = -1;
    // Nothing is shown when no move is left, or when the search leaves the index at -1.
    if (!hasPossibleCombos(&out) || out < 0) {
        return;
    }
    engine::Node* main = getChildByTag(kTagHint);
    if (main == nullptr) {
        main = makeHintMarker(kTagHint, out);
    }
    if (m_bHintPair) {
        const int partners[2][2] = {{kTagHintPartner1, m_nHintIndex1}, {kTagHintPartner2, m_nHintIndex2}};
        for (const auto& partner : partners) {
            engine::Node* marker = getChildByTag(partner[0]);
            // A partner index outside the grid gets no marker.
            if (marker == nullptr && partner[1] >= 0 && partner[1] < board::kCells) {
                marker = makeHintMarker(partner[0], partner[1]);
            }
            if (marker != nullptr) {
                marker->setVisible(true);
                pulseHintMarker(marker);
            }
        }
    }
    main->setVisible(true);
    // A marker kept from an earlier call moves to the present hint.
    main->setPosition(getGemPosition(out / board::kColumns, out % board::kColumns));
    pulseHintMarker(main);
}

void BoardLayer::hideHint() {
    if (engine::Node* main = getChildByTag(kTagHint)) {
        removeChild(main, true);
        m_bHintPair = true;
    }
    for (int tag : {kTagHintPartner1, kTagHintPartner2}) {
        if (engine::Node* marker = getChildByTag(tag)) {
            removeChild(marker, true);
        }
    }
}

void BoardLayer::refresh() {
    // The markers go first, because newGame() replaces the gems they point at.
    hideHint();
    newGame();
    // Lets updateImmobile() judge the new board once its cells have come to rest.
    m_bImmobile = false;
}

// ---- Minerals ----

int BoardLayer::generateGemCellMineralType() {
    return board::randomMineralType();
}

GemCellEx* BoardLayer::makeMineralBlock(ELE_TYPE type) {
    // Unlike makeGem(), this sets no delegate and registers no control event, and it leaves adding
    // the block to the board to createMineralBlock().
    GemCellEx* block = GemCellEx::create(type, board::kCellSize);
    if (block == nullptr) {
        return nullptr;
    }
    const ELE_TYPE pictureType = type == ELE_SOIL_STONE  ? ELE_STONE
                                 : type == ELE_SOIL_GOLD ? ELE_GOLD
                                                         : ELE_NONE;
    // The stone cover or the gold is a child picture with its own tag. appendShownMinerals() finds
    // the cover by its tag and destroyMinerals() tells gold from plain soil the same way, so a
    // block whose gold picture could not be made yields no coin.
    if (pictureType != ELE_NONE) {
        if (GemCellEx* picture = GemCellEx::create(pictureType, board::kCellSize)) {
            picture->setAnchorPoint(Vec2(0.5f, 0.5f));
            picture->setPosition(36, 36);
            block->addChild(picture, 1, pictureType == ELE_STONE ? kTagStone : kTagGold);
        }
    }
    return block;
}

GemCellEx* BoardLayer::createMineralBlock(int row, int column, int startRow, bool push) {
    if (!cellInBoard(row, column)) {
        return nullptr;
    }
    GemCellEx* block = makeMineralBlock(static_cast<ELE_TYPE>(generateGemCellMineralType()));
    if (block == nullptr) {
        return nullptr;
    }
    // Here startRow counts upward from the origin, unlike in createBlock(): -2 lies below the
    // board and 0 at its lower edge.
    block->setPosition(board::kCellSize * column + board::kCellSize / 2, board::kCellSize * startRow);
    addChild(block);
    setCell(row, column, block, push);
    return block;
}

void BoardLayer::boardAddMineral() {
    engine::sys::srand48(static_cast<long>(engine::sys::time()));
    // Every column is pushed before any picture moves, so the whole board then rises in one move
    // of 0.5 seconds.
    for (int column = 0; column < board::kColumns; ++column) {
        createMineralBlock(0, column, 0, true);
    }
    // The lock ends with the move of the last cell; should no such move be made, it must not stay on.
    if (!shuffleDown(occupiedCells(m_cells), kBoardFallSeconds)) {
        m_bMineralRising = false;
    }
}

void BoardLayer::addMinderalGem(int row, int column, std::vector<GemCellEx*>* list, bool weak, bool direct) {
    board::CellGrid grid = toGrid();
    std::vector<board::MineralPiece> pieces;
    board::addMineralDamage(grid, row, column, pieces, weak, direct);
    fromGrid(grid);
    // The list is optional; the damage is done without it too.
    if (list != nullptr) {
        appendShownMinerals(pieces, *list);
    }
}

void BoardLayer::destroyMinerals(const std::vector<GemCellEx*>& minerals) {
    engine::RefPtr<BoardLayer> self(this);
    auto soilDone = [self]() {
        return engine::CallFuncN::create([self](engine::Node* n) { self->soilMineralExplisiveCallback(n); });
    };
    const auto stoneNames = numberedFrameNames("stoneexplosive%d.png", 6, 20);
    const auto soilNames = numberedFrameNames("soilsexplosive%d.png", 6, 20);
    const float crumbleSeconds = 15 * 0.1f;
    for (GemCellEx* piece : minerals) {
        // Read before removeCell(), which may free the piece. The gold picture is looked up early
        // for the same reason.
        const Vec2 at = piece->getPosition();
        engine::FiniteTimeAction* fall = engine::MoveTo::create(1.0f, Vec2(at.x, -100));
        // A stone cover is a child of its block, so it crumbles and falls itself, in the block's
        // coordinates, while the block stays on the board. The other pieces are whole blocks: they
        // are removed at once and new sprites on the board play their end.
        if (piece->getTag() == kTagStone) {
            piece->setScale(1.5f);
            if (engine::Node* block = piece->getParent()) {
                if (block->getParent() != nullptr) {
                    // Raises the block, so that its falling cover is drawn above blocks of a lower
                    // order.
                    block->setZOrder(1);
                }
            }
            piece->runAction(engine::Sequence::create(
                engine::Spawn::create(fullLength(frameAnimation(stoneNames, 0.1f), crumbleSeconds), fall),
                soilDone()));
            continue;
        }
        const bool gold = piece->getChildByTag(kTagGold) != nullptr;
        removeCell(piece);
        // The coin flies for 1.2 seconds on its own, and the delegate is told of the gold only
        // when the flight ends. The soil picture below is made for gold blocks as well.
        if (gold) {
            engine::Sprite* coin = effectSprite("jmgoleforMineral.png");
            coin->setPosition(at);
            coin->setScale(1.5f);
            addChild(coin, 3);
            coin->runAction(engine::Sequence::create(
                engine::Spawn::create(
                    engine::ScaleTo::create(1.2f, 0.7f),
                    engine::EaseSineIn::create(engine::MoveTo::create(1.2f, Vec2(-350, 500)))),
                engine::CallFuncN::create(
                    [self](engine::Node* n) { self->goldMineralExplosiveCallback(n); })));
        }
        engine::Sprite* soil = imageSprite("gem_soil.png");
        soil->setPosition(at);
        if (!gold) {
            soil->setScale(1.5f);
        }
        addChild(soil, 3);
        // The fall takes 1 second and the crumbling 1.5, so the sprite is removed after the longer
        // of the two.
        soil->runAction(engine::Sequence::create(
            engine::Spawn::create(fullLength(frameAnimation(soilNames, 0.1f), crumbleSeconds), fall),
            soilDone()));
    }
}

void BoardLayer::soilMineralExplisiveCallback(engine::Node* node) {
    node->removeFromParent();
}

void BoardLayer::goldMineralExplosiveCallback(engine::Node* node) {
    // Runs once for each coin; without a delegate the coin is only taken off.
    if (m_pDelegate != nullptr) {
        m_pDelegate->onGoldMineralExplosiveForAddGoldNum();
    }
    node->removeFromParent();
}
