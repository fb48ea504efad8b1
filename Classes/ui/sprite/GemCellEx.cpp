// GemCellEx: pictures by type, and the touch-to-drag translation for the board.
#include "ui/sprite/GemCellEx.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

// Builds a board cell whose picture follows its type, and turns raw touches into drag directions
// for the board. Creation hands back an autoreleased cell scaled to the wanted width, or null for
// ELE_NONE. A touch must first be claimed by Button, which needs m_pDelegate; later moves are
// measured from the stored start point and go to m_pGemDelegate, so a draggable cell needs both
// pointers set. Selection and modifier changes reach the same gem delegate and are dropped while
// it is null.
GemCellEx* GemCellEx::create(ELE_TYPE type, float size) {
    if (type == ELE_NONE) {
        return nullptr;
    }
    GemCellEx* cell = new GemCellEx(type);
    if (!cell->init(size)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

GemCellEx::GemCellEx(ELE_TYPE type) {
    m_eleType = type;
}

bool GemCellEx::init(float size) {
    if (initWithEleType()) {
        const float width = getContentSize().width;
        if (width > 0) {
            // One factor scales both axes, so only the width is sure to match: an 80 point wide
            // picture asked for at 60 gets 0.75.
            setScale(size / width);
        }
        return true;
    }
    // The texture cache has logged the missing file; keep a bare cell so that the board still plays.
    if (!engine::Sprite::init()) {
        return false;
    }
    // The touch test uses the content size, so the bare cell still needs a box to be tappable.
    setContentSize(engine::Size(size, size));
    return true;
}

bool GemCellEx::initWithEleType() {
    return initWithFile(getTexureByEleType(m_eleType));
}

const char* GemCellEx::getTexureByEleType(ELE_TYPE type) {
    switch (type) {
    case ELE_NONE:
        // "The gem's type was not initialised", in Chinese and encoded as UTF-8 like every other log line.
        engine::logAssert(
            __FILE__, "getTexureByEleType", __LINE__,
            "\xe6\xa3\x8b\xe5\xad\x90\xe6\x9c\xaa\xe5\x88\x9d\xe5\xa7\x8b\xe7\xb1\xbb\xe5\x9e\x8b");
        return "jmgem1.png";
    case ELE_GEM_1:
        return "jmgem2.png";
    case ELE_GEM_2:
        return "jmgem1.png";
    case ELE_GEM_3:
        return "jmgem3.png";
    case ELE_GEM_4:
        return "jmgem4.png";
    case ELE_GEM_5:
        return "jmgem5.png";
    case ELE_GEM_6:
        return "jmgem6.png";
    case ELE_GEM_7:
        return "jmgem7.png";
    case ELE_SOIL:
    case ELE_SOIL_STONE:
    case ELE_SOIL_GOLD:
        return "gem_soil.png";
    case ELE_STONE:
        return "gem_stonr2.png";
    case ELE_GOLD:
        return "gem_gold.png";
    }
    return "jmgem1.png";
}

void GemCellEx::setTextureByEleType(ELE_TYPE type) {
    // A missing picture keeps the one shown; the type is what the rules read.
    if (engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(getTexureByEleType(type))) {
        setTexture(texture);
    }
}

void GemCellEx::setSelected() {
    if (m_pGemDelegate != nullptr) {
        m_pGemDelegate->onGemSelected(this);
    }
}

void GemCellEx::cancelSelected() {
    if (m_pGemDelegate != nullptr) {
        m_pGemDelegate->onGemUnselected(this);
    }
}

void GemCellEx::updateTex() {
    if (m_pGemDelegate == nullptr) {
        return;
    }
    switch (m_nModifier) {
    case MODIFIER_EXPLOSIVE:
        m_pGemDelegate->onGemExplosiveModifier(this);
        break;
    case MODIFIER_ROW_COLUMN_REMOVE:
        m_pGemDelegate->onGemRowColumnRemoveModifier(this);
        break;
    case MODIFIER_HYPERCUBE:
        m_pGemDelegate->onGemHypercubeModifier(this);
        break;
    default:
        break;
    }
}

bool GemCellEx::onTouchBegan(engine::Touch* touch) {
    if (!Button::onTouchBegan(touch)) {
        return false;
    }
    // Saved only after Button has claimed the touch, so onTouchDown runs while the previous start
    // point is still in place.
    m_startPoint = convertToNodeSpace(touch->getLocation());
    return true;
}

DragDirection GemCellEx::dragDirection(float dx, float dy) {
    const int x = static_cast<int>(dx); // truncation toward zero
    const int y = static_cast<int>(dy);
    // Strict comparisons leave ties without a direction: (3.7, -8.2) becomes 3 and -8, so down,
    // while (5.9, -5.1) becomes 5 and -5, so none.
    if (std::abs(x) < std::abs(y)) {
        return y > 0 ? DRAG_UP : DRAG_DOWN;
    }
    if (std::abs(y) < std::abs(x)) {
        return x > 0 ? DRAG_RIGHT : DRAG_LEFT;
    }
    return DRAG_NONE;
}

void GemCellEx::onTouchMoved(engine::Touch* touch) {
    if (m_pGemDelegate == nullptr) {
        return;
    }
    const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    // Each move is reported, DRAG_NONE included, and Button's own onTouchMove report is not sent.
    m_pGemDelegate->onTouchDrag(this, dragDirection(point.x - m_startPoint.x, point.y - m_startPoint.y));
}

void GemCellEx::onTouchEnded(engine::Touch* /*touch*/) {
    // Gems report no lift; the touch is simply over.
    m_bTouching = false;
}
