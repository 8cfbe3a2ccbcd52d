#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/geometry.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace testing_support {

class GameTest;

// Knows how to play one kind of scene: looks at the state it is in and makes the next move a child would make.
class ScenePlayer {
public:
    virtual ~ScenePlayer() = default;
    // Makes one move (a tap, a drag, a hold) through the fixture's finger, or returns false to wait a frame.
    virtual bool move(GameTest& game, engine::Node& layer) = 0;
};

// Plays the game through the screen, as a child would, from whatever state the running scene is in. It reads
// the scenes' state and never sets it. The tests, the benchmark and the picture tour share it.
class Player {
public:
    explicit Player(GameTest& game) : game_(game) {}

    // Teaches the player a kind of scene, by the type of the scene's main layer.
    template <class Layer, class P>
    static void teach() {
        registry()[std::type_index(typeid(Layer))] = [] { return std::make_unique<P>(); };
    }

    // Plays until `done` holds or `limit` seconds of game time pass; true when it held.
    bool playUntil(const std::function<bool()>& done, float limit = 180);
    // The main layer of the running scene (its first child that has a player), or null.
    engine::Node* currentLayer() const;

    // Called after every move and every waiting frame, e.g. to take screenshots.
    std::function<void(engine::Node& layer)> afterMove;

private:
    using Factory = std::function<std::unique_ptr<ScenePlayer>()>;
    static std::map<std::type_index, Factory>& registry();

    GameTest& game_;
    std::map<std::type_index, std::unique_ptr<ScenePlayer>> players_;
};

}  // namespace testing_support
