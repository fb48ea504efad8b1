// The one place the game calls the host activity (advertising banner, offer wall, market page, exit, ...).
#pragma once

// Each function calls one static void method of the host activity class through the engine's host bridge;
// when the host lacks the method (or there is no host) the call does nothing. No state.
class AAABridge {
public:
    static constexpr const char* kActivityClass = "com/quornlab/zandrik/TopActivity"; ///< the host's class

    static void startBanner();                     // "CPP_startBanner"
    static void showBanner();                      // "CPP_showBanner"
    static void hideBanner();                      // "CPP_hideBanner"
    static void showOfferWall();                   // "CPP_showOfferWall"
    static void showMore();                        // "CPP_showMore"
    static void showInterstitial();                // "CPP_showInterstitial"
    static void exit();                            // "CPP_exit"
    static void gotoMarket();                      // "CPP_gotoMarket"
    static void openUrl();                         // "CPP_openUrl"
    static void resetBannerPosition(int position); // "CPP_resetBannerPosition", (I)V
    static void showMoreGames(const char* text); // "CPP_showMoreGames", (Ljava/lang/String;)V; null sends ""
};
