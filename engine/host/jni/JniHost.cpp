// The JNI host backend.
#include "engine/host/jni/JniHost.h"

#include "engine/host/jni/JniHelper.h"

namespace engine::jni {

// Three call shapes that differ in signature and argument follow the same path: getStaticMethod
// supplies the thread's environment and a local class reference, the method is called through
// them, a pending exception becomes a false result, and the local references are released.
bool JniHost::callStaticVoid(const char* className, const char* method) {
    StaticMethod found;
    if (!getStaticMethod(found, className, method, "()V")) {
        return false;
    }
    found.env->CallStaticVoidMethod(found.classRef, found.method);
    const bool threw = clearException(found.env, method);
    release(found);
    return !threw;
}

bool JniHost::callStaticVoidInt(const char* className, const char* method, int value) {
    StaticMethod found;
    if (!getStaticMethod(found, className, method, "(I)V")) {
        return false;
    }
    // The argument travels through C varargs, so it has to have the type that "(I)V" announces.
    found.env->CallStaticVoidMethod(found.classRef, found.method, static_cast<jint>(value));
    const bool threw = clearException(found.env, method);
    release(found);
    return !threw;
}

bool JniHost::callStaticVoidString(const char* className, const char* method, const char* text) {
    StaticMethod found;
    if (!getStaticMethod(found, className, method, "(Ljava/lang/String;)V")) {
        return false;
    }
    jstring argument = newStringUtf8(found.env, text);
    bool called = false;
    // Without a string the Java method is not called and the result stays false, but the class
    // reference must still be released below.
    if (argument) {
        found.env->CallStaticVoidMethod(found.classRef, found.method, argument);
        called = !clearException(found.env, method);
        found.env->DeleteLocalRef(argument);
    }
    release(found);
    return called;
}

} // namespace engine::jni
