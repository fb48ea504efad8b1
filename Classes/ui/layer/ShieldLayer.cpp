// ShieldLayer: the shield before the wall.
#include "ui/layer/ShieldLayer.h"

#include "engine/render/SpriteFrameCache.h"
#include "ui/sprite/FrameNames.h"

namespace {
constexpr float kUpdateInterval = 0.1f; ///< seconds between two periodic updates
constexpr float kHitFrameDelay = 0.2f;  ///< seconds per frame of the hit animation
} // namespace

// The delegate is told before the caller gets the pointer, so during onShieldAppear the shield is
// fully set up but has no parent yet. Because of the autorelease, the caller must add it to a node
// or retain it to keep it.
ShieldLayer* ShieldLayer::create(SceneStatusData* status, ShieldDelegate* delegate) {
    auto* shield = new ShieldLayer();
    if (!shield->init(status)) {
        delete shield;
        return nullptr;
    }
    shield->m_pDelegate = delegate;
    shield->startListener();
    shield->autorelease();
    if (delegate != nullptr) {
        delegate->onShieldAppear(shield);
    }
    return shield;
}

bool ShieldLayer::init(SceneStatusData* status) {
    if (!Layer::init()) {
        return false;
    }
    m_pStatus = status;
    if (status != nullptr) {
        // weak_from_this() gives an empty pointer for a status not held in a shared pointer, so
        // m_keepStatus then stays null and only the raw pointer is used.
        m_keepStatus = status->weak_from_this().lock();
    }
    for (int i = 0; i < kRows; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("shieldBeAttack2.png");
        if (sprite == nullptr) {
            sprite = engine::Sprite::create(); // a missing picture leaves the row empty, never a crash
        }
        sprite->setAnchorPoint(engine::Vec2(0, 0));
        // Rows are stacked 128 apart from the bottom-left anchor: row 0 sits at y 8, row 3 at 3 *
        // 128 + 8 = 392.
        sprite->setPosition(277, 128.0f * static_cast<float>(i) + 8);
        addChild(sprite, 4);
        m_pRowSprite[i] = sprite;
    }
    return true;
}

void ShieldLayer::startListener() {
    schedule(&ShieldLayer::update, kUpdateInterval);
}

bool ShieldLayer::enableAttack() const {
    return m_pStatus != nullptr && m_pStatus->isExistAttackStatus();
}

engine::ActionInterval* ShieldLayer::getBeAttackAnimateAction() {
    // The last frame is the resting picture set in init(), so a row looks unchanged once the hit
    // has played.
    return frameAnimation(numberedFrameNames("shieldBeAttack%d.png", 1, 2), kHitFrameDelay);
}

void ShieldLayer::beAttacked(int row, int secondRow) {
    for (int r : {row, secondRow}) {
        if (r >= 0 && r < kRows) {
            // A new action is built for each row because one action instance can drive only one
            // node at a time.
            m_pRowSprite[r]->runAction(getBeAttackAnimateAction());
        }
    }
}

engine::Sprite* ShieldLayer::getRowSprite(int row) const {
    return row >= 0 && row < kRows ? m_pRowSprite[row] : nullptr;
}

void ShieldLayer::detach() {
    m_pStatus = nullptr;
    m_keepStatus.reset();
    m_pDelegate = nullptr;
}

void ShieldLayer::update(float dt) {
    // A detached shield also ends here at its next tick, with no delegate left to tell.
    if (m_pStatus == nullptr || m_pStatus->isOver()) {
        unschedule(&ShieldLayer::update);
        if (m_pDelegate != nullptr) {
            m_pDelegate->onShieldDisappear(this);
        }
        // Removal may free the shield, so it comes after the callback and nothing touches a member
        // afterwards.
        removeFromParent();
        return;
    }
    if (m_pStatus->isExistAttackStatus()) {
        // A tick either strikes or charges the next strike; the dt of a striking tick goes only to
        // the status duration below.
        if (m_pStatus->enableAttack()) {
            if (m_pDelegate != nullptr) {
                m_pDelegate->onShieldAttack(2);
            }
            m_pStatus->launchAttack();
        } else {
            m_pStatus->addAttackDeltaTime(dt);
        }
    }
    m_pStatus->addStatusDeltaTime(dt);
}
