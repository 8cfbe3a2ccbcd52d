#pragma once

#include "engine/platform/application.h"

namespace gleamplate {

// The game's side of the application's life: the launch, the background and the foreground.
class GameApplication : public engine::AppDelegate {
public:
    ~GameApplication() override;
    void didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    engine::SurfaceAttributes surfaceAttributes() const override;
};

}  // namespace gleamplate
