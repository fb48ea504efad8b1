// Stand-in for the host activity: every host method the game calls records its call, with its argument.
package com.quornlab.zandrik;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

public class TopActivity {
    /** Host method names in call order. */
    public static final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    /** Arguments of CPP_resetBannerPosition, in order. */
    public static final List<Integer> bannerPositions = Collections.synchronizedList(new ArrayList<>());
    /** Arguments of CPP_showMoreGames, in order. */
    public static final List<String> moreGamesTexts = Collections.synchronizedList(new ArrayList<>());

    /** Loads the native library from its full path (the library's JNI_OnLoad sees this class's loader). */
    public static void load(String path) { System.load(path); }

    public static native String nativeGetID(int index);
    // Test library only.
    public static native void nativeRunBridgeCalls(int bannerPosition, String moreGamesText);
    public static native void nativeRunBridgeCallOnNewThread();
    public static native boolean nativeCallMissingClass();

    public static void CPP_startBanner() { calls.add("CPP_startBanner"); }
    public static void CPP_showBanner() { calls.add("CPP_showBanner"); }
    public static void CPP_hideBanner() { calls.add("CPP_hideBanner"); }
    public static void CPP_showOfferWall() { calls.add("CPP_showOfferWall"); }
    public static void CPP_showMore() { calls.add("CPP_showMore"); }
    public static void CPP_showInterstitial() { calls.add("CPP_showInterstitial"); }
    public static void CPP_exit() { calls.add("CPP_exit"); }
    public static void CPP_gotoMarket() { calls.add("CPP_gotoMarket"); }
    public static void CPP_openUrl() { calls.add("CPP_openUrl"); }
    public static void CPP_resetBannerPosition(int position) {
        calls.add("CPP_resetBannerPosition");
        bannerPositions.add(position);
    }
    public static void CPP_showMoreGames(String text) {
        calls.add("CPP_showMoreGames");
        moreGamesTexts.add(text);
    }
}
