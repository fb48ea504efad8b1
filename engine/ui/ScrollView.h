// ScrollView: a clipped window onto a larger content node that can be dragged, flung and scrolled by code.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {

class ScrollView;

// Told when a scroll view's content moves or zooms.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // Called whenever the content offset changed: set by code, dragged, on every frame of a glide or fling.
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
    // Called whenever the zoom scale changed.
    virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

enum class ScrollViewDirection {
    None,       ///< the content does not follow drags
    Horizontal, ///< drags move the content along x only
    Vertical,   ///< drags move the content along y only
    Both,       ///< drags move the content freely
};

// The view is this node's own box (content size = view size; anchor and position place it like any node).
// The content is the container, a child placed at the content offset with anchor (0,0): offset (0,0) shows
// the container's lower-left corner at the view's lower-left corner; offsets between minContainerOffset()
// and (0,0) keep the view inside the content. Code may set any offset; drags and flings end inside the range.
//
// Touches (on by default; setTouchEnabled(false) leaves the driving to the owner): a touch that begins inside
// the visible view is claimed; once the finger has moved more than kTouchSlop points the view is "touch
// moved" and the content follows the finger along the direction; on release it keeps the finger's last speed
// and slows down frame by frame, then glides back into range ("bounce"). Motion runs on the scheduler, so it
// stops while the director is paused. Drawing is clipped to the view rectangle.
class ScrollView : public Layer {
public:
    static constexpr float kTouchSlop = 5;            ///< points a finger moves before it drags
    static constexpr float kGlideDuration = 0.2f;     ///< seconds of an animated offset change or a bounce
    static constexpr float kDecelerationRate = 0.95f; ///< speed kept per 1/60 s of a fling

    // A view of `viewSize` over `container` (null: an empty node is made). The container's position becomes
    // (0,0) and its anchor (0,0).
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    virtual bool init(const Size& viewSize, Node* container);
    ~ScrollView() override;

    // View and content.
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return Node::getContentSize(); }
    Node* getContainer() const { return m_container; }
    void setContainer(Node* container); // replaces the content (null is ignored)
    // The content's size is the container's. Through a Node pointer the box is the view's.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;

    virtual void setDirection(ScrollViewDirection direction) { m_direction = direction; }
    ScrollViewDirection getDirection() const { return m_direction; }

    // Offset of the container in the view; animated glides there in kGlideDuration.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const; // each axis at most 0: the offset that shows the content's far end
    Vec2 maxContainerOffset() const { return Vec2(0, 0); }
    // The nearest offset inside the range (along both axes).
    Vec2 clampOffset(const Vec2& offset) const;

    // Zoom: the container's scale.
    void setZoomScale(float scale);
    float getZoomScale() const;

    // Drag beyond the range and glide back (on), or stop at the edges (off).
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    void setClippingToBounds(bool clipping) { m_clipping = clipping; }
    bool isClippingToBounds() const { return m_clipping; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    // State of the latest touch: it moved beyond the slop (kept until the next touch begins).
    bool isTouchMoved() const { return m_touchMoved; }
    bool isDragging() const { return m_dragging; }
    // A glide or a fling is running.
    bool isScrolling() const { return m_motion != Motion::None; }
    void stopScrolling(); // ends a glide or fling where it is
    // Whether a world point lies on the view rectangle (edges inside).
    bool containsWorldPoint(const Vec2& worldPoint) const;

    // Registers targeted, priority 0, not swallowing; subclasses choose their own.
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(DrawList& list, const AffineTransform& parentToWorld) override;

protected:
    // Called after every change of the content offset, before the delegate hears of it.
    virtual void onContentOffsetChanged();
    // Moves the container and reports it.
    void applyOffset(const Vec2& offset);
    // The finger's point in this node's space.
    Vec2 toViewSpace(const Vec2& worldPoint) const;
    // Whether this view claimed the touch and still follows it.
    bool tracksTouch(const Touch* touch) const { return m_tracking && touch->getId() == m_touchId; }

private:
    enum class Motion { None, Glide, Fling };

    void startGlide(const Vec2& target, float duration);
    void settle(); // after a release: fling, bounce or rest
    void bounceIfOutOfRange();
    void stepFling(float dt);
    void stepGlide(float dt);
    Vec2 alongDirection(const Vec2& delta) const;
    bool inRange(const Vec2& offset) const;
    void endTouch();

    Node* m_container = nullptr;                                 ///< retained child: the content
    ScrollViewDirection m_direction = ScrollViewDirection::Both; ///< axes a drag moves
    ScrollViewDelegate* m_delegate = nullptr;                    ///< not owned
    bool m_bounceable = true;                                    ///< drags may leave the range
    bool m_clipping = true;                                      ///< drawing clipped to the view
    bool m_tracking = false;                                     ///< a claimed touch is down
    int m_touchId = 0;                                           ///< the claimed finger
    bool m_touchMoved = false;                                   ///< the latest touch dragged
    bool m_dragging = false;                                     ///< the content follows a finger now
    Vec2 m_touchStart;                 ///< where the claimed finger went down, view space
    Vec2 m_offsetAtStart;              ///< content offset when it went down
    Vec2 m_lastMoveDelta;              ///< offset change of the last move, points
    unsigned long m_lastMoveFrame = 0; ///< director frame of the last move
    Motion m_motion = Motion::None;    ///< what update() is driving
    Vec2 m_velocity;                   ///< fling speed, points per 1/60 s
    Vec2 m_glideFrom;                  ///< glide start offset
    Vec2 m_glideTo;                    ///< glide end offset
    float m_glideDuration = 0;         ///< glide length, seconds
    float m_glideElapsed = 0;          ///< glide time run, seconds
};

} // namespace engine
