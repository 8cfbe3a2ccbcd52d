#include "support/game/hot_chocolate_2_player.h"

#include <algorithm>
#include <cmath>

#include "levels/hot_chocolate/hot_chocolate_2.h"
#include "support/game/game_fixture.h"

namespace testing_support {

using engine::Rect;
using engine::Vec2;
using gleamplate::HotChocolate_2;

namespace {

constexpr int kPourMoves = 12;
constexpr int kApproachMoves = 10;
// The whip needs some 116 moves to mix and three 2 s ticks after that; a beat that takes far longer has gone wrong.
constexpr int kBeatMoveLimit = 1500;

Rect overlap(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    return {{x0, y0}, {std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)}};
}

Vec2 along(Vec2 from, Vec2 to, int move, int moves) {
    return from + (to - from) * (static_cast<float>(move) / static_cast<float>(moves));
}

}  // namespace

void HotChocolate2Player::start(GameTest& game, Gesture gesture, Vec2 from, Vec2 to) {
    from_ = finger_ = from;
    to_ = to;
    moves_ = 0;
    gesture_ = gesture;
    game.press(finger_);
}

bool HotChocolate2Player::move(GameTest& game, engine::Node& layer) {
    const auto& step = static_cast<const HotChocolate_2&>(layer);
    if (gesture_ == Gesture::Pour) return continuePour(game, step);
    if (gesture_ == Gesture::Beat) return continueBeat(game, step);

    if (!step.acceptsTouches()) return false;
    if (step.nextShown()) {
        game.tap(step.nextPoint());
        return true;
    }
    switch (step.state()) {
        case HotChocolate_2::kCartonTurn:
            start(game, Gesture::Pour, step.cartonBox().centre(), step.zoneBox().centre());
            return true;
        case HotChocolate_2::kSugarTurn:
            start(game, Gesture::Pour, step.sugarBagBox().centre(), step.zoneBox().centre());
            return true;
        case HotChocolate_2::kSpoonTurn:
            start(game, Gesture::Beat, step.spoonBox().centre(), step.spoonBox().centre());
            return true;
        default: return false;
    }
}

bool HotChocolate2Player::continuePour(GameTest& game, const HotChocolate_2& step) {
    if (step.held() == HotChocolate_2::kNoTool || moves_ >= kPourMoves) {
        lift(game);
        return true;
    }
    dragOn(game, kPourMoves);
    return true;
}

bool HotChocolate2Player::continueBeat(GameTest& game, const HotChocolate_2& step) {
    if (step.held() != HotChocolate_2::kSpoon || step.stirStage() >= HotChocolate_2::kLastStirStage ||
        moves_ >= kBeatMoveLimit) {
        lift(game);
        return true;
    }
    // The zone moves down when the spoon is picked up, so the circle is worked out from where things are now:
    // small circles where the spoon may stay once beating and its probe still meets the bowl's zone.
    const Rect where = overlap(step.stirArea(), step.zoneBox());
    const Vec2 c = where.centre();
    ++moves_;
    if (moves_ <= kApproachMoves) {
        finger_ = along(from_, c, moves_, kApproachMoves);
    } else {
        const float angle = 0.9f * static_cast<float>(moves_);
        finger_ = {c.x + 0.3f * where.size.width * std::cos(angle), c.y + 0.3f * where.size.height * std::sin(angle)};
    }
    game.moveFinger(finger_);
    return true;
}

void teachHotChocolate2Player() { Player::teach<gleamplate::HotChocolate_2, HotChocolate2Player>(); }

}  // namespace testing_support
