#pragma once

#include <memory>
#include <string>

#include "engine/platform/application.h"

namespace gleamplate {

// The game's life cycle as the engine sees it.
std::unique_ptr<engine::AppDelegate> createGame();
// True when the built assets are found under `root`.
bool assetsPresent(const std::string& root);

}  // namespace gleamplate
