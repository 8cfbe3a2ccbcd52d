/*
 * Runs the game's life cycle: launch records the orientation, prepares the settings and opens the
 * splash screen. Going to the background pauses music and effects, and coming back consults the
 * stored sound setting before music is heard again. Destruction stops both kinds of sound.
 */
#include "app/game_application.h"

#include "app/game_state.h"
#include "app/screen_manager.h"
#include "engine/audio/audio.h"
#include "engine/core/director.h"
#include "engine/platform/log.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"

namespace gleamplate {

namespace {
constexpr const char* kMusic = "bg_hc_toast.mp3";
}

GameApplication::~GameApplication() {
    engine::audio().stopAllEffects();
    engine::audio().stopMusic();
}

engine::SurfaceAttributes GameApplication::surfaceAttributes() const {
    return {.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8, .samples = 0};
}

void GameApplication::didFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    director.setFrameInterval(1.0f / 60);
    const engine::Size visible = director.visibleSize();
    // A square view counts as portrait: 1024 by 768 gives 1.33 and landscape, 768 by 768 gives
    // exactly 1 and portrait.
    if (visible.width / visible.height > 1) {
        deviceOrientation = kLandscape;
        engine::debugLog("Landscape");
    } else {
        deviceOrientation = kPortrait;
        engine::debugLog("Portrait");
    }
    engine::Settings& settings = engine::settings();
    // The flag turns true once the defaults are written, so later launches keep the player's own
    // sound choice and poster turn.
    if (!settings.getBool(keys::kIsFirstTime)) {
        settings.setInt(keys::kPosterTurnIndex, 1);
        settings.setBool(keys::kIsSound, true);
        settings.setBool(keys::kIsFirstTime, true);
    }
    // Rewarded unlocks last for one launch only.
    for (int item = 1; item <= kLockedItemKeys; ++item) settings.setBool(keys::videoUnlocked(item), false);
    // Comes last, so the first screen finds the orientation and settings ready.
    ScreenManager::onSplash();
}

void GameApplication::didEnterBackground() {
    engine::audio().pauseMusic();
    engine::audio().pauseAllEffects();
}

void GameApplication::willEnterForeground() {
    engine::Audio& audio = engine::audio();
    if (engine::settings().getBool(keys::kIsSound)) {
        if (audio.isMusicPlaying())
            audio.resumeMusic();
        else
            audio.playMusic(engine::files().assetPath(kMusic), true);
    } else {
        audio.pauseMusic();
    }
}

}  // namespace gleamplate
