// What the files of BoardLayer share: the timings of the turn cycle and the small picture helpers. Only the
// board layer's own files include this.
#pragma once

#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "ui/layer/BoardLayer.h"

namespace board::parts {

inline constexpr float kSwapSeconds = 0.2f;        // a swap that makes a line
inline constexpr float kBounceMoveSeconds = 0.25f; // each way of a swap that makes none
inline constexpr float kBounceWaitSeconds = 0.05f; // pause between the two ways
inline constexpr float kBlastSeconds = 0.9f;       // blast pictures before the gems leave
inline constexpr float kRemoveSeconds = 0.25f;     // a removed gem shrinks
inline constexpr float kFallSeconds = 0.3f;        // fall and refill moves
inline constexpr float kBoardFallSeconds = 0.5f;   // a fresh board or a mineral rise
inline constexpr float kComboResetSeconds = 2.0f;  // passes further apart than this start a new combo count
inline constexpr float kIdleSeconds = 7.0f;        // idle time before the hint prop is advertised
inline constexpr float kRiseLockSeconds = 19.5f;   // input lock before a mineral rise
inline constexpr float kRiseSeconds = 20.0f;       // time between mineral rises
inline constexpr float kBeamFrameSeconds = 0.09f;  // beam and fire frames
inline constexpr int kBeamFrames = 9;              // frames of a beam
inline constexpr const char* kSwapBackSound = "sounds/swapback.wav"; // a swap that bounces back
inline constexpr float kFrameMargin = 4.0f; // the board's frame around its cells, in points

// The sprite of a frame; without the frame an empty sprite stands in, so that the timing and the input lock
// that hang on the picture work the same without the art.
inline engine::Sprite* effectSprite(const std::string& frame) {
    if (engine::SpriteFrameCache::getInstance().hasSpriteFrame(frame)) {
        if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame)) {
            return sprite;
        }
    }
    return engine::Sprite::create();
}

// An image-file picture, or an empty sprite in its place.
inline engine::Sprite* imageSprite(const char* file) {
    if (engine::Sprite* sprite = engine::Sprite::create(file)) {
        return sprite;
    }
    return engine::Sprite::create();
}

inline engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

inline GemCellEx* asCell(board::GemCellState* state) {
    return static_cast<GemCellEx*>(state);
}

// The cells standing in the grid, in index order.
inline std::vector<GemCellEx*> occupiedCells(const std::vector<GemCellEx*>& grid) {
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
inline void appendShownMinerals(const std::vector<board::MineralPiece>& pieces,
                                std::vector<GemCellEx*>& out) {
    for (const board::MineralPiece& piece : pieces) {
        GemCellEx* block = asCell(piece.block);
        GemCellEx* shown =
            piece.coverOnly ? dynamic_cast<GemCellEx*>(block->getChildByTag(BoardLayer::kTagStone)) : block;
        if (shown != nullptr) {
            out.push_back(shown);
        }
    }
}

} // namespace board::parts
