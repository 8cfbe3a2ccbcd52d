#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {

// One call the game made to the audio.
struct AudioEvent {
    enum class Kind {
        PlayMusic,
        PauseMusic,
        ResumeMusic,
        StopMusic,
        PreloadEffect,
        PlayEffect,
        StopEffect,
        PauseAllEffects,
        ResumeAllEffects,
        StopAllEffects,
        SetEffectsVolume,
    };
    Kind kind;
    std::string path;
    bool loop = false;
    // The effects volume once the call was made: for a played effect, the volume it is heard at.
    float volume = 1;
    // The effect's id for PlayEffect and StopEffect.
    int id = 0;
};

// Plays nothing but records every call and keeps the state a listener would hear, for tests.
class RecordingAudio : public Audio {
public:
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    // True while the music is held by pauseMusic().
    bool isMusicPaused() const { return musicPlaying_ && musicPaused_; }
    // The path of the music last started, playing or not.
    const std::string& musicPath() const { return musicPath_; }

    void preloadEffect(const std::string& path) override;
    int playEffect(const std::string& path, bool loop) override;
    void stopEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    EffectState effectState(int id) const override;
    // Lets time pass: effects that do not loop come to their end.
    void finishOneShots();
    // The number of effects playing or paused.
    int activeEffectCount() const { return static_cast<int>(effects_.size()); }

    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return volume_; }

    // Every call so far, oldest first.
    const std::vector<AudioEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }

private:
    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
    };

    void record(AudioEvent::Kind kind, const std::string& path = {}, bool loop = false, int id = 0);

    std::vector<AudioEvent> events_;
    std::string musicPath_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    std::map<int, Effect> effects_;
    int nextId_ = 1;
    float volume_ = 1;
};

}  // namespace engine
