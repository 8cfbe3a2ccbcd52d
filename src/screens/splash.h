#pragma once

#include <memory>

#include "engine/core/scene.h"

namespace gleamplate {

// The title scene.
class Splash : public engine::Layer {
public:
    static std::shared_ptr<Splash> create();
    static std::shared_ptr<engine::Scene> createScene();

private:
    bool init();
};

}  // namespace gleamplate
