#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"

struct Mix_Chunk;

namespace engine {

// One sample of the finished mix at full level: unchanged up to -1 dBFS, and above that bent smoothly so that it
// stays under full scale, where the sum of two loud sounds would otherwise be clipped flat.
float limitMixedSample(float sample);

// Plays through SDL2_mixer: music streamed from a file, effects decoded once and mixed on channels. Without an
// audio device it stays silent and every call does nothing.
class MixerAudio : public Audio {
public:
    // Opens the default audio device.
    MixerAudio();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // True when a device was opened and sound is heard.
    bool isOpen() const { return open_; }

    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override;

    void preloadEffect(const std::string& path) override;
    // Takes a free channel, adding channels when paused or looping effects hold them all. An effect played once
    // that was already started within the last few milliseconds is not started again: the copies would only add
    // up to a louder, clipped version of the same sound. Its id is returned instead.
    int playEffect(const std::string& path, bool loop) override;
    void stopEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    EffectState effectState(int id) const override;

    // Reaches the effects that are playing, but for those started in the last few milliseconds.
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return volume_; }

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using Chunk = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    struct Music;

    // The decoded effect, loading it on first use; null (and reported) when the file does not load.
    Mix_Chunk* chunkFor(const std::string& path);
    // The channel that plays effect `id`, or -1.
    int channelOf(int id) const;
    bool growChannels();
    int mixerVolume() const;

    bool sdlStarted_ = false;
    bool open_ = false;
    float volume_ = 1;
    int nextId_ = 1;
    // What was last started on a channel; the mixer says whether it still plays.
    struct Channel {
        int id = 0;
        std::uint64_t started = 0;  // SDL ticks
        bool once = false;          // played once, not looping
    };
    std::vector<Channel> channels_;
    // Failed loads are kept too (as null), so that a missing file is not read again on every play.
    std::unordered_map<std::string, Chunk> chunks_;
    std::unique_ptr<Music> music_;
};

}  // namespace engine
