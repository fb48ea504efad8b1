// Stand-in for a host activity that lacks some methods: no CPP_showMore, CPP_resetBannerPosition with the
// wrong signature, and a CPP_openUrl that throws. The module must skip or survive each of them.
package com.quornlab.zandrik;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

public class TopActivity {
    public static final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    public static final List<Integer> bannerPositions = Collections.synchronizedList(new ArrayList<>());
    public static final List<String> moreGamesTexts = Collections.synchronizedList(new ArrayList<>());

    public static void load(String path) { System.load(path); }

    public static native String nativeGetID(int index);
    public static native void nativeRunBridgeCalls(int bannerPosition, String moreGamesText);
    public static native void nativeRunBridgeCallOnNewThread();
    public static native boolean nativeCallMissingClass();

    public static void CPP_startBanner() { calls.add("CPP_startBanner"); }
    public static void CPP_showBanner() { calls.add("CPP_showBanner"); }
    public static void CPP_hideBanner() { calls.add("CPP_hideBanner"); }
    public static void CPP_showOfferWall() { calls.add("CPP_showOfferWall"); }
    public static void CPP_showInterstitial() { calls.add("CPP_showInterstitial"); }
    public static void CPP_exit() { calls.add("CPP_exit"); }
    public static void CPP_gotoMarket() { calls.add("CPP_gotoMarket"); }
    public static void CPP_openUrl() {
        calls.add("CPP_openUrl");
        throw new IllegalStateException("no browser in this stand-in");
    }
    public static void CPP_resetBannerPosition(String wrongType) { calls.add("CPP_resetBannerPosition"); }
    public static void CPP_showMoreGames(String text) {
        calls.add("CPP_showMoreGames");
        moreGamesTexts.add(text);
    }
}
