// The desktop's host backend: there is no host activity, so each call is logged; "CPP_exit" quits the game.
#pragma once

#include <functional>

#include "engine/host/HostBackend.h"

namespace engine {

class DesktopHost : public HostBackend {
public:
    // Every call is logged as "host: CLASS.METHOD(ARGS)" and reported as made. A call of the exit method
    // also runs onExit (the desktop sets it to end the director); without one, exit is only logged.
    explicit DesktopHost(std::function<void()> onExit = nullptr) : m_onExit(std::move(onExit)) {}

    bool callStaticVoid(const char* className, const char* method) override;
    bool callStaticVoidInt(const char* className, const char* method, int value) override;
    bool callStaticVoidString(const char* className, const char* method, const char* text) override;

    void setOnExit(std::function<void()> onExit) { m_onExit = std::move(onExit); }

    static constexpr const char* kExitMethod = "CPP_exit"; ///< the host method that quits the game

private:
    std::function<void()> m_onExit; ///< called for the exit method; may be empty
};

} // namespace engine
