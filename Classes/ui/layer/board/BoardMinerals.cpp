// BoardLayer, the minerals: the rising rows of blocks, their stone covers and gold, and the crumbling
// pictures of broken blocks.
#include "ui/layer/BoardLayer.h"

#include "engine/base/Sys.h"
#include "ui/layer/board/BoardLayerParts.h"
#include "ui/sprite/FrameNames.h"

using engine::Vec2;
using namespace board::parts;

// ---- Minerals ----

int BoardLayer::generateGemCellMineralType() {
    return board::randomMineralType();
}

// The stone or gold is a child cell laid on the block and tagged: appendShownMinerals finds a
// cover by its tag, destroyMinerals finds gold the same way. Plain soil gets no child. Null comes
// back only when the block itself can't be created; a failed picture leaves a bare block.
GemCellEx* BoardLayer::makeMineralBlock(ELE_TYPE type) {
    GemCellEx* block = GemCellEx::create(type, board::kCellSize);
    if (block == nullptr) {
        return nullptr;
    }
    const ELE_TYPE pictureType = type == ELE_SOIL_STONE  ? ELE_STONE
                                 : type == ELE_SOIL_GOLD ? ELE_GOLD
                                                         : ELE_NONE;
    if (pictureType != ELE_NONE) {
        if (GemCellEx* picture = GemCellEx::create(pictureType, board::kCellSize)) {
            picture->setAnchorPoint(Vec2(0.5f, 0.5f));
            picture->setPosition(36, 36);
            block->addChild(picture, 1, pictureType == ELE_STONE ? kTagStone : kTagGold);
        }
    }
    return block;
}

// The row names the slot in the grid, while startRow sets only the height at which the picture
// starts. Null means a slot off the board or a failed creation, and then nothing was added.
GemCellEx* BoardLayer::createMineralBlock(int row, int column, int startRow, bool push) {
    if (!cellInBoard(row, column)) {
        return nullptr;
    }
    GemCellEx* block = makeMineralBlock(static_cast<ELE_TYPE>(generateGemCellMineralType()));
    if (block == nullptr) {
        return nullptr;
    }
    block->setPosition(board::kCellSize * column + board::kCellSize / 2, board::kCellSize * startRow);
    addChild(block);
    setCell(row, column, block, push);
    return block;
}

void BoardLayer::boardAddMineral() {
    hideHint(); // every cell moves up a row: a shown move no longer stands where its markers are
    // Restarts the generator that randomMineralType draws from, so the new row follows from the
    // time value.
    engine::sys::srand48(static_cast<long>(engine::sys::time()));
    for (int column = 0; column < board::kColumns; ++column) {
        createMineralBlock(0, column, 0, true);
    }
    // The lock ends with the move of the last cell; should no such move be made, it must not stay on.
    if (!shuffleDown(occupiedCells(m_cells), kBoardFallSeconds)) {
        m_bMineralRising = false;
    }
}

// The damage rule works on a plain grid, so the cells are copied out, changed and handed back.
// With a null list the damage still happens; only the sprites to animate go unreported.
void BoardLayer::addMinderalGem(int row, int column, std::vector<GemCellEx*>* list, bool weak, bool direct) {
    board::CellGrid grid = toGrid();
    std::vector<board::MineralPiece> pieces;
    board::addMineralDamage(grid, row, column, pieces, weak, direct);
    fromGrid(grid);
    if (list != nullptr) {
        appendShownMinerals(pieces, *list);
    }
}

void BoardLayer::destroyMinerals(const std::vector<GemCellEx*>& minerals) {
    // The callbacks capture this reference, which keeps the layer alive for as long as an effect
    // that will call it exists.
    engine::RefPtr<BoardLayer> self(this);
    auto soilDone = [self]() {
        return engine::CallFuncN::create([self](engine::Node* n) { self->soilMineralExplisiveCallback(n); });
    };
    const auto stoneNames = numberedFrameNames("stoneexplosive%d.png", 6, 20);
    const auto soilNames = numberedFrameNames("soilsexplosive%d.png", 6, 20);
    for (GemCellEx* piece : minerals) {
        const Vec2 at = piece->getPosition();
        engine::FiniteTimeAction* fall = engine::MoveTo::create(1.0f, Vec2(at.x, -100));
        // Only the cover broke, so its block stays in the grid: the cover plays its own effect and
        // the loop moves on before removeCell. Its position is relative to the block, and so is
        // the fall to -100.
        if (piece->getTag() == kTagStone) {
            piece->setScale(1.5f);
            if (engine::Node* block = piece->getParent()) {
                if (block->getParent() != nullptr) {
                    block->setZOrder(1);
                }
            }
            piece->runAction(engine::Sequence::create(
                engine::Spawn::create(frameAnimation(stoneNames, 0.1f), fall), soilDone()));
            continue;
        }
        // Gold and position are read before removeCell, as the block may be gone afterwards.
        const bool gold = piece->getChildByTag(kTagGold) != nullptr;
        removeCell(piece);
        if (gold) {
            engine::Sprite* coin = effectSprite("jmgoleforMineral.png");
            coin->setPosition(at);
            coin->setScale(1.5f);
            addChild(coin, 3);
            // The delegate hears of the gold at the end of the 1.2 second flight, not when the
            // block breaks.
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
        soil->runAction(engine::Sequence::create(engine::Spawn::create(frameAnimation(soilNames, 0.1f), fall),
                                                 soilDone()));
    }
}

void BoardLayer::soilMineralExplisiveCallback(engine::Node* node) {
    node->removeFromParent();
}

void BoardLayer::goldMineralExplosiveCallback(engine::Node* node) {
    if (m_pDelegate != nullptr) {
        m_pDelegate->onGoldMineralExplosiveForAddGoldNum();
    }
    node->removeFromParent();
}

// While gems are being removed both steps wait but the time runs on. If a removal lasts from 19 to
// 21 seconds, the next call sets the lock and raises the row together. The time then restarts at
// 0, so the extra second is dropped.
void BoardLayer::updateMineral(float dt) {
    if (!m_bMineralMode) {
        return;
    }
    m_fMineralTime += dt;
    if (m_fMineralTime >= kRiseLockSeconds && !m_bRemovingGem) {
        m_bMineralRising = true;
    }
    if (m_fMineralTime >= kRiseSeconds && !m_bRemovingGem) {
        boardAddMineral();
        m_fMineralTime = 0;
    }
    for (int column = 0; column < board::kColumns; ++column) {
        const GemCellEx* cell = m_cells[index(board::kRows - 1, column)];
        // Reported once per column with a mineral in the top row, and again on each update while
        // it stands there.
        if (cell != nullptr && board::isMineralType(cell->m_eleType) && m_pDelegate != nullptr) {
            m_pDelegate->onMineralIsTopTheGameLose();
        }
    }
}
