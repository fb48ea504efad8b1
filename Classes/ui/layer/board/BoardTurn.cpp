// BoardLayer, the turn cycle: input and selection, the swap, the removal pass, the fall and refill, and
// the per-frame combo and no-move checks.
#include "ui/layer/BoardLayer.h"

#include "engine/audio/SimpleAudio.h"
#include "engine/base/Log.h"
#include "shell/QelUserDefaultManager.h"
#include "ui/layer/board/BoardLayerParts.h"
#include "ui/sprite/FrameNames.h"

using engine::Vec2;
using namespace board::parts;

// ---- Turn cycle: input ----

void BoardLayer::start() {
    // The board is laid out before updates are scheduled, so the per-frame checks start on a
    // filled grid.
    newGame();
    scheduleUpdate();
}

bool BoardLayer::enableExchange() {
    // A running pass locks the board too: a swap started between its blast pictures and its next look for
    // lines would move gems that are about to leave the grid.
    if (m_bRemovingGem || getChildByTag(kTagBeamVertical) != nullptr) {
        return false;
    }
    for (int i = 0; i < board::kCells; ++i) {
        const GemCellEx* cell = m_cells[i];
        // One empty slot, one running action or one blast picture anywhere locks the whole board,
        // not just the cells concerned.
        if (cell == nullptr || cell->getNumberOfRunningActions() > 0 ||
            cell->getChildByTag(kTagBlast) != nullptr) {
            return false;
        }
        const Vec2 centre = getGemPosition(cell->m_nRow, cell->m_nColumn);
        // The comparison is exact, so a cell counts as settled only when it stands on the very
        // point getGemPosition returns for its slot.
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
    // The hint goes on any touch that gets past the rising check, even if the touch is then
    // refused.
    hideHint();
    GemCellEx* gem = dynamic_cast<GemCellEx*>(button);
    if (!enableExchange() || gem == nullptr || gem->getNumberOfRunningActions() > 0) {
        return;
    }
    if (safeGetCell(gem->m_nRow, gem->m_nColumn) != gem) {
        return; // a cell that already left the grid
    }
    // From here a tap has four outcomes: select the first gem, drop the selection on a second tap,
    // swap with a neighbour, or move the selection to a gem further away.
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
        // An invincible gem on either side refuses the swap and leaves the selection as it is.
        if (gem->m_bInvincible || m_pSelectedGem->m_bInvincible) {
            return;
        }
        // The swap comes before the deselect because deselectCurrentGem sets m_pSelectedGem to
        // null, and startSwap returns at once when given null.
        startSwap(m_pSelectedGem, gem);
        deselectCurrentGem();
        return;
    }
    deselectCurrentGem();
    selectedGem(gem);
}

void BoardLayer::onTouchDrag(GemCellEx* /*gem*/, DragDirection direction) {
    if (m_bMineralRising || !enableExchange() || m_pSelectedGem == nullptr || m_pSelectedGem->m_bInvincible) {
        return;
    }
    GemCellEx* target = getSideGemCell(direction);
    // The type limit of 7 keeps minerals from being dragged into a swap, while a hypercube, whose
    // type is ELE_NONE, passes. The null check covers a drag for which getSideGemCell finds no
    // cell.
    if (target != nullptr && !target->m_bInvincible && target->m_eleType <= ELE_GEM_7) {
        startSwap(m_pSelectedGem, target);
        deselectCurrentGem();
    }
}

GemCellEx* BoardLayer::getSideGemCell(DragDirection direction) {
    if (m_pSelectedGem == nullptr) {
        return nullptr;
    }
    const int row = m_pSelectedGem->m_nRow, column = m_pSelectedGem->m_nColumn;
    switch (direction) {
    case DRAG_LEFT:
        return safeGetCell(row, column - 1);
    case DRAG_RIGHT:
        return safeGetCell(row, column + 1);
    case DRAG_UP:
        // Rows count upwards from the bottom, so up is row + 1: from row 2, up leads to row 3 and
        // down to row 1.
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
    // The old gem is told before the pointer changes, so that at most one gem is shown as
    // selected.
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
    // The marker is made once per gem and kept; onGemUnselected only hides it, and the next
    // selection shows it again.
    engine::Node* marker = gem->getChildByTag(kTagSelection);
    if (marker != nullptr) {
        marker->setVisible(true);
    } else {
        marker = effectSprite("fwseledbg.png");
        marker->setPosition(centreOf(gem));
        gem->addChild(marker, 0, kTagSelection);
    }
    // Stops a pulse left from an earlier selection so that two never scale the marker at once.
    // kTagBlast serves here as an action tag on the marker, which the child lookup in
    // enableExchange does not see.
    marker->stopActionByTag(kTagBlast);
    engine::Action* pulse = engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 0.9090909f)));
    pulse->setTag(kTagBlast);
    // The pulse runs on the marker and not on the gem, so the gem's own action count stays
    // unaffected and a selection does not lock the board in enableExchange.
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
    // The indices are linear, row * 6 + column, so row 2, column 3 is stored as 15. They are set
    // before removeAll runs, since markPass reads them.
    m_nExchangeIndex1 = index(a->m_nRow, a->m_nColumn);
    m_nExchangeIndex2 = index(b->m_nRow, b->m_nColumn);
    m_bUserSwapCombo = true;
    m_bUserSwap = true;
    const bool cubeA = a->m_nModifier == MODIFIER_HYPERCUBE;
    const bool cubeB = b->m_nModifier == MODIFIER_HYPERCUBE;
    if (cubeA || cubeB) {
        // With exactly one hypercube the two cells do not trade places: the pass starts at once
        // and markPass finds the hypercube through the stored indices. Two hypercubes start no
        // pass here.
        if (!(cubeA && cubeB)) {
            removeAll();
        }
        return;
    }
    exchangeAction(a, b);
}

void BoardLayer::exchangeAction(GemCellEx* a, GemCellEx* b) {
    // A dry run that leaves the grid unchanged decides between a real swap and a bounce back.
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
    // The references keep the layer and both gems alive until the callback has run, even if the
    // board drops them during the move.
    engine::RefPtr<BoardLayer> self(this);
    engine::RefPtr<GemCellEx> keepA(a), keepB(b);
    gemMoveAction(a, getGemPosition(b->m_nRow, b->m_nColumn), kSwapSeconds, nullptr);
    // Only the second move carries the callback, so the slots are traded once. Until then both
    // gems keep their old row and column, which is why each target can be read from the other gem.
    gemMoveAction(b, getGemPosition(a->m_nRow, a->m_nColumn), kSwapSeconds,
                  engine::CallFunc::create(
                      [self, keepA, keepB]() { self->cbGemMoveAction(keepA.get(), keepB.get()); }));
}

void BoardLayer::cbGemMoveAction(GemCellEx* a, GemCellEx* b) {
    // Only gems still standing in their slots trade them (the board may have been rebuilt meanwhile).
    if (safeGetCell(a->m_nRow, a->m_nColumn) != a || safeGetCell(b->m_nRow, b->m_nColumn) != b) {
        return;
    }
    // The slots must be traded first, because removeAll looks for lines in the grid and not in the
    // sprites' positions.
    exchangeGemCellPos(a, b);
    removeAll();
}

void BoardLayer::exchangeGemAndReverseAction(GemCellEx* a, GemCellEx* b) {
    m_bUserSwapCombo = false;
    // A soft knock tells the player the swap made no line.
    if (QelUserDefaultManager::sharedQelUserDefaultManager()->soundEffectOn) {
        engine::SimpleAudio::getInstance().playEffect(kSwapBackSound);
    }
    // The grid is not touched here: each gem visits the other's place and returns to its own slot.
    // The running actions keep enableExchange false until both are back.
    const Vec2 posA = getGemPosition(a->m_nRow, a->m_nColumn);
    const Vec2 posB = getGemPosition(b->m_nRow, b->m_nColumn);
    gemMoveAndReverseAction(a, posB);
    gemMoveAndReverseAction(b, posA);
}

void BoardLayer::gemMoveAction(GemCellEx* gem, const Vec2& point, float seconds,
                               engine::FiniteTimeAction* callback) {
    // Moves share one action tag, so a new move replaces the one under way instead of pulling the
    // gem to two places. The selection marker uses the same number as a child tag, which is looked
    // up separately.
    gem->stopActionByTag(kTagSelection);
    engine::FiniteTimeAction* move = engine::EaseSineOut::create(engine::MoveTo::create(seconds, point));
    engine::Action* action = callback != nullptr ? engine::Sequence::create(move, callback) : move;
    action->setTag(kTagSelection);
    gem->runAction(action);
}

void BoardLayer::gemMoveAndReverseAction(GemCellEx* gem, const Vec2& point) {
    // Home is computed from the gem's slot, not from where the sprite is now, so a gem caught off
    // its place still ends on its slot's centre.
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
    // One pass of the cycle. When nothing is marked the cascade ends here. Otherwise removeCombo
    // leads through cbBeginExplosiveAction, the fall and the refill to cbMarkComboAction, which
    // calls this again.
    if (!board::markPass(grid, m_bUserSwap, m_nExchangeIndex1, m_nExchangeIndex2)) {
        return;
    }
    addCombo();
    removeCombo();
    resetComboDeltaTime();
    // Passes that follow from falling gems must not count as the player's, so the flag is dropped
    // once this pass is marked.
    m_bUserSwap = false;
}

void BoardLayer::addCombo() {
    // Each pass counts, cascades included: a swap whose refill makes one more line reports 1 and
    // then 2, if the count stood at 0.
    ++m_nCombo;
    if (m_pDelegate != nullptr) {
        m_pDelegate->onCombo(m_nCombo);
    }
}

void BoardLayer::removeCombo() {
    // Gems leave and others fall: the move a shown hint pointed at may be gone, or its gems moved.
    hideHint();
    // Stays set until cbMarkComboAction; meanwhile enableExchange refuses swaps and updateImmobile
    // does not search.
    m_bRemovingGem = true;
    const float delay = beforeExplosiveAction();
    engine::RefPtr<BoardLayer> self(this);
    // Gems stay in the grid during the delay, so the blast pictures play on cells still in place.
    runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([self]() {
                                           self->cbBeginExplosiveAction();
                                       })));
}

void BoardLayer::cbBeginExplosiveAction() {
    board::CellGrid grid = toGrid();
    board::RemovalPlan plan = board::planRemoval(grid);
    // planRemoval empties slots in its own copy of the grid, so the result has to be written back.
    // From here the removed sprites are on the layer but in no slot, and their animations end by
    // removing them.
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
            // A part is already out of the grid, so it stops taking touches, and its old actions
            // are stopped so that they do not work against the slide.
            part->unregisterControlEvent();
            part->stopAllActions();
            part->runAction(removeAfter(
                engine::EaseSineOut::create(engine::MoveTo::create(kRemoveSeconds, special->getPosition()))));
        }
        // The special gem stays in its slot and changes its picture after 0.2 seconds, while the
        // parts are on their way to it.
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
    // A key of -1 leaves the map empty, and the delegate is still called with it.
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

    // The delays add up: gems fall at 0.27 seconds, new ones come at 0.37 and lines are looked for
    // at 0.69. The order matters, as filling before the fall would put new gems into slots that
    // the gems above should drop into.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.27f), engine::CallFunc::create([self]() { self->cbShuffleDownAction(); }),
        engine::DelayTime::create(0.1f), engine::CallFunc::create([self]() { self->cbFillBoardAction(); }),
        engine::DelayTime::create(0.32f), engine::CallFunc::create([self]() { self->cbMarkComboAction(); })));
    // Cleared only now, after the plan has used the marks. The grid holds just the remaining cells
    // at this point, and marks left on them would carry over into the next pass.
    resetInvincibleStatus();
}

void BoardLayer::resetInvincibleStatus() {
    board::CellGrid grid = toGrid();
    board::resetInvincibleStatus(grid);
}

void BoardLayer::cbRemoveGemAction(engine::Node* node) {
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
    // The cells get their new slots at once while their sprites are still at the old height; the
    // animated move below closes that gap.
    fromGrid(grid);
    std::vector<GemCellEx*> cells;
    for (board::GemCellState* state : moved) {
        cells.push_back(asCell(state));
    }
    shuffleDown(cells, kFallSeconds);
}

bool BoardLayer::shuffleDown(const std::vector<GemCellEx*>& cells, float seconds) {
    bool attached = false;
    engine::RefPtr<BoardLayer> self(this);
    for (size_t i = 0; i < cells.size(); ++i) {
        GemCellEx* cell = cells[i];
        const Vec2 centre = getGemPosition(cell->m_nRow, cell->m_nColumn);
        // A cell already at its place gets no move, which lets shuffleAllDown hand over every
        // occupied cell.
        if (cell->getPosition() == centre) {
            continue;
        }
        engine::FiniteTimeAction* callback = nullptr;
        // Only the last entry of the list can carry the callback. Of five cells that is the one at
        // index 4, and if it is already in place no callback is attached and the result is false.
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
                // Empty slots are numbered from the top down within each column: with rows 4 to 6
                // empty, row 6 gets -1, row 5 gets -2 and row 4 gets -3. The count starts afresh
                // for the next column.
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
    // Cleared before removeAll, because a further pass sets the flag again; the other way round
    // the board would be unlocked in the middle of that pass.
    m_bRemovingGem = false;
    removeAll();
}

void BoardLayer::cbGemMoveActionCallback(engine::Node* /*node*/) {
    // Ends the block on taps and drags that onTouchDown and onTouchDrag keep up while minerals
    // rise.
    m_bMineralRising = false;
}

void BoardLayer::updateCombo(float dt) {
    // Past the limit the timer stops growing and the count is held at 0 until the next pass, where
    // removeAll calls resetComboDeltaTime.
    if (m_fComboDeltaTime > kComboResetSeconds) {
        m_nCombo = 0;
    } else {
        m_fComboDeltaTime += dt;
    }
}

void BoardLayer::updateImmobile(float /*dt*/) {
    // Only a settled board is searched: the pass that runs may still change it.
    if (m_pDelegate == nullptr || m_bImmobile || m_bRemovingGem) {
        return;
    }
    for (const GemCellEx* cell : m_cells) {
        // An empty slot or a moving cell puts the search off to a later frame, so a half-filled
        // board is not reported as stuck.
        if (cell == nullptr || cell->getNumberOfRunningActions() > 0) {
            return;
        }
    }
    if (!hasPossibleCombos(nullptr)) {
        // The flag makes the report a single one; without it the delegate would be called on every
        // frame. randConvertToMushroom clears it once it is asked to create a move.
        m_bImmobile = true;
        m_pDelegate->onBoardImmobile();
    }
}
