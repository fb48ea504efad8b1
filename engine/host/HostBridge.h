// The host bridge facade: the game's calls of the host's static methods go through here to the host's
// backend.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/host/HostBackend.h"

namespace engine {

// Process-wide entry point for host calls. The backend starts as a JournalHost (headless); hosts install
// theirs (DesktopHost, or the JNI one at library load). A null class or method name, or a null backend, makes
// the call fail quietly; a null text is sent as "". Main thread only.
class HostBridge {
public:
    static HostBridge& getInstance();

    bool callStaticVoid(const char* className, const char* method);
    bool callStaticVoidInt(const char* className, const char* method, int value);
    bool callStaticVoidString(const char* className, const char* method, const char* text);

    // Replaces the backend; null makes every call fail quietly.
    void setBackend(std::unique_ptr<HostBackend> backend);
    HostBackend* getBackend() const { return m_backend.get(); }
    // Returns and clears the method names a recording backend has recorded ("CPP_showBanner", ...).
    std::vector<std::string> takeJournal();

private:
    HostBridge();
    ~HostBridge();
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    std::unique_ptr<HostBackend> m_backend; ///< where calls go; null: every call fails
};

} // namespace engine
