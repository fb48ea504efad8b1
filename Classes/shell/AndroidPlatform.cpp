// The back-key node.
#include "shell/AndroidPlatform.h"

// Hears keys only between onEnter and onExit, and passes back and Escape to m_pDelegate if one is
// set.
AndroidPlatform* AndroidPlatform::create() {
    return engine::createAutoreleased<AndroidPlatform>();
}

void AndroidPlatform::keyBackClicked() {
    if (m_pDelegate) {
        m_pDelegate->back();
    }
}

void AndroidPlatform::keyMenuClicked() {}

void AndroidPlatform::keyEscapeClicked() {
    if (m_pDelegate) {
        m_pDelegate->escape();
    }
}

void AndroidPlatform::onEnter() {
    Node::onEnter();
    engine::KeypadDispatcher::getInstance().addDelegate(this);
}

void AndroidPlatform::onExit() {
    // Reverse order of onEnter: key registration ends before the base class leaves the stage.
    engine::KeypadDispatcher::getInstance().removeDelegate(this);
    Node::onExit();
}
