/*
 * Builds the timed actions out of small tween structs. A factory function fills in a tween's
 * parameters, tween() wraps it in a shared TweenDef, and each instantiate() copies it into a
 * TweenRun of its own. When the run starts, the tween reads its start values from the node; after
 * that IntervalRun supplies a fraction from 0 to 1 and the tween writes the matching value to the
 * node. The start must therefore come before the first update.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/actions/interval_run.h"
#include "engine/core/node.h"
#include "engine/render/sprite.h"
#include "engine/widgets/progress_bar.h"

namespace engine {

namespace {

// std::lerp returns `b` exactly at t == 1, so every "to" action lands exactly on its target.
Vec2 lerp(Vec2 a, Vec2 b, float t) { return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t)}; }

// A tween is a small value type: its parameters, plus the start values it reads in begin().
template <class Tween>
class TweenRun final : public IntervalRun {
public:
    TweenRun(float seconds, Tween tween) : IntervalRun(seconds), tween_(std::move(tween)) {}
    // Easing calls this directly with its remapped fraction, passing by this run's own clock.
    void update(float t) override { tween_.apply(*target_, t); }

protected:
    // Runs again on every restart, so a repeated moveBy sets off from wherever the last round
    // ended.
    void begin(Node& target, const bool&) override {
        target_ = &target;
        tween_.begin(target);
    }

private:
    Tween tween_;
    Node* target_ = nullptr;
};

template <class Tween>
class TweenDef final : public ActionDef {
public:
    // Negative durations become 0, which IntervalRun finishes in a single step at fraction 1.
    TweenDef(float seconds, Tween tween) : seconds_(std::max(0.0f, seconds)), tween_(std::move(tween)) {}
    std::unique_ptr<ActionRun> instantiate() const override {
        // The copy gives each run its own start values, so one Action can run on several nodes at
        // once.
        return std::make_unique<TweenRun<Tween>>(seconds_, tween_);
    }
    float duration() const override { return seconds_; }

private:
    float seconds_ = 0;
    Tween tween_;
};

template <class Tween>
Action tween(float seconds, Tween t) {
    return Action(std::make_shared<const TweenDef<Tween>>(seconds, std::move(t)));
}

// Moves in a straight line, optionally hopping `jumps` times on the way.
struct Move {
    Vec2 param{};
    bool relative = false;
    float height = 0;
    int jumps = 0;
    Vec2 from{};
    Vec2 to{};

    void begin(Node& n) {
        from = n.position();
        to = relative ? from + param : param;
    }
    // Each hop is a parabola added to the straight path: 4 * frac * (1 - frac) is 0 at both ends
    // of a hop and 1 in its middle. With height 100 and 2 jumps, t = 0.25 gives frac 0.5 and a
    // lift of 100. At t = 1 frac wraps to 0, so the node lands exactly on `to`.
    void apply(Node& n, float t) const {
        Vec2 p = lerp(from, to, t);
        if (jumps > 0) {
            const float frac = std::fmod(t * static_cast<float>(jumps), 1.0f);
            p.y += height * 4 * frac * (1 - frac);
        }
        n.setPosition(p);
    }
};

struct Scale {
    float paramX = 1;
    float paramY = 1;
    bool relative = false;
    float fromX = 1;
    float fromY = 1;
    float toX = 1;
    float toY = 1;

    // A relative scale multiplies the start value: from 0.5, scaleBy 2 ends at 1. The axes are
    // worked out separately, so an uneven node keeps its proportions.
    void begin(Node& n) {
        fromX = n.scaleX();
        fromY = n.scaleY();
        toX = relative ? fromX * paramX : paramX;
        toY = relative ? fromY * paramY : paramY;
    }
    void apply(Node& n, float t) const { n.setScale(std::lerp(fromX, toX, t), std::lerp(fromY, toY, t)); }
};

// Rotates straight from the current angle to the given one, never "the short way": the game writes exact angles.
struct Rotate {
    float param = 0;
    bool relative = false;
    float from = 0;
    float to = 0;

    // From 350 to 10 the node turns back through 340 degrees, not on through 20.
    void begin(Node& n) {
        from = n.rotation();
        to = relative ? from + param : param;
    }
    void apply(Node& n, float t) const { n.setRotation(std::lerp(from, to, t)); }
};

// Interpolates as a float and rounds only on writing, so errors don't add up: from 255 to 0, t =
// 0.5 gives 127.5 and writes 128.
struct Fade {
    int to = 255;
    float from = 255;

    void begin(Node& n) { from = static_cast<float>(n.opacity()); }
    void apply(Node& n, float t) const {
        n.setOpacity(static_cast<int>(std::lround(std::lerp(from, static_cast<float>(to), t))));
    }
};

// Changes nothing; only its duration counts, holding back the parts after it in a sequence.
struct Wait {
    void begin(Node&) {}
    void apply(Node&, float) const {}
};

struct Animate {
    // Copies of the tween share this one list, so a new run doesn't copy the frames.
    std::shared_ptr<const std::vector<std::shared_ptr<Texture>>> frames;
    int shown = -1;

    // Forgets the last picture, so a restart sets the first frame again even with a single frame.
    void begin(Node&) { shown = -1; }
    void apply(Node& n, float t) {
        auto* sprite = dynamic_cast<Sprite*>(&n);
        const int count = static_cast<int>(frames->size());
        if (!sprite || count == 0) return;
        // Frame k starts at exactly k * secondsPerFrame, even when t * count falls a rounding error short of k.
        const int k = std::clamp(static_cast<int>(t * static_cast<float>(count) + 1e-4f), 0, count - 1);
        // With 4 frames, t = 0.5 gives k = 2, and t = 1 gives 4, clamped to the last index 3. The
        // picture is set only when k changes, so another change to the sprite's texture holds
        // until the next frame is due.
        if (k == shown) return;
        shown = k;
        sprite->setTexture((*frames)[static_cast<std::size_t>(k)]);
    }
};

struct Progress {
    float to = 100;
    float from = 0;

    // On a node that isn't a progress bar the action changes nothing but still takes its full
    // time.
    void begin(Node& n) {
        const auto* bar = dynamic_cast<const ProgressBar*>(&n);
        from = bar ? bar->percentage() : 0;
    }
    void apply(Node& n, float t) const {
        if (auto* bar = dynamic_cast<ProgressBar*>(&n)) bar->setPercentage(std::lerp(from, to, t));
    }
};

}  // namespace

Action moveTo(float seconds, Vec2 to) { return tween(seconds, Move{.param = to}); }
Action moveBy(float seconds, Vec2 by) { return tween(seconds, Move{.param = by, .relative = true}); }
Action jumpTo(float seconds, Vec2 to, float height, int jumps) {
    return tween(seconds, Move{.param = to, .height = height, .jumps = jumps});
}
Action jumpBy(float seconds, Vec2 by, float height, int jumps) {
    return tween(seconds, Move{.param = by, .relative = true, .height = height, .jumps = jumps});
}
Action scaleTo(float seconds, float to) { return scaleTo(seconds, to, to); }
Action scaleTo(float seconds, float toX, float toY) { return tween(seconds, Scale{.paramX = toX, .paramY = toY}); }
Action scaleBy(float seconds, float by) { return tween(seconds, Scale{.paramX = by, .paramY = by, .relative = true}); }
Action rotateTo(float seconds, float degrees) { return tween(seconds, Rotate{.param = degrees}); }
Action rotateBy(float seconds, float degrees) { return tween(seconds, Rotate{.param = degrees, .relative = true}); }
// Clamping here keeps the values between start and end in range as well, given a start opacity in
// 0..255.
Action fadeTo(float seconds, int opacity) { return tween(seconds, Fade{.to = std::clamp(opacity, 0, 255)}); }
Action fadeIn(float seconds) { return fadeTo(seconds, 255); }
Action fadeOut(float seconds) { return fadeTo(seconds, 0); }
Action delay(float seconds) { return tween(seconds, Wait{}); }

Action animate(std::vector<std::shared_ptr<Texture>> frames, float secondsPerFrame) {
    // Must be worked out before `frames` is moved from below. Three frames at 0.2 seconds last
    // 0.6; an empty list lasts 0 and shows nothing.
    const float seconds = static_cast<float>(frames.size()) * secondsPerFrame;
    return tween(seconds,
                 Animate{.frames = std::make_shared<const std::vector<std::shared_ptr<Texture>>>(std::move(frames))});
}

Action progressTo(float seconds, float percent) { return tween(seconds, Progress{.to = percent}); }

}  // namespace engine
