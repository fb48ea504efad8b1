// The interface behind the host bridge: static void methods of the host, looked up by class, name and
// signature.
#pragma once

#include <string>
#include <vector>

namespace engine {

// One implementation a host: JNI on Android, a logging one on the desktop, a recording one headless.
// Each call returns whether the method was found and called; a failed lookup does nothing else.
// className is in JNI form ("com/quornlab/zandrik/TopActivity"). Main thread only.
class HostBackend {
public:
    virtual ~HostBackend() = default;

    // A method without arguments, signature "()V".
    virtual bool callStaticVoid(const char* className, const char* method) = 0;
    // A method taking one int, signature "(I)V".
    virtual bool callStaticVoidInt(const char* className, const char* method, int value) = 0;
    // A method taking one string, signature "(Ljava/lang/String;)V"; text is UTF-8, never null here.
    virtual bool callStaticVoidString(const char* className, const char* method, const char* text) = 0;

    // Returns and clears the method names a recording backend has recorded; others return nothing.
    virtual std::vector<std::string> takeEntries() { return {}; }
};

} // namespace engine
