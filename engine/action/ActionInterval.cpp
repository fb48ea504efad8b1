// Interval actions: timing, the property changes, and the composites.
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Progress strictly below 1 for a time that has not reached the end, so that only the last step applies 1.
float partial(double fraction) {
    // The conversion to float can round up: 0.99999999 becomes 1.0f, which is then replaced by the
    // next float below, about 0.99999994.
    const float t = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    return t >= 1.0f ? std::nextafter(1.0f, 0.0f) : t;
}

// Clamping comes before the cast, since a value such as 260 would otherwise wrap round to 4.
// Halves round up: 127.5 becomes 128.
uint8_t toChannel(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

// At the end the goal itself is returned, because from + (to - from) can miss it by a rounding
// error.
float lerp(float from, float to, float t) {
    return t >= 1 ? to : from + (to - from) * t;
}

} // namespace

// ActionInterval

bool ActionInterval::initWithDuration(float duration) {
    // Written as a negated comparison so that NaN is caught as well as negative values; duration <
    // 0 would let NaN through.
    if (!(duration >= 0)) {
        log("ActionInterval: duration %f taken as 0", static_cast<double>(duration));
        duration = 0;
    }
    m_duration = duration;
    return true;
}

// Without m_started, an action of zero duration would count as done before its first step and its
// end state would not be applied.
bool ActionInterval::isDone() const {
    return m_started && reached(m_elapsed, m_duration);
}

// Resetting the time here is what lets Repeat and RepeatForever play the same object again.
void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
    m_started = false;
}

void ActionInterval::step(float dt) {
    m_started = true;
    m_elapsed += dt;
    if (m_duration <= 0 || reached(m_elapsed, m_duration)) {
        update(1.0f);
    } else {
        update(partial(m_elapsed / m_duration));
    }
}

// MoveBy

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    m_delta = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
    // m_lastPosition is the position this action expects to find at its next update; a difference
    // means something else moved the node.
    m_lastPosition = m_startPosition;
}

void MoveBy::update(float t) {
    if (!m_target) {
        return;
    }
    // Whatever moved the node since the last step (another move, the game) shifts this move's base with it.
    m_startPosition += m_target->getPosition() - m_lastPosition;
    // Example: a move by 100 from x = 0 writes 50 at half time. If the game then shifts the node
    // to 60, the base becomes 10 and the move ends at 110.
    const Vec2 position = t >= 1 ? m_startPosition + m_delta : m_startPosition + m_delta * t;
    m_target->setPosition(position);
    m_lastPosition = position;
}

// MoveTo

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    m_end = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

// The position is computed from the start and end alone, so changes made to it by others between
// steps are overwritten, unlike in MoveBy.
void MoveTo::update(float t) {
    if (!m_target) {
        return;
    }
    m_target->setPosition(t >= 1 ? m_end : m_start + (m_end - m_start) * t);
}

// ScaleTo, ScaleBy

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    m_endX = scaleX;
    m_endY = scaleY;
    return initWithDuration(duration);
}

// The start scale is read when the action starts, not when it is created, so an earlier action in
// a sequence can still change it.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) {
        return;
    }
    m_target->setScaleX(lerp(m_startX, m_endX, t));
    m_target->setScaleY(lerp(m_startY, m_endY, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    ScaleBy* action = createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
    if (action) {
        // The factors are kept apart from m_endX and m_endY, which each start overwrites. The end
        // scales that init() receives here are only provisional.
        action->m_byX = scaleX;
        action->m_byY = scaleY;
    }
    return action;
}

// The base must run first, since it reads the start scale that the products need. With a factor of
// 1.5, a node at scale 2 goes to 3, and a second run takes it to 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_byX;
    m_endY = m_startY * m_byY;
}

// RotateTo, RotateBy

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    m_goal = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    // Picks the shorter way round. fmod leaves a turn between -360 and 360, and the adjustment
    // brings it above -180 and up to 180. From 350 to 10 the difference of -340 becomes +20, so
    // the node ends at 370, the same direction as 10. A half turn comes out as +180.
    float turn = std::fmod(m_goal - m_start, 360.0f);
    if (turn > 180) {
        turn -= 360;
    } else if (turn <= -180) {
        turn += 360;
    }
    m_turn = turn;
}

void RotateTo::update(float t) {
    if (m_target) {
        m_target->setRotation(t >= 1 ? m_start + m_turn : m_start + m_turn * t);
    }
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}

// The turn is used as given, without the shortening done in RotateTo: 720 makes two full turns.
bool RotateBy::init(float duration, float degrees) {
    m_turn = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target) {
        m_target->setRotation(t >= 1 ? m_start + m_turn : m_start + m_turn * t);
    }
}

// FadeTo, FadeIn, FadeOut

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    m_to = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade begins at the node's current opacity, whatever it is; this holds for FadeIn and
    // FadeOut too.
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target) {
        m_target->setOpacity(toChannel(lerp(m_from, m_to, t)));
    }
}

// Does not set the node to transparent first: a node already at 255 shows no change, so the caller
// must lower the opacity beforehand for a visible fade.
FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration, uint8_t{255});
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration, uint8_t{0});
}

// TintTo, TintBy

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return createAutoreleased<TintTo>(duration, Color3B(red, green, blue));
}

bool TintTo::init(float duration, const Color3B& color) {
    m_to = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t) {
    if (m_target) {
        m_target->setColor(Color3B(toChannel(lerp(m_from.r, m_to.r, t)), toChannel(lerp(m_from.g, m_to.g, t)),
                                   toChannel(lerp(m_from.b, m_to.b, t))));
    }
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createAutoreleased<TintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

bool TintBy::init(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    m_delta[0] = deltaRed;
    m_delta[1] = deltaGreen;
    m_delta[2] = deltaBlue;
    return initWithDuration(duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintBy::update(float t) {
    if (m_target) {
        // Each channel is clamped on its own after the sum: 200 with a delta of 100 is 250 at half
        // time and stays at 255 from just after that. The deltas are signed, so a negative one
        // darkens the channel.
        const float k = std::min(t, 1.0f);
        m_target->setColor(Color3B(toChannel(m_from.r + m_delta[0] * k), toChannel(m_from.g + m_delta[1] * k),
                                   toChannel(m_from.b + m_delta[2] * k)));
    }
}

// DelayTime

DelayTime* DelayTime::create(float duration) {
    DelayTime* action = new DelayTime();
    // The result needs no check because initWithDuration() always returns true; a bad duration
    // becomes 0.
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

// Nothing to apply: the waiting comes from the time kept by step() or by the enclosing composite.
void DelayTime::update(float /*t*/) {}

// Sequence

Sequence* Sequence::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

namespace {

// The non-null actions, retained; a null before a real action is reported (a failed create upstream).
std::vector<FiniteTimeAction*> collect(const char* kind, const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept;
    // A null is reported only once a real action follows it, so {a, null} passes silently as a
    // terminated list while {a, null, b} is logged. Nulls in a row give one message.
    bool sawNull = false;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            sawNull = true;
            continue;
        }
        if (sawNull) {
            log("%s: a null action in the list was skipped", kind);
            sawNull = false;
        }
        // Balanced by the release() in the destructor of the composite that stores the list.
        action->retain();
        kept.push_back(action);
    }
    return kept;
}

} // namespace

// Records when each child begins: durations 0.5, 0 and 1 give starts 0, 0.5 and 0.5 and a total of
// 1.5. The starts are not recomputed, so the children's durations must stay unchanged from here
// on. An empty list gives a zero duration and finishes on its first step.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    m_actions = collect("Sequence", actions);
    double total = 0;
    for (FiniteTimeAction* action : m_actions) {
        m_starts.push_back(total);
        total += action->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : m_actions) {
        action->release();
    }
}

// No child is started here. update() starts each one when its turn comes, so that it reads the
// node as the previous child left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    if (m_target && m_currentStarted && m_current < m_actions.size()) {
        // Cleared before the call, so that a nested stop() does not stop the same child again.
        // Children that are finished or not yet started are left alone.
        m_currentStarted = false;
        m_actions[m_current]->stop();
    }
    ActionInterval::stop();
}

// One call may finish several children, so that short ones and instants are not skipped by a long
// frame. With durations 0.5, 0 and 1, t = 0.4 means now = 0.6: the first child gets its final
// update, the instant runs, and the third starts at progress 0.1.
void Sequence::update(float t) {
    const double now = static_cast<double>(t) * m_duration;
    while (m_target && m_current < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_current];
        if (!m_currentStarted) {
            m_currentStarted = true;
            action->startWithTarget(m_target);
        }
        const double start = m_starts[m_current];
        const double duration = action->getDuration();
        // Testing t as well makes the last call finish every remaining child, even if rounding of
        // the total leaves now slightly short of the last end.
        if (t >= 1 || reached(now, start + duration)) {
            action->update(1.0f);
            if (!m_target) {
                return; // a call-back stopped this sequence: nothing after it runs
            }
            // Cleared before the child's stop(), so that a stop() of the sequence arriving from
            // there does not stop this child a second time.
            m_currentStarted = false;
            action->stop();
            ++m_current;
            continue;
        }
        action->update(duration > 0 ? partial((now - start) / duration) : 1.0f);
        return;
    }
}

// Spawn

Spawn* Spawn::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

// The longest child sets the duration; shorter ones finish early and are marked in m_finished,
// which runs parallel to m_actions.
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    m_actions = collect("Spawn", actions);
    m_finished.assign(m_actions.size(), false);
    float longest = 0;
    for (FiniteTimeAction* action : m_actions) {
        longest = std::max(longest, action->getDuration());
    }
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : m_actions) {
        action->release();
    }
}

// All children start together, so each reads the node before any of them has changed it, unlike in
// Sequence.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    for (FiniteTimeAction* action : m_actions) {
        action->startWithTarget(target);
    }
}

void Spawn::stop() {
    if (m_target) {
        for (size_t i = 0; i < m_actions.size(); ++i) {
            // Children that ended during update() were stopped there; only the ones still running
            // are stopped here.
            if (!m_finished[i]) {
                m_finished[i] = true;
                m_actions[i]->stop();
            }
        }
    }
    ActionInterval::stop();
}

// With children of 1 and 2 seconds, t = 0.5 means now = 1: the first gets update(1) and is
// stopped, the second gets 0.5. The loop tests the target on each pass because a child's call-back
// may stop the whole spawn.
void Spawn::update(float t) {
    const double now = static_cast<double>(t) * m_duration;
    for (size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (m_finished[i]) {
            continue;
        }
        FiniteTimeAction* action = m_actions[i];
        const double duration = action->getDuration();
        if (t >= 1 || reached(now, duration)) {
            action->update(1.0f);
            if (!m_target) {
                // The spawn was stopped during that update, and its stop() has already dealt with
                // this child and the remaining ones.
                return;
            }
            m_finished[i] = true;
            action->stop();
        } else {
            action->update(partial(now / duration));
        }
    }
}

// Repeat

Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
    return createAutoreleased<Repeat>(inner, times);
}

bool Repeat::init(FiniteTimeAction* inner, unsigned times) {
    if (!inner) {
        log("Repeat: no inner action");
        return false;
    }
    m_inner.reset(inner);
    m_times = times;
    // Zero times gives a zero duration, so the action ends on its first step without running the
    // inner one. An inner action of zero duration also gives zero, and all its runs then happen in
    // that single step.
    return initWithDuration(inner->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_innerRunning = false;
}

void Repeat::stop() {
    // Between two runs the inner action is already stopped, so only a run in progress is stopped
    // here.
    if (m_target && m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    // Progress counted in runs of the inner action.
    const double runs = static_cast<double>(t) * m_times;
    while (m_target && m_completed < m_times) {
        if (!m_innerRunning) {
            m_innerRunning = true;
            // Starting afresh for each run makes relative actions add up: a MoveBy continues from
            // where the last run ended.
            m_inner->startWithTarget(m_target);
        }
        // For 4 runs of 0.5 seconds, t = 0.3 gives runs = 1.2: the first run is completed, then
        // the second starts and is set to progress 0.2. Counting in runs rather than seconds
        // avoids dividing by the inner duration, which may be 0.
        if (t >= 1 || reached(runs, m_completed + 1.0)) {
            m_inner->update(1.0f);
            if (!m_target) {
                return;
            }
            m_innerRunning = false;
            m_inner->stop();
            ++m_completed;
            continue;
        }
        m_inner->update(partial(runs - m_completed));
        return;
    }
}

// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    return createAutoreleased<RepeatForever>(inner);
}

bool RepeatForever::init(ActionInterval* inner) {
    if (!inner) {
        log("RepeatForever: no inner action");
        return false;
    }
    m_inner.reset(inner);
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    // The target shows whether a lap is in progress, so a second stop() does not reach the inner
    // action.
    if (m_target) {
        m_inner->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!m_target) {
        return;
    }
    m_inner->step(dt);
    // A call-back in the inner action may have stopped this one, in which case no new lap may
    // begin.
    if (!m_target || !m_inner->isDone()) {
        return;
    }
    // Must be read before the restart, which sets the elapsed time back to 0. A lap of 0.5 that
    // reached 0.52 hands 0.02 to the next one, so the loop does not drift behind the clock.
    const double leftover = static_cast<double>(m_inner->getElapsed()) - m_inner->getDuration();
    m_inner->stop();
    m_inner->startWithTarget(m_target);
    // A run of zero length takes one lap per frame; otherwise the time past the end starts the next lap.
    if (m_inner->getDuration() > 0 && leftover > 1e-6) {
        // At most one restart happens per call. If the leftover covers a whole lap too, the excess
        // stays in the inner action's elapsed time and is carried on by the next step.
        m_inner->step(static_cast<float>(leftover));
    }
}

} // namespace engine
