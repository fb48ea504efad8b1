// Targeted touch dispatch: receivers by priority, claims on began, swallowing, safe changes during dispatch.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"

namespace engine {

// Menus: swallowing, more urgent than the modal popups (-2) and every game receiver.
constexpr int kMenuTouchPriority = -128;

// A receiver of single touches. The destructor unregisters it, so the dispatcher never calls a dead receiver.
class TouchDelegate {
public:
    TouchDelegate() = default;
    TouchDelegate(const TouchDelegate&) = delete;
    TouchDelegate& operator=(const TouchDelegate&) = delete;
    virtual ~TouchDelegate();

    // Called when a finger goes down; return true to claim the touch and get its later events.
    virtual bool onTouchBegan(Touch* /*touch*/) { return false; }
    // Called when a claimed touch moves.
    virtual void onTouchMoved(Touch* /*touch*/) {}
    // Called when a claimed touch lifts.
    virtual void onTouchEnded(Touch* /*touch*/) {}
    // Called when a claimed touch is taken away (the host cancelled it, or a scene fade began).
    virtual void onTouchCancelled(Touch* /*touch*/) {}
};

// Delivers the host's touches (design points) to registered receivers.
//
// Receivers are asked in ascending priority; among equal priorities the most recently registered first.
// Only receivers that claimed a touch on began get its moved, ended and cancelled events, wherever the finger
// goes. A swallowing receiver that claims hides the touch from the receivers after it. Registration changes
// made during an event take effect with the next event, except that a removed receiver is never called again.
// The dispatcher does not look at visibility or the stage: receivers test that themselves.
class TouchDispatcher {
public:
    static TouchDispatcher& getInstance();

    // Registers a receiver; a receiver already registered keeps its first registration.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows);
    void removeDelegate(TouchDelegate* delegate); // harmless when not registered
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;
    size_t getDelegateCount() const { return m_handlers.size(); }

    // Host events. A second began for a finger still down cancels the first touch before starting anew;
    // moved, ended and cancelled of an unknown finger are ignored.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id);
    // Sends cancelled to the claimers of every finger down and forgets those touches.
    void cancelAllTouches();
    size_t getActiveTouchCount() const { return m_touches.size(); }

    // While off, every host event is dropped.
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_dispatchEvents; }
    // Set by the director while a scene fade runs: host events are dropped, as with setDispatchEvents(false).
    void setBlocked(bool blocked) { m_blocked = blocked; }
    bool isBlocked() const { return m_blocked; }

private:
    TouchDispatcher() = default;

    struct Handler {
        TouchDelegate* delegate = nullptr; ///< the receiver; null once removed
        int priority = 0;                  ///< smaller is asked first
        bool swallows = false;             ///< a claim hides the touch from later receivers
    };
    using HandlerPtr = std::shared_ptr<Handler>;
    struct ActiveTouch {
        RefPtr<Touch> touch;            ///< the finger's state
        std::vector<HandlerPtr> claims; ///< receivers that claimed it, in the order asked
    };
    enum class Phase { Moved, Ended, Cancelled };

    bool accepting() const { return m_dispatchEvents && !m_blocked; }
    void deliver(ActiveTouch& active, Phase phase);
    // Ends or cancels a finger: forgets it, moves it to the location when one is given, then tells its
    // claimers. Unknown fingers and dropped events are ignored.
    void lift(int id, Phase phase, const Vec2* location);

    std::vector<HandlerPtr> m_handlers;   ///< registered receivers in asking order
    std::map<int, ActiveTouch> m_touches; ///< fingers down, by id
    bool m_dispatchEvents = true;         ///< game switch for all input
    bool m_blocked = false;               ///< director switch during scene fades
};

} // namespace engine
