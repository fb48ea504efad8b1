// Interval actions: the timed base, moves, scales, rotations, fades, tints, delay, and the composites
// (Sequence, Spawn, Repeat, RepeatForever).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// An action that runs for its duration. The first step (at the manager's next update) already advances by
// that frame's time; the step that reaches the duration applies exactly update(1). A zero duration finishes
// at its first step.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    float getElapsed() const { return static_cast<float>(m_elapsed); }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    // Whether time `now` has reached `end`, allowing for the rounding of frame times (far below one frame).
    static bool reached(double now, double end) { return now >= end - 1e-6 * (1.0 + end); }

protected:
    double m_elapsed = 0;   ///< seconds since the start
    bool m_started = false; ///< at least one step taken since the start
};

// Moves by an offset. Works on increments from the position it last set, so moves overlapping on one node
// add up and each contributes exactly its own offset.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta;         ///< total offset
    Vec2 m_startPosition; ///< where the move's own offset is measured from (follows other moves)
    Vec2 m_lastPosition;  ///< the position this action last set
};

// Moves to a point; the last step sets exactly that point.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_end;   ///< destination
    Vec2 m_start; ///< position at the start
};

// Scales to absolute x and y factors.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_endX = 1;   ///< target x factor
    float m_endY = 1;   ///< target y factor
    float m_startX = 1; ///< x factor at the start
    float m_startY = 1; ///< y factor at the start
};

// Multiplies the scale at the start by x and y factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

private:
    float m_byX = 1; ///< x multiplier
    float m_byY = 1; ///< y multiplier
};

// Turns to an angle in degrees (clockwise) the short way round; ends at start + the turn.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_goal = 0;  ///< requested angle
    float m_start = 0; ///< angle at the start
    float m_turn = 0;  ///< signed turn, within (-180, 180]
};

// Turns by an angle in degrees (positive clockwise).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_turn = 0;  ///< total turn
    float m_start = 0; ///< angle at the start
};

// Fades the node's own opacity from its value at the start to a target.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_from = 255; ///< opacity at the start
    float m_to = 255;   ///< target opacity
};

// Fades to fully opaque from the opacity shown at the start (a node set to 0 first fades in from nothing).
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

// Fades to fully transparent from the opacity shown at the start, so a half-transparent node does not flash.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

// Changes the node's colour to a target colour.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool init(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B m_to;   ///< target colour
    Color3B m_from; ///< colour at the start
};

// Adds signed amounts to the node's colour channels (clamped to 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool init(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t m_delta[3] = {0, 0, 0}; ///< red, green, blue change
    Color3B m_from;                 ///< colour at the start
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float t) override;
};

// Runs actions one after the other. Instants run when the time reaches them; every action that is passed in a
// step is finished with update(1) before the next starts. A stopped sequence runs nothing more, not even in
// the step whose call-back stopped it.
class Sequence : public ActionInterval {
public:
    // Any number of actions; null entries are skipped (a trailing null is allowed).
    template <class... Actions> static Sequence* create(Actions... actions) {
        return createWithArray({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<FiniteTimeAction*> m_actions; ///< retained, in order
    std::vector<double> m_starts;             ///< start time of each action within the sequence
    size_t m_current = 0;                     ///< the first action not yet finished
    bool m_currentStarted = false;            ///< m_actions[m_current] has been started
};

// Runs actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... Actions> static Spawn* create(Actions... actions) {
        return createWithArray({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<FiniteTimeAction*> m_actions; ///< retained
    std::vector<bool> m_finished;             ///< each action finished (update(1) and stop done)
};

// Runs an action a number of times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* inner, unsigned times);
    bool init(FiniteTimeAction* inner, unsigned times);

    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<FiniteTimeAction> m_inner; ///< the action repeated
    unsigned m_times = 1;             ///< runs asked for
    unsigned m_completed = 0;         ///< runs finished
    bool m_innerRunning = false;      ///< the inner action has been started and not yet stopped
};

// Runs an interval action again and again; never done. Time left over at the end of a run goes to the next.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* inner);
    bool init(ActionInterval* inner);

    ActionInterval* getInnerAction() const { return m_inner.get(); }
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

private:
    RefPtr<ActionInterval> m_inner; ///< the action repeated
};

} // namespace engine
