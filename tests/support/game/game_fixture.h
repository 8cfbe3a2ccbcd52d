#pragma once

#include <memory>

#include "app/game_application.h"
#include "support/engine_fixture.h"
#include "support/game/recording_java_side.h"

namespace testing_support {

// The whole game on the built assets, with a recording Java side.
class GameTest : public EngineTest {
public:
    GameTest() { assetRoot = GLEAMPLATE_BUILT_ASSETS; }
    void SetUp() override;
    void TearDown() override;
    // Runs the launch as the engine would once it has started.
    void launch();

    RecordingJavaSide* java = nullptr;
    std::unique_ptr<gleamplate::GameApplication> game;
};

}  // namespace testing_support
