// The node tree: position, anchor, scale, rotation, z order, tags, stage entry and exit, actions and timers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class DrawList;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1; ///< the tag of a node nobody tagged; no game tag equals it

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // Tree. Children are kept ordered by z, then by arrival; add retains, removal releases.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const; // first child with the tag, or null
    const std::vector<Node*>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    void removeFromParent(); // with clean-up; harmless without a parent
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(); // with clean-up
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    int getZOrder() const { return m_zOrder; }
    void setZOrder(int zOrder); // reorders within the parent
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void* getUserData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }

    // Geometry. The position is where anchor x content size sits in the parent's space.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    virtual void setAnchorPoint(const Vec2& anchor); // does not move the position
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    virtual void setScale(float scale); // both axes
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return m_scaleX; } // the x scale; meaningful when both are equal
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    virtual void setRotation(float degrees); // positive turns clockwise
    float getRotation() const { return m_rotation; }
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    // Opacity and colour belong to the node itself; they do not pass to children.
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const; // node point measured from the anchor
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Rect getBoundingBox() const; // content rectangle under the node-to-parent transform, axis-aligned

    // Stage. Entering and leaving run through the whole subtree; overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return m_running; }
    // Stops every action and timer of this node and of every node below it.
    virtual void cleanup();

    // Actions. A node off stage keeps its actions waiting until it enters.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag); // stops the first running action with the tag
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const; // this node's own actions, not its children's

    // Timers. An interval timer fires once its accumulated time reaches the interval (at most once a frame),
    // is passed that accumulated time and starts counting again. Scheduling twice only updates the interval.
    using TimerFn = void (Node::*)(float);
    void scheduleUpdate(); // update(dt) every frame
    void unscheduleUpdate();
    virtual void update(float dt);
    template <class T> void schedule(void (T::*fn)(float), float interval = 0) {
        scheduleTimer(static_cast<TimerFn>(fn), interval);
    }
    template <class T> void unschedule(void (T::*fn)(float)) { unscheduleTimer(static_cast<TimerFn>(fn)); }
    template <class T> bool isScheduled(void (T::*fn)(float)) const {
        return isTimerScheduled(static_cast<TimerFn>(fn));
    }
    void scheduleTimer(TimerFn fn, float interval);
    void unscheduleTimer(TimerFn fn);
    bool isTimerScheduled(TimerFn fn) const;
    void unscheduleAllSelectors(); // every timer and the per-frame update
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Drawing. visit() draws children of negative z, then draw(), then the rest; hidden subtrees are skipped.
    virtual void visit(DrawList& list, const AffineTransform& parentToWorld);
    virtual void draw(DrawList& list, const AffineTransform& nodeToWorld); // this node's own picture

    // A short description for dumps and logs (type name and tag).
    virtual std::string describe() const;

protected:
    void setParent(Node* parent) { m_parent = parent; }
    void insertChild(Node* child, int zOrder);
    // Where a child stands among m_children (end() when it is not there): a binary search on the
    // children's (z, arrival) order, so removing from a crowded parent does not scan it.
    std::vector<Node*>::iterator findChild(const Node* child);

    Vec2 m_position;                  ///< anchor position in the parent's space
    Vec2 m_anchorPoint;               ///< fraction of the content size; (0,0) on plain nodes
    Size m_contentSize;               ///< unscaled size of the node's own content
    float m_scaleX = 1;               ///< horizontal scale, negative mirrors
    float m_scaleY = 1;               ///< vertical scale
    float m_rotation = 0;             ///< degrees, clockwise
    bool m_visible = true;            ///< hidden nodes and their subtrees are not drawn
    uint8_t m_opacity = 255;          ///< own opacity
    Color3B m_color;                  ///< own colour multiplier
    int m_zOrder = 0;                 ///< order among siblings
    unsigned long long m_arrival = 0; ///< when it was last placed among its siblings (orders equal z)
    int m_tag = kInvalidTag;          ///< game-chosen id
    void* m_userData = nullptr;       ///< game data, not owned
    Node* m_parent = nullptr;         ///< not retained
    std::vector<Node*> m_children;    ///< retained, ordered by (z, arrival)
    bool m_running = false;           ///< on the running scene's stage
};

} // namespace engine
