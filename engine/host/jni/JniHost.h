// The host backend over JNI: calls the host activity's static void methods in the Java VM.
#pragma once

#include "engine/host/HostBackend.h"

namespace engine::jni {

// Looks each method up by class, name and signature at every call (the host may lack any of them) and calls
// it. A failed lookup does nothing; an exception thrown by the method is logged and cleared, and the call
// reported as failed.
class JniHost : public HostBackend {
public:
    bool callStaticVoid(const char* className, const char* method) override;
    bool callStaticVoidInt(const char* className, const char* method, int value) override;
    bool callStaticVoidString(const char* className, const char* method, const char* text) override;
};

} // namespace engine::jni
