/*
 * Builds the application delegate and probes an asset folder.
 */
#include "app/game.h"

#include <filesystem>

#include "app/game_application.h"

namespace gleamplate {

std::unique_ptr<engine::AppDelegate> createGame() { return std::make_unique<GameApplication>(); }

bool assetsPresent(const std::string& root) {
    std::error_code ec;
    // Passing ec turns a file system error into false, not an exception.
    return std::filesystem::is_regular_file(std::filesystem::path(root) / "Indication_Hand.png", ec);
}

}  // namespace gleamplate
