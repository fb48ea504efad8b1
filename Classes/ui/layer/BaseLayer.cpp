// BaseLayer: backdrop stretched over the window and a swallowing touch registration.
#include "ui/layer/BaseLayer.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

bool BaseLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // Without its picture the popup still blocks touches; the dimming is only decoration.
    if (engine::Sprite* backdrop = engine::Sprite::createWithSpriteFrameName("jmbg.png")) {
        const engine::Size window = engine::Director::getInstance().getWinSize();
        const engine::Size size = backdrop->getContentSize();
        if (size.width > 0 && size.height > 0) {
            backdrop->setScaleX(window.width / size.width);
            backdrop->setScaleY(window.height / size.height);
        }
        backdrop->setAnchorPoint(engine::Vec2(0, 0));
        backdrop->setPosition(0, 0);
        backdrop->setOpacity(kBackdropOpacity);
        addChild(backdrop);
    }
    setTouchEnabled(true);
    return true;
}

bool BaseLayer::onTouchBegan(engine::Touch* /*touch*/) {
    return true;
}

void BaseLayer::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, kTouchPriority, true);
}
