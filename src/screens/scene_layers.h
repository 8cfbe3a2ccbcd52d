#pragma once

#include <memory>

#include "engine/core/scene.h"

namespace gleamplate {

// Where every scene puts the banner strip and the more-games list, and the tags they are known by; the banner
// stays above the list.
inline constexpr int kBannerZ = 105;
inline constexpr int kBannerTag = 500;
inline constexpr int kMoreGamesZ = 101;
inline constexpr int kMoreGamesTag = 1001;

// A new scene holding a new Screen from Screen::create(); the scene stays empty when the screen's set-up fails.
template <class Screen>
std::shared_ptr<engine::Scene> sceneOf() {
    auto scene = engine::Scene::create();
    if (auto layer = Screen::create()) scene->addChild(layer);
    return scene;
}

}  // namespace gleamplate
