// The preview player (fade in, fade out and loop, the greeting's wait) and the rim-button art of
// the song-select screen, in the headless host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSession.h"
#include "app/Screens.h"
#include "core/Define.h"
#include "input/InputManager.h"
#include "library/DemoMusic.h"
#include "library/ReadMusicList.h"
#include "library/SelectMusicScreen.h"
#include "library/SelectMusicUI.h"
#include "library/UIManager.h"
#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/CircleCollider2D.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessHost.h"
#include "state/PrefKeys.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

// A scene with one object that carries both the audio source and DemoMusic, so the preview can be
// driven without the song-select screen. The scene owns both components; the fixture's pointers
// are set by the builder and are valid only while that scene is loaded.
class PreviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host_.scenes().Register("Preview", [this](Scene& s) {
            GameObject* o = s.CreateGameObject("PlayMusic");
            source_ = o->AddComponent<AudioSource>();
            source_->player().SetLoop(true);
            demo_ = o->AddComponent<DemoMusic>();
        });
        ASSERT_TRUE(host_.LoadScene("Preview").ok());
        host_.RunFrames(1);
    }
    AudioPlayer& player() { return source_->player(); }
    // Makes a stereo clip of zeros, since these tests look at time and volume and not at sound. 60
    // s at 8000 frames a second and two channels is 960000 samples. The clip has to be set before
    // PlayDemoMusic, which takes its length as the default.
    void SilentClip(double seconds) {
        constexpr int rate = 8000;
        std::vector<std::int16_t> pcm(static_cast<size_t>(seconds * rate) * 2, 0);
        player().SetClip(AudioClip::FromPcm("silence", rate, 2, std::move(pcm)));
    }

    // A frame is 1/100 s, so RunFor(0.5) is about 50 frames and the fades are sampled finely
    // enough for the tolerances below.
    HeadlessHost host_{600, 960, 1.0 / 100.0};
    AudioSource* source_ = nullptr;
    DemoMusic* demo_ = nullptr;
};

TEST_F(PreviewTest, FadesInPlaysItsLengthFadesOutAndStartsAgain) {
    SilentClip(60);
    // The first argument is the length and the second the start, both as text: 20 s played from
    // position 30. With the one-second fade-out the preview reaches position 51, which lies inside
    // the 60 s clip.
    demo_->PlayDemoMusic("20", "30");
    player().Play();
    EXPECT_TRUE(demo_->isSetting);
    EXPECT_FLOAT_EQ(player().volume(), 0);
    EXPECT_NEAR(player().time(), 30, 0.01);
    // The fade-in lasts one second, so the volume is about 0.5 here and has reached 1 by 1.1 s.
    host_.RunFor(0.5);
    EXPECT_NEAR(player().volume(), 0.5, 0.03);
    host_.RunFor(0.6);
    EXPECT_FLOAT_EQ(player().volume(), 1);
    host_.RunFor(19.4);  // 20.5 s into the preview: half way out
    EXPECT_NEAR(player().volume(), 0.5, 0.03);
    EXPECT_NEAR(player().time(), 50.5, 0.05);
    host_.RunFor(0.6);  // silent: back at the start, fading in again
    // 21.1 s have passed and one round takes 21 s, so the new round is about 0.1 s old: position
    // near 30.1 and volume near 0.1.
    EXPECT_LT(player().time(), 30.2);
    EXPECT_GE(player().time(), 30.0);
    EXPECT_LT(player().volume(), 0.2);
    EXPECT_FALSE(demo_->MusicOut);
}

TEST_F(PreviewTest, WithoutValidValuesItPlaysFromTheStartAtFullVolume) {
    SilentClip(10);
    // Neither text is a number, so the start falls back to 0 and the length to the whole 10 s
    // clip, without fades.
    demo_->PlayDemoMusic("", "soon");
    EXPECT_FALSE(demo_->isSetting);
    EXPECT_FLOAT_EQ(demo_->DemoSeek, 0);
    EXPECT_FLOAT_EQ(demo_->DemoLength, 10);
    EXPECT_FLOAT_EQ(player().volume(), 1);
    demo_->PlayDemoMusic("5", "-3");  // a negative start is no start
    EXPECT_FLOAT_EQ(demo_->DemoSeek, 0);
}

// The second argument of SetAudio is the wait in seconds. It holds back the first load for 1.5 s;
// a later load skips it, even after StopAndUnload has removed the clip.
TEST_F(PreviewTest, OnlyTheFirstLoadWaitsForTheGreeting) {
    const std::string track = "file://" + std::string(KORVEX_TEST_DATA) + "/audio/tone660.ogg";
    demo_->SetAudio(track, 1.5f, "", "", false);
    host_.RunFor(1.0);
    EXPECT_TRUE(demo_->IsRunning());
    EXPECT_EQ(player().clip(), nullptr);
    host_.RunFor(0.6);
    EXPECT_FALSE(demo_->IsRunning());
    ASSERT_NE(player().clip(), nullptr);
    EXPECT_TRUE(player().isPlaying());
    demo_->StopAndUnload();
    EXPECT_EQ(player().clip(), nullptr);
    demo_->SetAudio(track, 1.5f, "", "", false);
    // Three frames are 0.03 s, far less than the 1.5 s passed in, so a finished load here proves
    // that the wait was skipped.
    host_.RunFrames(3);
    EXPECT_FALSE(demo_->IsRunning());
    EXPECT_NE(player().clip(), nullptr);
    // A file that is not there ends the load without a clip.
    demo_->SetAudio("file:///nowhere/track.mp3", 1.5f, "", "", false);
    host_.RunFrames(3);
    EXPECT_FALSE(demo_->IsRunning());
}

// Runs the registered screens on an empty data folder. The folder path in Define is static and
// outlives a test, so SetUp keeps the old one and TearDown puts it back.
class ButtonArtTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = Define::FolderPath();
        Define::SetFolderPath(data_.path());
        RegisterScreens(host_.scenes(), screens_.context);
    }
    void TearDown() override { Define::SetFolderPath(saved_); }
    // Looks the object up on each call instead of keeping a pointer, which a scene change would
    // leave dangling. The result is dereferenced unchecked, so the song-select screen must be
    // loaded.
    ReadMusicList& Browser() { return *GameObject::FindWithTag("MusicList")->GetComponent<ReadMusicList>(); }
    SelectMusicUI& Art(const char* tag) {
        return *GameObject::FindWithTag(tag)->GetComponent<SelectMusicUI>();
    }

    ScratchFolder data_;
    std::string saved_;
    HeadlessHost host_{600, 960, 1.0 / 120.0};
    // Built from host_, so it must stay declared after it: members are constructed in this order
    // and destroyed in reverse.
    TestSession screens_{host_};
};

// Follows the value `shown` of the art: 0 is normal, 1 pressed, 2 at the limit, and 3 is what the
// up button shows in the final phase. The stored difficulty 6 is the top one, so the up button
// starts at its limit.
TEST_F(ButtonArtTest, DifficultyButtonsShowTheirLimitsEvenWhilePressed) {
    host_.preferences().SetInt(PrefKeys::SelectMusic_DifCnt, 6);
    ASSERT_TRUE(host_.LoadScene(std::string(SelectMusicScreen::NAME)).ok());
    host_.RunFor(0.3);
    SelectMusicUI& up = Art("Level_inc");
    SelectMusicUI& down = Art("Level_dec");
    EXPECT_EQ(up.shown, 2);
    EXPECT_EQ(down.shown, 0);
    // Held on A2 at the top difficulty: still the limit picture; A3 held shows pressed.
    const Vector2 a2 = host_.WorldToScreen({Define::posPOINTS[1].x, Define::posPOINTS[1].y});
    // posPOINTS counts from 0, so index 1 is A2 and index 2 is A3. Touches are given in screen
    // coordinates, hence the conversion.
    const Vector2 a3 = host_.WorldToScreen({Define::posPOINTS[2].x, Define::posPOINTS[2].y});
    // Input is stamped slightly ahead of the host's clock and takes effect while the following
    // RunFor passes that time.
    host_.TouchDown(host_.hostTime() + 0.01, 0, a2);
    host_.RunFor(0.1);
    EXPECT_EQ(up.shown, 2);
    host_.TouchUp(host_.hostTime() + 0.01, 0, a2);
    host_.RunFor(0.1);
    EXPECT_EQ(host_.preferences().GetInt(PrefKeys::SelectMusic_DifCnt), 6);
    host_.TouchDown(host_.hostTime() + 0.01, 0, a3);
    host_.RunFor(0.1);
    EXPECT_EQ(down.shown, 1);
    host_.TouchUp(host_.hostTime() + 0.01, 0, a3);
    host_.RunFor(0.1);
    // One step down: the up button is normal again, the down button released.
    EXPECT_EQ(host_.preferences().GetInt(PrefKeys::SelectMusic_DifCnt), 5);
    EXPECT_EQ(up.shown, 0);
    EXPECT_EQ(down.shown, 0);
    EXPECT_EQ(up.txtCaption->text, "難易度\n▲");

    // The confirm button says what it does in each phase; practice shows when it is on.
    SelectMusicUI& confirm = Art("ButtonArt_A5");
    SelectMusicUI& practice = Art("ButtonArt_A7");
    EXPECT_EQ(confirm.txtCaption->text, "開く");
    EXPECT_EQ(practice.shown, 0);
    // The four key events share one base time because the clock stands still until RunFor. They
    // are 20 ms apart, more than two frames of 1/120 s, so each press is seen before its release.
    // Return opens the folder, then P switches practice on.
    const double t = host_.hostTime();
    host_.Key(t + 0.01, KeyCode::Return, true);
    host_.Key(t + 0.03, KeyCode::Return, false);
    host_.Key(t + 0.05, KeyCode::P, true);
    host_.Key(t + 0.07, KeyCode::P, false);
    host_.RunFor(0.2);
    EXPECT_EQ(Browser().Mode(), ReadMusicList::PHASE::MUSIC);
    EXPECT_EQ(confirm.txtCaption->text, "決定");
    EXPECT_TRUE(screens_.song().practice);
    EXPECT_EQ(practice.shown, 1);
    host_.Key(host_.hostTime() + 0.01, KeyCode::Return, true);
    host_.Key(host_.hostTime() + 0.03, KeyCode::Return, false);
    host_.RunFor(0.2);
    EXPECT_EQ(Browser().Mode(), ReadMusicList::PHASE::FINAL);
    EXPECT_EQ(confirm.txtCaption->text, "START");
    EXPECT_EQ(up.shown, 3);
}

// Builds a minimal screen by hand, with one sensor, the finger colliders and one UIManager, to
// show that the art reacts to touch outside song select. The builder captures `art` by reference,
// so it must run before this test returns.
TEST_F(ButtonArtTest, OtherScreensShowHeldAndReleased) {
    UIManager* art = nullptr;
    host_.scenes().Register("Other", [&](Scene& s) {
        GameObject* sensor = s.CreateGameObject("Sensor");
        sensor->SetTag("Sensor_A4");
        // The collider sits on the A4 point, and the touch below goes to that same point, so a
        // finger there overlaps it.
        sensor->AddComponent<CircleCollider2D>(0.6f);
        sensor->transform().SetLocalPosition({Define::posPOINTS[3].x, Define::posPOINTS[3].y, 0});
        GameObject* touch = s.CreateGameObject("Touch");
        for (int i = 0; i < InputManager::FINGER_MAX; ++i)
            s.CreateGameObject("Finger", touch)->AddComponent<CircleCollider2D>(InputManager::DEFAULT_RADIUS);
        touch->AddComponent<InputManager>(InputManager::SCENE::RESULT);
        GameObject* o = s.CreateGameObject("Art");
        art = o->AddComponent<UIManager>();
        art->position = UIManager::POSITION::SENSOR_A4;
        art->txtCaption = o->AddComponent<TextLabel>();
    });
    ASSERT_TRUE(host_.LoadScene("Other").ok());
    host_.RunFor(0.1);
    EXPECT_EQ(art->sceneName, "Other");
    EXPECT_EQ(art->shown, 0);
    const Vector2 a4 = host_.WorldToScreen({Define::posPOINTS[3].x, Define::posPOINTS[3].y});
    host_.TouchDown(host_.hostTime() + 0.01, 0, a4);
    host_.RunFor(0.1);
    EXPECT_EQ(art->shown, 1);
    host_.TouchUp(host_.hostTime() + 0.01, 0, a4);
    host_.RunFor(0.1);
    EXPECT_EQ(art->shown, 0);
    // The test never sets this text: the art writes the caption that belongs to its position.
    EXPECT_EQ(art->txtCaption->text, "▼");
}

}  // namespace
}  // namespace korvex
