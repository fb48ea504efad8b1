// EnergyLayer: the energy bar; the numbers follow fight::changedEnergy and fight::glowCount.
#include "ui/layer/fight/EnergyLayer.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "ui/layer/fight/SkillRules.h"
#include "ui/sprite/FrameNames.h"

namespace {

constexpr float kBarSeconds = 0.2f; ///< length of one fill animation
constexpr float kGlowDelay = 0.1f;  ///< seconds per frame of a glow
constexpr float kGlowStep = 124.5f; ///< height of one segment on the frame
constexpr float kFrameX = 45;       ///< the frame's corner in the layer
constexpr float kFrameY = -280;     ///< the frame's corner in the layer

} // namespace

EnergyLayer* EnergyLayer::create() {
    return engine::createAutoreleased<EnergyLayer>();
}

bool EnergyLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    m_nMaxEnergy = fight::kMaxEnergy;
    m_nSegmentEnergy = fight::kSegmentEnergy;
    // Without its pictures the bar still keeps and reports the energy; it only shows nothing.
    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("mpEdging.png");
    if (frame == nullptr) {
        return true;
    }
    frame->setAnchorPoint(engine::Vec2(0, 0));
    frame->setPosition(kFrameX, kFrameY);
    addChild(frame);

    if (engine::Sprite* fill = engine::Sprite::createWithSpriteFrameName("mp.png")) {
        m_pEnergyBar = engine::ProgressTimer::create(fill);
        m_pEnergyBar->setType(engine::ProgressTimerType::Bar);
        m_pEnergyBar->setMidpoint(engine::Vec2(0, 0));
        m_pEnergyBar->setBarChangeRate(engine::Vec2(0, 1));
        m_pEnergyBar->setAnchorPoint(engine::Vec2(0, 0));
        m_pEnergyBar->setPosition(0, 0);
        m_pEnergyBar->setContentSize(fill->getContentSize());
        frame->addChild(m_pEnergyBar, -2);
    }
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* glow = engine::Sprite::createWithSpriteFrameName("mpFull1.png");
        if (glow == nullptr) {
            continue;
        }
        glow->setAnchorPoint(engine::Vec2(0, 0));
        glow->setPosition(9, 9 + kGlowStep * static_cast<float>(i));
        glow->setVisible(false);
        if (engine::Action* animation = getFullAnimateAction()) {
            glow->runAction(animation);
        }
        frame->addChild(glow, -1);
        m_pFullGlow[i] = glow;
    }
    return true;
}

engine::Action* EnergyLayer::getFullAnimateAction() {
    return engine::RepeatForever::create(
        frameAnimation(numberedFrameNames("mpFull%d.png", 1, 4), kGlowDelay));
}

void EnergyLayer::addEnergy(int amount) {
    if (amount < 1) {
        return;
    }
    changeEnergy(amount);
}

bool EnergyLayer::subEnergy(int amount) {
    if (amount < 1 || amount > m_nEnergy) {
        return false;
    }
    changeEnergy(-amount);
    return true;
}

void EnergyLayer::setEnergy(int energy) {
    const int target = fight::changedEnergy(0, energy, m_nMaxEnergy);
    changeEnergy(target - m_nEnergy);
}

void EnergyLayer::changeEnergy(int delta) {
    m_nEnergy = fight::changedEnergy(m_nEnergy, delta, m_nMaxEnergy);
    setEnergyBarValue();
    if (m_pDelegate != nullptr) {
        m_pDelegate->onEnergyChanged(m_nMaxEnergy, m_nEnergy);
    }
}

void EnergyLayer::setEnergyBarValue() {
    const float percent =
        m_nMaxEnergy > 0 ? static_cast<float>(m_nEnergy) * 100.0f / static_cast<float>(m_nMaxEnergy) : 0.0f;
    if (m_pEnergyBar == nullptr) {
        cbProgressEnd();
        return;
    }
    // A change during a running animation replaces it: the new one starts from the percentage shown now
    // (ProgressTo reads it at its start), and only its end updates the glows.
    m_pEnergyBar->stopActionByTag(kTagBarAction);
    engine::Action* fill =
        engine::Sequence::create(engine::ProgressTo::create(kBarSeconds, percent),
                                 engine::CallFunc::create(this, &EnergyLayer::cbProgressEnd));
    fill->setTag(kTagBarAction);
    m_pEnergyBar->runAction(fill);
}

void EnergyLayer::cbProgressEnd() {
    const int lit = fight::glowCount(m_nEnergy);
    for (int i = 0; i < 4; ++i) {
        if (m_pFullGlow[i] != nullptr) {
            m_pFullGlow[i]->setVisible(i < lit);
        }
    }
}

int EnergyLayer::getShownGlowCount() const {
    int shown = 0;
    for (engine::Sprite* glow : m_pFullGlow) {
        shown += glow != nullptr && glow->isVisible() ? 1 : 0;
    }
    return shown;
}

float EnergyLayer::getShownPercentage() const {
    return m_pEnergyBar != nullptr ? m_pEnergyBar->getPercentage() : 0.0f;
}
