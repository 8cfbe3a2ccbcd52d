package com.cobaltfern.gleamplate;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.regex.Pattern;

import com.cobaltfern.gleamplate.GameActivity.Call;

/**
 * Runs the game in this JVM and checks what crosses the bridge both ways.
 *
 * <p>Usage: BridgeTest probe|library ASSET_DIR DATA_DIR APPLICATION_KEY. "probe" runs the test library and drives
 * the game through its probe; "library" runs the game's own library and uses its natives only.
 */
public final class BridgeTest {
    private static final String ACTIVITY = "com/cobaltfern/gleamplate/GameActivity";
    private static final String MISSING_CLASS = "com/cobaltfern/gleamplate/NoSuchClass";
    private static final String ENGINE_THREAD = GameActivity.ENGINE_THREAD;
    private static final String CHOCOLATE_LINK = "https://example.com/cocoa/\uD83C\uDF6B";
    private static final Pattern UNLOCKED = Pattern.compile("\"V4VC_PlayVideo1\"\\s*:\\s*true");

    private static final AtomicInteger checks = new AtomicInteger();
    private static final List<String> failures = Collections.synchronizedList(new ArrayList<>());

    private BridgeTest() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 4) {
            System.err.println("usage: BridgeTest probe|library ASSET_DIR DATA_DIR APPLICATION_KEY");
            System.exit(2);
        }
        final String mode = args[0], assetDir = args[1], dataDir = args[2], key = args[3];
        if (mode.equals("probe")) probeRun(assetDir, dataDir, key);
        else libraryRun(assetDir, dataDir, key);

        // myCppFunction's unlock was saved with the settings when the game ended.
        final Path settings = Path.of(dataDir, "settings.json");
        check(Files.isRegularFile(settings) && UNLOCKED.matcher(read(settings)).find(),
                "myCppFunction: V4VC_PlayVideo1 is not true in " + settings);

        for (String f : failures) System.out.println("failed: " + f);
        final int failed = failures.size();
        System.out.println((checks.get() - failed) + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }

    // --- The test library: every wrapper, every callback, the skips and the long run ---

    private static void probeRun(String assetDir, String dataDir, String key) throws InterruptedException {
        BridgeProbe.install();
        final Thread driver = new Thread(() -> {
            try {
                driveWrappers();
                driveText();
                driveSkips();
                driveCallbacks(key);
                driveManyCalls();
            } catch (Throwable t) {
                check(false, "the driver stopped: " + t);
            } finally {
                Feedback.endGame();
            }
        }, "driver");
        driver.start();
        final int code = GameActivity.runGame(assetDir, dataDir, 480, 640);
        driver.join();
        check(code == 0, "runGame returned " + code + " after endGame");
    }

    private record WrapperCase(String wrapper, List<String> args, String method) {}

    private static void driveWrappers() {
        final List<WrapperCase> cases = List.of(
                new WrapperCase("showAd", List.of(), "showAd"),
                new WrapperCase("hideAd", List.of(), "hideAd"),
                new WrapperCase("isAvailAd", List.of(), "isAvailAd"),
                new WrapperCase("loadAdmob", List.of(), "loadAdmob"),
                new WrapperCase("loadChartBoost", List.of(), "loadChartboost"),
                new WrapperCase("setValueForCheckScreen", List.of("closeApp"), "setValueForCheckScreen"),
                new WrapperCase("showMoreApps", List.of(CHOCOLATE_LINK), "showMoreApps"),
                new WrapperCase("loadApp", List.of("key-7", "", ""), "loadApp"),
                new WrapperCase("ShareImageJNI", List.of(), "ShareImageJNI"),
                new WrapperCase("FaceBook_Reward", List.of(), "FaceBook_Reward"));
        for (WrapperCase c : cases) {
            BridgeProbe.callWrapper(c.wrapper(), utf8(c.args()), 1);
            expectCalls(c.wrapper(), List.of(new Call(c.method(), c.args(), ENGINE_THREAD)));
        }
        // What isConnected does, and what the game reads; after a throw the next call works again.
        final String[][] connected = {{"true", "1"}, {"false", "0"}, {"throw", "0"}, {"true", "1"}};
        for (String[] c : connected) {
            GameActivity.connected = c[0];
            final int result = BridgeProbe.callWrapper("isInternetConnected", utf8(List.of()), 1);
            check(result == Integer.parseInt(c[1]), "isInternetConnected with isConnected " + c[0] + " read " + result);
            expectCalls("isInternetConnected", List.of(new Call("isConnected", List.of(), ENGINE_THREAD)));
        }
        GameActivity.connected = "true";
        // A method that throws is skipped with nothing left pending: the next call still arrives.
        for (WrapperCase c : List.of(new WrapperCase("showAd", List.of(), "showAd"),
                new WrapperCase("loadApp", List.of("k", "b", "c"), "loadApp"))) {
            GameActivity.throwing = c.method();
            BridgeProbe.callWrapper(c.wrapper(), utf8(c.args()), 1);
            GameActivity.throwing = "";
            BridgeProbe.callWrapper("hideAd", utf8(List.of()), 1);
            expectCalls(c.method() + " that throws", List.of(new Call(c.method(), c.args(), ENGINE_THREAD),
                    new Call("hideAd", List.of(), ENGINE_THREAD)));
        }
    }

    private record TextCase(byte[] utf8, String java) {}

    // The game's UTF-8 as Java receives it: whole characters beyond the first plane, U+FFFD for each stray byte.
    private static void driveText() {
        final String r = "\uFFFD";
        final List<TextCase> cases = List.of(
                new TextCase(CHOCOLATE_LINK.getBytes(StandardCharsets.UTF_8), CHOCOLATE_LINK),
                new TextCase("Crème brûlée €".getBytes(StandardCharsets.UTF_8), "Crème brûlée €"),
                new TextCase(bytes(), ""),
                new TextCase(bytes('a', 0, 'b'), "a\u0000b"),
                new TextCase(bytes(0x80), r),
                new TextCase(bytes(0xC0, 0x80), r + r),
                new TextCase(bytes(0xED, 0xA0, 0x80), r + r + r),
                new TextCase(bytes(0xF4, 0x90, 0x80, 0x80), r + r + r + r),
                new TextCase(bytes(0xF5, 'x', 0xFF), r + "x" + r),
                new TextCase(bytes('a', 0xE2, 0x82), "a" + r + r),
                new TextCase(bytes(0xF0, 0x9F, 0x8D, 'x'), r + r + r + "x"),
                new TextCase(bytes(0xE2, 0x82, 0xAC, 0xFE), "€" + r));
        for (TextCase c : cases) {
            BridgeProbe.callWrapper("showMoreApps", new byte[][] {c.utf8()}, 1);
            expectCalls("showMoreApps of bytes " + hex(c.utf8()),
                    List.of(new Call("showMoreApps", List.of(c.java()), ENGINE_THREAD)));
        }
    }

    private record SkipCase(String what, String className, String method, String signature, List<String> args,
                            boolean asBool) {}

    // Calls that cannot be made are skipped and read false, and the next call works.
    private static void driveSkips() {
        final String text = "(Ljava/lang/String;)V";
        final List<SkipCase> cases = List.of(
                new SkipCase("a missing method", ACTIVITY, "noSuchMethod", "()V", List.of(), false),
                new SkipCase("a missing class", MISSING_CLASS, "showAd", "()V", List.of(), false),
                new SkipCase("a missing method with text", ACTIVITY, "noSuchLink", text, List.of(CHOCOLATE_LINK), false),
                new SkipCase("another signature", ACTIVITY, "showAd", text, List.of("x"), false),
                new SkipCase("too few arguments", ACTIVITY, "showMoreApps", text, List.of(), false),
                new SkipCase("isConnected on a missing class", MISSING_CLASS, "isConnected", "()Z", List.of(), true),
                new SkipCase("a missing boolean method", ACTIVITY, "isOnline", "()Z", List.of(), true),
                new SkipCase("a void method read as boolean", ACTIVITY, "showAd", "()Z", List.of(), true));
        GameActivity.connected = "true";
        for (SkipCase c : cases) {
            final int result = BridgeProbe.callSide(c.className(), c.method(), c.signature(), utf8(c.args()), c.asBool());
            check(result == 0, c.what() + " read " + result);
            final int next = BridgeProbe.callSide(ACTIVITY, "isConnected", "()Z", utf8(List.of()), true);
            check(next == 1, "after " + c.what() + " isConnected read " + next);
            expectCalls(c.what(), List.of(new Call("isConnected", List.of(), ENGINE_THREAD)));
        }
    }

    private record CallbackCase(String name, Runnable callback, String flags) {}

    // Each callback is called from this thread, not the engine's, while the game runs.
    private static void driveCallbacks(String key) {
        check(BridgeProbe.gameFlags().equals("isAvail=false IsBannerShow=false"),
                "the ad flags at the start are " + BridgeProbe.gameFlags());
        final List<CallbackCase> cases = List.of(
                new CallbackCase("AvailAd", GameActivity::AvailAd, "isAvail=true IsBannerShow=false"),
                new CallbackCase("HideBannerAd", GameActivity::HideBannerAd, "isAvail=true IsBannerShow=true"),
                new CallbackCase("NotAvailAd", GameActivity::NotAvailAd, "isAvail=false IsBannerShow=true"),
                new CallbackCase("ShowBannerAd", GameActivity::ShowBannerAd, "isAvail=false IsBannerShow=false"));
        for (CallbackCase c : cases) {
            c.callback().run();
            final String flags = BridgeProbe.gameFlags();
            check(flags.equals(c.flags()), c.name() + ": the game sees " + flags + ", not " + c.flags());
        }

        check(!BridgeProbe.settingBool("V4VC_PlayVideo1"), "V4VC_PlayVideo1 is true before myCppFunction");
        GameActivity.myCppFunction();
        check(BridgeProbe.settingBool("V4VC_PlayVideo1"), "myCppFunction: V4VC_PlayVideo1 is not true");

        check(BridgeProbe.messages().isEmpty(), "a message was shown before myInternetMessage");
        GameActivity.myInternetMessage();
        check(BridgeProbe.messages().equals("No Ad to show||other\n"),
                "myInternetMessage showed '" + BridgeProbe.messages() + "', not 'No Ad to show' on its own thread");

        GameActivity.initGameViaNative();
        expectCalls("initGameViaNative", List.of(new Call("loadApp", List.of(key, "", ""), "driver")));
    }

    // Thousands of calls inside the one native call that runs the game; the JVM's checks watch its references.
    private static void driveManyCalls() {
        final int n = 2000;
        GameActivity.connected = "true";
        BridgeProbe.callWrapper("showMoreApps", utf8(List.of(CHOCOLATE_LINK)), n);
        BridgeProbe.callWrapper("loadApp", utf8(List.of("a", "b", "c")), n);
        final int trues = BridgeProbe.callWrapper("isInternetConnected", utf8(List.of()), n);
        check(trues == n, "isInternetConnected read true " + trues + " times of " + n);
        GameActivity.throwing = "showAd";
        BridgeProbe.callWrapper("showAd", utf8(List.of()), n);
        GameActivity.throwing = "";
        BridgeProbe.callSide(MISSING_CLASS, "showAd", "()V", utf8(List.of()), false);
        final List<Call> calls = GameActivity.takeCalls();
        final long links = calls.stream()
                .filter(c -> c.method().equals("showMoreApps") && c.args().equals(List.of(CHOCOLATE_LINK))).count();
        final long apps = calls.stream()
                .filter(c -> c.method().equals("loadApp") && c.args().equals(List.of("a", "b", "c"))).count();
        final long shows = calls.stream().filter(c -> c.method().equals("showAd")).count();
        check(calls.size() == 4 * n && links == n && apps == n && shows == n,
                "of " + 4 * n + " calls " + calls.size() + " arrived: " + links + " links, " + apps + " loadApp, "
                        + shows + " showAd");
    }

    // --- The game's own library: its natives only ---

    private record BadRun(String what, String assetDir, String dataDir, int width, int height, int code) {}

    private static void libraryRun(String assetDir, String dataDir, String key) throws InterruptedException {
        final List<BadRun> bad = List.of(
                new BadRun("no asset folder", null, dataDir, 480, 640, 2),
                new BadRun("no data folder", assetDir, null, 480, 640, 2),
                new BadRun("a tiny area", assetDir, dataDir, 10, 640, 2),
                new BadRun("no assets", dataDir, dataDir, 480, 640, 1));
        for (BadRun b : bad) {
            final int code = GameActivity.runGame(b.assetDir(), b.dataDir(), b.width(), b.height());
            check(code == b.code(), "runGame with " + b.what() + " returned " + code + ", not " + b.code());
        }
        final Thread callbacks = new Thread(() -> {
            GameActivity.AvailAd();
            GameActivity.NotAvailAd();
            GameActivity.ShowBannerAd();
            GameActivity.HideBannerAd();
            GameActivity.myInternetMessage();
            GameActivity.myCppFunction();
            GameActivity.initGameViaNative();
            Feedback.endGame();
        }, "callbacks");
        callbacks.start();
        final int code = GameActivity.runGame(assetDir, dataDir, 480, 640);
        callbacks.join();
        check(code == 0, "runGame returned " + code + " after endGame");
        expectCalls("initGameViaNative", List.of(new Call("loadApp", List.of(key, "", ""), "callbacks")));
    }

    // --- Helpers ---

    private static void check(boolean ok, String what) {
        checks.incrementAndGet();
        if (!ok) failures.add(what);
    }

    private static void expectCalls(String what, List<Call> expected) {
        final List<Call> got = GameActivity.takeCalls();
        check(got.equals(expected), what + ": expected " + expected + ", got " + got);
    }

    private static byte[][] utf8(List<String> texts) {
        final byte[][] out = new byte[texts.size()][];
        for (int i = 0; i < out.length; ++i) out[i] = texts.get(i).getBytes(StandardCharsets.UTF_8);
        return out;
    }

    private static byte[] bytes(int... values) {
        final byte[] out = new byte[values.length];
        for (int i = 0; i < values.length; ++i) out[i] = (byte) values[i];
        return out;
    }

    private static String hex(byte[] data) {
        final StringBuilder s = new StringBuilder();
        for (byte b : data) s.append(String.format("%02x ", b & 0xff));
        return s.toString().trim();
    }

    private static String read(Path file) {
        try {
            return Files.readString(file);
        } catch (IOException e) {
            return "";
        }
    }
}
