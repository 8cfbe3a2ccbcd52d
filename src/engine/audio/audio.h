#pragma once

#include <memory>
#include <string>

namespace engine {

// Where an effect is: playing (or waiting to), held by pauseAllEffects(), or over.
enum class EffectState { Stopped, Playing, Paused };

// Music and sound effects. Paths are full file paths. Main thread only.
class Audio {
public:
    virtual ~Audio() = default;

    // Starts the music of `path`, replacing any other, once or looping.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    // True while music is playing or paused.
    virtual bool isMusicPlaying() const = 0;

    // Loads an effect ahead of time, so that its first play starts at once.
    virtual void preloadEffect(const std::string& path) = 0;
    // Starts an effect, once or looping, at the effects volume. Returns its id, or 0 when it cannot play.
    virtual int playEffect(const std::string& path, bool loop) = 0;
    // Stops one effect; an id that is over or unknown is ignored.
    virtual void stopEffect(int id) = 0;
    // Holds every running effect; effects started afterwards play as usual.
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual EffectState effectState(int id) const = 0;

    // Sets the effects volume, 0..1 (clamped), for running and later effects.
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
};

// Plays nothing: the audio before the host installs a real one, and the audio of a machine without a device.
class SilentAudio : public Audio {
public:
    void playMusic(const std::string&, bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic() override {}
    bool isMusicPlaying() const override { return false; }
    void preloadEffect(const std::string&) override {}
    int playEffect(const std::string&, bool) override { return 0; }
    void stopEffect(int) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    EffectState effectState(int) const override { return EffectState::Stopped; }
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return volume_; }

private:
    float volume_ = 1;
};

// Clamps a volume into 0..1; anything that is not a number counts as silence.
float clampVolume(float volume);

// The process-wide audio; silent until the host installs a real one.
Audio& audio();
// Installs the process-wide audio; null brings back a silent one.
void setAudio(std::unique_ptr<Audio> a);

}  // namespace engine
