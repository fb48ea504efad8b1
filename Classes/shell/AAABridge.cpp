// The game's host calls, each a static void method of the host activity.
#include "shell/AAABridge.h"

#include "engine/host/HostBridge.h"

namespace {
// Sends each request of the game to the host activity as a call of one static void method, found
// by its name. Requests without a value pass through this helper, while the two that carry an int
// or a text call the bridge directly. The names are plain strings, so a misspelt one still
// compiles.
void callVoid(const char* method) {
    engine::HostBridge::getInstance().callStaticVoid(AAABridge::kActivityClass, method);
}
} // namespace

void AAABridge::startBanner() {
    callVoid("CPP_startBanner");
}
void AAABridge::showBanner() {
    callVoid("CPP_showBanner");
}
void AAABridge::hideBanner() {
    callVoid("CPP_hideBanner");
}
void AAABridge::showOfferWall() {
    callVoid("CPP_showOfferWall");
}
void AAABridge::showMore() {
    callVoid("CPP_showMore");
}
void AAABridge::showInterstitial() {
    callVoid("CPP_showInterstitial");
}
void AAABridge::exit() {
    callVoid("CPP_exit");
}
void AAABridge::gotoMarket() {
    callVoid("CPP_gotoMarket");
}
void AAABridge::openUrl() {
    callVoid("CPP_openUrl");
}

void AAABridge::resetBannerPosition(int position) {
    engine::HostBridge::getInstance().callStaticVoidInt(kActivityClass, "CPP_resetBannerPosition", position);
}

void AAABridge::showMoreGames(const char* text) {
    engine::HostBridge::getInstance().callStaticVoidString(kActivityClass, "CPP_showMoreGames",
                                                           text ? text : "");
}
