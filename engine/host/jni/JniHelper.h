// Our small JNI helper: the Java VM kept at library load, a JNI environment for the current thread, lookup
// and call of static void methods, and Java strings made from UTF-8 bytes. Built only into the JNI library.
#pragma once

#include <jni.h>

#include <string>

namespace engine::jni {

// Keeps the VM (called from JNI_OnLoad). Null forgets it.
void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// Remembers the class loader of a class of the app (called from JNI_OnLoad, where the app's classes are
// visible), so that threads the native side attached itself can find the app's classes too. Returns false
// when the class cannot be found (the pending exception is cleared).
bool rememberClassLoaderOf(JNIEnv* env, const char* className);
// Drops the remembered class loader (library unload).
void forgetClassLoader(JNIEnv* env);

// The JNI environment of the current thread, attaching the thread to the VM when needed (it is detached again
// when the thread ends). Null when there is no VM or the thread cannot be attached.
JNIEnv* getEnv();

// Finds a class by its JNI name ("com/quornlab/zandrik/TopActivity"), through the remembered class loader
// when the plain lookup fails. Returns a local reference, or null with the pending exception cleared.
jclass findClass(JNIEnv* env, const char* className);

// A static method found by class, name and signature: a local class reference the caller must release.
struct StaticMethod {
    JNIEnv* env = nullptr;      ///< environment of the calling thread
    jclass classRef = nullptr;  ///< local reference to the class
    jmethodID method = nullptr; ///< the method
};

// Looks up a static method. On failure (no VM, no class, no such method) returns false, clears the pending
// Java exception and leaves nothing to release.
bool getStaticMethod(StaticMethod& out, const char* className, const char* methodName, const char* signature);
// Releases the class reference of a successful lookup.
void release(StaticMethod& method);

// Clears a pending Java exception, logging it under `what`; returns whether there was one.
bool clearException(JNIEnv* env, const char* what);

// Whether bytes are valid modified UTF-8 as NewStringUTF expects from a C string: well-formed sequences of
// one to three bytes, no overlong forms, no surrogates, nothing beyond U+FFFF.
bool isModifiedUtf8Safe(const char* bytes);
// A new Java string from UTF-8 bytes: through NewStringUTF when that is exact, otherwise decoded by Java as
// UTF-8 (characters beyond U+FFFF kept, invalid bytes replaced). Null text gives "". Returns a local
// reference, or null on failure (the exception is cleared).
jstring newStringUtf8(JNIEnv* env, const char* text);
// The UTF-8 bytes of a Java string (characters beyond U+FFFF as four bytes); "" for null.
std::string toUtf8(JNIEnv* env, jstring text);

} // namespace engine::jni
