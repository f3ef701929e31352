// The timing calibration screen in the headless host: opened from the option screen, presses
// scripted on its clock, its answer shown and stored on confirmation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "TestSession.h"
#include "app/Screens.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/TimingCalibration.h"
#include "library/SelectMusicScreen.h"
#include "options/CalibrationManager.h"
#include "options/CalibrationScreen.h"
#include "options/GameConfigEditor.h"
#include "options/GameConfigScreen.h"
#include "platform/AudioSource.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessAudioSystem.h"
#include "platform/headless/HeadlessHost.h"
#include "state/GameConfig.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using CONFIG = OptionCatalogue::CONFIG;
using TC = TimingCalibration;

class CalibrationScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = Define::FolderPath();
        Define::SetFolderPath(data_.path());
        ASSERT_TRUE(Files::CreateFolders(data_ / "score"));
        host_.emplace(600, 960, 1.0 / 120.0);
        screens_.emplace(*host_);
        RegisterScreens(host_->scenes(), screens_->context);
        const char* dir = std::getenv("KORVEX_SCREENSHOT_DIR");
        shots_ = dir ? dir : data_.path();
    }
    void TearDown() override {
        host_.reset();
        screens_.reset();
        Define::SetFolderPath(saved_);
    }

    HeadlessHost& host() { return *host_; }
    CalibrationRun& run() { return screens_->session.calibration; }
    std::string Active() { return host().scenes().activeScene().name(); }
    void Press(KeyCode key) {
        const double t = host().hostTime();
        host().Key(t + 0.001, key, true);
        host().Key(t + 0.02, key, false);
        host().RunFor(0.1);
    }
    void TapButton(int k) {
        const double t = host().hostTime();
        const Vector2 at{Define::posPOINTS[k].x, Define::posPOINTS[k].y};
        host().ScriptTouch(t + 0.001, Host::TouchAction::Down, 0, at);
        host().ScriptTouch(t + 0.05, Host::TouchAction::Up, 0, at);
        host().RunFor(0.15);
    }
    CalibrationManager& manager() {
        GameObject* o = GameObject::FindWithTag("Calibration");
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<CalibrationManager>();
    }
    // Song select, its options, down to the judge timing and its button 5: the calibration.
    void OpenFromOptions() {
        ASSERT_TRUE(host().LoadScene(std::string(SelectMusicScreen::NAME)).ok());
        host().RunFor(0.3);
        Press(KeyCode::Q);
        ASSERT_EQ(Active(), GameConfigScreen::NAME);
        screens_->session.places.configRow = static_cast<int>(CONFIG::JUDGE_TIMING) - 1;
        Press(KeyCode::DownArrow);
        TapButton(4);
        ASSERT_EQ(Active(), CalibrationScreen::NAME);
    }
    void StartClicks() {
        ASSERT_TRUE(host().RunUntil([&] { return run().clockOrigin >= 0; }, 5.0));
    }
    // A touch on a sensor at a time on the run's clock.
    void TapAt(double clock, int sensor) {
        const Vector2 at = Define::posSENSORS[sensor];
        host().ScriptTouch(run().clockOrigin + clock, Host::TouchAction::Down, 1, at);
        host().ScriptTouch(run().clockOrigin + clock + 0.04, Host::TouchAction::Up, 1, at);
    }
    void KeyAt(double clock, KeyCode key) {
        host().Key(run().clockOrigin + clock, key, true);
        host().Key(run().clockOrigin + clock + 0.04, key, false);
    }
    void RunToEnd() {
        ASSERT_TRUE(host().RunUntil([&] { return run().finished; }, 20.0));
        host().RunFor(0.05);
    }

    ScratchFolder data_;
    std::string saved_;
    std::string shots_;
    std::optional<HeadlessHost> host_;
    std::optional<TestSession> screens_;
};

TEST_F(CalibrationScreenTest, TapsThirtyMillisecondsLateProposeAndStorePlusPointThree) {
    OpenFromOptions();
    StartClicks();
    // The clicks play as the track whose position the clock follows.
    EXPECT_EQ(manager().asClicks->player().clip()->name(), "calibration");
    for (int k = 0; k < TC::CLICKS; ++k) TapAt(TC::ClickTime(k) + 0.03, k % 8);
    host().RunUntil([&] { return run().taps.taps() == 4; }, 5.0);
    EXPECT_EQ(manager().txtOffsets[0]->text, "1: +30.0 ms");
    EXPECT_EQ(manager().txtOffsets[4]->text, "5: —");
    host().RunFor(0.4);
    ASSERT_TRUE(host().RenderToPng(shots_ + "/calibration_running.png").ok());
    RunToEnd();
    EXPECT_EQ(run().taps.taps(), 16);
    EXPECT_NEAR(*run().taps.mean(), 0.03, 1e-9);
    EXPECT_EQ(manager().txtMean->text, "平均 +30.0 ms");
    EXPECT_EQ(manager().txtSpread->text, "ばらつき 0.0 ms");
    EXPECT_EQ(manager().txtProposal->text, "判定調整 ±0.000 → +0.300");
    EXPECT_EQ(manager().txtLatency->text, "出力遅延 0.0 ms");
    EXPECT_TRUE(manager().objConfirmUI->activeSelf());
    ASSERT_TRUE(host().RenderToPng(shots_ + "/calibration_result.png").ok());

    // Nothing is stored until confirmed; button 5 stores and goes back to the options, which
    // show the stored value.
    EXPECT_EQ(GameConfig::Get(host().preferences(), ConfKeys::conf_JudgeTiming), 0.0f);
    TapButton(4);
    EXPECT_TRUE(run().stored);
    EXPECT_FLOAT_EQ(GameConfig::Get(host().preferences(), ConfKeys::conf_JudgeTiming), 0.3f);
    host().RunFor(0.1);
    ASSERT_EQ(Active(), GameConfigScreen::NAME);
    GameConfigEditor& editor = *GameObject::FindWithTag("GameConfig")->GetComponent<GameConfigEditor>();
    EXPECT_EQ(editor.txtConfig[static_cast<int>(CONFIG::JUDGE_TIMING)]->text, "+0.300");
    // Leaving the options keeps it: their working copy was loaded after the calibration stored.
    Press(KeyCode::Q);
    EXPECT_EQ(Active(), SelectMusicScreen::NAME);
    EXPECT_FLOAT_EQ(GameConfig::Get(host().preferences(), ConfKeys::conf_JudgeTiming), 0.3f);
}

TEST_F(CalibrationScreenTest, AnyKeyIsAPressTheBackKeyLeavesAndTooFewTapsProposeNothing) {
    ASSERT_TRUE(host().LoadScene(std::string(CalibrationScreen::NAME)).ok());
    StartClicks();
    // Keys answer clicks as touches do, a key bound to a button and any other alike; the back
    // key is no press.
    KeyAt(TC::ClickTime(0) - 0.02, KeyCode::Space);
    KeyAt(TC::ClickTime(1), KeyCode::W);
    KeyAt(TC::ClickTime(2) + 0.1, KeyCode::PadA);
    RunToEnd();
    EXPECT_EQ(run().taps.taps(), 3);
    EXPECT_NEAR(*run().taps.offsets()[0], -0.02, 1e-9);
    EXPECT_NEAR(*run().taps.offsets()[1], 0.0, 1e-9);
    EXPECT_NEAR(*run().taps.offsets()[2], 0.1, 1e-9);
    EXPECT_FALSE(run().taps.Proposal().has_value());
    EXPECT_FALSE(manager().objConfirmUI->activeSelf());
    TapButton(4);  // no proposal: button 5 does nothing
    EXPECT_FALSE(run().stored);
    EXPECT_EQ(Active(), CalibrationScreen::NAME);

    // Button 1 runs again from a clean slate; the back key leaves mid-run without storing.
    TapButton(0);
    EXPECT_EQ(run().taps.taps(), 0);
    StartClicks();
    KeyAt(TC::ClickTime(0), KeyCode::Space);
    host().RunFor(TC::ClickTime(1));
    Press(KeyCode::Escape);
    host().RunFor(0.1);
    EXPECT_EQ(run().taps.taps(), 1);
    EXPECT_FALSE(run().finished);
    EXPECT_FALSE(run().stored);
    EXPECT_EQ(Active(), GameConfigScreen::NAME);
    EXPECT_EQ(GameConfig::Get(host().preferences(), ConfKeys::conf_JudgeTiming), 0.0f);
}

TEST_F(CalibrationScreenTest, ClickTrackHoldsTheClickAtEveryClickTime) {
    auto click = host().audio().LoadClip("se/answer");
    ASSERT_TRUE(click);
    auto track = CalibrationManager::ClickTrack(*click);
    const int rate = track->frequency();
    EXPECT_EQ(rate, (*click)->frequency());
    EXPECT_NEAR(track->length(), TC::End() + CalibrationManager::TRACK_TAIL, 1e-3);
    // Silence just before each click, the click's first samples from its time on.
    const int16_t* pcm = track->pcm();
    for (int k = 0; k < TC::CLICKS; ++k) {
        SCOPED_TRACE(k);
        const auto at = static_cast<std::size_t>(std::llround(TC::ClickTime(k) * rate));
        EXPECT_EQ(pcm[(at - 1) * 2], 0);
        for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(pcm[(at + i) * 2], (*click)->pcm()[i * 2]);
    }
    // Without a click the run is silent but as long.
    auto silent = CalibrationManager::ClickTrack(nullptr);
    EXPECT_NEAR(silent->length(), track->length(), 1e-3);
}

}  // namespace
}  // namespace korvex
