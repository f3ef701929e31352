// Practice speed on SDL's real device (the "disk" driver): a pure tone played the way the game
// screen plays a practice stretch (pitch = speed, the music group shifting the pitch back by
// 1 / speed) keeps its frequency and lasts the stretch divided by the speed. Everything is measured
// on what was mixed, taken after SDL_mixer has mixed it; the wall clock only bounds the waits.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/AudioSystem.h"
#include "platform/sdl/SdlAudioSystem.h"

namespace korvex {
namespace {

constexpr double TONE_HZ = 440.0;

std::shared_ptr<AudioClip> Tone(int rate, double seconds) {
    auto frames = static_cast<std::size_t>(rate * seconds);
    std::vector<std::int16_t> pcm(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        pcm[i * 2] = pcm[i * 2 + 1] =
            static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * TONE_HZ * i / rate));
    return AudioClip::FromPcm("tone", rate, 1, std::move(pcm));
}

// The left channel of everything mixed while recording, and the device frame it starts at.
struct Recorder {
    SdlAudioSystem* audio = nullptr;
    std::vector<std::int16_t> left = std::vector<std::int16_t>(48000 * 10);
    std::atomic<std::size_t> used{0};
    std::atomic<bool> recording{false};
    std::atomic<std::int64_t> firstFrame{-1};

    static void PostMix(void* self, Uint8* stream, int bytes) {
        auto* r = static_cast<Recorder*>(self);
        if (!r->recording) return;
        auto* s = reinterpret_cast<const std::int16_t*>(stream);
        std::size_t at = r->used;
        // The device has counted this buffer already.
        if (at == 0) r->firstFrame = r->audio->mixedFrames() - bytes / 4;
        for (int i = 0; i < bytes / 4 && at < r->left.size(); ++i) r->left[at++] = s[i * 2];
        r->used = at;
    }
};

// Where the sound is: the first and one past the last sample that is not silent.
struct Span {
    std::size_t begin = 0, end = 0;
};
Span Sounding(const std::vector<std::int16_t>& s, std::size_t n) {
    Span span{n, 0};
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] == 0) continue;
        span.begin = std::min(span.begin, i);
        span.end = i + 1;
    }
    return span;
}

// Frequency from the upward zero crossings between the first and the last, interpolated between
// samples, over [begin, end).
double Frequency(const std::vector<std::int16_t>& s, std::size_t begin, std::size_t end, int rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (!(s[i - 1] < 0 && s[i] >= 0)) continue;
        const double at = static_cast<double>(i - 1) + s[i - 1] / static_cast<double>(s[i - 1] - s[i]);
        if (first < 0)
            first = at;
        else
            ++crossings;
        last = at;
    }
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

class PracticePitchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "disk", 0);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    }
    void SetUp() override {
        auto created = SdlAudioSystem::Create();
        ASSERT_TRUE(created.ok()) << created.error();
        audio = std::move(*created);
        rate = audio->rate();
        rec.audio = audio.get();
        Mix_SetPostMix(&Recorder::PostMix, &rec);
    }
    void TearDown() override {
        if (audio) Mix_SetPostMix(nullptr, nullptr);
    }

    // Plays `clip` from `start` seconds at `speed` as the practice start does, recording until
    // the clip has ended and a few buffers more. Returns where the play began in the recording.
    std::size_t PlayStretch(const std::shared_ptr<AudioClip>& clip, double start, float speed) {
        player = audio->CreatePlayer();
        player->SetClip(clip);
        player->SetPitch(speed);
        EXPECT_TRUE(audio->SetMixerParameter(AudioSystem::MUSIC_PITCH_PARAM, 1.0f / speed));
        player->SetMusicGroup(true);
        rec.used = 0;
        rec.firstFrame = -1;
        rec.recording = true;
        // Started between two buffers, so the play begins with the next one.
        std::int64_t began = 0;
        while (true) {
            began = audio->mixedFrames();
            player->Stop();
            player->SetTime(start);
            player->Play();
            if (audio->mixedFrames() == began) break;
        }
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (player->isPlaying() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(player->isPlaying()) << "the stretch did not end";
        const std::int64_t until = audio->mixedFrames() + 8 * SdlAudioSystem::DEFAULT_BUFFER;
        while (audio->mixedFrames() < until && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        rec.recording = false;
        EXPECT_GE(rec.firstFrame.load(), 0);
        EXPECT_LE(rec.firstFrame.load(), began);
        return static_cast<std::size_t>(std::max<std::int64_t>(0, began - rec.firstFrame));
    }

    Recorder rec;
    std::unique_ptr<SdlAudioSystem> audio;
    std::unique_ptr<AudioPlayer> player;
    int rate = 0;
};

TEST_F(PracticePitchTest, SlowAndFastKeepThePitchAndLastTheStretchOverTheSpeed) {
    constexpr double start = 1.0, stretch = 2.0;  // song seconds
    const auto clip = Tone(rate, start + stretch);
    for (float speed : {0.5f, 2.0f}) {
        SCOPED_TRACE(speed);
        const std::size_t began = PlayStretch(clip, start, speed);
        const std::size_t n = rec.used;
        ASSERT_LT(n, rec.left.size()) << "the recording filled up";
        const Span span = Sounding(rec.left, n);
        ASSERT_LT(span.begin, span.end) << "nothing was heard";
        ASSERT_GE(span.begin, began) << "sound before the play began";
        // From the buffer the play began with to the last sound.
        const double heard = static_cast<double>(span.end - began) / rate;
        const std::size_t edge = (span.end - span.begin) / 10;  // the stretcher's start and end aside
        const double hz = Frequency(rec.left, span.begin + edge, span.end - edge, rate);
        std::printf(
            "[ practice ] speed %.2f: %.3f Hz (tone %.0f Hz), stretch lasted %.4f s (expected %.4f s), "
            "first sound %.1f ms after the start\n",
            speed, hz, TONE_HZ, heard, stretch / speed,
            1000.0 * static_cast<double>(span.begin - began) / rate);
        EXPECT_NEAR(hz, TONE_HZ, TONE_HZ * 0.01);
        EXPECT_NEAR(heard, stretch / speed, stretch / speed * 0.01);
    }
}

TEST_F(PracticePitchTest, NormalSpeedPlaysTheClipsSamplesUnchanged) {
    constexpr double start = 0.5;
    const auto clip = Tone(rate, 1.5);
    const std::size_t at = PlayStretch(clip, start, 1.0f);
    const std::size_t n = rec.used;
    const Span span = Sounding(rec.left, n);
    ASSERT_LT(span.begin, span.end) << "nothing was heard";
    // From the buffer the play began with, the recording is the clip from the start on.
    const auto first = static_cast<std::size_t>(start * rate);
    const std::size_t frames = static_cast<std::size_t>(clip->samples()) - first;
    ASSERT_GE(span.begin, at);
    ASSERT_LE(at + frames, n);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < frames; ++i)
        if (rec.left[at + i] != clip->pcm()[(first + i) * 2]) ++differ;
    EXPECT_EQ(differ, 0u) << "of " << frames << " samples";
    EXPECT_LE(span.end, at + frames) << "sound after the clip's end";
}

}  // namespace
}  // namespace korvex
