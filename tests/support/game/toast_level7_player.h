#pragma once

namespace testing_support {

// Teaches the player the seventh toast step, which it flavours like the cream bowls of the hot chocolate.
void teachToastLevel7Player();

}  // namespace testing_support
