// ScrollView: offset, drags, flings, glides and clipping.
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/ui/HitTest.h"

namespace engine {

namespace {

// Moves a container node inside a view and clips what sticks out. The offset is the container's
// position; drags, flings and glides change it through applyOffset(), which tells the delegate. A
// claimed touch stops the motion under way, drags once past the slop, and on lifting turns into a
// fling, a glide back into range, or rest. update() steps the motion that m_motion names. Touch
// and motion are kept as separate state, so leaving the stage forgets the finger but not the
// motion.
constexpr float kPi = 3.14159265f;
constexpr float kStopSpeed = 0.5f;        // points per 1/60 s under which a fling ends
constexpr float kEdgeDamping = 0.5f;      // extra speed kept per 1/60 s while a fling is beyond the range
constexpr unsigned long kFlingFrames = 2; // a release later than this after the last move does not fling

} // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createAutoreleased<ScrollView>(viewSize, container);
}

bool ScrollView::init() {
    return init(Director::getInstance().getWinSize(), nullptr);
}

bool ScrollView::init(const Size& viewSize, Node* container) {
    if (!Layer::init()) {
        return false;
    }
    setViewSize(viewSize);
    setContainer(container != nullptr ? container : Node::create());
    setTouchEnabled(true);
    return true;
}

ScrollView::~ScrollView() {
    if (m_container != nullptr) {
        m_container->release();
    }
}

// ---- View and content ----

void ScrollView::setViewSize(const Size& size) {
    // Calls Node's version because the override in this class passes the size on to the container
    // once there is one.
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (container == nullptr || container == m_container) {
        return;
    }
    if (container->getParent() != nullptr) {
        ENGINE_ASSERT_LOG(false, "scroll view content already has a parent");
        return;
    }
    // The view's own reference, besides the child list; it is paired with the release() below on
    // replacement or the one in the destructor.
    container->retain();
    if (m_container != nullptr) {
        removeChild(m_container, true);
        m_container->release();
    }
    m_container = container;
    m_container->setAnchorPoint(Vec2(0, 0));
    // The position is the scroll offset, so new content starts at (0, 0); the delegate is not
    // told.
    m_container->setPosition(Vec2(0, 0));
    addChild(m_container);
}

void ScrollView::setContentSize(const Size& size) {
    // Layer::init sets the window size before the container exists: that one is the view's.
    if (m_container == nullptr) {
        Node::setContentSize(size);
        return;
    }
    m_container->setContentSize(size);
}

// With a container this is the content's size, not the view's, so code that needs the visible box
// must ask getViewSize().
const Size& ScrollView::getContentSize() const {
    return m_container != nullptr ? m_container->getContentSize() : Node::getContentSize();
}

// ---- Offset ----

Vec2 ScrollView::getContentOffset() const {
    return m_container != nullptr ? m_container->getPosition() : Vec2();
}

Vec2 ScrollView::minContainerOffset() const {
    if (m_container == nullptr) {
        return Vec2();
    }
    const Size& view = getViewSize();
    const Size& content = m_container->getContentSize();
    const float width = content.width * m_container->getScaleX();
    const float height = content.height * m_container->getScaleY();
    // The low end puts the content's far edge on the view's. Content 300 wide in a view of 100
    // gives -200; zoomed to 0.25 it is 75 wide, and min() gives 0 instead of 25.
    return Vec2(std::min(0.0f, view.width - width), std::min(0.0f, view.height - height));
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    return Vec2(std::min(std::max(offset.x, low.x), high.x), std::min(std::max(offset.y, low.y), high.y));
}

bool ScrollView::inRange(const Vec2& offset) const {
    // A coordinate in range comes back from clampOffset() unchanged, so comparing needs no
    // tolerance.
    return clampOffset(offset) == offset;
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kGlideDuration);
        return;
    }
    // A glide or fling left running would move the content away again on the next update. The
    // offset itself is applied as given, without clamping.
    stopScrolling();
    applyOffset(offset);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    stopScrolling();
    if (duration <= 0) {
        applyOffset(offset);
        return;
    }
    startGlide(offset, duration);
}

void ScrollView::applyOffset(const Vec2& offset) {
    if (m_container == nullptr) {
        return;
    }
    const RefPtr<ScrollView> hold(this); // the delegate may remove the view
    // Set before the delegate is told, so that it reads the new offset.
    m_container->setPosition(offset);
    onContentOffsetChanged();
}

void ScrollView::onContentOffsetChanged() {
    if (m_delegate != nullptr) {
        m_delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::setZoomScale(float scale) {
    // Zero would collapse the content and a negative scale would mirror it, so both are ignored.
    if (m_container == nullptr || scale <= 0) {
        return;
    }
    m_container->setScale(scale);
    if (m_delegate != nullptr) {
        const RefPtr<ScrollView> hold(this);
        m_delegate->scrollViewDidZoom(this);
    }
}

float ScrollView::getZoomScale() const {
    return m_container != nullptr ? m_container->getScaleX() : 1.0f;
}

// ---- Motion ----

void ScrollView::stopScrolling() {
    m_motion = Motion::None;
    m_velocity = Vec2();
    unscheduleUpdate();
}

void ScrollView::startGlide(const Vec2& target, float duration) {
    m_motion = Motion::Glide;
    m_glideFrom = getContentOffset();
    m_glideTo = target;
    m_glideDuration = duration;
    m_glideElapsed = 0;
    scheduleUpdate();
}

void ScrollView::settle() {
    const unsigned long frame = Director::getInstance().getFrameCount();
    // With the last move in frame 100, a lift in frame 102 still flings and one in frame 103 does
    // not, as the finger had come to rest.
    const bool recent = frame - m_lastMoveFrame <= kFlingFrames;
    if (m_touchMoved && recent && m_lastMoveDelta != Vec2()) {
        m_motion = Motion::Fling;
        // The distance of the last move serves as the speed per 1/60 s, the unit stepFling() works
        // in.
        m_velocity = m_lastMoveDelta;
        scheduleUpdate();
        return;
    }
    bounceIfOutOfRange();
}

void ScrollView::bounceIfOutOfRange() {
    const Vec2 offset = getContentOffset();
    const Vec2 target = clampOffset(offset);
    // Only a bouncing view glides back; otherwise the motion ends where the content is.
    if (target != offset && m_bounceable) {
        startGlide(target, kGlideDuration);
        return;
    }
    stopScrolling();
}

void ScrollView::update(float dt) {
    switch (m_motion) {
    case Motion::Glide:
        stepGlide(dt);
        break;
    case Motion::Fling:
        stepFling(dt);
        break;
    case Motion::None:
        unscheduleUpdate();
        break;
    }
}

void ScrollView::stepGlide(float dt) {
    m_glideElapsed += dt;
    // Allow for the rounding of summed frame times, so a glide of n frames ends on frame n.
    const bool done = m_glideElapsed >= m_glideDuration - 1e-5f;
    // The last step uses the target itself, so rounding in the easing cannot leave the content
    // beside it.
    Vec2 offset = m_glideTo;
    if (!done) {
        // A quarter of a sine wave starts fast and slows to a stop: half-way through the time,
        // sin(pi/4) has covered about 0.71 of the distance.
        const float eased = std::sin(m_glideElapsed / m_glideDuration * kPi / 2);
        offset = m_glideFrom + (m_glideTo - m_glideFrom) * eased;
    } else {
        // Ended before applyOffset(), because the delegate may start a new motion there, which
        // must not be cleared afterwards.
        m_motion = Motion::None;
        unscheduleUpdate();
    }
    applyOffset(offset);
}

void ScrollView::stepFling(float dt) {
    // Counts dt in steps of 1/60 s. A dt of 1/30 s makes 2: twice the distance, and each slowing
    // factor squared, so the fling depends little on the frame rate.
    const float frames = dt * 60;
    Vec2 offset = getContentOffset() + alongDirection(m_velocity * frames);
    if (!m_bounceable) {
        const Vec2 clamped = clampOffset(offset);
        // Each axis stops on its own, so a fling that hits one edge still runs along the other.
        if (clamped.x != offset.x) {
            m_velocity.x = 0;
        }
        if (clamped.y != offset.y) {
            m_velocity.y = 0;
        }
        offset = clamped;
    }
    float keep = std::pow(kDecelerationRate, frames);
    if (!inRange(offset)) {
        keep *= std::pow(kEdgeDamping, frames);
    }
    m_velocity = m_velocity * keep;
    // Both axes must be slow; one that is still fast keeps the fling going.
    const bool slow = std::fabs(m_velocity.x) < kStopSpeed && std::fabs(m_velocity.y) < kStopSpeed;
    applyOffset(offset);
    // The delegate may have stopped the view or started a glide during applyOffset(); such a
    // change is left alone.
    if (slow && m_motion == Motion::Fling) {
        bounceIfOutOfRange();
    }
}

Vec2 ScrollView::alongDirection(const Vec2& delta) const {
    switch (m_direction) {
    case ScrollViewDirection::None:
        return Vec2();
    case ScrollViewDirection::Horizontal:
        return Vec2(delta.x, 0);
    case ScrollViewDirection::Vertical:
        return Vec2(0, delta.y);
    case ScrollViewDirection::Both:
        break;
    }
    return delta;
}

// ---- Touches ----

Vec2 ScrollView::toViewSpace(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint);
}

bool ScrollView::containsWorldPoint(const Vec2& worldPoint) const {
    const Size& view = getViewSize();
    return Rect(0, 0, view.width, view.height).containsPoint(toViewSpace(worldPoint));
}

void ScrollView::registerWithTouchDispatcher() {
    // The last argument is false where Menu passes true: the view claims a touch without
    // swallowing it.
    TouchDispatcher::getInstance().addTargetedDelegate(this, 0, false);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (m_tracking || !isShownOnStage(this)) {
        return false;
    }
    const Vec2 point = touch->getLocation();
    if (!containsWorldPoint(point) || !isInsideClippingAncestors(this, point)) {
        return false;
    }
    // A finger put down catches moving content where it is. If that is out of range, lifting
    // without a drag sends it back through settle().
    stopScrolling();
    m_tracking = true;
    m_touchId = touch->getId();
    m_touchMoved = false;
    m_dragging = false;
    m_touchStart = toViewSpace(point);
    m_offsetAtStart = getContentOffset();
    m_lastMoveDelta = Vec2();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!m_tracking || touch->getId() != m_touchId) {
        return;
    }
    // Working in view space makes the content keep up with the finger in a scaled view: at scale
    // 2, 20 world points are 10 points of offset.
    const Vec2 point = toViewSpace(touch->getLocation());
    Vec2 delta;
    if (!m_touchMoved) {
        const Vec2 total = point - m_touchStart;
        // The distance counts in both directions, even one the view does not scroll in. Until it
        // passes the slop the content stays still.
        if (total.length() <= kTouchSlop) {
            return;
        }
        m_touchMoved = true;
        m_dragging = true;
        delta = total; // the content catches up with the finger
    } else {
        delta = point - toViewSpace(touch->getPreviousLocation());
    }
    const Vec2 before = getContentOffset();
    Vec2 offset = before + alongDirection(delta);
    if (!m_bounceable) {
        offset = clampOffset(offset);
    }
    // Taken after the clamp, so a drag held against the edge of a view that does not bounce leaves
    // zero and cannot start a fling.
    m_lastMoveDelta = offset - before;
    m_lastMoveFrame = Director::getInstance().getFrameCount();
    if (offset != before) {
        applyOffset(offset);
    }
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (!m_tracking || touch->getId() != m_touchId) {
        return;
    }
    endTouch();
    settle();
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (!m_tracking || touch->getId() != m_touchId) {
        return;
    }
    endTouch();
    // A cancelled drag does not fling; at most the content glides back into range.
    bounceIfOutOfRange();
}

void ScrollView::endTouch() {
    // m_touchMoved is left as it is, because settle() reads it after this call.
    m_tracking = false;
    m_dragging = false;
}

void ScrollView::onEnter() {
    Layer::onEnter();
    // A clean-up while off stage drops the per-frame update; a motion under way picks up again.
    if (m_motion != Motion::None) {
        scheduleUpdate();
    }
}

void ScrollView::onExit() {
    // The claimed touch never reaches a view off stage; forget it so the next one is taken.
    endTouch();
    Layer::onExit();
}

// ---- Drawing ----

void ScrollView::visit(DrawList& list, const AffineTransform& parentToWorld) {
    // Layer::visit() handles these cases alone, and no clip is pushed for a hidden view.
    if (!isVisible() || !m_clipping) {
        Layer::visit(list, parentToWorld);
        return;
    }
    const AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    const Size& view = getViewSize();
    // The clip is given in world coordinates, so the view's box first goes through the view's own
    // transform and its parents'.
    list.pushClip(nodeToWorld.applyToRect(Rect(0, 0, view.width, view.height)));
    // Takes the parent's transform, not nodeToWorld, which would apply the view's own transform
    // twice.
    Layer::visit(list, parentToWorld);
    // Without this the clip would also cut the nodes drawn after the view.
    list.popClip();
}

} // namespace engine
