package com.cobaltfern.gleamplate;

/** The test library's natives: each makes the running game do something on its own thread and waits for it. */
final class BridgeProbe {
    static {
        GameActivity.loadLibrary();
    }

    private BridgeProbe() {}

    /** Puts in a platform that remembers the messages shown. Call before the game runs. */
    static native void install();

    /** Calls one of the game's wrappers, with UTF-8 arguments, `times` times; returns how many read true. */
    static native int callWrapper(String name, byte[][] args, int times);

    /** Calls the game's Java side directly; returns 1 for true, 0 for false or a void call. */
    static native int callSide(String className, String method, String signature, byte[][] args, boolean asBool);

    /** "isAvail=... IsBannerShow=..." as the game sees them. */
    static native String gameFlags();

    /** A boolean setting as the game sees it. */
    static native boolean settingBool(String key);

    /** The messages shown so far, one "title|text|engine or other" line each. */
    static native String messages();
}
