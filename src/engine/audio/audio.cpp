#include "engine/audio/audio.h"

#include <algorithm>

namespace engine {

namespace {

std::unique_ptr<Audio>& current() {
    static std::unique_ptr<Audio> a = std::make_unique<SilentAudio>();
    return a;
}

}  // namespace

float clampVolume(float volume) {
    // Written so that NaN fails the test and reads as silence.
    if (!(volume > 0)) return 0;
    return std::min(volume, 1.0f);
}

void SilentAudio::setEffectsVolume(float volume) { volume_ = clampVolume(volume); }

Audio& audio() { return *current(); }

void setAudio(std::unique_ptr<Audio> a) { current() = a ? std::move(a) : std::make_unique<SilentAudio>(); }

}  // namespace engine
