// The host activity: loads libgemwall_jni.so and offers the static methods the native game calls through JNI.
// The advertising and offer-wall SDKs are not part of this project: their methods log the call and, where a
// plain Android intent does the job (market page, web page, exit), do that.
package com.quornlab.zandrik;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;

public class TopActivity extends Activity {
    private static final String TAG = "gemwall";
    private static final String MARKET_URL = "market://details?id=com.quornlab.zandrik";
    private static final String WEB_URL =
        "https://play.google.com/store/apps/details?id=com.quornlab.zandrik";

    /** The running activity, for the static methods the game calls from its GL thread; null when none. */
    private static volatile TopActivity current;

    static {
        // JNI_OnLoad remembers this class's loader, so native threads can find the class too.
        System.loadLibrary("gemwall_jni");
    }

    /** The advertising identifier of that index, "" for an index out of range. */
    public static native String nativeGetID(int index);

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
    }

    @Override
    protected void onDestroy() {
        if (current == this) {
            current = null;
        }
        super.onDestroy();
    }

    // ---- Called by the native game (static, any thread) ----

    public static void CPP_startBanner() { Log.i(TAG, "CPP_startBanner id=" + nativeGetID(0)); }

    public static void CPP_showBanner() { Log.i(TAG, "CPP_showBanner"); }

    public static void CPP_hideBanner() { Log.i(TAG, "CPP_hideBanner"); }

    public static void CPP_showOfferWall() { Log.i(TAG, "CPP_showOfferWall id=" + nativeGetID(1)); }

    public static void CPP_showMore() { Log.i(TAG, "CPP_showMore"); }

    public static void CPP_showInterstitial() { Log.i(TAG, "CPP_showInterstitial id=" + nativeGetID(2)); }

    public static void CPP_exit() {
        Log.i(TAG, "CPP_exit");
        final TopActivity activity = current;
        if (activity != null) {
            activity.runOnUiThread(activity::finish);
        }
    }

    public static void CPP_gotoMarket() {
        Log.i(TAG, "CPP_gotoMarket");
        open(MARKET_URL, WEB_URL);
    }

    public static void CPP_openUrl() {
        Log.i(TAG, "CPP_openUrl");
        open(WEB_URL, null);
    }

    public static void CPP_resetBannerPosition(int position) {
        Log.i(TAG, "CPP_resetBannerPosition " + position);
    }

    public static void CPP_showMoreGames(String text) { Log.i(TAG, "CPP_showMoreGames " + text); }

    // Opens a page on the UI thread; falls back to the second address when nothing handles the first.
    private static void open(final String url, final String fallback) {
        final TopActivity activity = current;
        if (activity == null) {
            return;
        }
        activity.runOnUiThread(() -> {
            try {
                activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
            } catch (ActivityNotFoundException e) {
                if (fallback != null) {
                    open(fallback, null);
                } else {
                    Log.w(TAG, "nothing opens " + url);
                }
            }
        });
    }
}
