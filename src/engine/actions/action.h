#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class Node;
class Texture;

// One running instance of an action on one node. Composite actions restart their parts by calling start() again,
// so repeating allocates nothing.
class ActionRun {
public:
    virtual ~ActionRun() = default;
    // Begins (or begins again) on `target`. `cancelled` turns true when the node's actions are stopped; composites
    // check it after each part, so that a callback that stops its own node ends the sequence at once.
    virtual void start(Node& target, const bool& cancelled) = 0;
    // Advances by dt seconds. Returns the time left over once finished, or a negative number while still running.
    virtual float step(float dt) = 0;
};

// A description of a timed change, held by value and shared by everyone who runs it.
class ActionDef {
public:
    virtual ~ActionDef() = default;
    virtual std::unique_ptr<ActionRun> instantiate() const = 0;
    // Seconds the action lasts; infinite for forever.
    virtual float duration() const = 0;
};

class Action {
public:
    explicit Action(std::shared_ptr<const ActionDef> def) : def_(std::move(def)) {}
    // Any callable with no arguments becomes an instant action that calls it.
    template <class F>
    requires std::is_invocable_r_v<void, F> Action(F&& fn)
        : Action(callFn(std::function<void()>(std::forward<F>(fn)))) {}

    std::unique_ptr<ActionRun> instantiate() const { return def_->instantiate(); }
    float duration() const { return def_->duration(); }

private:
    static Action callFn(std::function<void()> fn);
    std::shared_ptr<const ActionDef> def_;
};

// --- Interval actions. A "to" action takes its start value when it begins. ---
Action moveTo(float seconds, Vec2 to);
Action moveBy(float seconds, Vec2 by);
Action jumpTo(float seconds, Vec2 to, float height, int jumps);
Action jumpBy(float seconds, Vec2 by, float height, int jumps);
Action scaleTo(float seconds, float to);
Action scaleTo(float seconds, float toX, float toY);
Action scaleBy(float seconds, float by);
Action rotateTo(float seconds, float degrees);
Action rotateBy(float seconds, float degrees);
Action fadeTo(float seconds, int opacity);
Action fadeIn(float seconds);
Action fadeOut(float seconds);
Action delay(float seconds);
// Shows each frame for `secondsPerFrame` in turn, changing the target sprite's picture.
Action animate(std::vector<std::shared_ptr<Texture>> frames, float secondsPerFrame);
// Fills a progress bar to `percent` (0..100).
Action progressTo(float seconds, float percent);

// --- Instant actions ---
Action show();
Action hide();
Action place(Vec2 at);
Action setRotation(float degrees);
Action setOpacity(int opacity);
Action flipX(bool flipped);
Action flipY(bool flipped);
Action removeSelf();

// --- Composition ---
// Runs its parts one after another; leftover time of a part flows into the next, so no instant part is skipped.
Action sequence(std::vector<Action> parts);
template <class... A>
Action sequence(A&&... parts) {
    return sequence(std::vector<Action>{Action(std::forward<A>(parts))...});
}
// Runs its parts together; it lasts as long as the longest.
Action together(std::vector<Action> parts);
template <class... A>
Action together(A&&... parts) {
    return together(std::vector<Action>{Action(std::forward<A>(parts))...});
}
Action repeat(Action action, int times);
Action repeatForever(Action action);

// --- Easing ---
Action bounceOut(Action action);
Action bounceIn(Action action);
Action easeInOut(Action action, float rate = 2);

}  // namespace engine
