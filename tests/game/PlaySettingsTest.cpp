// The options of a play are read from stored preferences once, while the game screen is built:
// the whole game screen in the headless host, played by the machine and by scripted touches,
// reads nothing from storage between the start of the music and the end of the play, and still
// plays with the options stored before it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSession.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "gameplay/CreateNotes.h"
#include "gameplay/FWSManager.h"
#include "gameplay/GameNoteFactory.h"
#include "gameplay/GameScreen.h"
#include "input/InputManager.h"
#include "judging/NoteManager.h"
#include "notes/MoveTap.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/MemoryPreferences.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessHost.h"
#include "scoring/ScoreManager.h"
#include "state/GameConfig.h"
#include "state/PlayState.h"
#include "state/PrefKeys.h"

namespace korvex {
namespace {

// 0.5 s a cell from 1 s on: a tap, a hold, a break, a slide, an EX tap, an each pair, a star tap,
// a break slide and a fan, then the end marker.
constexpr const char* kChart =
    "&title=settings\n&lv_1=1\n"
    "&inote_1=(120){4}1,2h[4:1],3b,4-6[4:1],5x,1/5,7$,8b-4[4:1],2w6[4:1],,,,E\n";

// Ends the run when the play has left the game screen.
class Left : public Component {
  public:
    Left() = default;
    Left(const Left&) = default;
    void Start() override { Host::Current().Quit(); }
};

class PlaySettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("korvex_settings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const std::string file = (dir_ / "maidata.txt").string();
        std::ofstream(file, std::ios::binary) << kChart;
        Define::SetFolderPath(dir_.string());
        CreateNotes::Reset();
        SongChoice& song = screens_.song();
        song.externalChart = file;
        song.externalMedia = dir_.string();
        song.retryEndsPlay = true;
        song.difficulty = 0;
        song.first = 1.0f;

        Preferences& prefs = host.preferences();
        // Every display the options can ask for, so that each judgement takes every branch.
        GameConfig::Set(prefs, ConfKeys::conf_ShowFastLate, 3);
        GameConfig::Set(prefs, ConfKeys::conf_ShowJudgeTime, 3);
        GameConfig::Set(prefs, ConfKeys::conf_StarRote, 1);
        GameConfig::Set(prefs, ConfKeys::conf_AutoHideSlide, 1);
        GameConfig::Set(prefs, ConfKeys::conf_BgInfo, 4);

        GameObject* music = host.engine().CreateGameObject("PlayMusic");
        music->SetTag("PlayMusic");
        auto* source = music->AddComponent<AudioSource>();
        host.scenes().DontDestroyOnLoad(music);
        std::vector<std::int16_t> silence(8000 * 12 * 2, 0);
        source->player().SetClip(AudioClip::FromPcm("silence", 8000, 2, std::move(silence)));

        GameScreen::Register(host.scenes(), screens_.context);
        for (const char* next : {"Result", "SelectMusic"})
            host.scenes().Register(next, [](Scene& s) { s.CreateGameObject("Left")->AddComponent<Left>(); });
    }
    void TearDown() override {
        CreateNotes::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Loads the game screen and runs it until the music starts; the host time then is game time 0.
    void StartMusic() {
        ASSERT_TRUE(host.LoadScene(std::string(GameScreen::NAME)).ok());
        ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 20.0));
        musicStart = host.hostTime();
    }
    // Runs to the end of the play; the stored preferences read meanwhile.
    std::size_t ReadsUntilTheEnd() {
        const std::size_t before = host.memoryPreferences().reads();
        EXPECT_TRUE(host.RunUntil([this] { return EndedBy() != EndReason::NONE; }, 30.0))
            << (host.headlessDialogs().current() ? host.headlessDialogs().current()->message : "");
        return host.memoryPreferences().reads() - before;
    }
    void Press(double gameTime, int button, double hold = 0.05) {
        const Vector3 p = Define::posPOINTS[button - 1];
        host.Tap(musicStart + gameTime, button, host.WorldToScreen({p.x, p.y}), hold);
    }
    EndReason EndedBy() const { return screens_.session.outcome.endReason; }
    int Judged() {
        int n = 0;
        const ScoreResults& r = screens_.results();
        for (const auto* counts :
             {&r.CriticalPerfectCnt, &r.PerfectCnt, &r.GreatCnt, &r.GoodCnt, &r.MissCnt}) {
            for (int c : *counts) n += c;
        }
        return n;
    }

    HeadlessHost host{1200, 1920, 1.0 / 120.0};
    TestSession screens_{host};
    double musicStart = 0;

  private:
    std::filesystem::path dir_;
};

TEST_F(PlaySettingsTest, AutoPlayReadsNoPreferenceDuringPlay) {
    GameConfig::Set(host.preferences(), ConfKeys::conf_Auto, 1);
    StartMusic();
    EXPECT_EQ(ReadsUntilTheEnd(), 0u);
    EXPECT_EQ(EndedBy(), EndReason::PRODUCTION_DONE);  // the ALL PERFECT production ended the play
    EXPECT_TRUE(screens_.results().nowAP);
    EXPECT_EQ(Judged(), screens_.results().TotalCombo);
}

// The game screen plays the session's song choice: the song browser's stored place (here a
// difficulty with no chart) is for the next run of the browser, not for the game.
TEST_F(PlaySettingsTest, TheGamePlaysTheSongChoiceNotTheStoredSelection) {
    host.preferences().SetInt("SelectMusic_DifCnt", 4);
    host.preferences().SetFloat("maidata_first", 9.0f);
    GameConfig::Set(host.preferences(), ConfKeys::conf_Auto, 1);
    StartMusic();
    EXPECT_EQ(ReadsUntilTheEnd(), 0u);
    EXPECT_EQ(EndedBy(), EndReason::PRODUCTION_DONE);
    EXPECT_EQ(Judged(), screens_.results().TotalCombo);
    EXPECT_GT(screens_.results().TotalCombo, 0);
}

TEST_F(PlaySettingsTest, TouchedPlayReadsNoPreferenceDuringPlay) {
    StartMusic();
    Press(1.0, 1);                      // PERFECT
    Press(1.5, 2, 0.6);                 // hold held to its end
    Press(2.03, 3);                     // LATE break
    Press(2.45, 4);                     // FAST slide head; its path is never traced
    Press(3.1, 5);                      // EX tap
    EXPECT_EQ(ReadsUntilTheEnd(), 0u);  // the rest are misses
    EXPECT_EQ(EndedBy(), EndReason::END_OF_CHART);
    EXPECT_EQ(Judged(), screens_.results().TotalCombo);
    EXPECT_GT(screens_.results().FastCnt, 0);
    EXPECT_GT(screens_.results().LateCnt, 0);
    EXPECT_GT(screens_.results().MissCnt[0], 0);
}

// Options stored before the play (as the song browser or the command line's --option stores them)
// reach the judge engine and the notes through the snapshot, also the notes that wake during play.
TEST_F(PlaySettingsTest, OptionsStoredBeforeThePlayApply) {
    Preferences& prefs = host.preferences();
    GameConfig::Set(prefs, ConfKeys::conf_JudgeTiming, 0.5f);
    GameConfig::Set(prefs, ConfKeys::conf_volTap, 7);
    GameConfig::Set(prefs, ConfKeys::conf_HoldJudge, 0);
    StartMusic();
    CreateNotes* driver = nullptr;
    for (GameObject* root : host.scenes().activeScene().GetRootGameObjects()) {
        if (auto* d = root->GetComponent<CreateNotes>()) driver = d;
    }
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(driver->factory, nullptr);
    EXPECT_FLOAT_EQ(driver->settings[ConfKeys::conf_JudgeTiming], 0.5f);
    EXPECT_FLOAT_EQ(driver->scrNotes->JudgeTiming, 0.05f);
    EXPECT_FLOAT_EQ(driver->scrNotes->TapVolume, 0.7f);
    // A change stored during play is for the next play.
    GameConfig::Set(prefs, ConfKeys::conf_volTap, 2);
    host.RunFor(1.2);
    auto* tap = driver->factory->notes().front()->GetComponent<MoveTap>();
    ASSERT_NE(tap, nullptr);
    EXPECT_FLOAT_EQ(tap->SEVolume, 0.7f);
    EXPECT_FLOAT_EQ(tap->JudgeTiming, 0.05f);
}

// In a course auto play is off for the judge engine as much as for the notes, whatever is stored.
TEST_F(PlaySettingsTest, CourseModeTurnsAutoPlayOffForEveryReader) {
    GameConfig::Set(host.preferences(), ConfKeys::conf_Auto, 1);
    screens_.song().course = CourseTrack{0, 100, 0, 0, 0};
    StartMusic();
    Press(1.0, 1);
    EXPECT_EQ(ReadsUntilTheEnd(), 0u);
    EXPECT_EQ(GameConfig::Get(host.preferences(), ConfKeys::conf_Auto), 0);
    EXPECT_EQ(screens_.results().CriticalPerfectCnt[0] + screens_.results().PerfectCnt[0],
              1);  // the touch judged
}

}  // namespace
}  // namespace korvex
