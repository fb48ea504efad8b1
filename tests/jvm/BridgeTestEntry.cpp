// Test-only native entry points of the stand-in activity: they make the module call the host through
// AAABridge. Compiled only into the test library (libgemwall_jni_test.so), never into libgemwall_jni.so.
#include <jni.h>

#include <string>
#include <thread>

#include "engine/host/HostBridge.h"
#include "engine/host/jni/JniHelper.h"
#include "shell/AAABridge.h"

extern "C" {

// Calls every host method once, in the order of the bridge's table, then showMoreGames once more with bytes
// that are not valid UTF-8 ("\xff bad \xc0\x80").
JNIEXPORT void JNICALL Java_com_quornlab_zandrik_TopActivity_nativeRunBridgeCalls(JNIEnv* env, jclass /*cls*/,
                                                                                  jint position,
                                                                                  jstring text) {
    const std::string utf8 = engine::jni::toUtf8(env, text);
    AAABridge::startBanner();
    AAABridge::showBanner();
    AAABridge::hideBanner();
    AAABridge::showOfferWall();
    AAABridge::showMore();
    AAABridge::showInterstitial();
    AAABridge::exit();
    AAABridge::gotoMarket();
    AAABridge::openUrl();
    AAABridge::resetBannerPosition(static_cast<int>(position));
    AAABridge::showMoreGames(utf8.c_str());
    AAABridge::showMoreGames("\xff bad \xc0\x80");
}

// Calls showBanner from a thread the VM does not know (it must be attached, and find the class through the
// app's class loader).
JNIEXPORT void JNICALL Java_com_quornlab_zandrik_TopActivity_nativeRunBridgeCallOnNewThread(JNIEnv* /*env*/,
                                                                                            jclass /*cls*/) {
    std::thread worker([] { AAABridge::showBanner(); });
    worker.join();
}

// Whether a call of a class that does not exist reports success (it must not, and must leave no exception).
JNIEXPORT jboolean JNICALL Java_com_quornlab_zandrik_TopActivity_nativeCallMissingClass(JNIEnv* /*env*/,
                                                                                        jclass /*cls*/) {
    const bool called = engine::HostBridge::getInstance().callStaticVoid(
        "com/quornlab/zandrik/NoSuchActivity", "CPP_showBanner");
    return called ? JNI_TRUE : JNI_FALSE;
}

} // extern "C"
