// The music position between the device's buffers, on SDL's real device (the "disk" driver writing
// to /dev/null, as in the other desktop audio tests). Every check relates readings to the frames
// mixed, never to how long something took, so a busy machine only makes the polls coarser.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/sdl/SdlAudioSystem.h"

namespace korvex {
namespace {

std::shared_ptr<AudioClip> Tone(int rate, double seconds) {
    auto frames = static_cast<std::size_t>(rate * seconds);
    std::vector<std::int16_t> pcm(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        pcm[i * 2] = pcm[i * 2 + 1] = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 440.0 * i / rate));
    return AudioClip::FromPcm("tone", rate, 1, std::move(pcm));
}

// One reading with the frames mixed when it was taken; `settled` when no buffer was mixed between
// the two reads of the count, so the pair belongs together.
struct Reading {
    double position;
    std::int64_t mixed;
    bool settled;
};

class MusicPositionTest : public ::testing::Test {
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
        player = audio->CreatePlayer();
    }

    double Position() const { return player->time() * rate; }

    Reading Read() const {
        const std::int64_t before = audio->mixedFrames();
        const double p = Position();
        const std::int64_t after = audio->mixedFrames();
        return {p, after, before == after};
    }

    // Runs `act` between two buffers and returns the frames mixed at that moment.
    template <typename Act>
    std::int64_t BetweenBuffers(Act act) {
        while (true) {
            const std::int64_t before = audio->mixedFrames();
            act();
            if (audio->mixedFrames() == before) return before;
        }
    }

    // Polls until `buffers` more buffers have been mixed (or a generous limit passes).
    std::vector<Reading> Poll(int buffers) {
        std::vector<Reading> out;
        const std::int64_t until =
            audio->mixedFrames() + std::int64_t{buffers} * SdlAudioSystem::DEFAULT_BUFFER;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (audio->mixedFrames() < until && std::chrono::steady_clock::now() < limit)
            out.push_back(Read());
        return out;
    }

    void WaitBuffers(int buffers) {
        const std::int64_t until =
            audio->mixedFrames() + std::int64_t{buffers} * SdlAudioSystem::DEFAULT_BUFFER;
        for (int i = 0; i < 500 && audio->mixedFrames() < until; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    std::unique_ptr<SdlAudioSystem> audio;
    std::unique_ptr<AudioPlayer> player;
    int rate = 0;
};

// Straight through and through the time stretcher: readings rise between buffers, never fall,
// never run ahead of what was mixed and never lag more than the buffer being heard.
TEST_F(MusicPositionTest, ReadingsRiseBetweenBuffersAndStayWithinTheOneHeard) {
    for (float pitch : {1.0f, 1.5f}) {
        SCOPED_TRACE(pitch);
        player->SetClip(Tone(rate, 4.0));
        player->SetPitch(pitch);
        const std::int64_t start = BetweenBuffers([&] { player->Play(); });
        const std::vector<Reading> readings = Poll(40);
        ASSERT_GT(readings.size(), 40u);

        double previous = 0;
        std::int64_t bufferStart = start, bufferEnd = start;
        int inside = 0, mostInside = 0;  // distinct readings strictly inside one buffer
        for (const Reading& r : readings) {
            EXPECT_GE(r.position, previous);
            if (r.settled) {
                if (r.mixed != bufferEnd) {
                    bufferStart = bufferEnd;  // a coarse poll may have missed one: a looser bound
                    bufferEnd = r.mixed;
                    inside = 0;
                }
                const double end = pitch * static_cast<double>(bufferEnd - start);
                const double begin = pitch * static_cast<double>(bufferStart - start);
                EXPECT_LE(r.position, end + 1e-6);
                EXPECT_GE(r.position, begin - 1e-6);
                if (r.position > begin && r.position < end && r.position > previous)
                    mostInside = std::max(mostInside, ++inside);
            }
            previous = r.position;
            if (HasFailure()) break;  // one bad reading tells it; thousands more would not
        }
        EXPECT_GE(mostInside, 3) << "the position only moved at the buffers";
        player->Stop();
    }
}

TEST_F(MusicPositionTest, PauseSeekAndStopAreExact) {
    player->SetClip(Tone(rate, 4.0));
    const std::int64_t start = BetweenBuffers([&] { player->Play(); });
    WaitBuffers(8);

    // Paused, the position is what was mixed: where the sound stops. It holds across buffers.
    double before = 0, held = 0;
    const std::int64_t paused = BetweenBuffers([&] {
        player->UnPause();
        before = player->time();
        player->Pause();
        held = player->time();
    });
    EXPECT_GE(held, before);
    EXPECT_EQ(held, static_cast<double>(paused - start) / rate);
    WaitBuffers(4);
    EXPECT_EQ(player->time(), held);
    EXPECT_EQ(player->timeSamples(), paused - start);

    // Resumed, it goes on from there.
    double resumed = 0;
    BetweenBuffers([&] {
        player->Pause();
        player->UnPause();
        resumed = player->time();
    });
    EXPECT_EQ(resumed, held);
    double previous = held * rate;
    for (const Reading& r : Poll(6)) {
        EXPECT_GE(r.position, previous);
        previous = r.position;
        if (HasFailure()) break;  // one bad reading tells it; thousands more would not
    }
    EXPECT_GT(previous, held * rate);

    // A seek either way takes effect at once, exactly, and readings rise from there.
    for (double to : {2.5, 1.0}) {
        SCOPED_TRACE(to);
        double at = 0;
        const std::int64_t moved = BetweenBuffers([&] {
            player->SetTime(to);
            at = player->time();
        });
        EXPECT_EQ(at, to);
        previous = to * rate;
        for (const Reading& r : Poll(6)) {
            EXPECT_GE(r.position, previous);
            if (r.settled) {
                EXPECT_LE(r.position, to * rate + static_cast<double>(r.mixed - moved) + 1e-6);
            }
            previous = r.position;
            if (HasFailure()) break;  // one bad reading tells it; thousands more would not
        }
    }

    player->Stop();
    EXPECT_EQ(player->time(), 0.0);
    WaitBuffers(2);
    EXPECT_EQ(player->time(), 0.0);
}

// A looping clip a few buffers long: every reading lies inside the clip, and the only way down is
// the wrap to its start, once a lap.
TEST_F(MusicPositionTest, LoopingReadingsWrapInsideTheClip) {
    const auto clip = Tone(rate, 0.03);
    const double length = static_cast<double>(clip->samples());
    player->SetClip(clip);
    player->SetLoop(true);
    const std::int64_t start = BetweenBuffers([&] { player->Play(); });
    double previous = 0;
    int downs = 0;
    const std::vector<Reading> readings = Poll(30);
    for (const Reading& r : readings) {
        EXPECT_GE(r.position, 0.0);
        EXPECT_LT(r.position, length);
        if (r.position < previous) ++downs;
        previous = r.position;
        if (HasFailure()) break;  // one bad reading tells it; thousands more would not
    }
    ASSERT_FALSE(readings.empty());
    const double laps = static_cast<double>(readings.back().mixed - start) / length;
    EXPECT_GE(downs, 2);
    EXPECT_LE(downs, static_cast<int>(laps) + 1);
}

}  // namespace
}  // namespace korvex
