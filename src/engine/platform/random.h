#pragma once

#include <cstdint>

namespace engine {

// The game's source of chance: a uniformly distributed 32-bit number. Seeded from the system on first use.
std::uint32_t randomNumber();
// Restarts the sequence from `seed`, so that tests see the same numbers every run.
void seedRandom(std::uint32_t seed);

}  // namespace engine
