/*
 * Keeps one Mersenne Twister behind a mutex, so that draws and reseeding from several threads take
 * turns; whichever of the two functions is called first builds it.
 */
#include "engine/platform/random.h"

#include <mutex>
#include <random>

namespace engine {

namespace {

struct RandomState {
    std::mutex mutex;
    std::mt19937 engine{std::random_device{}()};
};

RandomState& state() {
    static RandomState s;
    return s;
}

}  // namespace

std::uint32_t randomNumber() {
    RandomState& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<std::uint32_t>(s.engine());
}

void seedRandom(std::uint32_t seed) {
    RandomState& s = state();
    std::lock_guard lock(s.mutex);
    s.engine.seed(seed);
}

}  // namespace engine
