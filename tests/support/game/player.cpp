/*
 * Plays by polling: each pass asks the player registered for the running layer's exact type for
 * one move, and runs a frame when there is none. Players are created on first need and kept per
 * type, so a gesture can span many passes.
 */
#include "support/game/player.h"

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "support/game/game_fixture.h"

namespace testing_support {

std::map<std::type_index, Player::Factory>& Player::registry() {
    static std::map<std::type_index, Factory> r;
    return r;
}

engine::Node* Player::currentLayer() const {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene || engine::Director::instance().isInTransition()) return nullptr;
    for (const auto& child : scene->children())
        if (registry().contains(std::type_index(typeid(*child)))) return child.get();
    return nullptr;
}

bool Player::playUntil(const std::function<bool()>& done, float limit) {
    const float step = 1.0f / 60;
    float waited = 0;
    // Only passes without a move add to `waited`; the guard ends a run whose moves keep
    // succeeding.
    for (int guard = 0; guard < 1'000'000 && waited < limit; ++guard) {
        if (done()) return true;
        engine::Node* layer = currentLayer();
        bool moved = false;
        if (layer) {
            const std::type_index kind(typeid(*layer));
            auto& player = players_[kind];
            if (!player) player = registry().at(kind)();
            moved = player->move(game_, *layer);
        }
        if (!moved) {
            game_.runFrames(1, step);
            waited += step;
        }
        if (layer && afterMove) afterMove(*layer);
    }
    return done();
}

}  // namespace testing_support
