// Leaf: the falling-leaf decoration, a layer of up to six leaves that drift across the screen and start over.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"

class Leaf : public engine::Layer {
public:
    static constexpr int kMaxLeaves = 6;     ///< leaf pictures "leaf1.png" .. "leaf6.png"
    static constexpr int kDefaultLeaves = 3; ///< count used when the requested one is outside 0-6
    static constexpr int kLeafDepth = 100;   ///< z-order of every leaf

    // An autoreleased layer with count leaves (3 when count is outside 0-6), or null.
    static Leaf* create(int count);
    using engine::Layer::init;
    bool init(int count);

    int getLeafCount() const { return m_nLeafCount; }

private:
    // Starts a leaf's fall to the bottom of the screen (then resetLeaf) and its endless sway.
    void runLeafAnimation(engine::Sprite* leaf);
    // End of a fall: the leaf is replaced by a new one of the same tag back at the left.
    void resetLeaf(engine::Node* leaf);
    // A leaf picture of that tag, scaled and anchored like every leaf; null when the picture is missing.
    static engine::Sprite* makeLeafSprite(int tag, float rotation);

    int m_nLeafCount = 0; ///< number of leaves, 0-6
};
