// The Java host: the library a Java application loads to run the game. Loading it makes the game and points the
// game's Java side at the JVM; the activity's runGame runs the engine on the calling Java thread; the activity's
// and the feedback screen's callbacks report back from any Java thread.
//
// The natives are found under their standard JNI names, made from GLEAMPLATE_ACTIVITY_CLASS when configuring.
// Each takes the JNIEnv and the receiver, which it does not use, so the Java side may declare them static or as
// instance methods alike:
//   activity:  static native int runGame(String assetDir, String dataDir, int width, int height);
//              native void myCppFunction(), myInternetMessage(), AvailAd(), NotAvailAd(), ShowBannerAd(),
//              HideBannerAd(), initGameViaNative();
//   Feedback:  native void endGame();
#include <SDL.h>
#include <jni.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/java_callbacks.h"
#include "app/java_side.h"
#include "engine/audio/audio.h"
#include "engine/audio/mixer_audio.h"
#include "engine/core/director.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"
#include "hosts/java/jni_java_side.h"
#include "hosts/java/jni_names.h"

namespace {

// The one game of the process. It is kept from the library's load on, across runs.
std::unique_ptr<engine::AppDelegate>& theGame() {
    static std::unique_ptr<engine::AppDelegate> game;
    return game;
}

std::atomic<bool> gameRunning{false};

// Runs a native's work, keeping C++ exceptions on this side of the JVM.
template <class Work>
void guarded(const char* name, Work work) noexcept {
    try {
        work();
    } catch (const std::exception& e) {
        engine::log("%s: %s", name, e.what());
    } catch (...) {
        engine::log("%s failed", name);
    }
}

// Clears the running flag however the run ends.
struct RunningFlag {
    ~RunningFlag() { gameRunning.store(false); }
};

// Takes the audio back before the application closes, however the run ends.
struct AudioInstalled {
    AudioInstalled() { engine::setAudio(std::make_unique<engine::MixerAudio>()); }
    ~AudioInstalled() { engine::setAudio(nullptr); }
    AudioInstalled(const AudioInstalled&) = delete;
    AudioInstalled& operator=(const AudioInstalled&) = delete;
};

int runGame(JNIEnv* env, jstring assetDir, jstring dataDir, jint width, jint height) {
    if (!assetDir || !dataDir) {
        engine::log("runGame: the asset and data folders are needed");
        return 2;
    }
    if (width < 64 || height < 64 || width > 8192 || height > 8192) {
        engine::log("runGame: the visible area must be from 64 to 8192 points each way, not %dx%d", width, height);
        return 2;
    }
    engine::AppConfig config;
    config.visible = {static_cast<float>(width), static_cast<float>(height)};
    config.assetRoot = gleamplate::jni::utf8Text(env, assetDir);
    config.dataDir = gleamplate::jni::utf8Text(env, dataDir);
    config.hidden = false;
    if (!engine::Files::isUsableDirectory(config.dataDir)) {
        engine::log("runGame: cannot use '%s' as the data folder: %s", config.dataDir.c_str(), std::strerror(errno));
        return 1;
    }
    if (!gleamplate::assetsPresent(config.assetRoot)) {
        engine::log("runGame: the game's assets are missing from '%s'", config.assetRoot.c_str());
        return 1;
    }
    bool idle = false;
    if (!gameRunning.compare_exchange_strong(idle, true)) {
        engine::log("runGame: the game is running already");
        return 1;
    }
    const RunningFlag running;
    if (!theGame()) theGame() = gleamplate::createGame();
    engine::AppDelegate& game = *theGame();
    config.surface = game.surfaceAttributes();
    // The JVM owns the process's signals: its own handlers turn SIGINT and SIGTERM into an orderly exit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    engine::Application app;
    std::string error;
    if (!app.open(config, error)) {
        engine::log("runGame: %s", error.c_str());
        return 1;
    }
    int code = 0;
    {
        const AudioInstalled audio;
        code = app.run(game);
    }
    app.close();
    return code;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    try {
        engine::setDebugLogEnabled(engine::debugLogEnabledFromEnvironment());
        gleamplate::jni::setJavaVm(vm);
        engine::debugLog("main: the game's library is loaded");
        // The engine's services are made before the game, so that at exit, when statics go in the reverse order,
        // they are still there for the game's destructor.
        engine::audio();
        engine::settings();
        engine::Director::instance();
        theGame() = gleamplate::createGame();
        gleamplate::setJavaSide(std::make_unique<gleamplate::jni::JniJavaSide>());
    } catch (const std::exception& e) {
        engine::log("main: the game could not be made: %s", e.what());
        return JNI_ERR;
    }
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    gleamplate::setJavaSide(nullptr);
    theGame().reset();
    gleamplate::jni::setJavaVm(nullptr);
}

JNIEXPORT jint JNICALL GLEAMPLATE_ACTIVITY_NATIVE(runGame)(JNIEnv* env, jobject, jstring assetDir, jstring dataDir,
                                                           jint width, jint height) {
    int code = 1;
    guarded("runGame", [&] { code = runGame(env, assetDir, dataDir, width, height); });
    return code;
}

JNIEXPORT void JNICALL GLEAMPLATE_ACTIVITY_NATIVE(myCppFunction)(JNIEnv*, jobject) {
    guarded("myCppFunction", gleamplate::callbacks::myCppFunction);
}

JNIEXPORT void JNICALL GLEAMPLATE_ACTIVITY_NATIVE(myInternetMessage)(JNIEnv*, jobject) {
    guarded("myInternetMessage", gleamplate::callbacks::myInternetMessage);
}

JNIEXPORT void JNICALL GLEAMPLATE_ACTIVITY_NATIVE(AvailAd)(JNIEnv*, jobject) {
    guarded("AvailAd", gleamplate::callbacks::AvailAd);
}

JNIEXPORT void JNICALL GLEAMPLATE_ACTIVITY_NATIVE(NotAvailAd)(JNIEnv*, jobject) {
    guarded("NotAvailAd", gleamplate::callbacks::NotAvailAd);
}

JNIEXPORT void JNICALL GLEAMPLATE_ACTIVITY_NATIVE(ShowBannerAd)(JNIEnv*, jobject) {
    guarded("ShowBannerAd", gleamplate::callbacks::ShowBannerAd);
}

JNIEXPORT void JNICALL GLEAMPLATE_ACTIVITY_NATIVE(HideBannerAd)(JNIEnv*, jobject) {
    guarded("HideBannerAd", gleamplate::callbacks::HideBannerAd);
}

// Calls loadApp on this thread, through this thread's JNIEnv.
JNIEXPORT void JNICALL GLEAMPLATE_ACTIVITY_NATIVE(initGameViaNative)(JNIEnv*, jobject) {
    guarded("initGameViaNative", gleamplate::callbacks::initGameViaNative);
}

JNIEXPORT void JNICALL GLEAMPLATE_FEEDBACK_NATIVE(endGame)(JNIEnv*, jobject) {
    guarded("endGame", gleamplate::callbacks::endGame);
}

}  // extern "C"
