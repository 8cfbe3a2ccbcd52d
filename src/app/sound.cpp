/*
 * Resolves a sound's file name to its asset path and hands it to the engine's audio, keeping no
 * state here.
 */
#include "app/sound.h"

#include "engine/audio/audio.h"
#include "engine/storage/files.h"

namespace gleamplate {

int playSound(const char* file, bool loops) {
    return engine::audio().playEffect(engine::files().assetPath(file), loops);
}

void stopAllSounds() { engine::audio().stopAllEffects(); }

}  // namespace gleamplate
