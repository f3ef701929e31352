// The headless mixer: positions move only by Update, exactly, and every start is recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/headless/HeadlessAudioPlayer.h"
#include "platform/headless/HeadlessAudioSystem.h"

namespace korvex {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// 10 s at 1000 Hz: every position in these tests is a whole number of samples.
std::shared_ptr<AudioClip> TenSeconds(const char* name = "song") {
    return AudioClip::FromPcm(name, 1000, 2, std::vector<std::int16_t>(10000 * 2, 0));
}

class HeadlessAudioTest : public ::testing::Test {
  protected:
    HeadlessAudioTest() : player(audio.CreatePlayer()) { player->SetClip(TenSeconds()); }

    void Run(double seconds, int frames) {
        for (int i = 0; i < frames; ++i) audio.Update(seconds / frames);
    }

    HeadlessAudioSystem audio;
    std::unique_ptr<AudioPlayer> player;
};

TEST_F(HeadlessAudioTest, PositionFollowsUpdateThroughSeekPauseAndResume) {
    player->Play();
    Run(1.0, 4);
    EXPECT_DOUBLE_EQ(player->time(), 1.0);
    EXPECT_EQ(player->timeSamples(), 1000);

    player->SetTime(2.5);
    EXPECT_DOUBLE_EQ(player->time(), 2.5);
    Run(0.5, 1);
    EXPECT_DOUBLE_EQ(player->time(), 3.0);

    player->Pause();
    EXPECT_FALSE(player->isPlaying());
    Run(2.0, 10);
    EXPECT_DOUBLE_EQ(player->time(), 3.0);
    player->UnPause();
    EXPECT_TRUE(player->isPlaying());
    Run(0.25, 1);
    EXPECT_DOUBLE_EQ(player->time(), 3.25);

    player->SetTimeSamples(7000);
    EXPECT_DOUBLE_EQ(player->time(), 7.0);
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->timeSamples(), 0);
}

TEST_F(HeadlessAudioTest, StartsWhereItWasPutAndRestartsWhenPlayedAgain) {
    player->SetTime(4.0);  // before Play, as the game sets its start offset
    player->Play();
    Run(0.5, 1);
    EXPECT_DOUBLE_EQ(player->time(), 4.5);
    player->Pause();
    player->Play();  // from where it was paused
    EXPECT_DOUBLE_EQ(player->time(), 4.5);
    Run(0.5, 1);
    player->Play();  // already playing: from the start
    EXPECT_DOUBLE_EQ(player->time(), 0.0);
    // A new clip stops the player.
    player->SetClip(TenSeconds("other"));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->clip()->name(), "other");
}

TEST_F(HeadlessAudioTest, LoopsWrapAndOtherPlayersStopAtTheEnd) {
    player->SetTime(9.5);
    player->SetLoop(true);
    player->Play();
    Run(1.0, 1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->time(), 0.5);

    player->SetLoop(false);
    player->SetTime(9.5);
    Run(0.25, 1);
    EXPECT_TRUE(player->isPlaying());
    Run(0.25, 1);  // exactly at the end
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->time(), 0.0);

    // Seeking past the end clamps to it; playing from there ends on the next frame.
    player->SetTime(25.0);
    EXPECT_DOUBLE_EQ(player->time(), 10.0);
    player->SetTime(-3.0);
    EXPECT_DOUBLE_EQ(player->time(), 0.0);
}

TEST_F(HeadlessAudioTest, PitchSetsTheSpeedAndTheMusicGroupOnlyThePitch) {
    // Practice at 1.5x: pitch 1.5 and the group's shift 1 / 1.5 play faster at the same pitch, so the
    // music keeps step with a game clock scaled by 1.5.
    float shift = 0;
    EXPECT_TRUE(audio.GetMixerParameter("MyExposedParam", shift));
    EXPECT_FLOAT_EQ(shift, 1.0f);
    EXPECT_TRUE(audio.SetMixerParameter("MyExposedParam", 1.0f / 1.5f));
    player->SetPitch(1.5f);
    player->SetMusicGroup(true);
    player->Play();
    Run(2.0, 240);
    EXPECT_NEAR(player->time(), 3.0, 1e-9);

    // The shift never changes the speed.
    player->SetTime(0);
    EXPECT_TRUE(audio.SetMixerParameter("MyExposedParam", 2.0f));
    player->SetPitch(0.5f);
    Run(2.0, 1);
    EXPECT_DOUBLE_EQ(player->time(), 1.0);

    // Pitch 0 holds the voice; out-of-range and NaN values are clamped or ignored.
    player->SetPitch(0.0f);
    Run(1.0, 1);
    EXPECT_DOUBLE_EQ(player->time(), 1.0);
    player->SetPitch(99.0f);
    EXPECT_FLOAT_EQ(player->pitch(), AudioPlayer::MAX_PITCH);
    player->SetPitch(static_cast<float>(NaN));
    EXPECT_FLOAT_EQ(player->pitch(), AudioPlayer::MAX_PITCH);

    EXPECT_FALSE(audio.SetMixerParameter("MyExposedParam", static_cast<float>(NaN)));
    EXPECT_TRUE(audio.SetMixerParameter("MyExposedParam", 0.0f));
    EXPECT_TRUE(audio.GetMixerParameter("MyExposedParam", shift));
    EXPECT_FLOAT_EQ(shift, AudioSystem::MIN_SHIFT);
    EXPECT_FALSE(audio.SetMixerParameter("Volume", 1.0f));
    EXPECT_FALSE(audio.GetMixerParameter("Volume", shift));
}

TEST_F(HeadlessAudioTest, BadTimesAndVolumesChangeNothing) {
    player->SetTime(3.0);
    player->SetTime(NaN);
    player->SetTime(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(player->time(), 3.0);
    player->Play();
    audio.Update(NaN);
    audio.Update(-1.0);
    audio.Update(0.0);
    EXPECT_DOUBLE_EQ(player->time(), 3.0);
    EXPECT_DOUBLE_EQ(audio.hostTime(), 0.0);
    player->SetVolume(0.4f);
    player->SetVolume(static_cast<float>(NaN));
    EXPECT_FLOAT_EQ(player->volume(), 0.4f);
    player->SetVolume(7.0f);
    EXPECT_FLOAT_EQ(player->volume(), 1.0f);

    // No clip, or an empty one: nothing plays, nothing breaks.
    auto bare = audio.CreatePlayer();
    bare->Play();
    bare->SetTime(1.0);
    bare->PlayOneShot(nullptr);
    EXPECT_FALSE(bare->isPlaying());
    EXPECT_DOUBLE_EQ(bare->time(), 0.0);
    bare->SetClip(AudioClip::FromPcm("empty", 1000, 2, {}));
    bare->SetLoop(true);
    bare->Play();
    audio.Update(1.0);
    EXPECT_FALSE(bare->isPlaying());
}

TEST_F(HeadlessAudioTest, FadesMoveTheVolumeOverPlayingTime) {
    player->SetVolume(0.0f);
    player->Fade(1.0f, 1.0);
    Run(0.5, 1);
    EXPECT_FLOAT_EQ(player->volume(), 0.0f);  // not playing yet
    player->Play();
    Run(0.5, 1);
    EXPECT_FLOAT_EQ(player->volume(), 0.5f);
    Run(1.0, 1);
    EXPECT_FLOAT_EQ(player->volume(), 1.0f);
    player->Fade(0.0f, 2.0);
    Run(1.0, 1);
    EXPECT_FLOAT_EQ(player->volume(), 0.5f);
    player->SetVolume(0.8f);  // cancels the fade
    Run(1.0, 1);
    EXPECT_FLOAT_EQ(player->volume(), 0.8f);
}

TEST_F(HeadlessAudioTest, RecordsEverySoundWithItsHostTime) {
    auto tap = AudioClip::FromPcm("tap", 1000, 1, std::vector<std::int16_t>(100 * 2, 0));  // 0.1 s
    auto se = audio.CreatePlayer();
    Run(1.25, 5);
    se->SetVolume(0.8f);
    se->PlayOneShot(tap, 0.5f);
    se->PlayOneShot(tap);
    player->SetVolume(0.6f);
    player->SetTime(2.0);
    player->Play();
    Run(0.05, 1);
    EXPECT_EQ(static_cast<HeadlessAudioPlayer&>(*se).activeOneShots(), 2);

    const auto& plays = audio.plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, "tap");
    EXPECT_DOUBLE_EQ(plays[0].hostTime, 1.25);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);
    EXPECT_TRUE(plays[0].oneShot);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.8f);
    EXPECT_EQ(plays[2].clip, "song");
    EXPECT_FALSE(plays[2].oneShot);
    EXPECT_FLOAT_EQ(plays[2].volume, 0.6f);
    EXPECT_DOUBLE_EQ(plays[2].position, 2.0);

    // One-shots overlap, end with their clip and do not move the player's position.
    EXPECT_EQ(se->timeSamples(), 0);
    Run(0.05, 1);
    EXPECT_EQ(static_cast<HeadlessAudioPlayer&>(*se).activeOneShots(), 0);
    se->PlayOneShot(tap);
    se->Stop();
    EXPECT_EQ(static_cast<HeadlessAudioPlayer&>(*se).activeOneShots(), 0);
    audio.ClearPlays();
    EXPECT_TRUE(audio.plays().empty());
}

TEST(HeadlessAudioLifetimeTest, PlayersMayOutliveTheSystem) {
    std::unique_ptr<AudioPlayer> player;
    {
        HeadlessAudioSystem audio;
        player = audio.CreatePlayer();
        player->SetClip(TenSeconds());
        player->Play();
    }
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
}

// Recording a play: the offline mix has every sound at the host time it started, at its volume,
// looped music wrapping, and nothing from a paused player.
TEST(HeadlessAudioCaptureTest, MixesEverySoundAtItsTimeAndVolume) {
    HeadlessAudioSystem audio;
    // A 10 ms click at full scale and a 1 s music clip of a constant level, both at 1000 Hz.
    auto click = AudioClip::FromPcm("click", 1000, 2, std::vector<std::int16_t>(10 * 2, 16384));
    auto music = AudioClip::FromPcm("music", 1000, 2, std::vector<std::int16_t>(1000 * 2, 8192));
    auto effects = audio.CreatePlayer();
    auto song = audio.CreatePlayer();
    song->SetClip(music);
    song->SetLoop(true);
    song->SetVolume(0.5f);
    audio.mixer().StartCapture(1000);
    song->Play();
    for (int i = 0; i < 100; ++i) audio.Update(0.001);  // 0.1 s
    effects->SetVolume(0.5f);
    effects->PlayOneShot(click, 0.5f);
    for (int i = 0; i < 1000; ++i) audio.Update(0.001);  // past the music's end: it loops
    song->Pause();
    for (int i = 0; i < 100; ++i) audio.Update(0.001);
    const std::vector<float> mix = audio.mixer().TakeCaptured();
    ASSERT_EQ(mix.size(), 1200u * 2);
    const float musicLevel = 8192 / 32768.0f * 0.5f, clickLevel = 16384 / 32768.0f * 0.25f;
    EXPECT_FLOAT_EQ(mix[2 * 50], musicLevel);
    EXPECT_FLOAT_EQ(mix[2 * 100], musicLevel + clickLevel);
    EXPECT_FLOAT_EQ(mix[2 * 109 + 1], musicLevel + clickLevel);
    EXPECT_FLOAT_EQ(mix[2 * 110], musicLevel);
    EXPECT_FLOAT_EQ(mix[2 * 1050], musicLevel);  // the loop's second pass
    EXPECT_FLOAT_EQ(mix[2 * 1150], 0.0f);        // paused
    EXPECT_TRUE(audio.mixer().TakeCaptured().empty());
}

}  // namespace
}  // namespace korvex
