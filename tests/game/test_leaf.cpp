// Covers the falling leaves: how many leaves a requested count gives, where they start, and that every leaf
// that ends its fall is replaced by one of the same tag, so the count never drifts. Run alone with
// `game_tests --gtest_filter='Leaf*'`.
#include <set>
#include <vector>

#include "engine/base/Sys.h"
#include "engine/scene/Scene.h"
#include "shell/Leaf.h"
#include "test_lifecycle_support.h"

namespace {

using shell_test::runFrames;
using shell_test::ShellFixture;

// Checks the Leaf layer from outside, by reading the tags, places and running actions of its child
// nodes. The fixture registers in-memory pictures for six leaves and runs an empty scene, so a
// layer can be built without the asset sheets. Most tests inspect a layer straight after create;
// the fall test also adds it to the running scene and steps the clock, because its leaves must
// move and be replaced there. The set of tags is the common measure of which leaves exist.
class LeafTest : public ShellFixture {
protected:
    // The base set-up must come first: it empties the sprite frame cache and resets the director,
    // which would undo the lines below.
    void SetUp() override {
        ShellFixture::SetUp();
        shell_test::addFrames({"leaf1.png", "leaf2.png", "leaf3.png", "leaf4.png", "leaf5.png", "leaf6.png"});
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }

    // A multiset keeps duplicates, so two leaves sharing tag 1 do not compare equal to a single
    // one.
    static std::multiset<int> tags(const Leaf* layer) {
        std::multiset<int> out;
        for (const engine::Node* child : layer->getChildren()) {
            out.insert(child->getTag());
        }
        return out;
    }

    engine::Scene* scene = nullptr; ///< the running scene
};

TEST_F(LeafTest, ACountOutsideZeroToSixGivesThreeLeaves) {
    struct Case {
        int requested; ///< passed to create
        int leaves;    ///< leaves made
    };
    // Zero is a valid count and gives an empty layer; 6 is the last count kept, and 7 already
    // falls back to three, as -1 does.
    const Case cases[] = {{0, 0}, {1, 1}, {5, 5}, {6, 6}, {7, 3}, {9, 3}, {-1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        Leaf* layer = Leaf::create(c.requested);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLeafCount(), c.leaves);
        EXPECT_EQ(static_cast<int>(layer->getChildrenCount()), c.leaves);
        std::multiset<int> expected;
        for (int tag = 1; tag <= c.leaves; ++tag) {
            expected.insert(tag);
        }
        EXPECT_EQ(tags(layer), expected);
    }
}

TEST_F(LeafTest, LeavesStartAboveTheLeftOfTheScreenTurnedAndHalfSize) {
    Leaf* layer = Leaf::create(6);
    for (const engine::Node* leaf : layer->getChildren()) {
        SCOPED_TRACE(leaf->getTag());
        EXPECT_GT(leaf->getPositionX(), -740.001f);
        EXPECT_LE(leaf->getPositionX(), -100.0f);
        EXPECT_GT(leaf->getPositionY(), 599.999f);
        EXPECT_LT(leaf->getPositionY(), 800.0f);
        EXPECT_FLOAT_EQ(leaf->getRotation(), 30);
        EXPECT_FLOAT_EQ(leaf->getScale(), 0.5f);
        EXPECT_EQ(leaf->getAnchorPoint(), engine::Vec2(0.5f, 3.0f));
        EXPECT_EQ(leaf->getZOrder(), Leaf::kLeafDepth);
    }
}

TEST_F(LeafTest, EveryFallEndsInANewLeafOfTheSameTagSoTheCountStays) {
    Leaf* layer = Leaf::create(4);
    scene->addChild(layer, 2);
    std::set<const engine::Node*> firstLeaves(layer->getChildren().begin(), layer->getChildren().end());
    std::set<const engine::Node*> seen = firstLeaves;
    // Every leaf seen stays allocated until the end, so a new leaf can never take a fallen one's address (the
    // allocator of a build without the address sanitizer reuses it at once) and be missed as a replacement.
    std::vector<engine::RefPtr<engine::Node>> held(layer->getChildren().begin(), layer->getChildren().end());
    const std::multiset<int> startTags = tags(layer);
    int replacements = 0;

    // A fall lasts 10 to 20 s: after 21 s every first leaf has been replaced at least once. A replacement is
    // checked in the frame it appears, before its own actions have moved or turned it.
    for (int frame = 1; frame <= 21 * 60; ++frame) {
        runFrames(1);
        ASSERT_EQ(tags(layer), startTags) << "after frame " << frame;
        for (const engine::Node* leaf : layer->getChildren()) {
            if (!seen.insert(leaf).second) {
                continue;
            }
            held.emplace_back(const_cast<engine::Node*>(leaf));
            ++replacements;
            const int tag = leaf->getTag();
            SCOPED_TRACE("replacement of leaf " + std::to_string(tag) + " at frame " + std::to_string(frame));
            EXPECT_FLOAT_EQ(leaf->getRotation(), tag % 2 == 1 ? 30.0f : 50.0f);
            const float x = leaf->getPositionX();
            const float y = leaf->getPositionY();
            EXPECT_EQ(x, static_cast<float>(static_cast<int>(x))) << "whole points";
            EXPECT_EQ(y, static_cast<float>(static_cast<int>(y))) << "whole points";
            EXPECT_GE(x, -299.0f);
            EXPECT_LE(x, -100.0f);
            EXPECT_GE(y, 200.0f);
            EXPECT_LE(y, 399.0f);
            EXPECT_FLOAT_EQ(leaf->getScale(), 0.5f);
            EXPECT_EQ(leaf->getAnchorPoint(), engine::Vec2(0.5f, 3.0f));
            EXPECT_EQ(leaf->getZOrder(), Leaf::kLeafDepth);
            EXPECT_EQ(leaf->getNumberOfRunningActions(), 2u) << "a fall and a sway";
        }
    }
    EXPECT_GE(replacements, 4);
    for (const engine::Node* leaf : layer->getChildren()) {
        EXPECT_EQ(firstLeaves.count(leaf), 0u) << "leaf " << leaf->getTag() << " never restarted";
    }
}

TEST_F(LeafTest, ALeafWhosePictureIsMissingIsLeftOut) {
    engine::SpriteFrameCache::getInstance().removeAll();
    shell_test::addFrames({"leaf1.png", "leaf3.png"});
    Leaf* layer = Leaf::create(3);
    // The count stays as requested although only two children exist, and leaf 3 keeps its tag
    // instead of moving up to 2.
    EXPECT_EQ(layer->getLeafCount(), 3);
    EXPECT_EQ(tags(layer), (std::multiset<int>{1, 3}));
}

TEST_F(LeafTest, LeavesNeverDrawFromTheGamesSequence) {
    // Whether the leaf pictures are there must not change what the game draws next: the leaves take their
    // starts, falls and restarts from the decorations' generator.
    engine::sys::fixRandom(5);
    const long untouched = engine::sys::lrand48();
    engine::sys::fixRandom(5);
    scene->addChild(Leaf::create(6), 2);
    runFrames(25 * 60); // every leaf has fallen and restarted at least once
    EXPECT_EQ(engine::sys::lrand48(), untouched);
}

} // namespace
