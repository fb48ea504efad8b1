// Back, menu and Escape key dispatch.
#include "engine/input/Keypad.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

// Sends the back, menu and Escape keys to a list of receivers that may change at any moment. Each
// registration is a shared Handler record, and taking a receiver out nulls the record's pointer
// before the record leaves the list. Dispatch walks a copy of the list, so a receiver may add or
// remove receivers, itself included, while a key is being delivered.
KeypadDelegate::~KeypadDelegate() {
    KeypadDispatcher::getInstance().removeDelegate(this);
}

KeypadDispatcher& KeypadDispatcher::getInstance() {
    // Never destroyed: receivers destroyed during static destruction still unregister themselves.
    static KeypadDispatcher* instance = new KeypadDispatcher();
    return *instance;
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (delegate == nullptr || isRegistered(delegate)) {
        return;
    }
    auto handler = std::make_shared<Handler>();
    handler->delegate = delegate;
    m_handlers.push_back(handler);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    auto at = std::find_if(m_handlers.begin(), m_handlers.end(),
                           [delegate](const HandlerPtr& h) { return h->delegate == delegate; });
    // No listed record holds a null delegate, because removal nulls and erases together, so a null
    // argument has nothing to remove.
    if (delegate == nullptr || at == m_handlers.end()) {
        return;
    }
    (*at)->delegate = nullptr;
    m_handlers.erase(at);
}

void KeypadDispatcher::removeAllDelegates() {
    for (HandlerPtr& handler : m_handlers) {
        handler->delegate = nullptr;
    }
    m_handlers.clear();
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::any_of(m_handlers.begin(), m_handlers.end(),
                       [delegate](const HandlerPtr& h) { return h->delegate == delegate; });
}

void KeypadDispatcher::dispatchBack() {
    dispatch(Key::Back);
}

void KeypadDispatcher::dispatchMenu() {
    dispatch(Key::Menu);
}

void KeypadDispatcher::dispatchEscape() {
    dispatch(Key::Escape);
}

void KeypadDispatcher::dispatch(Key key) {
    // Tested once per key: a receiver that blocks the dispatcher halfway does not stop the
    // receivers after it.
    if (m_blocked) {
        return;
    }
    // The copied pointers share their records with m_handlers: changes to the list cannot upset
    // this loop, yet a delegate nulled by an earlier receiver is seen and skipped below.
    const std::vector<HandlerPtr> snapshot = m_handlers;
    for (const HandlerPtr& handler : snapshot) {
        if (handler->delegate == nullptr) {
            continue;
        }
        // A receiver that is also a node may leave the tree inside its own handler.
        const RefPtr<Ref> hold(dynamic_cast<Ref*>(handler->delegate));
        switch (key) {
        case Key::Back:
            handler->delegate->keyBackClicked();
            break;
        case Key::Menu:
            handler->delegate->keyMenuClicked();
            break;
        case Key::Escape:
            handler->delegate->keyEscapeClicked();
            break;
        }
    }
}

} // namespace engine
