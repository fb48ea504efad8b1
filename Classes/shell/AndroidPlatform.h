// AndroidPlatform: a plain node that turns the device's back key (and the desktop's Escape) into a call on an
// AndroidDelegate.
#pragma once

#include "engine/input/Keypad.h"
#include "engine/scene/Node.h"

// Receives the back key from an AndroidPlatform node.
class AndroidDelegate {
public:
    // Called when the device's back key is pressed while the node is on stage.
    virtual void back() = 0;
    // Called when the desktop's Escape key is pressed while the node is on stage; the back key unless the
    // receiver gives Escape its own meaning.
    virtual void escape() { back(); }
    virtual ~AndroidDelegate() = default;
};

// Listens to the keys while it is on stage (registered on enter, removed on exit).
class AndroidPlatform : public engine::KeypadDelegate, public engine::Node {
public:
    static AndroidPlatform* create();

    // Calls the delegate's back(); nothing without a delegate.
    void keyBackClicked() override;
    // The menu key does nothing.
    void keyMenuClicked() override;
    // Calls the delegate's escape(); nothing without a delegate.
    void keyEscapeClicked() override;

    void onEnter() override;
    void onExit() override;

    AndroidDelegate* m_pDelegate = nullptr; ///< receiver of the back key, not owned; may be null
};
