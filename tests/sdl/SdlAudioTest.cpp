// The desktop audio on SDL_mixer's real device. The test runner selects SDL's "disk" driver writing
// to /dev/null, which mixes at real speed without a sound card; these tests set it too when run alone.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/sdl/SdlAudioSystem.h"
#include "platform/sdl/SinkLatency.h"

namespace korvex {
namespace {

using Clock = std::chrono::steady_clock;
const std::string AUDIO_DIR = std::string(KORVEX_TEST_DATA) + "/audio";

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The device thread may be starved on a busy machine, so waits for what it does have a generous limit.
template <typename Done>
bool WaitFor(Done done) {
    for (int i = 0; i < 300 && !done(); ++i) Sleep(10);
    return done();
}

std::shared_ptr<AudioClip> Tone(int rate, double hz, double seconds) {
    auto frames = static_cast<std::size_t>(rate * seconds);
    std::vector<std::int16_t> pcm(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        pcm[i * 2] = pcm[i * 2 + 1] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate));
    return AudioClip::FromPcm("tone", rate, 1, std::move(pcm));
}

// What reaches the device, seen after SDL_mixer has mixed everything: a frame count and, while
// recording, the left channel.
struct Tap {
    std::atomic<std::int64_t> frames{0};
    std::atomic<bool> recording{false};
    std::vector<std::int16_t> left = std::vector<std::int16_t>(48000 * 4);
    std::atomic<std::size_t> used{0};

    static void PostMix(void* self, Uint8* stream, int bytes) {
        auto* tap = static_cast<Tap*>(self);
        auto* s = reinterpret_cast<const std::int16_t*>(stream);
        int n = bytes / 4;
        if (tap->recording) {
            std::size_t at = tap->used;
            for (int i = 0; i < n && at < tap->left.size(); ++i) tap->left[at++] = s[i * 2];
            tap->used = at;
        }
        tap->frames += n;
    }
};

class SdlAudioTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "disk", 0);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    }

    void SetUp() override {
        auto created = SdlAudioSystem::Create();
        ASSERT_TRUE(created.ok()) << created.error();
        audio = std::move(*created);
        Mix_SetPostMix(&Tap::PostMix, &tap);
    }

    void TearDown() override {
        if (audio) Mix_SetPostMix(nullptr, nullptr);
    }

    // The player's position and the frames mixed, read between two buffers so they belong together.
    // The position is what is heard, so it trails the frames mixed by at most the buffer sounding.
    std::pair<std::int64_t, std::int64_t> Snapshot(const AudioPlayer& player) {
        while (true) {
            std::int64_t before = audio->mixedFrames();
            std::int64_t pos = player.timeSamples();
            if (audio->mixedFrames() == before) return {pos, before};
        }
    }

    // Frequency of the recorded output, from its upward zero crossings.
    double RecordedFrequency(int ms) {
        tap.used = 0;
        tap.recording = true;
        Sleep(ms);
        tap.recording = false;
        std::size_t n = tap.used;
        int crossings = 0;
        for (std::size_t i = 1; i < n; ++i)
            if (tap.left[i - 1] < 0 && tap.left[i] >= 0) ++crossings;
        return n ? crossings * static_cast<double>(audio->rate()) / static_cast<double>(n) : 0.0;
    }

    Tap tap;
    std::unique_ptr<SdlAudioSystem> audio;
};

TEST_F(SdlAudioTest, PositionIsTheSamplesMixed) {
    auto player = audio->CreatePlayer();
    player->SetClip(Tone(audio->rate(), 440, 3.0));
    player->Play();
    Sleep(100);
    auto [p1, m1] = Snapshot(*player);
    std::int64_t t1 = tap.frames;
    auto wall1 = Clock::now();
    Sleep(400);
    auto [p2, m2] = Snapshot(*player);
    std::int64_t t2 = tap.frames;
    double wall = std::chrono::duration<double>(Clock::now() - wall1).count();

    EXPECT_NEAR(static_cast<double>(p2 - p1), static_cast<double>(m2 - m1), SdlAudioSystem::DEFAULT_BUFFER);
    // The frames mixed are the frames the device took, and the device runs at real speed.
    EXPECT_NEAR(static_cast<double>(t2 - t1), static_cast<double>(m2 - m1),
                2.0 * SdlAudioSystem::DEFAULT_BUFFER);
    // The device never runs ahead of real time (it may fall behind when the machine is busy).
    double played = static_cast<double>(p2 - p1) / audio->rate();
    EXPECT_LT(played, wall + 0.03);
    EXPECT_GT(played, wall * 0.5);
    EXPECT_NEAR(player->time(), static_cast<double>(player->timeSamples()) / audio->rate(), 0.02);
    EXPECT_NEAR(RecordedFrequency(200), 440.0, 440.0 * 0.02);
}

TEST_F(SdlAudioTest, PracticeSpeedKeepsThePitchThroughTheMusicGroup) {
    auto player = audio->CreatePlayer();
    player->SetClip(Tone(audio->rate(), 440, 4.0));
    player->SetPitch(1.5f);
    player->Play();
    Sleep(150);
    EXPECT_NEAR(RecordedFrequency(250), 660.0, 660.0 * 0.03);  // speed and pitch together

    ASSERT_TRUE(audio->SetMixerParameter("MyExposedParam", 1.0f / 1.5f));
    player->SetMusicGroup(true);
    Sleep(150);
    auto [p1, m1] = Snapshot(*player);
    Sleep(300);
    auto [p2, m2] = Snapshot(*player);
    EXPECT_NEAR(static_cast<double>(p2 - p1), 1.5 * static_cast<double>(m2 - m1),
                1.5 * SdlAudioSystem::DEFAULT_BUFFER);
    EXPECT_NEAR(RecordedFrequency(250), 440.0, 440.0 * 0.03);  // faster, same pitch
}

TEST_F(SdlAudioTest, PauseHoldsThePosition) {
    auto player = audio->CreatePlayer();
    player->SetClip(Tone(audio->rate(), 440, 3.0));
    player->Play();
    Sleep(150);
    player->Pause();
    std::int64_t held = player->timeSamples();
    EXPECT_GT(held, 0);
    Sleep(200);
    EXPECT_EQ(player->timeSamples(), held);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_LT(RecordedFrequency(100), 1.0);  // silent while paused

    player->UnPause();
    Sleep(150);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GT(player->timeSamples(), held);
    EXPECT_LT(static_cast<double>(player->timeSamples() - held) / audio->rate(), 0.15 + 0.03);

    // Seeking while playing moves the counter at once.
    player->SetTime(2.0);
    EXPECT_NEAR(player->time(), 2.0, 0.03);
}

TEST_F(SdlAudioTest, ClipsEndLoopAndFade) {
    auto once = audio->CreatePlayer();
    once->SetClip(Tone(audio->rate(), 440, 0.2));
    once->Play();
    auto looped = audio->CreatePlayer();
    looped->SetClip(Tone(audio->rate(), 440, 0.1));
    looped->SetLoop(true);
    looped->Play();
    EXPECT_TRUE(WaitFor([&] { return !once->isPlaying(); }));
    EXPECT_EQ(once->timeSamples(), 0);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_LT(looped->time(), 0.1);

    looped->Fade(0.0f, 0.1);
    EXPECT_TRUE(WaitFor([&] { return looped->volume() == 0.0f; }));
    Sleep(20);  // the applied gain follows the volume within a few ms
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_LT(RecordedFrequency(100), 1.0);
}

TEST_F(SdlAudioTest, OneShotsOverlapOnTheirOwnChannels) {
    // SDL_mixer stores a pause as SDL's tick count, so a pause within the first millisecond after
    // SDL started reads as no pause at all; the game never pauses that early, the test might.
    while (SDL_GetTicks() < 2) SDL_Delay(1);
    auto click = Tone(audio->rate(), 880, 1.0);
    auto se = audio->CreatePlayer();
    for (int i = 0; i < 40; ++i) se->PlayOneShot(click, 0.02f);
    EXPECT_EQ(audio->playingOneShots(), 40);
    se->Pause();
    EXPECT_EQ(Mix_Paused(-1), 40);
    se->UnPause();
    EXPECT_EQ(Mix_Paused(-1), 0);
    se->Stop();
    EXPECT_EQ(audio->playingOneShots(), 0);

    // Past the last free channel the oldest sound gives way; a pitched one-shot is resampled.
    for (int i = 0; i < SdlAudioDevice::CHANNELS + 5; ++i) se->PlayOneShot(click, 0.01f);
    EXPECT_EQ(audio->playingOneShots(), SdlAudioDevice::CHANNELS);
    se->Stop();
    se->SetPitch(2.0f);
    tap.used = 0;
    tap.recording = true;
    se->PlayOneShot(Tone(audio->rate(), 880, 0.1));
    EXPECT_TRUE(WaitFor([&] { return audio->playingOneShots() == 0; }));
    tap.recording = false;
    // Half as long at pitch 2: 0.05 s of sound in what reached the device, measured on the output
    // itself so that a busy machine's late polling does not count.
    std::size_t first = tap.used, last = 0;
    for (std::size_t i = 0; i < tap.used; ++i) {
        if (tap.left[i] == 0) continue;
        first = std::min(first, i);
        last = i;
    }
    const double heard = first < tap.used ? static_cast<double>(last - first + 1) / audio->rate() : 0.0;
    EXPECT_GT(heard, 0.045);
    EXPECT_LT(heard, 0.055);
    audio->Update(0.1);
}

TEST_F(SdlAudioTest, LoadsFilesAtTheDeviceRate) {
    for (const char* file : {"tone440.wav", "tone660.ogg", "tone880.mp3"}) {
        SCOPED_TRACE(file);
        auto clip = audio->LoadClip(AUDIO_DIR + "/" + file);
        ASSERT_TRUE(clip.ok()) << clip.error();
        EXPECT_EQ((*clip)->frequency(), audio->rate());
        EXPECT_GT((*clip)->length(), 0.15);
    }
    auto later = audio->LoadClipAsync("file://" + AUDIO_DIR + "/tone660.ogg");
    auto broken = audio->LoadClipAsync(AUDIO_DIR + "/../audio");
    EXPECT_EQ(broken->loadState(), AudioClip::LoadState::Failed);
    for (int i = 0; i < 200 && later->loadState() == AudioClip::LoadState::Loading; ++i) {
        Sleep(10);
        audio->Update(0.01);
    }
    ASSERT_EQ(later->loadState(), AudioClip::LoadState::Loaded);
    EXPECT_NEAR(later->length(), 0.3, 0.005);
    EXPECT_FALSE(audio->LoadClip(AUDIO_DIR + "/absent.ogg").ok());

    // Only one device at a time.
    EXPECT_FALSE(SdlAudioSystem::Create().ok());
}

TEST_F(SdlAudioTest, OutputLatencyIsWhatASoundServerReportsAndNothingWithoutOne) {
    // The disk driver reports nothing; neither does a server that is not there, and asking it
    // keeps to the time allowed.
    EXPECT_FALSE(audio->OutputLatency().has_value());
    const char* old = std::getenv("PULSE_SERVER");
    const std::string saved = old ? old : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/korvex-no-server", 1);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(SinkLatency::Query(0.2).has_value());
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
    if (old)
        setenv("PULSE_SERVER", saved.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace korvex
