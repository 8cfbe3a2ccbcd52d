#pragma once

namespace gleamplate {

// Plays an effect of the game's assets by file name, at the current effects volume. Returns its id.
int playSound(const char* file, bool loops = false);
// Stops every effect; the music goes on.
void stopAllSounds();

}  // namespace gleamplate
