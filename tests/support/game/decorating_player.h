#pragma once

#include <vector>

#include "engine/core/geometry.h"
#include "support/game/player.h"

namespace gleamplate {
class DecoratingStep;
}  // namespace gleamplate

namespace testing_support {

// Plays what the two last steps share: decorates the dish with a plan of categories (choosing each one's item in
// the list, scrolling to it when needed, and stamping the stamp kinds on the dish), presses Done, bites the dish
// until the camera shows, and presses the camera. A step's own player adds what lies between Done and the bites.
class DecoratingPlayer : public ScenePlayer {
public:
    // One kind of decoration to use: its category (from 1), the item to choose and how many stamps to place.
    struct Use {
        int category;
        int item;
        int stamps;
    };

    bool move(GameTest& game, engine::Node& layer) override;

protected:
    // `stampBoxes` are the placement boxes (from 0) to tap, in turn.
    DecoratingPlayer(std::vector<Use> plan, std::vector<int> stampBoxes)
        : plan_(std::move(plan)), stampBoxes_(std::move(stampBoxes)) {}

    // A move made before any other, whatever the phase (such as lifting a finger); true when one was made.
    virtual bool firstMove(GameTest& /*game*/, const gleamplate::DecoratingStep& /*step*/) { return false; }
    // The moves of a phase that is neither decorating nor eating; false to wait a frame.
    virtual bool otherPhase(GameTest& /*game*/, const gleamplate::DecoratingStep& /*step*/) { return false; }
    // The world box over which bites are taken.
    virtual engine::Rect biteArea(const gleamplate::DecoratingStep& step) const = 0;
    // Forgets what the step's own part of the player knew about an earlier scene.
    virtual void startOver() {}

private:
    bool decorate(GameTest& game, const gleamplate::DecoratingStep& step);
    bool eat(GameTest& game, const gleamplate::DecoratingStep& step);

    std::vector<Use> plan_;
    std::vector<int> stampBoxes_;
    const engine::Node* layer_ = nullptr;
    std::size_t stage_ = 0;
    int stamped_ = 0;
    std::size_t boxCursor_ = 0;
    std::size_t biteCursor_ = 0;
};

}  // namespace testing_support
