// WallLayer: the wall, its hit points and the effects of a hit.
#include "ui/layer/fight/WallLayer.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "shell/QelUserDefaultManager.h"
#include "ui/sprite/FrameNames.h"

namespace {

// Where each segment sits and how it overlaps: lower rows are drawn over the upper ones.
struct SegmentPlace {
    float y;   ///< y of the segment's bottom-left corner
    int order; ///< z-order in the layer
};
constexpr float kSegmentX = -40;
constexpr SegmentPlace kSegments[fight::kWallRows] = {{0, 4}, {128, 3}, {256, 2}, {382, 0}};

// One step of the shake: a relative move over a time.
struct ShakeStep {
    float seconds;
    float dx;
    float dy;
};
constexpr ShakeStep kShake[] = {{0.015f, -3, -5}, {0.03f, 6, 10},  {0.03f, -6, -10}, {0.015f, 3, 5},
                                {0.015f, 3, -5},  {0.03f, -6, 10}, {0.03f, 6, -10},  {0.015f, -3, 5}};

// The frame for a stage in a theme, or null (the cache logs a missing name once).
engine::SpriteFrame* wallFrame(int theme, int stage) {
    return engine::SpriteFrameCache::getInstance().getSpriteFrameByName(fight::wallFrameName(theme, stage));
}

} // namespace

WallLayer* WallLayer::create(int hp) {
    return engine::createAutoreleased<WallLayer>(hp);
}

bool WallLayer::init(int hp) {
    if (!Layer::init()) {
        return false;
    }
    if (hp < 0) {
        engine::log("WallLayer: starting hit points %d below 0, taken as 0", hp);
        hp = 0;
    }
    m_nHp = hp;
    m_nMaxHp = hp;
    m_nBaseHp = hp;

    const int theme = QelUserDefaultManager::sharedQelUserDefaultManager()->currentTheme;
    m_nTheme = fight::wallTheme(theme);
    if (m_nTheme != theme) {
        engine::log("WallLayer: theme %d has no wall pictures, drawn in theme 1", theme);
    }

    engine::SpriteFrame* frame = wallFrame(m_nTheme, 1);
    for (int row = 0; row < fight::kWallRows; ++row) {
        engine::Sprite* segment =
            frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : engine::Sprite::create();
        if (segment == nullptr) {
            return false;
        }
        segment->setAnchorPoint(engine::Vec2(0, 0));
        segment->setPosition(kSegmentX, kSegments[row].y);
        addChild(segment, kSegments[row].order);
        m_pWall[row] = segment;
    }
    m_nStage = 1;
    return true;
}

void WallLayer::beAttacked(int damage, int row, int secondRow) {
    if (damage <= 0) {
        return;
    }
    // The stage of the hit points before the hit; the change chain then shows the stage after it.
    setWallImage(fight::wallStage(m_nHp, m_nBaseHp));
    const int oldHp = m_nHp;
    m_nHp = fight::hpAfterHit(m_nHp, damage);
    if (m_pDelegate != nullptr) {
        m_pDelegate->onWallHpChanged(oldHp, m_nHp, m_nMaxHp);
        // Tested again: the owner may have cleared the pointer while it heard of the change.
        if (m_nHp == 0 && m_pDelegate != nullptr) {
            m_pDelegate->onOver();
        }
    }
    for (int r : {row, secondRow}) {
        engine::Sprite* segment = getWallByRowIndex(r);
        if (segment == nullptr) {
            continue;
        }
        engine::FiniteTimeAction* shake = getWallBeAttackAction();
        shake->setTag(kTagShake);
        segment->runAction(shake);
        engine::Sprite* burst = createBeAttackSprite();
        if (burst != nullptr) {
            const engine::Size size = segment->getContentSize();
            burst->setPosition(size.width / 2, size.height / 2);
            segment->addChild(burst);
        }
    }
}

void WallLayer::recovery(int amount) {
    if (amount <= 0) {
        return;
    }
    const int oldHp = m_nHp;
    m_nHp = fight::hpAfterHealing(m_nHp, amount, m_nMaxHp);
    if (m_pDelegate != nullptr) {
        m_pDelegate->onWallHpChanged(oldHp, m_nHp, m_nMaxHp);
    }
}

void WallLayer::hpChangeForWallTexture(float hp) {
    setWallImage(fight::wallStage(fight::wholeHitPoints(hp), m_nBaseHp));
}

void WallLayer::setWallImage(int stage) {
    if (!fight::isWallStage(stage)) {
        return;
    }
    m_nStage = stage;
    engine::SpriteFrame* frame = wallFrame(m_nTheme, stage);
    if (frame == nullptr) {
        return; // logged once by the cache; the segments keep the picture they have
    }
    for (engine::Sprite* segment : m_pWall) {
        segment->setSpriteFrame(frame);
    }
}

engine::Sprite* WallLayer::getWallByRowIndex(int row) const {
    return fight::isWallRow(row) ? m_pWall[row] : nullptr;
}

engine::FiniteTimeAction* WallLayer::getWallBeAttackAction() {
    std::vector<engine::FiniteTimeAction*> moves;
    for (const ShakeStep& step : kShake) {
        moves.push_back(engine::MoveBy::create(step.seconds, engine::Vec2(step.dx, step.dy)));
    }
    return engine::Sequence::createWithArray(moves);
}

engine::Sprite* WallLayer::createBeAttackSprite() {
    const std::string first = numberedFrameName(kHitFramePattern, 1);
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    engine::Sprite* burst = nullptr;
    if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(first)) {
        burst = engine::Sprite::createWithSpriteFrame(frame);
    } else {
        burst = engine::Sprite::create(); // the burst plays on without its first picture
    }
    if (burst == nullptr) {
        return nullptr;
    }
    burst->runAction(engine::Sequence::create(
        frameAnimation(numberedFrameNames(kHitFramePattern, 1, kHitFrameCount), kHitFrameDelay),
        engine::CallFuncN::create(this, &WallLayer::cbRemoveNode)));
    return burst;
}

void WallLayer::cbRemoveNode(engine::Node* node) {
    if (node != nullptr) {
        node->removeFromParent();
    }
}
