// Eased intervals and their curves.
#include "engine/action/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr float kHalfPi = 1.57079632679489662f;

// 2^(10t) rescaled so that 0 maps to 0 and 1 to exactly 1.
float exponentialIn(float t) {
    // At t = 1 this is (1024 - 1) / 1023 = 1, and at t = 0.5 it is (32 - 1) / 1023, about 0.03.
    return (std::exp2(10.0f * t) - 1.0f) / 1023.0f;
}

} // namespace

bool ActionEase::init(ActionInterval* inner) {
    if (!inner) {
        log("ActionEase: no inner action");
        return false;
    }
    // The duration is copied here once, so a later setDuration() on the inner action does not
    // change the length of the ease.
    m_inner.reset(inner);
    return initWithDuration(inner->getDuration());
}

// The inner action is started so that it has a target and start values, but its step() is not
// called from here: this action keeps the time and drives it through update() alone.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    // The target is null before a start and after a stop, so a repeated stop() does not reach the
    // inner action twice.
    if (m_target) {
        m_inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (!m_target) {
        return;
    }
    // The ends are exact whatever the curve's rounding.
    m_inner->update(t >= 1 ? 1.0f : t <= 0 ? 0.0f : ease(t));
}

EaseSineIn* EaseSineIn::create(ActionInterval* inner) {
    return createAutoreleased<EaseSineIn>(inner);
}
// Halfway through the time this gives 1 - cos(45 degrees), about 0.29.
float EaseSineIn::ease(float t) const {
    return 1.0f - std::cos(t * kHalfPi);
}

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseSineOut>(inner);
}
// Halfway through the time this gives sin(45 degrees), about 0.71.
float EaseSineOut::ease(float t) const {
    return std::sin(t * kHalfPi);
}

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* inner) {
    return createAutoreleased<EaseExponentialIn>(inner);
}
float EaseExponentialIn::ease(float t) const {
    return exponentialIn(t);
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseExponentialOut>(inner);
}
// The ease-in curve turned around in both time and value: t = 0.5 gives 1 - 0.03, about 0.97.
float EaseExponentialOut::ease(float t) const {
    return 1.0f - exponentialIn(1.0f - t);
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseInOut>(inner, rate);
}

bool EaseInOut::init(ActionInterval* inner, float rate) {
    m_rate = rate;
    return ActionEase::init(inner);
}

// With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875. The halves
// meet at t = 0.5, where u is 1 and the result 0.5 for any rate.
float EaseInOut::ease(float t) const {
    const float u = t * 2;
    if (u < 1) {
        return 0.5f * std::pow(u, m_rate);
    }
    return 1.0f - 0.5f * std::pow(2.0f - u, m_rate);
}

} // namespace engine
