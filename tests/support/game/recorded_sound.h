#pragma once

#include <string>

#include "engine/audio/recording_audio.h"

namespace testing_support {

// The recording audio that the game fixture installs.
inline engine::RecordingAudio& sound() { return static_cast<engine::RecordingAudio&>(engine::audio()); }

// How many times the effect `file` has been played.
inline int played(const std::string& file) {
    int n = 0;
    for (const auto& e : sound().events())
        n += e.kind == engine::AudioEvent::Kind::PlayEffect && e.path.ends_with("/" + file);
    return n;
}

// How many times every playing effect was stopped at once.
inline int stopsOfAllEffects() {
    int n = 0;
    for (const auto& e : sound().events()) n += e.kind == engine::AudioEvent::Kind::StopAllEffects;
    return n;
}

}  // namespace testing_support
