// The pause button on the game screen, in the headless host: a pause stops the clock, the music
// and the judging where they were, and a note after it (a tap after one pause, a hold held
// through another) is judged exactly as without the pause. In practice mode the pause shows the
// practice panel, whose changes are stored and taken by the restarted stretch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/PlaySession.h"
#include "core/Define.h"
#include "gameplay/CreateNotes.h"
#include "gameplay/PauseProcess.h"
#include "gameplay/PracticeManager.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessHost.h"
#include "scoring/ScoreManager.h"
#include "state/GameSession.h"
#include "state/PlayState.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

const Vector2 PAUSE_BUTTON{-3.7f, 7.85f};

fs::path Scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("korvex-pause-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

Vector2 Button(int n) {
    return Define::posSENSORS[n - 1];
}

const AudioPlayer& Music() {
    return GameObject::FindWithTag("PlayMusic")->GetComponent<AudioSource>()->player();
}

// Drives one play on the game clock: touches are placed at game times through the clock's
// mapping to host time, which a pause moves on.
class Player {
  public:
    Player(PlaySession& session) : host(static_cast<HeadlessHost&>(session.host())) {
        base = host.hostTime();
        clock = PlayState::nowTime;
    }
    double At(double game) const { return base + (game - clock); }
    void Down(double game, int finger, Vector2 field) {
        host.TouchDown(At(game), finger, host.WorldToScreen(field));
    }
    void Up(double game, int finger, Vector2 field) {
        host.TouchUp(At(game), finger, host.WorldToScreen(field));
    }
    void RunTo(double game) { host.RunUntilTime(At(game)); }

    // Holds the pause button from `game` until paused, waits `seconds` of host time with
    // everything checked to stand still, then taps the button to go on.
    void PauseAround(double game, double seconds) {
        RunTo(game);
        const Vector2 at = host.WorldToScreen(PAUSE_BUTTON);
        host.TouchDown(host.hostTime() + 0.01, 9, at);
        ASSERT_TRUE(host.RunUntil([] { return PlayState::isPause; }, 2.0));
        const double pushed = host.hostTime() - 0.01 - base - (game - clock);
        EXPECT_GE(pushed, PauseProcess::PAUSE_TIME - 0.02);
        host.TouchUp(host.hostTime() + 0.2, 9, at);
        const float pausedClock = PlayState::nowTime;
        const double position = Music().time();
        host.RunFor(seconds);
        EXPECT_EQ(PlayState::nowTime, pausedClock);
        EXPECT_EQ(Music().time(), position);
        EXPECT_FALSE(Music().isPlaying());
        host.Tap(host.hostTime() + 0.05, 9, at, 0.1);
        ASSERT_TRUE(host.RunUntil([] { return !PlayState::isPause; }, 2.0));
        EXPECT_EQ(PlayState::nowTime, pausedClock);
        EXPECT_TRUE(Music().isPlaying());
        base = host.hostTime();
        clock = PlayState::nowTime;
        ++pauses;
    }

    HeadlessHost& host;
    double base = 0, clock = 0;
    int pauses = 0;
};

PlayRequest Request(const fs::path& dir) {
    fs::copy_file(std::string(KORVEX_TEST_DATA) + "/play/pause.txt", dir / "maidata.txt");
    PlayRequest r;
    r.chart = (dir / "maidata.txt").string();
    r.dataDir = (dir / "data").string();
    r.headless = r.noAudio = true;
    return r;
}

// A tap at 4 s `early` seconds off, a hold from 6 s to 8 s; with `pause`, one pause before the tap
// and one while the hold is held.
std::string PlayChart(bool pause, double early, const std::string& shot = "") {
    const fs::path dir = Scratch(std::string(pause ? "paused" : "straight") + std::to_string(early));
    PlaySession session(Request(dir));
    EXPECT_TRUE(session.Open()) << session.failure().message;
    auto& host = static_cast<HeadlessHost&>(session.host());
    EXPECT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30.0));
    Player p(session);
    if (pause) p.PauseAround(1.0, 2.0);
    p.Down(4.0 + early, 0, Button(1));
    p.Up(4.1 + early, 0, Button(1));
    p.Down(6.0 + early, 1, Button(3));
    if (pause && !shot.empty()) {
        // For the picture: paused with the hold on the field, the other fingers lifted.
        p.RunTo(6.1);
        host.TouchDown(host.hostTime() + 0.01, 9, host.WorldToScreen(PAUSE_BUTTON));
        EXPECT_TRUE(host.RunUntil([] { return PlayState::isPause; }, 2.0));
        host.TouchUp(host.hostTime() + 0.1, 9, host.WorldToScreen(PAUSE_BUTTON));
        host.RunFor(0.3);
        EXPECT_TRUE(host.RenderToPng(shot));
        return "";
    }
    if (pause) p.PauseAround(6.4, 1.5);
    p.Up(8.0 + early, 1, Button(3));
    EXPECT_TRUE(session.Run()) << session.failure().message;
    EXPECT_EQ(p.pauses, pause ? 2 : 0);
    // The results without what was kept (each play keeps its own file).
    const std::string json = session.ResultJson();
    return json.substr(0, json.find("\"record\""));
}

TEST(PauseTest, NotesAfterAPauseAreJudgedAsWithout) {
    // On time, a little late, early enough for a GREAT, late enough for a GOOD.
    std::set<std::string> outcomes;
    for (double early : {0.0, 0.03, -0.06, 0.1}) {
        SCOPED_TRACE(early);
        const std::string straight = PlayChart(false, early);
        const std::string paused = PlayChart(true, early);
        EXPECT_NE(straight.find("\"total_combo\": 2"), std::string::npos) << straight;
        EXPECT_EQ(straight.find("\"miss\": [0, 0, 0, 0]") != std::string::npos, true) << straight;
        EXPECT_EQ(paused, straight);
        outcomes.insert(straight);
    }
    // The offsets judge differently, so a pause that moved the notes would show.
    EXPECT_GE(outcomes.size(), 3u);
}

TEST(PauseTest, ShortHoldsAndHoldsFromTheFirstHalfSecondDoNotPause) {
    const fs::path dir = Scratch("short");
    PlaySession session(Request(dir));
    ASSERT_TRUE(session.Open()) << session.failure().message;
    auto& host = static_cast<HeadlessHost&>(session.host());
    const Vector2 at = host.WorldToScreen(PAUSE_BUTTON);
    // Pressed while the screen settles: ignored however long it is held.
    host.TouchDown(host.hostTime() + 0.1, 9, at);
    host.TouchUp(host.hostTime() + 1.8, 9, at);
    ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30.0));
    EXPECT_FALSE(PlayState::isPause);
    // 0.99 s released on the button: no pause.
    host.TouchDown(host.hostTime() + 0.1, 9, at);
    host.TouchUp(host.hostTime() + 1.09, 9, at);
    host.RunFor(1.2);
    EXPECT_FALSE(PlayState::isPause);
    EXPECT_TRUE(Music().isPlaying());
}

TEST(PauseTest, ASlideOffTheButtonRestartsAndAHoldQuits) {
    const fs::path dir = Scratch("leave");
    PlaySession session(Request(dir));
    ASSERT_TRUE(session.Open()) << session.failure().message;
    auto& host = static_cast<HeadlessHost&>(session.host());
    ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30.0));
    Player p(session);
    const Vector2 at = host.WorldToScreen(PAUSE_BUTTON);
    p.RunTo(1.0);
    host.TouchDown(host.hostTime() + 0.01, 9, at);
    ASSERT_TRUE(host.RunUntil([] { return PlayState::isPause; }, 2.0));
    host.TouchUp(host.hostTime() + 0.1, 9, at);
    host.RunFor(0.2);
    // Slide off: the song starts again from the count-in.
    host.TouchDown(host.hostTime() + 0.05, 8, at);
    host.TouchMove(host.hostTime() + 0.2, 8, host.WorldToScreen({0, 0}));
    host.TouchUp(host.hostTime() + 0.3, 8, host.WorldToScreen({0, 0}));
    // The new screen starts judging only after its count-in.
    ASSERT_TRUE(host.RunUntil([] { return !PlayState::JudgeStart; }, 2.0));
    ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30.0));
    EXPECT_FALSE(PlayState::isPause);
    EXPECT_LT(PlayState::nowTime, 0.1f);

    // Paused again, a one-second hold quits to the song selection.
    host.RunFor(1.0);
    host.TouchDown(host.hostTime() + 0.01, 9, at);
    ASSERT_TRUE(host.RunUntil([] { return PlayState::isPause; }, 2.0));
    host.TouchUp(host.hostTime() + 0.1, 9, at);
    host.RunFor(0.2);
    host.TouchDown(host.hostTime() + 0.05, 8, at);
    ASSERT_TRUE(host.RunUntil([&] { return host.scenes().activeScene().name() == "SelectMusic"; }, 2.0));
    EXPECT_FALSE(PlayState::isPause);
    EXPECT_EQ(GameObject::FindWithTag("PlayMusic"), nullptr) << "the music goes with the game screen";
}

// With the option on, the tap that ends a pause counts 3, 2, 1 over the field on real time while
// the song stays where it stood; Escape during the count pauses again. Off (the default), the
// tap resumes at once, as the other tests show.
TEST(PauseTest, TheResumeCountdownHoldsTheSongForThreeSeconds) {
    const fs::path dir = Scratch("countdown");
    PlayRequest request = Request(dir);
    request.options = {{"conf_ResumeCountdown", "1"}};
    PlaySession session(request);
    ASSERT_TRUE(session.Open()) << session.failure().message;
    auto& host = static_cast<HeadlessHost&>(session.host());
    ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30.0));
    Player p(session);
    const Vector2 at = host.WorldToScreen(PAUSE_BUTTON);
    PauseProcess* pause = nullptr;
    for (GameObject* o : host.scenes().activeScene().GetRootGameObjects())
        if (auto* found = o->GetComponent<PauseProcess>()) pause = found;
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->CountsDown());
    auto pauseNow = [&] {
        host.TouchDown(host.hostTime() + 0.01, 9, at);
        ASSERT_TRUE(host.RunUntil([] { return PlayState::isPause; }, 2.0));
        host.TouchUp(host.hostTime() + 0.1, 9, at);
        host.RunFor(0.2);
    };
    p.RunTo(1.0);
    pauseNow();
    const float stood = PlayState::nowTime;
    host.Tap(host.hostTime() + 0.05, 9, at, 0.1);
    ASSERT_TRUE(host.RunUntil([&] { return pause->Countdown > 0; }, 1.0));
    std::vector<std::string> shown;
    const double began = host.hostTime();
    while (pause->Countdown > 0 && host.hostTime() - began < 5) {
        if (pause->txtCountdown->enabled && (shown.empty() || shown.back() != pause->txtCountdown->text))
            shown.push_back(pause->txtCountdown->text);
        EXPECT_TRUE(PlayState::isPause);
        EXPECT_EQ(PlayState::nowTime, stood);
        EXPECT_FALSE(Music().isPlaying());
        EXPECT_FALSE(pause->objPauseMask->activeSelf());  // the field shows during the count
        host.RunFrames(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_NEAR(host.hostTime() - began, PauseProcess::COUNTDOWN_TIME, 0.1);
    host.RunFrames(1);
    EXPECT_FALSE(PlayState::isPause);
    EXPECT_FALSE(pause->txtCountdown->enabled);
    EXPECT_TRUE(Music().isPlaying());

    // Escape in the middle of the count: paused again, and asked whether to leave.
    host.RunFor(0.5);
    pauseNow();
    host.Tap(host.hostTime() + 0.05, 9, at, 0.1);
    host.RunFor(1.5);
    ASSERT_GT(pause->Countdown, 0);
    host.Key(host.hostTime() + 0.01, KeyCode::Escape, true);
    host.Key(host.hostTime() + 0.05, KeyCode::Escape, false);
    host.RunFor(0.1);
    EXPECT_EQ(pause->Countdown, 0);
    EXPECT_TRUE(PlayState::isPause);
    EXPECT_TRUE(pause->objPauseMask->activeSelf());
    ASSERT_NE(host.dialogs().currentMessage(), nullptr);
    host.headlessDialogs().Answer(false);
    host.RunFor(1.0);
    EXPECT_TRUE(PlayState::isPause);  // "No" leaves it paused, as it was
}

TEST(PauseTest, EscapePausesAndAsksBeforeLeaving) {
    const fs::path dir = Scratch("escape");
    PlaySession session(Request(dir));
    ASSERT_TRUE(session.Open()) << session.failure().message;
    auto& host = static_cast<HeadlessHost&>(session.host());
    ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30.0));
    Player p(session);
    p.RunTo(1.0);
    auto escape = [&] {
        host.Key(host.hostTime() + 0.01, KeyCode::Escape, true);
        host.Key(host.hostTime() + 0.05, KeyCode::Escape, false);
        host.RunFor(0.1);
    };
    // No: the play goes on from where it stood.
    escape();
    ASSERT_NE(host.dialogs().currentMessage(), nullptr);
    EXPECT_EQ(*host.dialogs().currentMessage(), Tr(PauseProcess::MSG_LEAVE));
    EXPECT_TRUE(PlayState::isPause);
    const float stood = PlayState::nowTime;
    host.RunFor(0.5);
    EXPECT_EQ(PlayState::nowTime, stood);
    host.headlessDialogs().Answer(false);
    host.RunFor(0.2);
    EXPECT_FALSE(PlayState::isPause);
    EXPECT_GT(PlayState::nowTime, stood);
    // OK: back to the song selection.
    escape();
    host.headlessDialogs().Answer(true);
    ASSERT_TRUE(host.RunUntil([&] { return host.scenes().activeScene().name() == "SelectMusic"; }, 2.0));
    EXPECT_FALSE(PlayState::isPause);
}

TEST(PauseTest, PracticePanelChangesAreStoredAndTakenByTheRestartedStretch) {
    const fs::path dir = Scratch("practice");
    PlayRequest r = Request(dir);
    r.practice = PracticeRequest{2, 6, 1.5f};
    PlaySession session(std::move(r));
    ASSERT_TRUE(session.Open()) << session.failure().message;
    auto& host = static_cast<HeadlessHost&>(session.host());
    ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30.0));
    EXPECT_FLOAT_EQ(host.time().timeScale, 1.5f);
    EXPECT_FLOAT_EQ(Music().pitch(), 1.5f);
    EXPECT_TRUE(Music().musicGroup());
    EXPECT_NEAR(PlayState::nowTime, 2.0f, 0.02f);
    host.RunFor(0.6);
    const Vector2 at = host.WorldToScreen(PAUSE_BUTTON);
    host.TouchDown(host.hostTime() + 0.01, 9, at);
    ASSERT_TRUE(host.RunUntil([] { return PlayState::isPause; }, 2.0));
    host.TouchUp(host.hostTime() + 0.1, 9, at);
    host.RunFor(0.3);
    const char* shot = std::getenv("KORVEX_PAUSE_SHOTS");
    if (shot) {
        EXPECT_TRUE(host.RenderToPng(std::string(shot) + "/practice-panel.png"));
    }

    // Speed up once, start up held for 0.7 s: one step at once, then one a frame after 0.5 s.
    const Vector2 speedUp = host.WorldToScreen({3.2f, -1.5f});
    const Vector2 startUp = host.WorldToScreen({3.2f, 2.5f});
    host.Tap(host.hostTime() + 0.05, 7, speedUp, 0.05);
    host.TouchDown(host.hostTime() + 0.2, 6, startUp);
    host.TouchUp(host.hostTime() + 0.9, 6, startUp);
    host.RunFor(1.0);
    Preferences& prefs = host.preferences();
    EXPECT_FLOAT_EQ(prefs.GetFloat(PracticeManager::KEY_SCALE, 0), 1.75f);
    const int start = prefs.GetInt(PracticeManager::KEY_START, 0);
    // 1 + the frames from 0.5 s to 0.7 s at 120 frames a second, within a frame.
    EXPECT_NEAR(start, 2 + 1 + 24, 2);

    // A tap resumes: the stretch starts again with the new settings.
    host.Tap(host.hostTime() + 0.05, 9, at, 0.05);
    ASSERT_TRUE(host.RunUntil([] { return !PlayState::JudgeStart; }, 2.0));
    ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30.0));
    EXPECT_FLOAT_EQ(host.time().timeScale, 1.75f);
    EXPECT_FLOAT_EQ(Music().pitch(), 1.75f);
    EXPECT_NEAR(PlayState::nowTime, static_cast<float>(start), 0.03f);
}

TEST(PauseTest, Screenshots) {
    const char* dir = std::getenv("KORVEX_PAUSE_SHOTS");
    if (!dir) GTEST_SKIP() << "KORVEX_PAUSE_SHOTS names a folder for the pictures";
    PlayChart(true, 0.0, std::string(dir) + "/pause.png");
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

TEST(PracticeSpeedTest, TheStretchLastsItsLengthOverTheSpeedWithMusicAndClockAtThatSpeed) {
    for (float speed : {0.5f, 2.0f}) {
        SCOPED_TRACE(speed);
        const fs::path dir = Scratch("speed" + std::to_string(speed));
        PlayRequest r = Request(dir);
        r.practice = PracticeRequest{3, 6, speed};
        PlaySession session(std::move(r));
        ASSERT_TRUE(session.Open()) << session.failure().message;
        auto& host = static_cast<HeadlessHost&>(session.host());
        ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30.0));
        const double began = host.hostTime();
        const double music = Music().time();
        const float clock = PlayState::nowTime;
        host.RunFor(1.0);
        // The music and the game clock both move `speed` song seconds a second.
        EXPECT_NEAR(Music().time() - music, speed, 0.02);
        EXPECT_NEAR(PlayState::nowTime - clock, speed, 0.02);
        ASSERT_TRUE(host.RunUntil([&] { return host.quitRequested(); }, 20.0));
        EXPECT_EQ(session.session().outcome.endReason, EndReason::PRACTICE_OVER);
        EXPECT_NEAR(host.hostTime() - began, 6.0 / speed, 0.05);
    }
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

TEST(PracticeSpeedTest, AStretchOfNoLengthPlaysToTheEndOfTheSong) {
    const fs::path dir = Scratch("nolength");
    PlayRequest r = Request(dir);
    r.practice = PracticeRequest{0, 5, 1.0f};
    PlaySession session(std::move(r));
    ASSERT_TRUE(session.Open()) << session.failure().message;
    auto& host = static_cast<HeadlessHost&>(session.host());
    ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30.0));
    // Nothing stored yet, as before the song selection sets a length; a slide off the pause
    // button restarts the screen, which reads it.
    host.preferences().SetInt(PracticeManager::KEY_LENGTH, 0);
    host.RunFor(0.6);
    const Vector2 at = host.WorldToScreen(PAUSE_BUTTON);
    host.TouchDown(host.hostTime() + 0.01, 9, at);
    ASSERT_TRUE(host.RunUntil([] { return PlayState::isPause; }, 2.0));
    host.TouchUp(host.hostTime() + 0.1, 9, at);
    host.RunFor(0.2);
    host.TouchDown(host.hostTime() + 0.05, 8, at);
    host.TouchMove(host.hostTime() + 0.2, 8, host.WorldToScreen({0, 0}));
    host.TouchUp(host.hostTime() + 0.3, 8, host.WorldToScreen({0, 0}));
    ASSERT_TRUE(host.RunUntil([] { return !PlayState::JudgeStart; }, 2.0));
    ASSERT_TRUE(host.RunUntil([] { return PlayState::JudgeStart; }, 30.0));
    const double began = host.hostTime();
    host.RunFor(3.0);
    EXPECT_TRUE(PlayState::JudgeStart);
    EXPECT_NEAR(PlayState::nowTime, 3.0f, 0.05f) << "the stretch started again";
    // The song (silence as long as the chart) ends it.
    ASSERT_TRUE(host.RunUntil([&] { return host.quitRequested(); }, 30.0));
    EXPECT_GT(host.hostTime() - began, 8.0);
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

using Phase = CreateNotes::Phase;

const CreateNotes* Driver(HeadlessHost& host) {
    for (GameObject* root : host.scenes().activeScene().GetRootGameObjects()) {
        if (const auto* driver = root->GetComponentInChildren<CreateNotes>()) return driver;
    }
    return nullptr;
}

// The game screen driver's phases frame by frame, each once in the order they came, until the
// game screen has gone (or `seconds` of host time).
std::vector<Phase> PhasePath(HeadlessHost& host, double seconds) {
    std::vector<Phase> path;
    bool seen = false;
    for (double end = host.hostTime() + seconds; host.hostTime() < end;) {
        const CreateNotes* driver = Driver(host);
        if (!driver && seen) break;
        if (driver && (path.empty() || path.back() != driver->phase())) path.push_back(driver->phase());
        seen = seen || driver;
        host.RunFrames(1);
    }
    return path;
}

std::string Names(const std::vector<Phase>& path) {
    std::string out;
    for (Phase p : path) out += std::string(out.empty() ? "" : " ") + CreateNotes::PhaseName(p);
    return out;
}

TEST(DriverPhaseTest, APlayCountsInAndAPracticeStartsAtItsStretch) {
    struct Case {
        const char* name;
        std::optional<PracticeRequest> practice;
        std::vector<Phase> path;
        EndReason endReason;
    };
    // Ready passes within the frame that ends the settling (the music is loaded by then), and the
    // screen has changed by the end of the frame that leaves it.
    const Case cases[] = {
        {"play",
         std::nullopt,
         {Phase::Loading, Phase::Settling, Phase::CountIn, Phase::Playing},
         EndReason::END_OF_CHART},
        // The stretch starts at 2 s: no count-in; the run ends where it would start again.
        {"practice",
         PracticeRequest{2, 3, 1.0f},
         {Phase::Loading, Phase::Settling, Phase::PracticeStart, Phase::Playing},
         EndReason::PRACTICE_OVER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayRequest r = Request(Scratch(std::string("phases-") + c.name));
        r.practice = c.practice;
        PlaySession session(std::move(r));
        ASSERT_TRUE(session.Open()) << session.failure().message;
        auto& host = static_cast<HeadlessHost&>(session.host());
        const std::vector<Phase> path = PhasePath(host, 30.0);
        EXPECT_EQ(Names(path), Names(c.path));
        EXPECT_EQ(session.session().outcome.endReason, c.endReason);
    }
}

TEST(DriverPhaseTest, MusicThatCannotBeLoadedWaitsOnTheDialog) {
    PlayRequest r = Request(Scratch("phases-nomusic"));
    r.noAudio = false;  // the chart's music file is not there
    PlaySession session(std::move(r));
    ASSERT_TRUE(session.Open()) << session.failure().message;
    auto& host = static_cast<HeadlessHost&>(session.host());
    ASSERT_TRUE(host.RunUntil([&] { return host.dialogs().currentMessage() != nullptr; }, 10.0));
    host.RunFor(1.0);
    ASSERT_NE(Driver(host), nullptr);
    EXPECT_EQ(Driver(host)->phase(), Phase::MusicError);
    EXPECT_FALSE(PlayState::JudgeStart);
    host.headlessDialogs().Answer(true);
    host.RunFor(0.5);
    EXPECT_EQ(Driver(host), nullptr);
    EXPECT_EQ(session.session().outcome.endReason, EndReason::MUSIC_ERROR);
}

}  // namespace
}  // namespace korvex
