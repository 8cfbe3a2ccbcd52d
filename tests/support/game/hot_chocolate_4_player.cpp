#include "support/game/hot_chocolate_4_player.h"

#include <algorithm>
#include <cmath>

#include "levels/hot_chocolate/hot_chocolate_4.h"
#include "support/game/game_fixture.h"

namespace testing_support {

using engine::Rect;
using engine::Vec2;
using gleamplate::FlavouringStep;

namespace {

constexpr int kPourMoves = 12;
// Enough for the cream to turn and the four stages, with room to spare; a stir that takes longer has gone wrong.
constexpr int kStirMoveLimit = 1500;

Rect overlap(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    return {{x0, y0}, {std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)}};
}

// A bottle the child may use: free, or its lock badge is gone.
bool usable(const FlavouringStep& step, int place) {
    const int item = step.lockedItemAt(place);
    return item == 0 || !step.badgeShown(item);
}

int wantedPlace(const FlavouringStep& step) {
    for (int p = 0; p < step.listSize(); ++p)
        if (usable(step, p) && !step.isMarked(p)) return p;
    for (int p = 0; p < step.listSize(); ++p)
        if (usable(step, p)) return p;
    return -1;
}

}  // namespace

bool FlavouringPlayer::move(GameTest& game, engine::Node& layer) {
    const auto& step = static_cast<const FlavouringStep&>(layer);
    if (gesture_ == Gesture::Pour) return continuePour(game, step);
    if (gesture_ == Gesture::Stir) return continueStir(game, step);

    if (!step.takesTouches()) return false;
    if (step.nextShown()) {
        game.tap(step.nextBox().centre());
        return true;
    }
    const int bowl = step.currentBowl();
    if (bowl >= step.bowlCount()) return false;
    if (step.pourBottleWaiting()) {
        from_ = finger_ = step.pourBottleBox().centre();
        to_ = step.zoneBox().centre();
        game.press(finger_);
        gesture_ = Gesture::Pour;
        moves_ = 0;
        return true;
    }
    if (step.spoonShown()) {
        if (step.spoonMoving() || step.mixStage(bowl) >= FlavouringStep::kLastStage) return false;
        finger_ = step.spoonBox().centre();
        game.press(finger_);
        gesture_ = Gesture::Stir;
        moves_ = 0;
        return true;
    }
    if (!step.flavourChosen()) return choose(game, step);
    return false;
}

bool FlavouringPlayer::choose(GameTest& game, const FlavouringStep& step) {
    if (!step.listAtRest()) return false;
    const int place = wantedPlace(step);
    if (place < 0) return false;
    const Rect frame = step.listFrame();
    const Rect bottle = step.bottleBox(place);
    if (bottle.minX() >= frame.minX() && bottle.maxX() <= frame.maxX()) {
        game.tap(bottle.centre());
        return true;
    }
    // Slide the list so that the bottle comes towards the middle; a fling may carry it on, and that is fine.
    const float shift =
        std::clamp(frame.centre().x - bottle.centre().x, -frame.size.width * 0.4f, frame.size.width * 0.4f);
    const float y = frame.centre().y;
    const float x = frame.centre().x;
    game.drag({x - shift / 2, y}, {x + shift / 2, y}, 24);
    return true;
}

bool FlavouringPlayer::continuePour(GameTest& game, const FlavouringStep& step) {
    if (step.toolHeld() != FlavouringStep::kBottleHeld || moves_ >= kPourMoves) {
        lift(game);
        return true;
    }
    dragOn(game, kPourMoves);
    return true;
}

bool FlavouringPlayer::continueStir(GameTest& game, const FlavouringStep& step) {
    const int bowl = step.currentBowl();
    if (step.toolHeld() != FlavouringStep::kSpoonHeld || step.mixStage(bowl) >= FlavouringStep::kLastStage ||
        moves_ >= kStirMoveLimit) {
        lift(game);
        return true;
    }
    // Small circles where the spoon may go while stirring and still meets the bowl's zone, high in it, so that
    // the spoon dips in at the cup's opening.
    const Rect where = overlap(step.stirArea(), step.zoneBox());
    const Vec2 c{where.centre().x, where.minY() + 0.7f * where.size.height};
    const float angle = 0.9f * static_cast<float>(moves_);
    finger_ = {c.x + 0.3f * where.size.width * std::cos(angle), c.y + 0.2f * where.size.height * std::sin(angle)};
    ++moves_;
    game.moveFinger(finger_);
    return true;
}

void teachHotChocolate4Player() { Player::teach<gleamplate::HotChocolate_4, FlavouringPlayer>(); }

}  // namespace testing_support
