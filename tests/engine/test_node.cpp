// Node tree: child order, drawing order, transforms and boxes, tags, stage entry and exit, and how actions
// and timers follow the stage and clean-up. Run only these: engine_tests --gtest_filter='Node*'
#include <gtest/gtest.h>

#include <ostream>

#include "support/param_name.h"

#include <string>
#include <vector>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"
#include "support/recording_node.h"
#include "support/running_scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
using Log = std::vector<std::string>;

using Named = engine_test::RecordingNode;

// A node that logs its drawing and its stage hooks under a name.
Named* named(Log* log, const std::string& name) {
    // The node writes to the log from its hooks, so the log must outlive it. Tests that look only
    // at ticks or positions pass nullptr.
    return Named::create(log, name, Named::kStage | Named::kDraw);
}

// Turns the child order into a short string by reading each tag as a letter, 0 as 'a', so callers
// must tag the children from 0 to 25.
std::string names(const Node* parent) {
    std::string out;
    for (const Node* child : parent->getChildren()) {
        out += static_cast<char>('a' + child->getTag());
    }
    return out;
}

using NodeTest = engine_test::RunningSceneTest;

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << "y";
}

} // namespace

// ---- Tree ----

TEST(NodeTree, ChildrenAreOrderedByZThenArrival) {
    RefPtr<Node> parent(Node::create());
    const int zs[] = {0, -1, 0, 2, -1}; // tags 0..4 name them a..e
    for (int i = 0; i < 5; ++i) {
        parent->addChild(Node::create(), zs[i], i);
    }
    EXPECT_EQ(names(parent.get()), "beacd");
    parent->reorderChild(parent->getChildByTag(0), 0); // a comes after c: a new arrival at z 0
    EXPECT_EQ(names(parent.get()), "becad");
    // Changing z through the child itself must move it in the parent's list too, not just store
    // the number: d goes from last to first.
    parent->getChildByTag(3)->setZOrder(-5);
    EXPECT_EQ(names(parent.get()), "dbeca");
    EXPECT_EQ(parent->getChildByTag(3)->getZOrder(), -5);
    // Created nodes are also held by the autorelease pool. Draining it here lets go of them now,
    // so none lives on into the next test.
    AutoreleasePool::getInstance().drain();
}

TEST(NodeTree, RemovalFromACrowdedParentFindsEachChildAndKeepsTheOthersInOrder) {
    // Children are found by their (z, arrival) place: many equal z values, reorders and a node that moved
    // in from another parent must all still be found, and nothing else removed.
    RefPtr<Node> parent(Node::create());
    RefPtr<Node> other(Node::create());
    Node* moved = Node::create();
    // The tag 1000 lies outside the 0 to 199 used below, so this node can be told apart after the
    // move. It arrives once in each parent, and its place in the second must come from the second
    // arrival.
    other->addChild(moved, 1, 1000);
    std::vector<Node*> kids;
    for (int i = 0; i < 200; ++i) {
        Node* kid = Node::create();
        parent->addChild(kid, i % 3, i);
        kids.push_back(kid);
    }
    // Child 10 already has z 1 (10 % 3), so this changes only its arrival: it moves behind the
    // others at z 1 and must still be found there by the removals below.
    parent->reorderChild(kids[10], 1);
    // Passing false takes the node out without clean-up, as a move between parents needs.
    other->removeChild(moved, false);
    parent->addChild(moved, 1, 1000);
    parent->removeChild(kids[150]);
    other->removeChild(kids[151]); // not its child: nothing happens
    EXPECT_EQ(kids[151]->getParent(), parent.get());
    // Takes out the even children, with 150 skipped because it went above. Of 200 children the 100
    // odd ones stay, and the moved node makes 101.
    for (int i = 0; i < 200; i += 2) {
        if (i != 150) {
            parent->removeChild(kids[static_cast<size_t>(i)]);
        }
    }
    ASSERT_EQ(parent->getChildrenCount(), 101u); // the odd ones and the one that moved in
    int lastZ = -1;
    for (Node* child : parent->getChildren()) {
        // Checks who is left, while lastZ checks that z never falls along the list, so a removal
        // that hit the wrong node or disturbed the order would show.
        EXPECT_EQ(child->getTag() % 2 == 1 || child->getTag() == 1000, true) << child->getTag();
        EXPECT_GE(child->getZOrder(), lastZ);
        lastZ = child->getZOrder();
    }
    // The pool has not been drained since the node was created, so the pointer is still good after
    // the removal and its parent can be read.
    parent->removeChild(moved);
    EXPECT_EQ(moved->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 100u);
    AutoreleasePool::getInstance().drain();
}

TEST(NodeTree, TagLookupsFindTheFirstTaggedChildAndNeverAnUntaggedOne) {
    RefPtr<Node> parent(Node::create());
    Node* plain = Node::create();
    parent->addChild(plain);
    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(first, 0, 7);
    // With z -1 the second node stands before the first although it came later, so a lookup that
    // followed arrival would return the wrong one.
    parent->addChild(second, -1, 7); // earlier in the list
    EXPECT_EQ(parent->getChildByTag(7), second);
    // The invalid tag marks a node without a tag. Looking it up must not return the plain child,
    // which was added without one.
    EXPECT_EQ(parent->getChildByTag(Node::kInvalidTag), nullptr);
    EXPECT_EQ(parent->getChildByTag(3), nullptr);
    // One call removes one match, not all children with the tag: the second node goes and the
    // first is then found under 7. The plain child and the first make the two counted at the end.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), first);
    parent->removeChildByTag(99); // nothing to remove
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    AutoreleasePool::getInstance().drain();
}

TEST(NodeTree, RemovalWithoutAParentAndDoubleAddsAreHarmless) {
    RefPtr<Node> a(Node::create()), b(Node::create());
    RefPtr<Node> child(Node::create());
    // Drained before the counts are checked, so that each RefPtr is the sole owner of its node.
    // The child then counts 2 while it has a parent and 1 after it is removed; a refused add that
    // still took a reference would show as 3.
    AutoreleasePool::getInstance().drain();
    child->removeFromParent();
    a->addChild(child.get());
    b->addChild(child.get()); // refused: it already has a parent
    a->addChild(a.get());     // refused: itself
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(child->getReferenceCount(), 2u);
    a->removeChild(b.get()); // not a child
    a->removeAllChildren();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1u);
}

TEST(NodeTree, ADestroyedNodeReleasesItsChildren) {
    RefPtr<Node> child(Node::create());
    {
        RefPtr<Node> parent(Node::create());
        parent->addChild(child.get());
        // Without this the pool would still hold the parent, which would then outlive the block,
        // and the checks after it would fail. The child counts 2 here: the outer RefPtr and the
        // parent.
        AutoreleasePool::getInstance().drain();
        EXPECT_EQ(child->getReferenceCount(), 2u);
    }
    // The child outlives its parent, so the dying parent must clear the back pointer as well as
    // drop its reference.
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1u);
}

// ---- Drawing ----

TEST(NodeDraw, NegativeZChildrenDrawUnderTheNodeAndHiddenSubtreesAreSkipped) {
    Log log;
    RefPtr<Named> root(named(&log, "root"));
    root->addChild(named(&log, "over"), 1);
    root->addChild(named(&log, "under"), -1);
    root->addChild(named(&log, "level"), 0);
    Named* hidden = named(&log, "hidden");
    hidden->addChild(named(&log, "hiddenChild"));
    hidden->setVisible(false);
    // At z -2 the hidden branch would draw before everything else, and its visible child must stay
    // silent with it.
    root->addChild(hidden, -2);
    DrawList list;
    root->visit(list, AffineTransform::identity());
    EXPECT_EQ(log, (Log{"under.draw", "root.draw", "level.draw", "over.draw"}));
    AutoreleasePool::getInstance().drain();
}

TEST(NodeDraw, AColourLayerDrawsOneUntexturedQuadUnderItsWorldTransform) {
    Director::getInstance().reset();
    RefPtr<Node> parent(Node::create());
    parent->setPosition(100, 50);
    LayerColor* dim = LayerColor::create(Color4B(10, 20, 30, 128), 40, 20);
    parent->addChild(dim);
    DrawList list;
    parent->visit(list, AffineTransform::identity());
    ASSERT_EQ(list.items().size(), 1u);
    const DrawItem& item = list.items()[0];
    EXPECT_EQ(item.texture, nullptr);
    EXPECT_EQ(item.quad.corners[0].color, Color4B(10, 20, 30, 128));
    // The position is the layer's bottom-left corner, so the 40 x 20 quad runs from (100, 50) to
    // (140, 70). Corner 0 and corner 3 are opposite ends of the quad.
    EXPECT_FLOAT_EQ(item.quad.corners[0].x, 100); // bottom left
    EXPECT_FLOAT_EQ(item.quad.corners[0].y, 50);
    EXPECT_FLOAT_EQ(item.quad.corners[3].x, 140); // top right
    EXPECT_FLOAT_EQ(item.quad.corners[3].y, 70);
    AutoreleasePool::getInstance().drain();
}

// ---- Transforms ----

namespace {

struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY, rotation;
    Vec2 nodePoint;   ///< in the node's own space
    Vec2 parentPoint; ///< where it lands in the parent
};
// Test names show the case's name, never its bytes.
void PrintTo(const TransformCase& c, std::ostream* os) {
    *os << c.name;
}

class NodeTransform : public ::testing::TestWithParam<TransformCase> {};

} // namespace

// A point is taken relative to the anchor (anchor times size), scaled, rotated and then moved to
// the position. For the lower-right mirror the anchor lies at (40, 0), so the node point (0, 0) is
// -40 away, the scale of -1 turns that into 40, and 100 + 40 = 140.
TEST_P(NodeTransform, MapsNodePointsToTheParentAndBack) {
    const TransformCase& c = GetParam();
    RefPtr<Node> node(Node::create());
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    expectNear(node->getNodeToParentTransform().apply(c.nodePoint), c.parentPoint);
    // The way back needs an inverse, so a case must not use a scale of zero.
    expectNear(node->getParentToNodeTransform().apply(c.parentPoint), c.nodePoint);
    AutoreleasePool::getInstance().drain();
}

// In the case with the anchor outside the box, the anchor lies at (5, 30), since 3 * 10 is 30. The
// point (5, 40) is 10 above it, a clockwise quarter turn makes that 10 to the right, and from (50,
// 50) it lands on (60, 50). The lambda at the end turns each case's name into the test name, so
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(
        TransformCase{
            "CentreAnchorSitsOnThePosition", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, {20, 10}, {100, 50}},
        TransformCase{"CornerOfACentredNode", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, {0, 0}, {80, 40}},
        TransformCase{
            "MirroredAroundALowerRightAnchor", {100, 0}, {1, 0}, {40, 20}, -1, 1, 0, {0, 0}, {140, 0}},
        TransformCase{"MirroredAtAFraction", {0, 0}, {0, 0}, {40, 20}, -0.6f, 1, 0, {10, 5}, {-6, 5}},
        TransformCase{"SeparateScales", {0, 0}, {0, 0}, {10, 10}, 1.2f, 1.3333334f, 0, {10, 3}, {12, 4}},
        TransformCase{
            "PositiveRotationTurnsClockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {10, 0}, {0, -10}},
        TransformCase{"RotationTurnsAroundAnAnchorOutsideTheBox",
                      {50, 50},
                      {0.5f, 3},
                      {10, 10},
                      1,
                      1,
                      90,
                      {5, 40},
                      {60, 50}},
        TransformCase{
            "ScaleThenRotate", {0, 0}, {0, 0}, {10, 10}, 2, 2, -45, {1, 0}, {1.41421356f, 1.41421356f}}),
    [](const ::testing::TestParamInfo<TransformCase>& param) { return param.param.name; });

TEST(NodeTransformTree, WorldConversionsGoThroughEveryParentAndRoundTrip) {
    RefPtr<Node> root(Node::create());
    root->setPosition(405, 30);
    Node* cell = Node::create();
    cell->setContentSize(Size(80, 80));
    cell->setAnchorPoint(Vec2(0.5f, 0.5f));
    cell->setPosition(36, 108);
    cell->setScale(72.0f / 80);
    root->addChild(cell);
    Node* mark = Node::create();
    mark->setPosition(40, 40);
    mark->setRotation(30);
    cell->addChild(mark);

    // The anchor is the centre, so the cell's middle lands on its position whatever the scale: 405
    // + 36 = 441 and 30 + 108 = 138. The AR forms measure from the anchor, so the same spot is (0,
    // 0) there.
    expectNear(cell->convertToWorldSpace(Vec2(40, 40)), Vec2(441, 138)); // the cell's centre
    expectNear(cell->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(441, 138));
    // 36 points to the right in the world are 36 / 0.9 = 40 in the cell, and 40 + 40 gives 80, its
    // right edge.
    expectNear(cell->convertToNodeSpace(Vec2(441 + 36, 138)), Vec2(80, 40)); // edge, through the 0.9 scale
    expectNear(cell->convertToNodeSpaceAR(Vec2(441, 138)), Vec2(0, 0));
    const Vec2 world(500, 170);
    // The mark adds a rotation below the scaled cell, so this round trip fails if a parent is left
    // out or the inverses are applied in the wrong order.
    expectNear(mark->convertToWorldSpace(mark->convertToNodeSpace(world)), world);
    AutoreleasePool::getInstance().drain();
}

TEST(NodeTransformTree, TheBoundingBoxIsTheTransformedContentInTheParent) {
    RefPtr<Node> node(Node::create());
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 100);
    EXPECT_EQ(node->getBoundingBox(), Rect(80, 90, 40, 20));
    node->setScaleX(-1); // mirrored: the same box
    EXPECT_EQ(node->getBoundingBox(), Rect(80, 90, 40, 20));
    // Sets both axes, which also ends the mirroring. The box grows around the centred anchor: 100
    // - 40 = 60 and 100 - 20 = 80.
    node->setScale(2);
    EXPECT_EQ(node->getBoundingBox(), Rect(60, 80, 80, 40));
    node->setScale(1);
    node->setRotation(90);
    // A quarter turn swaps width and height around the centre, so the box starts at (100 - 10, 100
    // - 20).
    EXPECT_EQ(node->getBoundingBox(), Rect(90, 80, 20, 40));
    node->setAnchorPoint(Vec2(1, 0)); // the position does not move; the box does
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    node->setRotation(0);
    // With the anchor at the lower right, the box ends at x = 100 and rests on y = 100, so its
    // left edge is 100 - 40 = 60.
    EXPECT_EQ(node->getBoundingBox(), Rect(60, 100, 40, 20));
    AutoreleasePool::getInstance().drain();
}

// ---- Stage ----

TEST_F(NodeTest, EnteringAndLeavingRunThroughTheSubtreeAndAddingToTheStageEntersAtOnce) {
    Log log;
    RefPtr<Named> branch(named(&log, "branch"));
    branch->addChild(named(&log, "leaf"));
    EXPECT_TRUE(log.empty()); // off stage: no hooks
    // The hooks run from the parent down to the leaves, and leaving below keeps that same order
    // instead of reversing it.
    m_scene->addChild(branch.get());
    EXPECT_EQ(log, (Log{"branch.enter", "leaf.enter"}));
    EXPECT_TRUE(branch->getChildren()[0]->isRunning());

    log.clear();
    branch->addChild(named(&log, "late")); // parent on stage: enters now
    EXPECT_EQ(log, (Log{"late.enter"}));

    log.clear();
    // The RefPtr keeps the branch alive after the removal, and its children stay attached to it,
    // so their state can still be checked off stage.
    branch->removeFromParent();
    EXPECT_EQ(log, (Log{"branch.exit", "leaf.exit", "late.exit"}));
    EXPECT_FALSE(branch->isRunning());
    EXPECT_FALSE(branch->getChildren()[1]->isRunning());
}

TEST_F(NodeTest, ActionsAndTimersOfAnOffStageNodeWaitUntilItEnters) {
    RefPtr<Named> node(named(nullptr, "n"));
    node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    node->schedule(&Named::tick, 0);
    frames(10);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->ticks.size(), 0u);
    // The action is already registered while the node is off stage and merely paused, so it counts
    // as running although nothing has moved.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    m_scene->addChild(node.get());
    frames(15);
    EXPECT_GT(node->getPositionX(), 0);
    EXPECT_GT(node->ticks.size(), 0u);

    // Off stage again without clean-up: frozen where it was, then goes on.
    node->removeFromParentAndCleanup(false);
    const float x = node->getPositionX();
    const size_t ticks = node->ticks.size();
    frames(30);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(node->ticks.size(), ticks);
    m_scene->addChild(node.get());
    frames(30);
    // Ending exactly at 30 shows that the move went on from where it stopped. Time spent off stage
    // was not counted, and the move did not start over.
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTest, RemovingASubtreeStopsTheActionsAndTimersOfEveryNodeInIt) {
    RefPtr<Named> top(named(nullptr, "top"));
    Named* middle = named(nullptr, "middle");
    Named* bottom = named(nullptr, "bottom");
    top->addChild(middle);
    middle->addChild(bottom);
    m_scene->addChild(top.get());
    bool called = false;
    for (Named* n : {top.get(), middle, bottom}) {
        n->runAction(MoveBy::create(1, Vec2(60, 0)));
        n->schedule(&Named::tick, 0.1f);
    }
    // The delay is far longer than the two frames run before the removal, so the call-back can
    // fire only if the sequence survives it.
    bottom->runAction(
        Sequence::create(DelayTime::create(0.2f), CallFunc::create([&called]() { called = true; })));
    frames(2);
    top->removeFromParent();
    for (Named* n : {top.get(), middle, bottom}) {
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << n->describe();
        EXPECT_FALSE(n->isScheduled(&Named::tick));
    }
    // Adding the tree again separates stopped from paused: anything merely paused would resume on
    // entry and show up in the 60 frames that follow.
    m_scene->addChild(top.get()); // back on stage: nothing resumes
    frames(60);
    EXPECT_FALSE(called);
    EXPECT_EQ(bottom->ticks.size(), 0u);
    // The move covers 60 points in a second, about one a frame, so two frames leave it below 3. A
    // larger value would mean that it had run on after the removal.
    EXPECT_LT(bottom->getPositionX(), 3);
}

TEST_F(NodeTest, CleanupWithoutRemovalFreezesTheTreeButLaterActionsRun) {
    Layer* fight = Layer::create();
    fight->setTouchEnabled(true);
    m_scene->addChild(fight);
    Named* monster = named(nullptr, "monster");
    fight->addChild(monster);
    monster->runAction(MoveBy::create(1, Vec2(60, 0)));
    monster->schedule(&Named::tick, 0);
    frames(3);
    // Clean-up on the layer reaches its descendants, so the monster stops although nothing was
    // called on it directly. It is not a removal: stage state and touch registration stay as they
    // were.
    fight->cleanup();
    const float x = monster->getPositionX();
    frames(10);
    EXPECT_EQ(monster->getPositionX(), x);
    EXPECT_TRUE(monster->isRunning()); // still on stage, still registered for touches
    EXPECT_TRUE(TouchDispatcher::getInstance().isRegistered(fight));

    Node* popup = Node::create();
    fight->addChild(popup);
    // The popup joined after the clean-up and is on stage before its action starts. The move lasts
    // two frames and three are run, so it must have arrived.
    popup->runAction(MoveBy::create(kFrame * 2, Vec2(10, 0)));
    frames(3);
    EXPECT_EQ(popup->getPosition(), Vec2(10, 0));
}

TEST_F(NodeTest, ANodeRemovingItselfInItsOwnCallBackStaysValidUntilTheCallBackReturns) {
    Node* gem = Node::create();
    m_scene->addChild(gem);
    // With the pool's reference gone, the removal inside the call-back drops the scene's hold on
    // the node. Whatever runs the action must therefore keep its target alive until the call-back
    // has returned.
    AutoreleasePool::getInstance().drain(); // only the scene and the action manager hold it
    bool finished = false;
    gem->runAction(Sequence::create(DelayTime::create(0.05f), CallFuncN::create([&finished](Node* self) {
                                        self->removeFromParent();
                                        self->setPosition(1, 2); // still a live node
                                        // Made inside the call-back: lives to the end of the frame.
                                        Node* spark = Node::create();
                                        spark->setTag(9);
                                        finished = self->getParent() == nullptr && spark->getTag() == 9;
                                    })));
    frames(10);
    EXPECT_TRUE(finished);
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
    // The sequence ended with its node off the tree, and the manager must not keep an entry for
    // it, as that would hold the node for good.
    EXPECT_EQ(ActionManager::getInstance().numberOfTargets(), 0u);
}

// The removal triggers onExit, which asks for the same removal again while the first is still
// under way. Carrying it out twice would run the hook again or release the child once too often.
TEST_F(NodeTest, AChildThatRemovesItselfWhileLeavingIsRemovedOnce) {
    struct Leaver : Node {
        void onExit() override {
            Node::onExit();
            ++*exits;
            removeFromParent(); // the parent is already removing it
        }
        // The counter lives outside the node, because the node is gone by the time the count is
        // checked.
        int* exits = nullptr; ///< counts onExit calls
    };
    RefPtr<Node> parent(Node::create());
    m_scene->addChild(parent.get());
    int exits = 0;
    auto* leaver = createAutoreleased<Leaver>();
    leaver->exits = &exits;
    parent->addChild(leaver);
    // This makes the parent's reference the last one, so an extra release or a late access during
    // the removal would touch freed memory instead of passing unnoticed.
    AutoreleasePool::getInstance().drain(); // only the parent holds it
    parent->removeChild(leaver);            // freed during the call, never touched after
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}
