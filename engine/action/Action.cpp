// The action base classes and Speed.
#include "engine/action/Action.h"

#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"

namespace engine {

Action::~Action() = default;

// The base has no duration, so it counts as finished at once; a subclass that lasts longer must
// override this.
bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

// Clearing the target is what marks an action as stopped: the subclasses' update() methods test it
// and then do nothing.
void Action::stop() {
    m_target = nullptr;
}

void Action::step(float /*dt*/) {}

void Action::update(float /*t*/) {}

// Speed

Speed* Speed::create(ActionInterval* inner, float speed) {
    return createAutoreleased<Speed>(inner, speed);
}

bool Speed::init(ActionInterval* inner, float speed) {
    if (!inner) {
        log("Speed: no inner action");
        return false;
    }
    // The other methods use m_inner without a null check, so they rely on this init having
    // succeeded.
    m_inner.reset(inner);
    m_speed = speed;
    return true;
}

bool Speed::isDone() const {
    return m_inner->isDone();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Speed::stop() {
    m_inner->stop();
    Action::stop();
}

// Only the time is scaled; the inner action keeps its own elapsed time. A factor changed mid-run
// therefore applies from the next step on, and 0 holds an interval with a positive duration where
// it is.
void Speed::step(float dt) {
    m_inner->step(dt * m_speed);
}

} // namespace engine
