// Instant actions.
#include "engine/action/ActionInstant.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// Clearing the flag lets the same action object be run again.
void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float /*dt*/) {
    // Set before update(), because a call-back or a removal in there may stop this action or start
    // it again; setting the flag afterwards would overwrite the reset made by a new start.
    // Sequence, Spawn and Repeat call update() directly and do not use this flag.
    m_done = true;
    update(1.0f);
}

Show* Show::create() {
    return createAutoreleased<Show>();
}

void Show::update(float /*t*/) {
    // Without a target, before the start or after a stop, the call has no effect; the other
    // instants in these sources follow the same rule.
    if (m_target) {
        m_target->setVisible(true);
    }
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

void Hide::update(float /*t*/) {
    if (m_target) {
        m_target->setVisible(false);
    }
}

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}

// Unlike Show and Hide, this gives a different result when applied twice: a second update() in the
// same run would undo the first.
void ToggleVisibility::update(float /*t*/) {
    if (m_target) {
        m_target->setVisible(!m_target->isVisible());
    }
}

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}

bool Place::init(const Vec2& position) {
    m_position = position;
    return true;
}

void Place::update(float /*t*/) {
    if (m_target) {
        m_target->setPosition(m_position);
    }
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    m_cleanup = cleanup;
    return true;
}

// Removal with clean-up can stop this action, and a composite that contains it, before the call
// returns. That is why the composites look at their own target again after each final update().
void RemoveSelf::update(float /*t*/) {
    if (m_target) {
        m_target->removeFromParentAndCleanup(m_cleanup);
    }
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return createAutoreleased<CallFunc>(std::move(fn));
}

bool CallFunc::init(std::function<void()> fn) {
    // Calling an empty std::function throws, so it is refused here and update() can call m_fn
    // without testing it.
    if (!fn) {
        log("CallFunc: no function");
        return false;
    }
    m_fn = std::move(fn);
    return true;
}

// A stopped action has no target and so makes no call, even though the function itself takes no
// node.
void CallFunc::update(float /*t*/) {
    if (m_target) {
        m_fn();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return createAutoreleased<CallFuncN>(std::move(fn));
}

bool CallFuncN::init(std::function<void(Node*)> fn) {
    if (!fn) {
        log("CallFuncN: no function");
        return false;
    }
    m_fn = std::move(fn);
    return true;
}

void CallFuncN::update(float /*t*/) {
    if (m_target) {
        m_fn(m_target);
    }
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    return createAutoreleased<CallFuncND>(std::move(fn), data);
}

bool CallFuncND::init(std::function<void(Node*, void*)> fn, void* data) {
    if (!fn) {
        log("CallFuncND: no function");
        return false;
    }
    m_fn = std::move(fn);
    // The pointer is stored as given and null is accepted; only the function is required.
    m_data = data;
    return true;
}

void CallFuncND::update(float /*t*/) {
    if (m_target) {
        m_fn(m_target, m_data);
    }
}

} // namespace engine
