package com.cobaltfern.gleamplate;

/** The feedback screen's way back into the game. */
public class Feedback {
    static {
        GameActivity.loadLibrary();
    }

    static native void endGame();
}
