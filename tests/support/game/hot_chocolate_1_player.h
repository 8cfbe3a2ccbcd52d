#pragma once

#include "engine/core/geometry.h"
#include "support/game/player.h"

namespace testing_support {

// Heats the milk as a child would: drags the carton, the vanilla and the marshmallows to the pan, scrolls to and
// taps the wanted candy jar, tips it, switches the stove on, presses plus to 100, stirs round and round until the
// candies have melted, presses minus to 0, switches the stove off and taps Next. One finger event per move.
class HotMilkPlayer : public ScenePlayer {
public:
    // The candy colour (1..6) the player goes for; a locked jar is tapped all the same.
    static inline int wantedColour = 2;

    bool move(GameTest& game, engine::Node& layer) override;

private:
    enum class Gesture { None, Drag, Stir };

    void startDrag(GameTest& game, engine::Vec2 from, engine::Vec2 to);

    Gesture gesture_ = Gesture::None;
    int moves_ = 0;
    engine::Vec2 from_;
    engine::Vec2 to_;
    engine::Vec2 finger_;
};

// Teaches the player the first hot chocolate step.
void teachHotChocolate1Player();

}  // namespace testing_support
