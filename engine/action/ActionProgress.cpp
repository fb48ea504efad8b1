// Progress actions on a ProgressTimer.
#include "engine/action/ActionProgress.h"

#include "engine/base/Log.h"
#include "engine/render/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
    return createAutoreleased<ProgressTo>(duration, percent);
}

bool ProgressTo::init(float duration, float percent) {
    m_to = percent;
    return initWithDuration(duration);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) {
        m_from = timer->getPercentage();
    } else {
        log("ProgressTo: the target is not a progress timer");
    }
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target)) {
        // The end value is set directly, so rounding cannot leave the timer slightly off. From 20
        // to 80, t = 0.5 gives 50. A target that is not a progress timer is left alone.
        timer->setPercentage(t >= 1 ? m_to : m_from + (m_to - m_from) * t);
    }
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    return createAutoreleased<ProgressFromTo>(duration, fromPercent, toPercent);
}

bool ProgressFromTo::init(float duration, float fromPercent, float toPercent) {
    m_givenFrom = fromPercent;
    return ProgressTo::init(duration, toPercent);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ProgressTo::startWithTarget(target);
    // Must follow the base call, which fills m_from with the percentage the timer shows. With 10
    // given and the timer at 40, the move still begins at 10, and the timer jumps there at the
    // first update.
    m_from = m_givenFrom;
}

} // namespace engine
