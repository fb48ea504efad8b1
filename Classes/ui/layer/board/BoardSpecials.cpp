// BoardLayer, the special gems: marking what a pass makes, the blasts of explosive, row/column and
// hypercube gems with their pictures, and the mushroom conversion.
#include "ui/layer/BoardLayer.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/Sys.h"
#include "engine/render/ParticleSystem.h"
#include "ui/layer/board/BoardLayerParts.h"
#include "ui/sprite/FrameNames.h"

using engine::Vec2;
using namespace board::parts;

// ---- Special gems ----

void BoardLayer::markIntersections() {
    // The grid from toGrid holds pointers to the cell states, so the marks the rules set land on
    // the board's own cells. Nothing is written back here; only steps that empty or refill slots,
    // such as cbBeginExplosiveAction, need fromGrid afterwards.
    board::CellGrid grid = toGrid();
    board::markIntersections(grid);
}

void BoardLayer::markBonusGems() {
    board::CellGrid grid = toGrid();
    // The swap flag and both indices go along because the rules treat a player's pass differently
    // from a cascade. removeAll clears m_bUserSwap after the first pass of a turn, but the indices
    // still name that swap.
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
    // Both indices must name real slots before the rules read them; startSwap sets them. With 7
    // rows of 6 columns the valid range is 0 to 41.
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

engine::ActionInterval* BoardLayer::createExplosiveAction() {
    return frameAnimation(numberedFrameNames("fire_%05d.png", 3, 13), kBeamFrameSeconds);
}

engine::ActionInterval* BoardLayer::createRowColumnRemoveAction(LightingType type) {
    return frameAnimation(
        numberedFrameNames(type == LIGHTING_HORIZONTAL ? "effect_light_h%d.png" : "effect_light%d.png", 1,
                           kBeamFrames),
        kBeamFrameSeconds);
}

engine::ActionInterval* BoardLayer::createHypercubeAction() {
    return frameAnimation(numberedFrameNames("dark_%05d.png", 1, 17), 0.053f);
}

Vec2 BoardLayer::calcLightingSpritePos(GemCellEx* gem, LightingType type) const {
    if (type == LIGHTING_HORIZONTAL) {
        // The beam starts at the board's left edge at mid-height of the gem's row: row 2 gives y =
        // two cell sizes plus half a cell. The vertical beam swaps the axes and starts at the
        // bottom edge.
        return Vec2(0, board::kCellSize * gem->m_nRow + board::kCellSize / 2);
    }
    return Vec2(board::kCellSize * gem->m_nColumn + board::kCellSize / 2, 0);
}

float BoardLayer::beforeExplosiveAction() {
    // Reads marks that markPass must already have set; with unmarked cells all three lists are
    // empty and the result is 0. The temporary grid may go at once, since the lists point to the
    // cells themselves.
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
        // The fire is a child of the gem and so leaves the board with it. Its kTagBlast tag is
        // also what enableExchange looks for to refuse a swap.
        gem->addChild(fire, 5, kTagBlast);
        fire->runAction(createExplosiveAction());
    }
    // The delegate hears of each blast kind once per pass, however many cells it hit, whereas
    // clearIdle runs for every cell in the lists.
    if (!pictures.explosive.empty() && m_pDelegate != nullptr) {
        m_pDelegate->onExplosiveCombo();
    }
    for (board::GemCellState* state : pictures.rowColumn) {
        GemCellEx* gem = asCell(state);
        clearIdle();
        engine::Sprite* vertical = effectSprite("effect_light1.png");
        // Anchored at its bottom middle, the beam stays centred on the column and reaches upwards
        // from the edge. The horizontal one is anchored at its left middle for the same reason.
        vertical->setAnchorPoint(Vec2(0.5f, 0));
        vertical->setPosition(calcLightingSpritePos(gem, LIGHTING_VERTICAL));
        // Beams belong to the layer, not to the gem, so they need RemoveSelf to go away. While one
        // is up, its kTagBeamVertical tag keeps enableExchange false.
        addChild(vertical, 0, kTagBeamVertical);
        vertical->runAction(engine::Sequence::create(createRowColumnRemoveAction(LIGHTING_VERTICAL),
                                                     engine::RemoveSelf::create()));
        engine::Sprite* horizontal = effectSprite("effect_light1.png");
        // This is 6/7: a row has 6 cells and a column 7, so the beam is shortened by that ratio
        // along the row.
        horizontal->setScaleX(0.857142866f);
        horizontal->setAnchorPoint(Vec2(0, 0.5f));
        horizontal->setPosition(calcLightingSpritePos(gem, LIGHTING_HORIZONTAL));
        addChild(horizontal, 0, kTagBeamHorizontal);
        horizontal->runAction(engine::Sequence::create(createRowColumnRemoveAction(LIGHTING_HORIZONTAL),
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
    // removeCombo waits this long before gems leave the grid; a pass without blasts goes on
    // without the extra wait.
    return pictures.any() ? kBlastSeconds : 0.0f;
}

void BoardLayer::onGemExplosiveModifier(GemCellEx* gem) {
    const std::string first = numberedFrameName(getExplosiveFile(gem->m_eleType), 1);
    // A gem type without a first glow frame gets no glow but is still raised below.
    if (engine::SpriteFrameCache::getInstance().hasSpriteFrame(first)) {
        engine::Sprite* glow = engine::Sprite::createWithSpriteFrameName(first);
        glow->setPosition(centreOf(gem));
        gem->addChild(glow);
        engine::ActionInterval* loop =
            frameAnimation(numberedFrameNames(getExplosiveFile(gem->m_eleType), 1, 10), 0.1f);
        glow->runAction(engine::RepeatForever::create(loop));
    }
    if (gem->getParent() != nullptr) {
        // One step up puts the gem, and the glow that is its child, above siblings of its former
        // order. Without a parent there are no siblings to sort among.
        gem->setZOrder(gem->getZOrder() + 1);
    }
}

void BoardLayer::onGemRowColumnRemoveModifier(GemCellEx* gem) {
    onGemExplosiveModifier(gem);
}

void BoardLayer::onGemHypercubeModifier(GemCellEx* gem) {
    // The tag check below keeps a repeated call from stacking a second cube picture on the gem.
    gem->setOpacity(0);
    // The gem's own picture is hidden; the hypercube shows as its own bright picture under the sparkles.
    if (gem->getChildByTag(kTagCube) == nullptr) {
        engine::Sprite* cube = effectSprite("jmhypercube.png");
        cube->setPosition(centreOf(gem));
        gem->addChild(cube, 5, kTagCube);
    }
    if (engine::ParticleSystem* sparkle = engine::ParticleSystem::create("sheng.plist")) {
        sparkle->setPosition(centreOf(gem));
        gem->addChild(sparkle, 10);
    }
    // A hypercube carries no gem colour, so its former type must not stay behind and let it count
    // as part of a coloured line.
    gem->m_eleType = ELE_NONE;
}

void BoardLayer::cbChangeGemModifierAction(engine::Node* node) {
    if (GemCellEx* gem = dynamic_cast<GemCellEx*>(node)) {
        gem->updateTex();
    }
}

void BoardLayer::randConvertToMushroom() {
    // Lets updateImmobile search the board again, as it stays idle while this flag is set.
    m_bImmobile = false;
    auto convertible = [](const GemCellEx* cell) {
        // Only plain cells qualify: no modifier, and a type of 7 or less, which leaves out the
        // minerals.
        return cell != nullptr && cell->m_nModifier == MODIFIER_NONE && cell->m_eleType <= ELE_GEM_7;
    };
    if (std::none_of(m_cells.begin(), m_cells.end(), convertible)) {
        return; // nothing to convert; drawing would never stop
    }
    GemCellEx* cell = nullptr;
    // Draws slots until one qualifies, so each convertible cell has practically the same chance.
    // The check above guarantees at least one, otherwise this loop would not end.
    do {
        cell = m_cells[engine::sys::lrand48() % board::kCells];
    } while (!convertible(cell));
    hideHint(); // the new hypercube is the first move found now; the old markers may not be
    cell->m_nModifier = MODIFIER_HYPERCUBE;
    cell->m_eleType = ELE_NONE;
    // The picture is refreshed last because it has to follow the modifier and type just set.
    cell->updateTex();
}
