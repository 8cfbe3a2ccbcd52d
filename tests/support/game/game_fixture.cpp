/*
 * Starts each game test from a reset game state and takes the game down before the engine.
 */
#include "support/game/game_fixture.h"

#include "app/game_state.h"
#include "app/java_side.h"

namespace testing_support {

void GameTest::SetUp() {
    EngineTest::SetUp();
    gleamplate::resetGameState();
    auto side = std::make_unique<RecordingJavaSide>();
    // Taken before the move below empties `side`.
    java = side.get();
    gleamplate::setJavaSide(std::move(side));
}

void GameTest::TearDown() {
    // The game goes first, while its Java side and the engine are still in place.
    game.reset();
    gleamplate::setJavaSide(nullptr);
    java = nullptr;
    EngineTest::TearDown();
}

void GameTest::launch() {
    game = std::make_unique<gleamplate::GameApplication>();
    game->didFinishLaunching();
}

}  // namespace testing_support
