#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "support/game/game_fixture.h"
#include "support/game/recorded_sound.h"

namespace screens_test {

// The main layer of the running scene when it is of type L, else null.
template <class L>
L* running() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene || engine::Director::instance().isInTransition()) return nullptr;
    for (const auto& child : scene->children())
        if (auto* layer = dynamic_cast<L*>(child.get())) return layer;
    return nullptr;
}

// The first child of `parent` of type T, else null.
template <class T>
T* childOf(const engine::Node& parent) {
    for (const auto& child : parent.children())
        if (auto* t = dynamic_cast<T*>(child.get())) return t;
    return nullptr;
}

using testing_support::played;
using testing_support::sound;

// The volume the last start of effect `file` was heard at, or -1 when it never started.
inline float lastVolume(const std::string& file) {
    float v = -1;
    for (const auto& e : sound().events())
        if (e.kind == engine::AudioEvent::Kind::PlayEffect && e.path.ends_with("/" + file)) v = e.volume;
    return v;
}

// How many times the music was started (from its beginning).
inline int musicStarts() {
    int n = 0;
    for (const auto& e : sound().events()) n += e.kind == engine::AudioEvent::Kind::PlayMusic;
    return n;
}

// The game's fixture with what the scene tests share.
class ScreenTest : public testing_support::GameTest {
protected:
    // Keeps a picture of the screen for a person to look at, when GLEAMPLATE_SCREENSHOT_DIR names a folder.
    void keepScreenshot(const std::string& name) {
        const char* dir = std::getenv("GLEAMPLATE_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        saveScreenshot((std::filesystem::path(dir) / name).string());
    }
    // The arguments of the last call of `method` to the Java side.
    std::vector<std::string> lastArgs(std::string_view method) const {
        for (auto it = java->calls.rbegin(); it != java->calls.rend(); ++it)
            if (it->method == method) return it->args;
        return {};
    }
    // The colour at world point `at` of a screenshot of `width` pixels across (y up, as in the scene).
    engine::Color colourAt(const std::vector<std::uint8_t>& rgba, int width, int height, engine::Vec2 at) const {
        const float s = static_cast<float>(width) / visibleSize.width;
        const int x = static_cast<int>(at.x * s);
        const int y = height - 1 - static_cast<int>(at.y * s);
        return pixel(rgba, width, x, y);
    }
};

}  // namespace screens_test
