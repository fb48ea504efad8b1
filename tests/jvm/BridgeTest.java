// Drives the JNI bridge from a real JVM: loads the library through a stand-in activity, makes the module call
// every host method, checks the arguments and the identifier call. Run by run_jvm_test.sh.
//
// Usage: java -cp DRIVER_DIR BridgeTest ACTIVITY_CLASS_DIR LIBRARY MODE
//   MODE full:    the test library with the complete stand-in activity
//   MODE missing: the test library with an activity lacking methods
//   MODE release: the real library (identifier call only; no test entry points)

import java.io.File;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

public class BridgeTest {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) {
            failures++;
        }
    }

    private static Object call(Class<?> cls, String name, Object... args) throws Throwable {
        for (Method method : cls.getMethods()) {
            if (method.getName().equals(name)) {
                try {
                    return method.invoke(null, args);
                } catch (InvocationTargetException e) {
                    throw e.getCause();
                }
            }
        }
        throw new NoSuchMethodException(name);
    }

    // The recorded values of a list field of the activity, then clears it.
    @SuppressWarnings("unchecked")
    private static <T> List<T> take(Class<?> cls, String field) throws Exception {
        List<T> list = (List<T>) cls.getField(field).get(null);
        synchronized (list) {
            List<T> copy = new ArrayList<>(list);
            list.clear();
            return copy;
        }
    }

    private static final List<String> ALL_CALLS = Arrays.asList("CPP_startBanner", "CPP_showBanner",
            "CPP_hideBanner", "CPP_showOfferWall", "CPP_showMore", "CPP_showInterstitial", "CPP_exit",
            "CPP_gotoMarket", "CPP_openUrl", "CPP_resetBannerPosition", "CPP_showMoreGames", "CPP_showMoreGames");

    private static void checkIds(Class<?> activity) throws Throwable {
        Object first = call(activity, "nativeGetID", 0);
        check(first instanceof String && !((String) first).isEmpty(), "nativeGetID(0) returns an identifier");
        check("".equals(call(activity, "nativeGetID", -1)), "nativeGetID(-1) returns an empty string");
        check("".equals(call(activity, "nativeGetID", 1 << 20)), "nativeGetID past the last index returns \"\"");
    }

    private static void full(Class<?> activity) throws Throwable {
        String text = "more games: \u00e9 \u2713 \ud83d\ude00";
        call(activity, "nativeRunBridgeCalls", 7, text);
        List<String> calls = take(activity, "calls");
        check(calls.equals(ALL_CALLS), "every CPP_ method is called once, in order: " + calls);
        List<Integer> positions = take(activity, "bannerPositions");
        check(positions.equals(Arrays.asList(7)), "CPP_resetBannerPosition receives the int: " + positions);
        List<String> texts = take(activity, "moreGamesTexts");
        check(texts.size() == 2 && text.equals(texts.get(0)),
                "CPP_showMoreGames receives the text whole (accents, a symbol, a character beyond U+FFFF)");
        check(texts.size() == 2 && "\ufffd bad \ufffd\ufffd".equals(texts.get(1)),
                "bytes that are not UTF-8 arrive as replacement characters");

        call(activity, "nativeRunBridgeCallOnNewThread");
        List<String> threaded = take(activity, "calls");
        check(threaded.equals(Arrays.asList("CPP_showBanner")),
                "a call from a native thread reaches the activity through its class loader: " + threaded);

        check(Boolean.FALSE.equals(call(activity, "nativeCallMissingClass")),
                "a call on a missing class reports failure and leaves no exception");
        checkIds(activity);
    }

    private static void missing(Class<?> activity) throws Throwable {
        call(activity, "nativeRunBridgeCalls", 7, "text");
        List<String> expected = new ArrayList<>(ALL_CALLS);
        expected.remove("CPP_showMore");
        expected.remove("CPP_resetBannerPosition");
        List<String> calls = take(activity, "calls");
        check(calls.equals(expected),
                "a missing method and a wrong signature are skipped, a throwing method does not stop the rest: "
                        + calls);
        check(take(activity, "moreGamesTexts").size() == 2, "the calls after the skipped ones still arrive");
        checkIds(activity);
    }

    private static void release(Class<?> activity) throws Throwable {
        checkIds(activity);
        boolean absent = false;
        try {
            call(activity, "nativeRunBridgeCalls", 7, "text");
        } catch (UnsatisfiedLinkError e) {
            absent = true;
        }
        check(absent, "the release library has no test entry points");
        check(take(activity, "calls").isEmpty(), "loading the release library calls no host method");
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: BridgeTest ACTIVITY_CLASS_DIR LIBRARY full|missing|release");
            System.exit(2);
        }
        // The activity comes from a loader of its own, as on a device: a thread the native side starts sees
        // only the system class loader, which does not know it.
        URLClassLoader loader = new URLClassLoader(new URL[] {new File(args[0]).toURI().toURL()},
                ClassLoader.getSystemClassLoader());
        try {
            Class<?> activity = Class.forName("com.quornlab.zandrik.TopActivity", true, loader);
            System.out.println("loading " + args[1] + " (" + args[2] + ")");
            call(activity, "load", args[1]);
            switch (args[2]) {
            case "full":
                full(activity);
                break;
            case "missing":
                missing(activity);
                break;
            case "release":
                release(activity);
                break;
            default:
                System.err.println("unknown mode " + args[2]);
                System.exit(2);
            }
        } catch (Throwable t) {
            check(false, "no exception escapes the native side: " + t);
            t.printStackTrace();
        }
        System.out.println(failures == 0 ? "all checks passed" : failures + " checks failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
