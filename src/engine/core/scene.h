#pragma once

#include "engine/core/node.h"

namespace engine {

// The root of what the director runs. It covers the visible area.
class Scene : public Node {
public:
    Scene();
    static std::shared_ptr<Scene> create() { return std::make_shared<Scene>(); }
};

// A plain full-screen node to group a scene's contents.
class Layer : public Node {
public:
    Layer();
    static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }
};

}  // namespace engine
