// The desktop's host backend.
#include "engine/host/DesktopHost.h"

#include <cstring>

#include "engine/base/Log.h"

namespace engine {

bool DesktopHost::callStaticVoid(const char* className, const char* method) {
    log("host: %s.%s()", className, method);
    if (std::strcmp(method, kExitMethod) == 0 && m_onExit) {
        // Copy first: the call-back may replace this host's call-back while it runs.
        std::function<void()> onExit = m_onExit;
        onExit();
    }
    return true;
}

bool DesktopHost::callStaticVoidInt(const char* className, const char* method, int value) {
    log("host: %s.%s(%d)", className, method, value);
    return true;
}

bool DesktopHost::callStaticVoidString(const char* className, const char* method, const char* text) {
    log("host: %s.%s(\"%s\")", className, method, text);
    return true;
}

} // namespace engine
