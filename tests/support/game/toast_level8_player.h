#pragma once

#include "engine/core/geometry.h"
#include "support/game/gesture_player.h"

namespace gleamplate {
class Toast_Level8;
}  // namespace gleamplate

namespace testing_support {

// What the finger of the toast cream player is doing.
enum class ToastCreamGesture { None, ToBowl, ToToast, Spread };

// Plays the cream step: takes the spoon by its handle down into the bowl, keeps the finger down while it scoops
// and carries the spoonful on to its own spot on the toast, six times; then takes the spreader and rubs its
// blade to and fro over the toast until the spread is smooth; at the end it presses Next.
class ToastCreamPlayer : public GesturePlayer<ToastCreamGesture> {
public:
    bool move(GameTest& game, engine::Node& layer) override;

    // Where the blob of bowl `i` is put, in the toast's own picture: spread out so that none hides another's
    // middle.
    static engine::Vec2 blobSpot(int i);

private:
    using Gesture = ToastCreamGesture;

    bool start(GameTest& game, const gleamplate::Toast_Level8& step);
    bool continueCarry(GameTest& game, const gleamplate::Toast_Level8& step);
    bool continueSpread(GameTest& game, const gleamplate::Toast_Level8& step);
    void aim(engine::Vec2 to);
};

// Teaches the player the cream step of the toast.
void teachToastLevel8Player();

}  // namespace testing_support
