package com.cobaltfern.gleamplate;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** The test's stand-in for the game's activity: it runs the game and records every call the game makes. */
public class GameActivity {
    static {
        loadLibrary();
    }

    /** Loads the library named by the gleamplate.library property: the game's own, or the test library. */
    static void loadLibrary() {
        System.loadLibrary(System.getProperty("gleamplate.library", "gleamplate"));
    }

    /** One call from the game: the method, its arguments and the name of the thread it came on. */
    record Call(String method, List<String> args, String thread) {
        /** Shows characters outside printable ASCII as escapes, so that a failure shows what arrived. */
        @Override
        public String toString() {
            final StringBuilder s = new StringBuilder(method).append('(');
            for (int i = 0; i < args.size(); ++i) {
                if (i > 0) s.append(", ");
                s.append('"');
                for (char c : args.get(i).toCharArray()) {
                    if (c >= 0x20 && c < 0x7f) s.append(c);
                    else s.append(String.format("\\u%04x", (int) c));
                }
                s.append('"');
            }
            return s.append(") on ").append(thread).toString();
        }
    }

    /** The thread that runs the game: the one that calls runGame. */
    static final String ENGINE_THREAD = "main";

    /**
     * The calls recorded: all from other threads, and those of the engine's thread that the test's probe made.
     * The game makes calls of its own on the engine's thread (the banner, the online check) at times of its own
     * choosing; those are left out.
     */
    static final List<Call> calls = Collections.synchronizedList(new ArrayList<>());
    /** True while the probe makes its calls; only the engine's thread reads and writes it. */
    private static boolean probing = false;
    /** The method that throws when called, or empty. */
    static volatile String throwing = "";
    /** What isConnected does: "true", "false" or "throw". */
    static volatile String connected = "true";

    static native int runGame(String assetDir, String dataDir, int width, int height);

    static native void myCppFunction();

    static native void myInternetMessage();

    static native void AvailAd();

    static native void NotAvailAd();

    static native void ShowBannerAd();

    static native void HideBannerAd();

    static native void initGameViaNative();

    /** A copy of the calls recorded so far, and a fresh start. */
    static List<Call> takeCalls() {
        synchronized (calls) {
            List<Call> copy = new ArrayList<>(calls);
            calls.clear();
            return copy;
        }
    }

    private static void record(String method, String... args) {
        final String thread = Thread.currentThread().getName();
        if (probing || !thread.equals(ENGINE_THREAD)) calls.add(new Call(method, List.of(args), thread));
        if (method.equals(throwing)) throw new IllegalStateException(method + " throws for the test");
    }

    /** The probe's calls begin. */
    public static void probeBegin() { probing = true; }

    /** The probe's calls end. */
    public static void probeEnd() { probing = false; }

    public static void showAd() { record("showAd"); }

    public static void hideAd() { record("hideAd"); }

    public static void isAvailAd() { record("isAvailAd"); }

    public static void loadAdmob() { record("loadAdmob"); }

    public static void loadChartboost() { record("loadChartboost"); }

    public static void ShareImageJNI() { record("ShareImageJNI"); }

    public static void FaceBook_Reward() { record("FaceBook_Reward"); }

    public static void setValueForCheckScreen(String value) { record("setValueForCheckScreen", value); }

    public static void showMoreApps(String link) { record("showMoreApps", link); }

    public static void loadApp(String key, String b, String c) { record("loadApp", key, b, c); }

    public static boolean isConnected() {
        record("isConnected");
        if (connected.equals("throw")) throw new IllegalStateException("isConnected throws for the test");
        return connected.equals("true");
    }
}
