// A host backend that records every call (headless runs, tests); every method exists unless removed.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/host/HostBackend.h"

namespace engine {

class JournalHost : public HostBackend {
public:
    // One recorded call.
    struct Call {
        std::string className; ///< as passed
        std::string method;    ///< host method name
        std::string signature; ///< "()V", "(I)V" or "(Ljava/lang/String;)V"
        int intArg = 0;        ///< the int of "(I)V"
        std::string textArg;   ///< the text of "(Ljava/lang/String;)V"
    };

    bool callStaticVoid(const char* className, const char* method) override;
    bool callStaticVoidInt(const char* className, const char* method, int value) override;
    bool callStaticVoidString(const char* className, const char* method, const char* text) override;

    // Method names of the calls since the last take, in order; clears them (and their details).
    std::vector<std::string> takeEntries() override;
    // The calls with their arguments since the last take, in order; clears them.
    std::vector<Call> takeCalls();

    // Makes a method name unknown: its calls fail and are not recorded (a host that lacks it).
    void removeMethod(const std::string& method) { m_missing.insert(method); }

private:
    bool record(Call call);

    std::vector<Call> m_calls;       ///< calls since the last take
    std::set<std::string> m_missing; ///< method names that fail the lookup
};

} // namespace engine
