// The action base classes (Action, FiniteTimeAction) and Speed, the wrapper that plays an interval faster or
// slower.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;
class ActionInterval;

// Something that changes a node over time. The ActionManager steps running actions once a frame:
// startWithTarget() before the first step, step(dt) every frame after that, stop() when done or removed.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1; ///< the tag of an action nobody tagged

    ~Action() override;

    // Whether the action has reached its end; the manager then stops and removes it.
    virtual bool isDone() const;
    // Called once before the first step: records the target and the start values.
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is removed; clears the target. A stopped action does nothing more.
    virtual void stop();
    // Called once a frame with the frame's time.
    virtual void step(float dt);
    // Applies the state at progress t (0 start, 1 end).
    virtual void update(float t);

    Node* getTarget() const { return m_target; }
    void setTarget(Node* target) { m_target = target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Node* m_target = nullptr;         ///< the node being changed; null before the start and after stop
    Node* m_originalTarget = nullptr; ///< the node the action was run on (kept after stop)
    int m_tag = kInvalidTag;          ///< game-chosen id for lookup and stop by tag

private:
    friend class ActionManager;
    bool m_managed = false;         ///< listed in the ActionManager
    bool m_pendingStart = false;    ///< added but not yet started: the first step starts it
    unsigned long m_addedStamp = 0; ///< the manager's update during which it was added (skipped in that one)
};

// An action with a fixed duration in seconds (instants have 0); only these go into sequences and spawns.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }

protected:
    float m_duration = 0; ///< seconds
};

// Plays an interval action at a speed factor that may change while it runs (1 normal, 2 twice as fast).
class Speed : public Action {
public:
    static Speed* create(ActionInterval* inner, float speed);
    bool init(ActionInterval* inner, float speed);

    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    ActionInterval* getInnerAction() const { return m_inner.get(); }

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

private:
    RefPtr<ActionInterval> m_inner; ///< the action played
    float m_speed = 1;              ///< time factor
};

} // namespace engine
