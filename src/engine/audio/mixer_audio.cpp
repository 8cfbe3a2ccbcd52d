#include "engine/audio/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"

namespace engine {

namespace {

// Enough for any kitchen; a game that leaks looping effects is stopped here instead of growing without end.
constexpr int kMaxChannels = 512;
// Effects started closer together than this sound as one.
constexpr std::uint64_t kSameMomentMs = 10;
// The mixer clamps its sum at full scale before anything can look at it, so it sums every sound at half level
// and the finished mix is brought back up here, where overlapping loud sounds can be held under full scale.
constexpr int kMixingLevel = MIX_MAX_VOLUME / 2;
constexpr float kBackToFullLevel = static_cast<float>(MIX_MAX_VOLUME) / kMixingLevel;

void restoreLevel(void* /*unused*/, Uint8* stream, int bytes) {
    auto* samples = reinterpret_cast<float*>(stream);
    const auto count = static_cast<std::size_t>(bytes) / sizeof(float);
    for (std::size_t i = 0; i < count; ++i) samples[i] = limitMixedSample(samples[i] * kBackToFullLevel);
}

}  // namespace

float limitMixedSample(float sample) {
    // -1 dBFS: no sound file peaks above -1.46 dBFS, so a sound heard alone passes unchanged.
    constexpr float kKnee = 0.89f;
    // Where the bend levels off: even the loudest sum the mixer can hold ends a little under full scale.
    constexpr float kCeiling = 0.99f;
    constexpr float kRoom = kCeiling - kKnee;
    const float size = std::abs(sample);
    if (size <= kKnee) return sample;
    // Above the knee the peak bends smoothly towards full scale, with no corner where it starts to bend.
    return std::copysign(kKnee + kRoom * std::tanh((size - kKnee) / kRoom), sample);
}

struct MixerAudio::Music {
    std::string path;
    Mix_Music* handle = nullptr;

    ~Music() {
        if (handle) Mix_FreeMusic(handle);
    }
};

void MixerAudio::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

MixerAudio::MixerAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio system (%s); playing silently", SDL_GetError());
        return;
    }
    sdlStarted_ = true;
    // Music may be Ogg or MP3; a missing decoder shows up when such a file fails to load.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // Mixed in floating point, so that the half-level sum keeps every bit of each sound.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_F32SYS, 2, 1024) != 0) {
        log("audio: no audio device (%s); playing silently", Mix_GetError());
        return;
    }
    open_ = true;
    Mix_MasterVolume(kMixingLevel);
    Mix_VolumeMusic(kMixingLevel);
    Mix_SetPostMix(&restoreLevel, nullptr);
    // The mixer marks a paused channel with the current tick, so a pause in SDL's first millisecond would do
    // nothing; wait that millisecond out.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    channels_.assign(static_cast<std::size_t>(Mix_AllocateChannels(-1)), {});
}

MixerAudio::~MixerAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        music_.reset();
        chunks_.clear();
        Mix_CloseAudio();
    }
    if (sdlStarted_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void MixerAudio::playMusic(const std::string& path, bool loop) {
    if (!open_) return;
    if (!music_ || music_->path != path) {
        Mix_HaltMusic();
        music_.reset();
        Mix_Music* handle = Mix_LoadMUS(path.c_str());
        if (!handle) {
            reportMissingAsset(path);
            return;
        }
        music_ = std::make_unique<Music>();
        music_->path = path;
        music_->handle = handle;
    }
    if (Mix_PlayMusic(music_->handle, loop ? -1 : 1) != 0)
        log("audio: cannot play %s: %s", path.c_str(), Mix_GetError());
}

void MixerAudio::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void MixerAudio::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

void MixerAudio::stopMusic() {
    if (open_) Mix_HaltMusic();
}

bool MixerAudio::isMusicPlaying() const { return open_ && Mix_PlayingMusic() != 0; }

Mix_Chunk* MixerAudio::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) {
        // The mixer's own file loader leaks its stream on very short files, so the stream is ours to close.
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        it = chunks_.emplace(path, Chunk(chunk)).first;
    }
    if (!it->second) reportMissingAsset(path);
    return it->second.get();
}

void MixerAudio::preloadEffect(const std::string& path) {
    if (open_) chunkFor(path);
}

int MixerAudio::playEffect(const std::string& path, bool loop) {
    if (!open_) return 0;
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    const std::uint64_t now = SDL_GetTicks64();
    if (!loop)
        for (std::size_t c = 0; c < channels_.size(); ++c) {
            const Channel& ch = channels_[c];
            const int n = static_cast<int>(c);
            if (ch.once && now - ch.started < kSameMomentMs && Mix_Playing(n) && !Mix_Paused(n) &&
                Mix_GetChunk(n) == chunk)
                return ch.id;
        }

    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // The mixer counts paused channels as busy; rather than let held effects silence new ones, add channels.
    while (channel < 0 && growChannels()) channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        log("audio: cannot play %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    Mix_Volume(channel, mixerVolume());
    const int id = nextId_++;
    channels_[static_cast<std::size_t>(channel)] = {id, now, !loop};
    return id;
}

bool MixerAudio::growChannels() {
    const int count = Mix_AllocateChannels(-1);
    if (count >= kMaxChannels) return false;
    const int grown = Mix_AllocateChannels(std::min(std::max(count * 2, 8), kMaxChannels));
    channels_.resize(static_cast<std::size_t>(grown));
    // New channels start at full volume.
    for (int c = count; c < grown; ++c) Mix_Volume(c, mixerVolume());
    return grown > count;
}

int MixerAudio::channelOf(int id) const {
    if (id <= 0) return -1;
    const auto it = std::find_if(channels_.begin(), channels_.end(), [id](const Channel& c) { return c.id == id; });
    return it == channels_.end() ? -1 : static_cast<int>(it - channels_.begin());
}

void MixerAudio::stopEffect(int id) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

void MixerAudio::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void MixerAudio::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void MixerAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

EffectState MixerAudio::effectState(int id) const {
    const int channel = channelOf(id);
    if (channel < 0 || !Mix_Playing(channel)) return EffectState::Stopped;
    return Mix_Paused(channel) ? EffectState::Paused : EffectState::Playing;
}

void MixerAudio::setEffectsVolume(float volume) {
    volume_ = clampVolume(volume);
    if (!open_) return;
    // A switch's own click, started just before it turns the sound off or on, keeps the volume it was started
    // at; everything else playing, a looping hum too, follows the new volume at once.
    const std::uint64_t now = SDL_GetTicks64();
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].id == 0 || now - channels_[c].started >= kSameMomentMs)
            Mix_Volume(static_cast<int>(c), mixerVolume());
}

int MixerAudio::mixerVolume() const { return static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)); }

}  // namespace engine
