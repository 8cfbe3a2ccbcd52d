#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/mixer_audio.h"
#include "engine/audio/recording_audio.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A short mono 16-bit PCM WAV: a header and a square wave.
void writeWav(const std::string& path) {
    constexpr std::uint32_t rate = 22050;
    constexpr std::uint32_t samples = rate / 10;
    constexpr std::uint32_t dataBytes = samples * 2;
    std::vector<std::uint8_t> out;
    auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    text("RIFF");
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    text("data");
    u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 0x2000 : 0xe000);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        // Never the real speakers, whoever runs the tests.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string pattern = (fs::temp_directory_path() / "gleamplate-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        wav_ = (dir_ / "sizzle.wav").string();
        writeWav(wav_);
        previousHandler_ = setMissingAssetHandler([this](std::string_view name) { missing_.emplace_back(name); });
    }
    void TearDown() override {
        setMissingAssetHandler(previousHandler_);
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::string wav_;
    std::vector<std::string> missing_;
    MissingAssetHandler previousHandler_;
};

// Paused music is still the music of the scene: it counts as playing until it is stopped.
void checkMusicStates(Audio& a, const std::string& path) {
    EXPECT_FALSE(a.isMusicPlaying());
    a.playMusic(path, true);
    EXPECT_TRUE(a.isMusicPlaying());
    a.pauseMusic();
    EXPECT_TRUE(a.isMusicPlaying());
    a.resumeMusic();
    EXPECT_TRUE(a.isMusicPlaying());
    a.stopMusic();
    EXPECT_FALSE(a.isMusicPlaying());
}

// Effects held by pauseAllEffects() must not keep new ones from playing, nor be taken over by them.
void checkPausedEffectsDoNotBlock(Audio& a, const std::string& path) {
    const int held = a.playEffect(path, true);
    ASSERT_NE(held, 0);
    a.pauseAllEffects();
    EXPECT_EQ(a.effectState(held), EffectState::Paused);

    std::set<int> ids{held};
    for (int i = 0; i < 40; ++i) {
        const int id = a.playEffect(path, true);
        ASSERT_NE(id, 0) << "effect " << i;
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " given twice";
        EXPECT_EQ(a.effectState(id), EffectState::Playing) << "effect " << i;
    }
    EXPECT_EQ(a.effectState(held), EffectState::Paused);

    a.resumeAllEffects();
    EXPECT_EQ(a.effectState(held), EffectState::Playing);
    a.stopEffect(held);
    EXPECT_EQ(a.effectState(held), EffectState::Stopped);
    EXPECT_EQ(a.effectState(*ids.rbegin()), EffectState::Playing);

    a.stopAllEffects();
    for (int id : ids) EXPECT_EQ(a.effectState(id), EffectState::Stopped) << "id " << id;
}

TEST_F(AudioTest, RecordingMusicAndEffectStates) {
    RecordingAudio a;
    checkMusicStates(a, wav_);
    checkPausedEffectsDoNotBlock(a, wav_);

    const int once = a.playEffect(wav_, false);
    const int loop = a.playEffect(wav_, true);
    a.finishOneShots();
    EXPECT_EQ(a.effectState(once), EffectState::Stopped);
    EXPECT_EQ(a.effectState(loop), EffectState::Playing);
}

TEST_F(AudioTest, RecordingHearsEffectsAtTheVolumeSetBefore) {
    RecordingAudio a;
    a.setEffectsVolume(0.25f);
    a.playEffect(wav_, false);
    a.setEffectsVolume(3);
    a.playEffect(wav_, true);
    a.setEffectsVolume(-1);

    std::vector<std::pair<bool, float>> heard;
    for (const AudioEvent& e : a.events())
        if (e.kind == AudioEvent::Kind::PlayEffect) heard.emplace_back(e.loop, e.volume);
    EXPECT_EQ(heard, (std::vector<std::pair<bool, float>>{{false, 0.25f}, {true, 1.0f}}));
    EXPECT_EQ(a.effectsVolume(), 0.0f);
}

TEST(MixLimit, PassesWhatOneSoundReachesAndBendsOverlapsUnderFullScale) {
    // Every sound file peaks under -1.46 dBFS (0.845): up to the knee a sample passes as it is.
    for (float quiet : {0.0f, 0.25f, -0.5f, 0.845f, -0.845f, 0.89f}) EXPECT_EQ(limitMixedSample(quiet), quiet);
    // Two loud sounds that add up past full scale stay under it, keep their order and their sign.
    float before = limitMixedSample(0.89f);
    for (float loud : {0.9f, 1.0f, 1.2f, 1.6f, 2.0f}) {
        const float out = limitMixedSample(loud);
        EXPECT_GT(out, before) << loud;
        EXPECT_LT(out, 0.995f) << loud;
        EXPECT_EQ(limitMixedSample(-loud), -out) << loud;
        before = out;
    }
    // No corner at the knee: just above it the curve still rises as steeply as the sample.
    EXPECT_NEAR((limitMixedSample(0.8901f) - limitMixedSample(0.89f)) / 0.0001f, 1.0f, 0.01f);
}

TEST_F(AudioTest, MixerPlaysNewEffectsWhileOthersArePaused) {
    MixerAudio a;
    ASSERT_TRUE(a.isOpen()) << SDL_GetError();
    a.preloadEffect(wav_);
    a.setEffectsVolume(0.5f);
    checkPausedEffectsDoNotBlock(a, wav_);
    // Channels added for the extra effects play at the effects volume too.
    EXPECT_GT(Mix_AllocateChannels(-1), 41);
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 2);

    checkMusicStates(a, wav_);
    EXPECT_EQ(missing_, std::vector<std::string>{});
}

TEST_F(AudioTest, MixerStartsAnEffectPlayedTwiceAtOnceOnlyOnce) {
    MixerAudio a;
    ASSERT_TRUE(a.isOpen()) << SDL_GetError();
    a.preloadEffect(wav_);
    // Five buttons that leave together each ask for the same whoosh in one frame.
    const int first = a.playEffect(wav_, false);
    ASSERT_NE(first, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.playEffect(wav_, false), first);
    EXPECT_EQ(Mix_Playing(-1), 1);
    // Looping effects are each their own, and so is the same effect a moment later.
    EXPECT_NE(a.playEffect(wav_, true), first);
    SDL_Delay(30);
    EXPECT_NE(a.playEffect(wav_, false), first);
    EXPECT_EQ(Mix_Playing(-1), 3);
    a.stopAllEffects();
}

TEST_F(AudioTest, MixerVolumeReachesPlayingEffectsButTheOneJustStarted) {
    MixerAudio a;
    ASSERT_TRUE(a.isOpen()) << SDL_GetError();
    a.preloadEffect(wav_);
    // A fresh mixer hands out its first free channels in order: the hum on 0, the click on 1.
    ASSERT_NE(a.playEffect(wav_, true), 0);
    SDL_Delay(30);
    // The sound switch plays its click and then turns the effects off: the click keeps its volume, the hum stops.
    ASSERT_NE(a.playEffect(wav_, false), 0);
    a.setEffectsVolume(0);
    ASSERT_TRUE(Mix_Playing(0) && Mix_Playing(1));
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    EXPECT_EQ(Mix_Volume(1, -1), MIX_MAX_VOLUME);
    // Switching on again is silent for its own click and loud for the hum.
    a.stopEffect(2);
    SDL_Delay(30);
    ASSERT_NE(a.playEffect(wav_, false), 0);
    a.setEffectsVolume(1);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_Volume(1, -1), 0);
    a.stopAllEffects();
}

TEST_F(AudioTest, MixerReportsFilesThatDoNotLoad) {
    MixerAudio a;
    ASSERT_TRUE(a.isOpen()) << SDL_GetError();
    const std::string absent = (dir_ / "absent.wav").string();
    const std::string junk = (dir_ / "junk.wav").string();
    std::ofstream(junk) << "not a sound";

    testing::internal::CaptureStderr();
    EXPECT_EQ(a.playEffect(absent, false), 0);
    EXPECT_EQ(a.playEffect(absent, false), 0);
    EXPECT_EQ(a.playEffect(junk, true), 0);
    a.playMusic(absent, true);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(a.isMusicPlaying());
    EXPECT_EQ(missing_, (std::vector<std::string>{absent, absent, junk, absent}));
}

TEST_F(AudioTest, MixerWithoutADeviceStaysSilent) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "audio is already running in this process";
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::optional<std::string> saved = driver ? std::optional<std::string>(driver) : std::nullopt;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    {
        MixerAudio a;
        EXPECT_FALSE(a.isOpen());
        a.preloadEffect(wav_);
        EXPECT_EQ(a.playEffect(wav_, true), 0);
        a.pauseAllEffects();
        a.resumeAllEffects();
        a.stopEffect(1);
        a.stopAllEffects();
        a.setEffectsVolume(0.5f);
        a.playMusic(wav_, true);
        a.pauseMusic();
        EXPECT_FALSE(a.isMusicPlaying());
    }
    testing::internal::GetCapturedStderr();
    if (saved) {
        setenv("SDL_AUDIODRIVER", saved->c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    EXPECT_EQ(missing_, std::vector<std::string>{});
}

}  // namespace
}  // namespace engine
