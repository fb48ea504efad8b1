// The JNI helper: VM, per-thread environment, class and static method lookup, strings.
#include "engine/host/jni/JniHelper.h"

#include <cstring>
#include <vector>

#include "engine/base/Log.h"

namespace engine::jni {

namespace {

// Finds static Java methods from native code and converts strings between C++ and Java. setJavaVM
// must come first, because getEnv returns null without the VM. getStaticMethod then goes through
// getEnv and findClass to fill a StaticMethod, which the caller gives back with release. findClass
// falls back on the class loader stored by rememberClassLoaderOf, held in globals that the threads
// share.
JavaVM* g_vm = nullptr;          // kept from library load
jobject g_classLoader = nullptr; // global reference to the app's class loader, or null
jmethodID g_loadClass = nullptr; // ClassLoader.loadClass(String)

// Detaches the thread at its end when this helper attached it.
struct ThreadDetacher {
    JavaVM* vm = nullptr; ///< set when this thread was attached here
    ~ThreadDetacher() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
// One per thread. Its destructor runs as the thread ends and does nothing on threads that were
// already attached, since their vm stays null.
thread_local ThreadDetacher t_detacher;

// Deletes a local reference when it leaves scope.
struct LocalRef {
    JNIEnv* env; ///< owner environment
    jobject ref; ///< may be null
    // A thread attached from native code has no Java frame to return to, so its local references
    // would pile up until it detaches.
    ~LocalRef() {
        if (ref) {
            env->DeleteLocalRef(ref);
        }
    }
};

} // namespace

void setJavaVM(JavaVM* vm) {
    g_vm = vm;
}

JavaVM* getJavaVM() {
    return g_vm;
}

JNIEnv* getEnv() {
    if (!g_vm) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint status = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return env;
    }
    if (status != JNI_EDETACHED) {
        log("JNI: cannot get an environment (status %d)", static_cast<int>(status));
        return nullptr;
    }
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**, hence the cast in
    // the other branch.
    const jint attached = g_vm->AttachCurrentThread(&env, nullptr);
#else
    const jint attached = g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (attached != JNI_OK || !env) {
        log("JNI: cannot attach the thread (status %d)", static_cast<int>(attached));
        return nullptr;
    }
    // Set only after an attach made here; later calls on this thread get JNI_OK from GetEnv and
    // return early.
    t_detacher.vm = g_vm;
    return env;
}

// Returns true when an exception was pending, after clearing and logging it. toUtf8 clears its own
// failures without calling back here, so the two cannot recurse.
bool clearException(JNIEnv* env, const char* what) {
    if (!env || !env->ExceptionCheck()) {
        return false;
    }
    jthrowable thrown = env->ExceptionOccurred();
    // The throwable is fetched before the clear, which drops it. The clear must precede the
    // lookups below, since JNI forbids most calls while an exception is pending.
    env->ExceptionClear();
    std::string text = "?";
    if (thrown) {
        jclass throwableClass = env->FindClass("java/lang/Throwable");
        jmethodID toString =
            throwableClass ? env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            auto message = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            // toString may itself throw; the logged text then stays "?".
            if (!env->ExceptionCheck() && message) {
                text = toUtf8(env, message);
            }
            env->ExceptionClear();
            if (message) {
                env->DeleteLocalRef(message);
            }
        }
        env->ExceptionClear();
        if (throwableClass) {
            env->DeleteLocalRef(throwableClass);
        }
        env->DeleteLocalRef(thrown);
    }
    log("JNI: %s: %s", what, text.c_str());
    return true;
}

// Must run where FindClass can already see className, such as JNI_OnLoad or a call from Java.
// Failures before the replacement leave an earlier loader in place.
bool rememberClassLoaderOf(JNIEnv* env, const char* className) {
    if (!env || !className) {
        return false;
    }
    jclass appClass = env->FindClass(className);
    if (!appClass) {
        env->ExceptionClear();
        return false;
    }
    LocalRef appRef{env, appClass};
    jclass classClass = env->FindClass("java/lang/Class");
    LocalRef classRef{env, classClass};
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    LocalRef loaderClassRef{env, loaderClass};
    if (!classClass || !loaderClass) {
        env->ExceptionClear();
        return false;
    }
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (!getLoader || !loadClass) {
        env->ExceptionClear();
        return false;
    }
    jobject loader = env->CallObjectMethod(appClass, getLoader);
    if (clearException(env, "Class.getClassLoader") || !loader) {
        return false;
    }
    forgetClassLoader(env);
    // A local reference is valid only on its own thread and until the native call returns; the
    // global one lets findClass use the loader later and from other threads.
    g_classLoader = env->NewGlobalRef(loader);
    g_loadClass = loadClass;
    env->DeleteLocalRef(loader);
    return g_classLoader != nullptr;
}

void forgetClassLoader(JNIEnv* env) {
    if (g_classLoader && env) {
        env->DeleteGlobalRef(g_classLoader);
    }
    g_classLoader = nullptr;
    g_loadClass = nullptr;
}

// Returns a local reference that the caller must delete, or null.
jclass findClass(JNIEnv* env, const char* className) {
    if (!env || !className) {
        return nullptr;
    }
    jclass found = env->FindClass(className);
    if (found) {
        return found;
    }
    // The failed FindClass left an exception pending, which must go before loadClass can be
    // called.
    env->ExceptionClear();
    if (!g_classLoader || !g_loadClass) {
        return nullptr;
    }
    // A thread attached here sees only the system class loader; ask the app's loader, which wants dots.
    std::string dotted = className;
    for (char& c : dotted) {
        if (c == '/') {
            c = '.';
        }
    }
    jstring name = newStringUtf8(env, dotted.c_str());
    if (!name) {
        return nullptr;
    }
    jobject loaded = env->CallObjectMethod(g_classLoader, g_loadClass, name);
    env->DeleteLocalRef(name);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return static_cast<jclass>(loaded);
}

bool getStaticMethod(StaticMethod& out, const char* className, const char* methodName,
                     const char* signature) {
    // Reset first, so that out keeps nothing from an earlier lookup when this one fails.
    out = StaticMethod{};
    if (!className || !methodName || !signature) {
        return false;
    }
    JNIEnv* env = getEnv();
    if (!env) {
        return false;
    }
    jclass found = findClass(env, className);
    if (!found) {
        return false;
    }
    jmethodID method = env->GetStaticMethodID(found, methodName, signature);
    if (!method) {
        env->ExceptionClear();
        env->DeleteLocalRef(found);
        return false;
    }
    // classRef is a local reference, so the result is usable only on this thread and until
    // release.
    out.env = env;
    out.classRef = found;
    out.method = method;
    return true;
}

void release(StaticMethod& method) {
    if (method.env && method.classRef) {
        method.env->DeleteLocalRef(method.classRef);
    }
    method = StaticMethod{};
}

// True when the bytes mean the same in UTF-8 and in JNI's modified UTF-8, so that NewStringUTF can
// take them directly. Null gives false, an empty string true.
bool isModifiedUtf8Safe(const char* bytes) {
    if (!bytes) {
        return false;
    }
    auto p = reinterpret_cast<const unsigned char*>(bytes);
    auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (*p) {
        const unsigned char c = *p;
        if (c < 0x80) {
            p += 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // Lead bytes 0xC0 and 0xC1 are shut out as overlong. The terminating zero is no
            // continuation byte, so a cut-off sequence fails before the scan passes the end.
            if (!continuation(p[1])) {
                return false;
            }
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (!continuation(p[1]) || !continuation(p[2])) {
                return false;
            }
            // 0xE0 0x9F 0xBF would encode U+07FF, which fits in two bytes.
            if (c == 0xE0 && p[1] < 0xA0) {
                return false; // overlong
            }
            // 0xED 0xA0 0x80 would be U+D800, the first surrogate.
            if (c == 0xED && p[1] >= 0xA0) {
                return false; // a surrogate half
            }
            p += 3;
        } else {
            // Four-byte sequences (beyond U+FFFF) differ in modified UTF-8; other bytes are invalid.
            return false;
        }
    }
    return true;
}

// Returns a local reference that the caller must delete, or null after logging and clearing the
// exception. Null text becomes an empty Java string.
jstring newStringUtf8(JNIEnv* env, const char* text) {
    if (!env) {
        return nullptr;
    }
    if (!text) {
        text = "";
    }
    if (isModifiedUtf8Safe(text)) {
        jstring made = env->NewStringUTF(text);
        if (!made) {
            clearException(env, "NewStringUTF");
        }
        return made;
    }
    // Let Java decode real UTF-8: new String(bytes, "UTF-8").
    const jsize length = static_cast<jsize>(std::strlen(text));
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) {
        clearException(env, "FindClass java/lang/String");
        return nullptr;
    }
    LocalRef stringRef{env, stringClass};
    jmethodID init = env->GetMethodID(stringClass, "<init>", "([BLjava/lang/String;)V");
    if (!init) {
        clearException(env, "String(byte[], String)");
        return nullptr;
    }
    jbyteArray bytes = env->NewByteArray(length);
    if (!bytes) {
        clearException(env, "NewByteArray");
        return nullptr;
    }
    LocalRef bytesRef{env, bytes};
    env->SetByteArrayRegion(bytes, 0, length, reinterpret_cast<const jbyte*>(text));
    jstring charset = env->NewStringUTF("UTF-8");
    if (!charset) {
        clearException(env, "NewStringUTF");
        return nullptr;
    }
    LocalRef charsetRef{env, charset};
    auto made = static_cast<jstring>(env->NewObject(stringClass, init, bytes, charset));
    if (clearException(env, "new String(bytes, UTF-8)")) {
        return nullptr;
    }
    return made;
}

// Uses getBytes because GetStringUTFChars yields modified UTF-8: U+1F600 comes out here as the
// four bytes F0 9F 98 80, not as two three-byte surrogates. A failure gives an empty string, just
// as empty text does.
std::string toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) {
        return std::string();
    }
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) {
        env->ExceptionClear();
        return std::string();
    }
    LocalRef stringRef{env, stringClass};
    jmethodID getBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
    jstring charset = env->NewStringUTF("UTF-8");
    LocalRef charsetRef{env, charset};
    if (!getBytes || !charset) {
        env->ExceptionClear();
        return std::string();
    }
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset));
    LocalRef bytesRef{env, bytes};
    if (env->ExceptionCheck() || !bytes) {
        env->ExceptionClear();
        return std::string();
    }
    const jsize length = env->GetArrayLength(bytes);
    // Sized from the array length, so zero characters inside the text survive.
    std::string out(static_cast<size_t>(length), '\0');
    if (length > 0) {
        env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(&out[0]));
    }
    return out;
}

} // namespace engine::jni
