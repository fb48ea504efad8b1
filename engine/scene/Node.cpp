// The node tree: children, transforms, stage entry and exit, and the link to actions and timers.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

namespace {

// Keeps a tree of retained nodes, turns position, anchor, scale and rotation into matrices, and
// carries stage entry, exit and drawing down the subtree. Siblings sit in one vector sorted by z
// and then by arrival number; the binary searches and the drawing order both depend on that, so
// the z of an attached node may change only by erasing and reinserting it. m_running links the
// parts: it decides whether an added child enters at once and whether new actions and timers start
// paused. onEnter resumes what waits, onExit pauses it and cleanup drops it.
constexpr double kPi = 3.14159265358979323846;

// Children retained for the length of a walk that calls game code (enter and exit hooks may change the tree).
class ChildSnapshot {
public:
    explicit ChildSnapshot(const std::vector<Node*>& children) : m_nodes(children) {
        for (Node* node : m_nodes) {
            node->retain();
        }
    }
    ~ChildSnapshot() {
        for (Node* node : m_nodes) {
            node->release();
        }
    }
    // A copy would release the same nodes a second time without having retained them.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    const std::vector<Node*>& nodes() const { return m_nodes; }

private:
    std::vector<Node*> m_nodes; ///< retained copies
};

} // namespace

Node* Node::create() {
    return createAutoreleased<Node>();
}

Node::Node() = default;

Node::~Node() {
    for (Node* child : m_children) {
        // A child retained elsewhere outlives this node, so its unretained parent pointer must be
        // cleared before the release.
        child->setParent(nullptr);
        child->release();
    }
    m_children.clear();
    // The managers must not keep entries that point here.
    ActionManager::getInstance().removeAllActionsFromTarget(this);
    // The scheduler only nulls the target in its entries while a step is running, so a node may
    // die inside a timer call without upsetting the walk.
    Scheduler::getInstance().unscheduleAll(this);
}

bool Node::init() {
    return true;
}

// ---- Tree ----

void Node::addChild(Node* child) {
    // The shorter overloads fill in the child's current z and tag and end in the three-argument
    // one. They let null through so that it is reported in one place.
    addChild(child, child != nullptr ? child->m_zOrder : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child != nullptr ? child->m_tag : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (child == nullptr) {
        ENGINE_ASSERT_LOG(false, "addChild of a null node");
        return;
    }
    if (child->m_parent != nullptr || child == this) {
        ENGINE_ASSERT_LOG(false, "addChild of a node that already has a parent");
        return;
    }
    child->retain();
    child->m_tag = tag;
    insertChild(child, zOrder);
    child->setParent(this);
    // The child is already in the list with its parent set, so its hooks can look at the parent
    // and siblings. Off stage nothing is called here; this node's own onEnter brings the child in
    // later.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

namespace {
unsigned long long g_nextArrival = 1; // grows with every placement of a child, in any parent
} // namespace

// The search key is the child's own z and arrival, so both must still be the values it was
// inserted with. For a node that is not in the list the search stops at some neighbour or at the
// end, and the pointer comparison rejects it.
std::vector<Node*>::iterator Node::findChild(const Node* child) {
    // Children stand in (z, arrival) order and each placement takes a new arrival, so the order is strict.
    auto at = std::lower_bound(m_children.begin(), m_children.end(), child, [](const Node* a, const Node* b) {
        return a->m_zOrder != b->m_zOrder ? a->m_zOrder < b->m_zOrder : a->m_arrival < b->m_arrival;
    });
    return at != m_children.end() && *at == child ? at : m_children.end();
}

// The child must not be in the list when this is called, and retaining it is left to the caller.
// With siblings at z -1, 0, 0, 2, a child placed at z 0 goes to index 3, just before the 2.
void Node::insertChild(Node* child, int zOrder) {
    child->m_zOrder = zOrder;
    child->m_arrival = g_nextArrival++;
    // After every child of the same or lower z: equal z keeps arrival order.
    auto at = std::upper_bound(m_children.begin(), m_children.end(), zOrder,
                               [](int z, const Node* other) { return z < other->m_zOrder; });
    m_children.insert(at, child);
}

Node* Node::getChildByTag(int tag) const {
    // Untagged children all carry this value, so searching for it would return an arbitrary
    // untagged child.
    if (tag == kInvalidTag) {
        return nullptr;
    }
    for (Node* child : m_children) {
        if (child->m_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent != nullptr) {
        // If the parent held the last reference, this node is destroyed by the time the call
        // returns, so nothing may touch members after it.
        m_parent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr) {
        return;
    }
    if (child->m_parent != this) {
        return;
    }
    // Membership is tested as well as the parent pointer: while removeAllChildrenWithCleanup runs,
    // a child still names this parent but has left the list. Returning here keeps its hooks from
    // running twice.
    auto at = findChild(child);
    if (at == m_children.end()) {
        return;
    }
    // Held for the whole removal: an exit hook may remove the child itself, which releases it.
    const RefPtr<Node> hold(child);
    // Leave the stage while still attached: exit hooks may look at their parent.
    if (m_running && child->isRunning()) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the actions and timers stay registered, paused by onExit, and carry on when
    // the node enters a stage again.
    if (cleanup) {
        child->cleanup();
    }
    // The hooks may have changed the children; find the child again.
    at = findChild(child);
    if (at == m_children.end()) {
        return;
    }
    m_children.erase(at);
    child->setParent(nullptr);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // Emptying the member first means hooks cannot disturb this loop: a removal they ask for finds
    // no such child, and a child they add lands in the fresh list and stays. The references move
    // over with the pointers, so each child is released once below.
    children.swap(m_children);
    for (Node* child : children) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->setParent(nullptr);
        child->release();
    }
}

void Node::reorderChild(Node* child, int zOrder) {
    if (child == nullptr || child->m_parent != this) {
        return;
    }
    auto at = findChild(child);
    if (at == m_children.end()) {
        return;
    }
    // Erase while the old z is still stored, since findChild needs it. The list's reference passes
    // from the old place to the new one, so there is no retain or release.
    m_children.erase(at);
    insertChild(child, zOrder); // comes last among its new z, like a new arrival
}

void Node::setZOrder(int zOrder) {
    if (m_parent != nullptr) {
        // Writing m_zOrder directly would leave the parent's list unsorted and make later searches
        // miss this node.
        m_parent->reorderChild(this, zOrder);
    } else {
        m_zOrder = zOrder;
    }
}

// ---- Geometry ----

void Node::setPosition(const Vec2& position) {
    // Geometry setters only store values; the matrices are rebuilt from the fields on each
    // request, so there is no cached state to invalidate.
    m_position = position;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
}

void Node::setScale(float scale) {
    m_scaleX = scale;
    m_scaleY = scale;
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
}

AffineTransform Node::getNodeToParentTransform() const {
    // parent = position + R(-rotation) * S * (node - anchorInPoints); y is up, so clockwise is a negative
    // angle.
    float cosR = 1;
    float sinR = 0;
    if (m_rotation != 0) {
        const double quarterTurns = static_cast<double>(m_rotation) / 90.0;
        if (quarterTurns == std::floor(quarterTurns)) {
            // Whole quarter turns are exact, so boxes of turned nodes keep exact edges.
            static const float kCos[4] = {1, 0, -1, 0};
            static const float kSin[4] = {0, 1, 0, -1};
            const long q = static_cast<long>(quarterTurns);
            // The remainder keeps the sign of q in C++, so 4 is added to bring it into 0..3. For
            // -90 degrees q is -1 and the index 3, giving cos 0 and sin -1; 450 degrees gives q 5
            // and index 1, the same as 90.
            const size_t index = static_cast<size_t>(((q % 4) + 4) % 4);
            cosR = kCos[index];
            sinR = kSin[index];
        } else {
            const double radians = static_cast<double>(m_rotation) * (kPi / 180.0);
            cosR = static_cast<float>(std::cos(radians));
            sinR = static_cast<float>(std::sin(radians));
        }
    }
    AffineTransform t;
    t.a = cosR * m_scaleX;
    t.b = -sinR * m_scaleX;
    t.c = sinR * m_scaleY;
    t.d = cosR * m_scaleY;
    const Vec2 anchor = getAnchorPointInPoints();
    // Chosen so that the anchor lands exactly on the position. With position (100, 50), size 40 x
    // 20, anchor (0.5, 0.5), scale 1 and rotation 90, the anchor is (20, 10) in points, tx is 100
    // - 10 = 90 and ty is 50 + 20 = 70; the point (20, 10) then maps to (100, 50).
    t.tx = m_position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = m_position.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p != nullptr; p = p->m_parent) {
        // The ancestor's matrix goes on the left because the node's own transform applies first.
        // The walk runs up to the root on every call, so the cost grows with depth.
        t = p->getNodeToParentTransform().concat(t);
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The point (0, 0) here means the anchor itself, so it comes out at the node's position as
    // seen in world space.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
    // The result is in the parent's space and covers this node's content only, not its children.
    // The 40 x 20 node turned by 90 degrees yields a box 20 wide and 40 high.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// ---- Stage ----

void Node::onEnter() {
    // Set before any child enters, so a child added by a hook enters through addChild at once and
    // the loop then skips it.
    m_running = true;
    resumeSchedulerAndActions();
    ChildSnapshot children(m_children);
    for (Node* child : children.nodes()) {
        // A hook may have removed a later sibling or entered it already (added while this node was running).
        if (child->m_parent == this && !child->m_running) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    ChildSnapshot children(m_children);
    for (Node* child : children.nodes()) {
        if (child->m_parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    ChildSnapshot children(m_children);
    for (Node* child : children.nodes()) {
        if (child->m_parent == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children leave, so a child added by an exit hook is not entered onto a
    // stage that is closing.
    m_running = false;
    ChildSnapshot children(m_children);
    for (Node* child : children.nodes()) {
        if (child->m_parent == this && child->m_running) {
            child->onExit();
        }
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    ChildSnapshot children(m_children);
    for (Node* child : children.nodes()) {
        // There is no parent check here, unlike the stage walks: a child detached by a sibling's
        // cleanup is still cleaned, and the snapshot keeps it alive until then.
        child->cleanup();
    }
}

// ---- Actions ----

Action* Node::runAction(Action* action) {
    if (action == nullptr) {
        ENGINE_ASSERT_LOG(false, "runAction of a null action");
        return nullptr;
    }
    // Off stage the action is added paused, and onEnter resumes it.
    ActionManager::getInstance().addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    ActionManager::getInstance().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action != nullptr) {
        // The action is looked up by itself, without naming this node as its target.
        ActionManager::getInstance().removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    ActionManager::getInstance().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return ActionManager::getInstance().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return ActionManager::getInstance().numberOfRunningActionsInTarget(this);
}

// ---- Timers ----

void Node::scheduleUpdate() {
    // A repeated call changes nothing while an update is already scheduled. One made during a
    // scheduler step first runs in the next step.
    Scheduler::getInstance().scheduleUpdate(this, !m_running);
}

void Node::unscheduleUpdate() {
    Scheduler::getInstance().unscheduleUpdate(this);
}

void Node::update(float /*dt*/) {}

void Node::scheduleTimer(TimerFn fn, float interval) {
    // A negative interval is treated as 0, which fires on every counted frame. Rescheduling the
    // same method keeps the time it has gathered so far.
    Scheduler::getInstance().scheduleTimer(this, fn, interval, !m_running);
}

void Node::unscheduleTimer(TimerFn fn) {
    Scheduler::getInstance().unscheduleTimer(this, fn);
}

bool Node::isTimerScheduled(TimerFn fn) const {
    return Scheduler::getInstance().isTimerScheduled(this, fn);
}

void Node::unscheduleAllSelectors() {
    Scheduler::getInstance().unscheduleAll(this);
}

void Node::pauseSchedulerAndActions() {
    // Only entries that exist now are paused, and only this node's; whatever is scheduled later
    // takes its state from m_running.
    Scheduler::getInstance().pauseTarget(this);
    ActionManager::getInstance().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    // Paused timers keep their gathered time but skip the frame in which they return, since only
    // part of it belonged to them.
    Scheduler::getInstance().resumeTarget(this);
    ActionManager::getInstance().resumeTarget(this);
}

// ---- Drawing ----

void Node::visit(DrawList& list, const AffineTransform& parentToWorld) {
    if (!m_visible) {
        return;
    }
    const AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    size_t i = 0;
    // The sort by z lets one index split the children around draw(). With z values -2, -1, 0, 3
    // the first two are drawn behind this node and the second loop goes on from index 2. No
    // snapshot is taken, so visit and draw overrides must not change the child list.
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) {
        m_children[i]->visit(list, nodeToWorld);
    }
    draw(list, nodeToWorld);
    for (; i < m_children.size(); ++i) {
        m_children[i]->visit(list, nodeToWorld);
    }
}

void Node::draw(DrawList& /*list*/, const AffineTransform& /*nodeToWorld*/) {}

std::string Node::describe() const {
    // Node is polymorphic, so this gives the type of the actual object, even when called through a
    // base pointer. A plain untagged node reads "engine::Node tag=-1".
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? demangled : mangled;
    // __cxa_demangle allocates its result with malloc, and the name has been copied by now. After
    // a failure the pointer is null, which free accepts.
    std::free(demangled);
    return name + " tag=" + std::to_string(m_tag);
}

} // namespace engine
