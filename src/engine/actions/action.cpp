/*
 * Keeps the clock of interval actions: start() rewinds it before begin(), and step() turns elapsed
 * time into the fraction for update().
 */
#include "engine/actions/interval_run.h"

#include <algorithm>

namespace engine {

void IntervalRun::start(Node& target, const bool& cancelled) {
    elapsed_ = 0;
    begin(target, cancelled);
}

float IntervalRun::step(float dt) {
    if (duration_ <= 0) {
        update(1);
        return dt;
    }
    elapsed_ += dt;
    // The tolerance ends an action whose summed frame times fall just short; the leftover is then
    // held at 0, since a negative result means still running.
    if (elapsed_ >= duration_ - kTimeEpsilon) {
        update(1);
        return std::max(0.0f, elapsed_ - duration_);
    }
    update(elapsed_ / duration_);
    return -1;
}

}  // namespace engine
