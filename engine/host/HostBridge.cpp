// The host bridge facade.
#include "engine/host/HostBridge.h"

#include "engine/host/JournalHost.h"

namespace engine {

// Passes host calls to the one backend that this process-wide object owns. Each call checks the
// backend and both names first, so a backend gets non-null names, and its result goes back to the
// caller unchanged.
HostBridge& HostBridge::getInstance() {
    static HostBridge instance;
    return instance;
}

HostBridge::HostBridge() : m_backend(std::make_unique<JournalHost>()) {}

HostBridge::~HostBridge() = default;

bool HostBridge::callStaticVoid(const char* className, const char* method) {
    if (!m_backend || !className || !method) {
        return false;
    }
    return m_backend->callStaticVoid(className, method);
}

bool HostBridge::callStaticVoidInt(const char* className, const char* method, int value) {
    if (!m_backend || !className || !method) {
        return false;
    }
    return m_backend->callStaticVoidInt(className, method, value);
}

bool HostBridge::callStaticVoidString(const char* className, const char* method, const char* text) {
    if (!m_backend || !className || !method) {
        return false;
    }
    // Backends may build a std::string from the text, as JournalHost does, and that needs a
    // non-null pointer.
    return m_backend->callStaticVoidString(className, method, text ? text : "");
}

void HostBridge::setBackend(std::unique_ptr<HostBackend> backend) {
    // The old backend is destroyed here with its untaken entries, and pointers from getBackend to
    // it become invalid.
    m_backend = std::move(backend);
}

std::vector<std::string> HostBridge::takeJournal() {
    return m_backend ? m_backend->takeEntries() : std::vector<std::string>();
}

} // namespace engine
