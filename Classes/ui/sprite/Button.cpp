// Button touch handling: claim inside the picture, report down, move, up or cancel to the delegate.
#include "ui/sprite/Button.h"

#include "engine/render/TextureCache.h"

namespace {

// Finishes a two-phase creation: the button autoreleased, or null (and freed) when init failed.
Button* finish(Button* button, bool ok) {
    if (ok) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

} // namespace

Button* Button::createWithFile(const char* file) {
    Button* button = new Button();
    return finish(button, file != nullptr && button->initWithFile(file));
}

Button* Button::createWithTexture(engine::Texture2D* texture) {
    Button* button = new Button();
    return finish(button, texture != nullptr && button->initWithTexture(texture));
}

Button* Button::createWithSpriteFrameName(const char* frameName) {
    Button* button = new Button();
    return finish(button, frameName != nullptr && button->initWithSpriteFrameName(frameName));
}

void Button::registerControlEvent(int priority, bool swallowsTouches) {
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, priority, swallowsTouches);
}

void Button::unregisterControlEvent() {
    engine::TouchDispatcher::getInstance().removeDelegate(this);
}

bool Button::containPoint(const engine::Vec2& point) const {
    const engine::Size& size = getContentSize();
    return point.x >= 0 && point.x <= size.width && point.y >= 0 && point.y <= size.height;
}

bool Button::onTouchBegan(engine::Touch* touch) {
    if (!containPoint(convertToNodeSpace(touch->getLocation())) || m_pDelegate == nullptr) {
        return false;
    }
    m_bTouching = true;
    m_pDelegate->onTouchDown(this);
    return true;
}

void Button::onTouchMoved(engine::Touch* /*touch*/) {
    if (m_pDelegate != nullptr && m_bTouching) {
        m_pDelegate->onTouchMove(this);
    }
}

void Button::onTouchEnded(engine::Touch* touch) {
    if (!m_bTouching) {
        return;
    }
    const bool inside = containPoint(convertToNodeSpace(touch->getLocation()));
    if (m_pDelegate != nullptr) {
        if (inside) {
            m_pDelegate->onTouchUp(this);
        } else {
            m_pDelegate->onTouchCancel(this);
        }
    }
    m_bTouching = false;
}

void Button::onTouchCancelled(engine::Touch* /*touch*/) {
    // A touch the system takes away is not reported; the button just forgets it.
    m_bTouching = false;
}

void Button::onExit() {
    unregisterControlEvent();
    engine::Sprite::onExit();
}
