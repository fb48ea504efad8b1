// The library's entry points for the host activity: load (installs the JNI host bridge) and the identifier
// call.
#include <jni.h>

#include <memory>
#include <string>

#include "engine/host/HostBridge.h"
#include "engine/host/jni/JniHelper.h"
#include "engine/host/jni/JniHost.h"
#include "shell/AAABridge.h"
#include "shell/GameId.h"

extern "C" {

// Called by the VM when the activity loads the library: keeps the VM, remembers the app's class loader (this
// thread can see the activity class) and routes the game's host calls through JNI.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::jni::setJavaVM(vm);
    JNIEnv* env = engine::jni::getEnv();
    if (env) {
        engine::jni::rememberClassLoaderOf(env, AAABridge::kActivityClass);
    }
    engine::HostBridge::getInstance().setBackend(std::make_unique<engine::jni::JniHost>());
    return JNI_VERSION_1_6;
}

// Called by the VM when the library is unloaded: host calls no longer reach Java.
JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
    engine::HostBridge::getInstance().setBackend(nullptr);
    engine::jni::forgetClassLoader(engine::jni::getEnv());
    engine::jni::setJavaVM(nullptr);
}

// TopActivity.nativeGetID(int): the advertising identifier of that index as a new Java string ("" when the
// index is out of range). The second parameter is the class for a static native method or the activity for an
// instance one; it is not used, so either declaration works.
JNIEXPORT jstring JNICALL Java_com_quornlab_zandrik_TopActivity_nativeGetID(JNIEnv* env, jobject /*self*/,
                                                                            jint index) {
    const std::string id = getID(static_cast<int>(index));
    return engine::jni::newStringUtf8(env, id.c_str());
}

} // extern "C"
