/*
 * Stands in for a sound device by bookkeeping alone: a command first updates the state that the
 * queries read, then appends an event to the log. That order matters because the event copies the
 * current volume. Paths are never opened, so playing an effect succeeds for whatever path it is
 * given.
 */
#include "engine/audio/recording_audio.h"

namespace engine {

void RecordingAudio::record(AudioEvent::Kind kind, const std::string& path, bool loop, int id) {
    events_.push_back({kind, path, loop, volume_, id});
}

void RecordingAudio::playMusic(const std::string& path, bool loop) {
    musicPath_ = path;
    musicPlaying_ = true;
    musicPaused_ = false;
    record(AudioEvent::Kind::PlayMusic, path, loop);
}

void RecordingAudio::pauseMusic() {
    // Pausing with no music started leaves the flag alone, but the call is logged all the same.
    if (musicPlaying_) musicPaused_ = true;
    record(AudioEvent::Kind::PauseMusic);
}

void RecordingAudio::resumeMusic() {
    musicPaused_ = false;
    record(AudioEvent::Kind::ResumeMusic);
}

void RecordingAudio::stopMusic() {
    musicPlaying_ = false;
    musicPaused_ = false;
    record(AudioEvent::Kind::StopMusic);
}

void RecordingAudio::preloadEffect(const std::string& path) { record(AudioEvent::Kind::PreloadEffect, path); }

int RecordingAudio::playEffect(const std::string& path, bool loop) {
    // Ids count up from 1 and are not reused, so 0 stays free as the "cannot play" answer of the
    // interface.
    const int id = nextId_++;
    effects_[id] = {path, loop, false};
    record(AudioEvent::Kind::PlayEffect, path, loop, id);
    return id;
}

void RecordingAudio::stopEffect(int id) {
    // Erasing an unknown or finished id changes nothing; the event is still recorded with that id.
    effects_.erase(id);
    record(AudioEvent::Kind::StopEffect, {}, false, id);
}

void RecordingAudio::pauseAllEffects() {
    for (auto& [id, effect] : effects_) effect.paused = true;
    record(AudioEvent::Kind::PauseAllEffects);
}

void RecordingAudio::resumeAllEffects() {
    for (auto& [id, effect] : effects_) effect.paused = false;
    record(AudioEvent::Kind::ResumeAllEffects);
}

void RecordingAudio::stopAllEffects() {
    effects_.clear();
    record(AudioEvent::Kind::StopAllEffects);
}

EffectState RecordingAudio::effectState(int id) const {
    const auto it = effects_.find(id);
    if (it == effects_.end()) return EffectState::Stopped;
    return it->second.paused ? EffectState::Paused : EffectState::Playing;
}

void RecordingAudio::finishOneShots() {
    // A paused effect does not advance, so it does not end either.
    std::erase_if(effects_, [](const auto& entry) { return !entry.second.loop && !entry.second.paused; });
}

void RecordingAudio::setEffectsVolume(float volume) {
    // Must precede record(), which stores volume_: setting 3 logs an event with volume 1.
    volume_ = clampVolume(volume);
    record(AudioEvent::Kind::SetEffectsVolume);
}

}  // namespace engine
