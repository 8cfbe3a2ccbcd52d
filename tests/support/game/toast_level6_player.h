#pragma once

namespace testing_support {

// Teaches the player the sixth toast step, which it serves like the cream cups of the hot chocolate.
void teachToastLevel6Player();

}  // namespace testing_support
