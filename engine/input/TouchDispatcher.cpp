// Targeted touch dispatch.
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

namespace engine {

namespace {

// Keeps a receiver that is also a reference-counted object alive while it is being called: it may remove
// itself from the tree (and from the dispatcher) inside its own handler.
RefPtr<Ref> holdDuringCall(TouchDelegate* delegate) {
    return RefPtr<Ref>(dynamic_cast<Ref*>(delegate));
}

} // namespace

TouchDelegate::~TouchDelegate() {
    TouchDispatcher::getInstance().removeDelegate(this);
}

TouchDispatcher& TouchDispatcher::getInstance() {
    // Never destroyed: receivers destroyed during static destruction still unregister themselves.
    static TouchDispatcher* instance = new TouchDispatcher();
    return *instance;
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    if (delegate == nullptr || isRegistered(delegate)) {
        return;
    }
    auto handler = std::make_shared<Handler>();
    handler->delegate = delegate;
    handler->priority = priority;
    handler->swallows = swallows;
    // In front of its priority group: the newest receiver of a priority is asked first.
    auto at = std::find_if(m_handlers.begin(), m_handlers.end(),
                           [priority](const HandlerPtr& h) { return h->priority >= priority; });
    m_handlers.insert(at, handler);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (delegate == nullptr) {
        return;
    }
    auto at = std::find_if(m_handlers.begin(), m_handlers.end(),
                           [delegate](const HandlerPtr& h) { return h->delegate == delegate; });
    if (at == m_handlers.end()) {
        return;
    }
    (*at)->delegate = nullptr; // events under way and touch claims skip it from now on
    m_handlers.erase(at);
}

void TouchDispatcher::removeAllDelegates() {
    for (HandlerPtr& handler : m_handlers) {
        handler->delegate = nullptr;
    }
    m_handlers.clear();
    m_touches.clear();
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    return std::any_of(m_handlers.begin(), m_handlers.end(),
                       [delegate](const HandlerPtr& h) { return h->delegate == delegate; });
}

void TouchDispatcher::touchBegan(int id, const Vec2& location) {
    if (!accepting()) {
        return;
    }
    if (m_touches.count(id) != 0) {
        touchCancelled(id);
    }
    RefPtr<Touch> touch(new Touch(id, location));
    touch->release(); // the RefPtr holds the only reference
    ActiveTouch& active = m_touches[id];
    active.touch = touch;

    const std::vector<HandlerPtr> snapshot = m_handlers;
    std::vector<HandlerPtr> claims;
    for (const HandlerPtr& handler : snapshot) {
        if (handler->delegate == nullptr) {
            continue;
        }
        bool claimed;
        {
            const RefPtr<Ref> hold = holdDuringCall(handler->delegate);
            claimed = handler->delegate->onTouchBegan(touch.get());
        }
        if (claimed) {
            claims.push_back(handler);
            if (handler->swallows) {
                break;
            }
        }
    }
    // A handler may have cancelled or restarted this finger (or all fingers) meanwhile.
    auto it = m_touches.find(id);
    if (it == m_touches.end() || it->second.touch.get() != touch.get()) {
        return;
    }
    if (claims.empty()) {
        m_touches.erase(it);
        return;
    }
    it->second.claims = std::move(claims);
}

void TouchDispatcher::deliver(ActiveTouch& active, Phase phase) {
    // Copies: a handler may end or cancel touches, which erases `active`.
    const RefPtr<Touch> touch = active.touch;
    const std::vector<HandlerPtr> claims = active.claims;
    for (const HandlerPtr& handler : claims) {
        if (handler->delegate == nullptr) {
            continue;
        }
        const RefPtr<Ref> hold = holdDuringCall(handler->delegate);
        switch (phase) {
        case Phase::Moved:
            handler->delegate->onTouchMoved(touch.get());
            break;
        case Phase::Ended:
            handler->delegate->onTouchEnded(touch.get());
            break;
        case Phase::Cancelled:
            handler->delegate->onTouchCancelled(touch.get());
            break;
        }
    }
}

void TouchDispatcher::touchMoved(int id, const Vec2& location) {
    if (!accepting()) {
        return;
    }
    auto it = m_touches.find(id);
    if (it == m_touches.end()) {
        return;
    }
    it->second.touch->setLocation(location);
    deliver(it->second, Phase::Moved);
}

void TouchDispatcher::touchEnded(int id, const Vec2& location) {
    lift(id, Phase::Ended, &location);
}

void TouchDispatcher::touchCancelled(int id) {
    lift(id, Phase::Cancelled, nullptr);
}

void TouchDispatcher::lift(int id, Phase phase, const Vec2* location) {
    if (!accepting()) {
        return;
    }
    auto it = m_touches.find(id);
    if (it == m_touches.end()) {
        return;
    }
    ActiveTouch active = std::move(it->second);
    m_touches.erase(it); // the finger is gone before the receivers hear of it
    if (location != nullptr) {
        active.touch->setLocation(*location);
    }
    deliver(active, phase);
}

void TouchDispatcher::cancelAllTouches() {
    std::map<int, ActiveTouch> touches;
    touches.swap(m_touches);
    for (auto& entry : touches) {
        deliver(entry.second, Phase::Cancelled);
    }
}

} // namespace engine
