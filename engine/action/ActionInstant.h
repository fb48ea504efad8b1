// Instant actions: visibility, placement, removal of the node, and call-backs.
#pragma once

#include <functional>
#include <type_traits>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// An action of zero duration: its first step applies update(1) and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

private:
    bool m_done = false; ///< the step has run
};

// Makes the node visible.
class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
};

// Hides the node.
class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
};

// Flips the node's visibility.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    void update(float t) override;
};

// Sets the node's position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;

private:
    Vec2 m_position; ///< where the node goes
};

// Removes the node from its parent (with clean-up by default, which also stops this action).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;

private:
    bool m_cleanup = true; ///< stop the node's actions and timers on removal
};

// The base of the call-back actions: keeps alive the object whose method is called, when it is a Ref.
class CallFuncBase : public ActionInstant {
protected:
    template <class T> void keep(T* object) {
        if constexpr (std::is_base_of<Ref, T>::value) {
            m_keep.reset(object);
        }
    }
    RefPtr<Ref> m_keep; ///< retained owner of the called method, or null
};

// Calls a function without arguments.
class CallFunc : public CallFuncBase {
public:
    static CallFunc* create(std::function<void()> fn);
    // Calls object->method(); a Ref object is retained until the action is freed.
    template <class T, class U> static CallFunc* create(T* object, void (U::*method)()) {
        CallFunc* action = create([object, method]() { (object->*method)(); });
        if (action) {
            action->keep(object);
        }
        return action;
    }
    bool init(std::function<void()> fn);
    void update(float t) override;

private:
    std::function<void()> m_fn; ///< the call-back
};

// Calls a function with the node that runs the action.
class CallFuncN : public CallFuncBase {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    template <class T, class U> static CallFuncN* create(T* object, void (U::*method)(Node*)) {
        CallFuncN* action = create([object, method](Node* node) { (object->*method)(node); });
        if (action) {
            action->keep(object);
        }
        return action;
    }
    bool init(std::function<void(Node*)> fn);
    void update(float t) override;

private:
    std::function<void(Node*)> m_fn; ///< the call-back
};

// Calls a function with the node and a user-data pointer. The action does not own the data: a call-back that
// is never reached (the action was stopped first) leaves it to its owner.
class CallFuncND : public CallFuncBase {
public:
    static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
    template <class T, class U>
    static CallFuncND* create(T* object, void (U::*method)(Node*, void*), void* data) {
        CallFuncND* action =
            create([object, method](Node* node, void* userData) { (object->*method)(node, userData); }, data);
        if (action) {
            action->keep(object);
        }
        return action;
    }
    bool init(std::function<void(Node*, void*)> fn, void* data);
    void* getData() const { return m_data; }
    void update(float t) override;

private:
    std::function<void(Node*, void*)> m_fn; ///< the call-back
    void* m_data = nullptr;                 ///< passed through, not owned
};

} // namespace engine
