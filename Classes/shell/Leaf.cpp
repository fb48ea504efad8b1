// The falling leaves: random starts, a fall of 10 to 20 s with an eased sway, and a new leaf after each fall.
#include "shell/Leaf.h"

#include <cstdio>
#include <string>

#include "engine/action/Actions.h"
#include "engine/base/Sys.h"

namespace {

const engine::Vec2 kLeafAnchor(0.5f, 3.0f); // far above the picture, so a sway swings it like a pendulum
constexpr float kLeafScale = 0.5f;
constexpr float kFallEndY = 60; // y where a fall ends
constexpr float kSwayRate = 3;  // ease in-out rate of each half sway

// Leaves are decoration: their draws come from the decorations' generator, never the game's sequence, so a
// screen plays the same with or without the leaf pictures.
float random01() {
    return engine::sys::effectRandom01();
}

} // namespace

Leaf* Leaf::create(int count) {
    return engine::createAutoreleased<Leaf>(count);
}

bool Leaf::init(int count) {
    if (!Layer::init()) {
        return false;
    }
    m_nLeafCount = (count >= 0 && count <= kMaxLeaves) ? count : kDefaultLeaves;
    for (int i = 1; i <= m_nLeafCount; ++i) {
        engine::Sprite* leaf = makeLeafSprite(i, 30);
        if (!leaf) {
            continue;
        }
        const float x = -100 - 640 * random01();
        const float y = 700 + 100 * (2 * random01() - 1);
        leaf->setPosition(engine::Vec2(x, y));
        addChild(leaf, kLeafDepth, i);
        runLeafAnimation(leaf);
    }
    return true;
}

engine::Sprite* Leaf::makeLeafSprite(int tag, float rotation) {
    char name[32];
    std::snprintf(name, sizeof name, "leaf%d.png", tag);
    engine::Sprite* leaf = engine::Sprite::createWithSpriteFrameName(name);
    if (!leaf) {
        return nullptr;
    }
    leaf->setRotation(rotation);
    leaf->setAnchorPoint(kLeafAnchor);
    leaf->setScale(kLeafScale);
    return leaf;
}

void Leaf::runLeafAnimation(engine::Sprite* leaf) {
    const bool first = leaf->getTag() == 1;
    const float swayAngle = first ? 80.0f : 100.0f;
    const float swayTime = first ? 2.5f : 3.2f;

    const float endX = static_cast<float>(1280 - static_cast<int>(1280 * random01()));
    const float fallTime = 10 + 10 * random01();
    // The call-back reaches the layer through the leaf's parent, so the action holds no reference to the
    // layer (the layer owns the leaf; a reference back would keep both alive).
    auto fall = engine::Sequence::create(engine::MoveTo::create(fallTime, engine::Vec2(endX, kFallEndY)),
                                         engine::CallFuncN::create([](engine::Node* node) {
                                             if (auto* layer = dynamic_cast<Leaf*>(node->getParent())) {
                                                 layer->resetLeaf(node);
                                             }
                                         }));
    auto sway = engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::RotateBy::create(swayTime, -swayAngle), kSwayRate),
        engine::EaseInOut::create(engine::RotateBy::create(swayTime, swayAngle), kSwayRate)));
    leaf->runAction(fall);
    leaf->runAction(sway);
}

void Leaf::resetLeaf(engine::Node* leaf) {
    const int tag = leaf->getTag();
    const int depth = leaf->getZOrder();
    leaf->removeFromParent();
    const float rotation = (tag == 1 || tag == 3 || tag == 5) ? 30.0f : 50.0f;
    engine::Sprite* fresh = makeLeafSprite(tag, rotation);
    if (!fresh) {
        return;
    }
    const float x = static_cast<float>(static_cast<int>(-100 - 200 * random01()));
    const float y = static_cast<float>(static_cast<int>(300 + 100 * (2 * random01() - 1)));
    fresh->setPosition(engine::Vec2(x, y));
    addChild(fresh, depth, tag);
    runLeafAnimation(fresh);
}
