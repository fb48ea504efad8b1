// The back, menu and Escape keys: the receiver interface and the dispatcher that calls every registered
// receiver.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// A receiver of the device keys. The destructor unregisters it.
class KeypadDelegate {
public:
    KeypadDelegate() = default;
    KeypadDelegate(const KeypadDelegate&) = delete;
    KeypadDelegate& operator=(const KeypadDelegate&) = delete;
    virtual ~KeypadDelegate();

    // Called when the back key is pressed (Backspace on the desktop, the phone's back key).
    virtual void keyBackClicked() {}
    // Called when the menu key is pressed (F1 on the desktop).
    virtual void keyMenuClicked() {}
    // Called when the desktop's Escape key is pressed: the back key, unless the receiver gives Escape a
    // meaning of its own (a running fight pauses on it).
    virtual void keyEscapeClicked() { keyBackClicked(); }
};

// Calls every registered receiver, in registration order. Keys arrive while the director is paused.
// Receivers added during a key take effect with the next key; a removed receiver is never called again.
class KeypadDispatcher {
public:
    static KeypadDispatcher& getInstance();

    void addDelegate(KeypadDelegate* delegate);    // no duplicates
    void removeDelegate(KeypadDelegate* delegate); // harmless when not registered
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;
    size_t getDelegateCount() const { return m_handlers.size(); }

    void dispatchBack();
    void dispatchMenu();
    void dispatchEscape();

    // Set by the director while a scene fade runs: keys are dropped.
    void setBlocked(bool blocked) { m_blocked = blocked; }
    bool isBlocked() const { return m_blocked; }

private:
    KeypadDispatcher() = default;

    struct Handler {
        KeypadDelegate* delegate = nullptr; ///< null once removed
    };
    using HandlerPtr = std::shared_ptr<Handler>;

    enum class Key { Back, Menu, Escape };
    void dispatch(Key key);

    std::vector<HandlerPtr> m_handlers; ///< in registration order
    bool m_blocked = false;             ///< keys dropped during scene fades
};

} // namespace engine
