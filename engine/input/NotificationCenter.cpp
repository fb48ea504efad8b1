// Named broadcasts.
#include "engine/input/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

// Stores callbacks under a target and a name, and runs those whose name matches a posted one.
// Posting walks a copied list of shared Observer objects, so callbacks may add, remove or post
// again. Removal sets an observer's target to null before erasing it, which is how a post in
// progress learns to skip it. The instance is created on first use and never deleted, so it can
// still be called during static destruction.
NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter* instance = new NotificationCenter();
    return *instance;
}

void NotificationCenter::addObserver(Ref* target, const std::string& name, Callback callback) {
    if (target == nullptr) {
        ENGINE_ASSERT_LOG(false, "addObserver needs a target to remove it by");
        return;
    }
    for (ObserverPtr& observer : m_observers) {
        if (observer->target == target && observer->name == name) {
            // Replacing in place keeps the observer's position in the calling order. A post under
            // way that has not reached this observer yet will use the new callback.
            observer->callback = std::move(callback);
            return;
        }
    }
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->name = name;
    observer->callback = std::move(callback);
    m_observers.push_back(observer);
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (ObserverPtr& observer : m_observers) {
        if (observer->target == target && observer->name == name) {
            observer->target = nullptr;
        }
    }
    // The null target set above doubles as the erase mark, and remove_if keeps the remaining
    // observers in order.
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [](const ObserverPtr& o) { return o->target == nullptr; }),
                      m_observers.end());
}

void NotificationCenter::removeAllObservers(Ref* target) {
    for (ObserverPtr& observer : m_observers) {
        if (observer->target == target) {
            observer->target = nullptr;
        }
    }
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [](const ObserverPtr& o) { return o->target == nullptr; }),
                      m_observers.end());
}

void NotificationCenter::removeEverything() {
    for (ObserverPtr& observer : m_observers) {
        observer->target = nullptr;
    }
    m_observers.clear();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    const std::vector<ObserverPtr> snapshot = m_observers;
    for (const ObserverPtr& observer : snapshot) {
        // The target is tested at its turn, not when the copy was made, because an earlier
        // callback may have removed this observer. An empty callback stays registered but is
        // skipped, since calling an empty std::function throws.
        if (observer->target != nullptr && observer->name == name && observer->callback) {
            // A copy: the observer may replace or remove itself inside the call.
            const Callback callback = observer->callback;
            callback(object);
        }
    }
}

} // namespace engine
