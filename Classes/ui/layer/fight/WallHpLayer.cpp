// WallHpLayer: the wall's hit-point bar.
#include "ui/layer/fight/WallHpLayer.h"

#include "engine/render/SpriteFrameCache.h"
#include "ui/layer/fight/WallRules.h"
#include "ui/sprite/FrameNames.h"

namespace {
constexpr const char* kBackgroundFrame = "jmhpbg.png";
constexpr const char* kBarFrame = "jmhp.png";
const engine::Vec2 kBackgroundPos(8, -15); ///< bottom-left corner of the background in the layer
const engine::Vec2 kBarPos(103, 46);       ///< bottom-left corner of the bar on the background
const engine::Vec2 kFlashPos(175, 43);     ///< centre of the healing flash in the layer

// A sprite of the frame, or an empty one when the frame is missing (the cache logs the name once).
engine::Sprite* spriteOrEmpty(const char* frameName) {
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName)) {
        return engine::Sprite::createWithSpriteFrame(frame);
    }
    return engine::Sprite::create();
}
} // namespace

WallHpLayer* WallHpLayer::create(int hp, int maxHp) {
    return engine::createAutoreleased<WallHpLayer>(hp, maxHp);
}

bool WallHpLayer::init(int hp, int maxHp) {
    if (!Layer::init()) {
        return false;
    }
    m_fHp = static_cast<float>(hp);
    m_fMaxHp = static_cast<float>(maxHp);

    engine::Sprite* background = spriteOrEmpty(kBackgroundFrame);
    if (background == nullptr) {
        return false;
    }
    background->setAnchorPoint(engine::Vec2(0, 0));
    background->setPosition(kBackgroundPos);
    addChild(background);

    // Without its picture the bar cannot be drawn; the hit points are kept all the same.
    engine::SpriteFrame* barFrame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kBarFrame);
    engine::Sprite* barSprite =
        barFrame != nullptr ? engine::Sprite::createWithSpriteFrame(barFrame) : nullptr;
    m_pHpBar = engine::ProgressTimer::create(barSprite);
    if (m_pHpBar != nullptr) {
        m_pHpBar->setType(engine::ProgressTimerType::Bar);
        m_pHpBar->setMidpoint(engine::Vec2(0, 0));
        m_pHpBar->setBarChangeRate(engine::Vec2(1, 0));
        m_pHpBar->setAnchorPoint(engine::Vec2(0, 0));
        m_pHpBar->setPosition(kBarPos);
        m_pHpBar->setPercentage(100);
        background->addChild(m_pHpBar);
    }
    return true;
}

void WallHpLayer::WallHpChange(int delta) {
    if (delta < 0) {
        engine::Sprite* flash = spriteOrEmpty(kBarFrame);
        if (flash != nullptr) {
            flash->setPosition(kFlashPos);
            addChild(flash);
            ++m_nFlashCount;
            flash->runAction(engine::Sequence::create(
                getHpPlusAnimateAction(), engine::CallFuncN::create(this, &WallHpLayer::hpPlusCallback)));
        }
    }
    m_fHp -= static_cast<float>(delta);
    if (m_pHpBar != nullptr) {
        m_pHpBar->setPercentage(fight::hpBarPercentage(m_fHp, m_fMaxHp));
    }
    if (m_pDelegate != nullptr) {
        m_pDelegate->onWallhpCHange(m_fHp);
    }
}

float WallHpLayer::getPercentage() const {
    return m_pHpBar != nullptr ? m_pHpBar->getPercentage() : fight::hpBarPercentage(m_fHp, m_fMaxHp);
}

engine::FiniteTimeAction* WallHpLayer::getHpPlusAnimateAction() {
    return frameAnimation(numberedFrameNames(kFlashFramePattern, 1, kFlashFrameCount), kFlashFrameDelay,
                          kFlashPlays);
}

void WallHpLayer::hpPlusCallback(engine::Node* node) {
    if (node != nullptr) {
        --m_nFlashCount;
        node->removeFromParent();
    }
}
