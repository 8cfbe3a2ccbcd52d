#include "support/game/hot_chocolate_6_player.h"

#include "levels/hot_chocolate/hot_chocolate_6.h"
#include "support/game/game_fixture.h"

namespace testing_support {

using gleamplate::DecoratingStep;
using gleamplate::HotChocolate_6;

namespace {

const HotChocolate_6& drinkStep(const DecoratingStep& step) { return static_cast<const HotChocolate_6&>(step); }

}  // namespace

// Boxes on the upper half of the cream, spread over it, in the order a child might tap them.
HotChocolate6Player::HotChocolate6Player(std::vector<Use> plan)
    : DecoratingPlayer(std::move(plan), {0, 10, 3, 8, 20, 25, 1, 23, 4, 18, 11, 27}) {}

void HotChocolate6Player::startOver() { holding_ = false; }

// A finger still down once the drink is drunk, or after the hold was lost, is lifted first.
bool HotChocolate6Player::firstMove(GameTest& game, const DecoratingStep& step) {
    if (!holding_ || (step.phase() == HotChocolate_6::kDrinkingPhase && drinkStep(step).isDrinking())) return false;
    game.release(holdPoint_);
    holding_ = false;
    return true;
}

bool HotChocolate6Player::otherPhase(GameTest& game, const DecoratingStep& step) {
    const HotChocolate_6& drink = drinkStep(step);
    if (step.phase() != HotChocolate_6::kDrinkingPhase || !step.acceptsTouches() || drink.drinkEmpty() || holding_)
        return false;
    holdPoint_ = drink.drinkPoint();
    game.press(holdPoint_);
    holding_ = true;
    return true;
}

engine::Rect HotChocolate6Player::biteArea(const DecoratingStep& step) const { return drinkStep(step).toppingBox(); }

void teachHotChocolate6Player() { Player::teach<HotChocolate_6, HotChocolate6Player>(); }

}  // namespace testing_support
