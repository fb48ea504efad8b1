// The notification centre: named broadcasts to observers registered by target and name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Observers are not retained; an observer removes itself (removeAllObservers) before it dies.
// Observers added during a post hear the next post; removed ones are never called again.
class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter& getInstance();

    // One observation per (target, name); adding again replaces the call-back.
    void addObserver(Ref* target, const std::string& name, Callback callback);
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);
    void removeEverything(); // tests
    // Calls every observer of the name, in the order added, with the posted object.
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t getObserverCount() const { return m_observers.size(); }

private:
    NotificationCenter() = default;

    struct Observer {
        Ref* target = nullptr; ///< null once removed
        std::string name;      ///< notification listened to
        Callback callback;     ///< what is called
    };
    using ObserverPtr = std::shared_ptr<Observer>;

    std::vector<ObserverPtr> m_observers; ///< in the order added
};

} // namespace engine
