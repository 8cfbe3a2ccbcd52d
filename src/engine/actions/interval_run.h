#pragma once

#include "engine/actions/action.h"

namespace engine {

// Frame times that add up to a duration on paper can fall a rounding error short in float; within this margin an
// action counts as finished, so that thirty 60 Hz frames end a half-second action on the thirtieth, not after.
inline constexpr float kTimeEpsilon = 1e-5f;

// The run of an action that changes something over a fixed time. Easing wraps it and feeds it a remapped fraction.
class IntervalRun : public ActionRun {
public:
    explicit IntervalRun(float seconds) : duration_(seconds) {}
    // Takes the start values and rewinds to the beginning.
    void start(Node& target, const bool& cancelled) final;
    // Applies the fraction of elapsed time; finished once the whole duration has passed.
    float step(float dt) final;
    // Applies the action at fraction t (0 at the start, exactly 1 at the end) of its time.
    virtual void update(float t) = 0;

protected:
    // Reads the start values from the target.
    virtual void begin(Node& target, const bool& cancelled) = 0;

private:
    float duration_ = 0;
    float elapsed_ = 0;
};

}  // namespace engine
