// The score engine on a game screen in the headless host: options, labels, judgement displays,
// sounds and the end of the play.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessAudioSystem.h"
#include "platform/headless/HeadlessHost.h"
#include "scoring/ScoreManager.h"
#include "state/GameConfig.h"
#include "state/GameSession.h"
#include "state/JudgeDisplay.h"
#include "state/JudgementCodes.h"

namespace korvex {
namespace {

using G = Judgement::GRADE;
using T = Judgement::TIMING;
using F = Judgement::FAMILY;
using B = Judgement::BREAK_TIER;
constexpr auto CP = G::CRITICAL_PERFECT, PF = G::PERFECT, GR = G::GREAT, MS = G::MISS;
constexpr auto EXACT = T::EXACT, FAST = T::FAST, LATE = T::LATE;
// The family values also index the per-family counters in the results, cast to int, as in
// CriticalPerfectCnt[TAP].
constexpr auto TAP = F::TAP, SLIDE = F::SLIDE, BREAK = F::BREAK;

// A judgement of `family` on `button`, `offset` seconds late, of break tier `tier`.
Judgement J(G grade, T timing, F family, int button, float offset = 0, B tier = B::NONE) {
    Judgement j = Judgement::Of(grade, timing, family, button);
    j.offset = offset;
    j.tier = tier;
    return j;
}

using SetJudgeCall = JudgementCodes::SetJudgeCall;

// Records each call in the display's codes.
class RecordingDisplay : public Component, public JudgeDisplay {
  public:
    void SetJudge(MARK mark, const Judgement& judgement, bool showTime) override {
        // Storing the converted codes rather than the Judgement lets a test compare a whole call
        // at once: a critical perfect tap becomes {1, 0.0f, false, 500, 0}.
        calls.push_back(JudgementCodes::ToSetJudge(mark, judgement, showTime));
    }
    std::vector<SetJudgeCall> calls;
};

// A silent stereo clip: 2 * 4410 samples are 4410 frames, 0.1 s at 44100 Hz. Its name is what
// Plays() later counts by.
std::shared_ptr<AudioClip> Clip(const char* name) {
    return AudioClip::FromPcm(name, 44100, 2, std::vector<std::int16_t>(2 * 4410, 0));
}

// Builds a small game screen around one ScoreManager. The tests set their options first, step one
// frame, call SetMaxScore and then SetInit, and only then add judgements.
class ScoreManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The callback runs when the scene is loaded, so the component pointers it fills in are
        // null until LoadScene below.
        host.scenes().Register("Game", [this](Scene& s) {
            GameObject* root = s.CreateGameObject("ScoreManager");
            root->SetTag("Achievement");
            achieve = root->AddComponent<TextLabel>();
            voice = root->AddComponent<AudioSource>();
            score = root->AddComponent<ScoreManager>(results);
            // The score engine reads the fixture's own settings object, so a later SetOption
            // reaches it without being passed on.
            score->settings = &settings;
            auto label = [&](const char* name) {
                return s.CreateGameObject(name)->AddComponent<TextLabel>();
            };
            score->txtBgInfo = label("BgInfo");
            score->txtFailed = label("Failed");
            // Given a text here so that a test can tell a failure, which keeps it, from an
            // automatic retry, which replaces it.
            score->txtFailed->text = "FAILED";
            failedSound = score->txtFailed->gameObject().AddComponent<AudioSource>();
            failedSound->player().SetClip(Clip("failed"));
            score->txtAPFC = label("APFC");
            for (auto& info : score->txtScoreInfo) info = label("Info");
            score->objFailedMask = s.CreateGameObject("Mask");
            mask = score->objFailedMask->AddComponent<SpriteRenderer>();
            // Displays count from 0 and buttons from 1, so a judgement on button 3 is looked for
            // in displays[2].
            for (int i = 0; i < 8; ++i) {
                GameObject* o = s.CreateGameObject("Judge_A" + std::to_string(i + 1));
                displays[i] = o->AddComponent<RecordingDisplay>();
                score->objJudgeCircles[i] = o;
            }
            // The order matters: the full combo voice comes first, the all perfect voice second.
            score->acVoice = {Clip("fullcombo"), Clip("allperfect")};
            GameObject* damage = s.CreateGameObject("DamageSE");
            damage->SetTag("DamageSE");
            damageSound = damage->AddComponent<AudioSource>();
            damageSound->player().SetClip(Clip("damage"));
            // Read through the fixture at each call, so a test moves the song just by assigning
            // songTime, independently of the host's clock.
            score->songClock = [this] { return songTime; };
        });
        // A fatal failure here keeps the test body from running with null pointers.
        ASSERT_TRUE(host.LoadScene("Game").ok());
    }

    // Stored, then read into the play's settings as the game screen's driver reads them.
    void SetOption(ConfKey<int> key, int value) {
        GameConfig::Set(host.preferences(), key, value);
        settings = GameConfig::ReadPlaySettings(host.preferences());
    }
    int Plays(const std::string& clip) {
        int n = 0;
        // The comparison adds 1 for a play of this clip and 0 for another, so a clip that was not
        // played gives 0.
        for (const auto& p : host.headlessAudio().plays()) n += p.clip == clip;
        return n;
    }
    float VolumeOf(const std::string& clip) {
        for (const auto& p : host.headlessAudio().plays())
            if (p.clip == clip) return p.volume;
        return -1;
    }

    // Frames are 1/60 s of simulated time, so RunFor(1.5) steps about 90 frames without waiting in
    // real time.
    HeadlessHost host{600, 960, 1.0 / 60.0};
    PlaySettings settings;
    ScoreResults results;  // the game session's, in the game
    // These raw pointers are borrowed from objects in the host's scene; the fixture must not
    // delete them.
    ScoreManager* score = nullptr;
    TextLabel* achieve = nullptr;
    AudioSource* voice = nullptr;
    AudioSource* failedSound = nullptr;
    AudioSource* damageSound = nullptr;
    SpriteRenderer* mask = nullptr;
    std::array<RecordingDisplay*, 8> displays{};
    float songTime = 0;
};

TEST_F(ScoreManagerTest, JudgementsReachTheLabelsTheDisplaysAndTheResults) {
    host.RunFrames(1);
    // Two taps, one slide and one break: 2 * 500 + 1500 + 2500 gives the 5000 points that count as
    // 100%.
    score->SetMaxScore(2, 0, 1, 1);
    score->SetInit();
    EXPECT_EQ(achieve->text, "Acv: 0.00%");
    EXPECT_EQ(score->txtScoreInfo[0]->text, "Score: 0");
    EXPECT_EQ(score->txtScoreInfo[7]->text, "ADR: 0.00%");
    EXPECT_FALSE(score->txtBgInfo->enabled);  // conf_BgInfo 0
    EXPECT_FALSE(score->txtFailed->enabled);
    // The failure label starts transparent as well as disabled, ready for its fade in.
    EXPECT_EQ(score->txtFailed->color.a, 0);
    EXPECT_FALSE(score->txtAPFC->enabled);

    score->AddScore(J(CP, EXACT, TAP, 3));
    score->AddScore(J(PF, FAST, BREAK, 5, -0.02f, B::PE2550));
    score->AddScore(J(CP, EXACT, SLIDE, 0));
    EXPECT_EQ(displays[2]->calls, (std::vector<SetJudgeCall>{{1, 0.0f, false, 500, 0}}));
    EXPECT_EQ(displays[4]->calls, (std::vector<SetJudgeCall>{{1, -0.02f, true, 2550, 1}}));
    int total = 0;
    for (auto* d : displays) total += static_cast<int>(d->calls.size());
    EXPECT_EQ(total, 2);  // the slide shows nowhere

    // 500 for the tap, 2550 for the break and 1500 for the slide.
    EXPECT_EQ(results.TotalScore, 4550);
    EXPECT_EQ(results.CriticalPerfectCnt[static_cast<int>(TAP)], 1);
    EXPECT_EQ(results.PerfectCnt[static_cast<int>(BREAK)], 1);
    EXPECT_EQ(results.FastCnt, 1);
    // Three judgements were added, but only two leave an entry here.
    EXPECT_EQ(results.JudgeTime.size(), 2u);
    EXPECT_EQ(score->txtScoreInfo[0]->text, "Score: 4,550");
    // The break's loss is counted from 2600, its best value, and not from the 2500 used for the
    // percentage: 2600 - 2550 = 50.
    EXPECT_EQ(score->txtScoreInfo[1]->text, "Lost: -50");
    EXPECT_EQ(score->txtScoreInfo[2]->text, "CP:2");
    EXPECT_EQ(score->txtScoreInfo[3]->text, "PF:1");
    EXPECT_EQ(achieve->text, "Acv: 91.00%");  // 4550 / 5000

    // This is the second tap and so the last of the four notes: the play is complete, but with a
    // miss it earns no closing display.
    score->AddScore(J(MS, EXACT, TAP, 8));
    EXPECT_EQ(displays[7]->calls, (std::vector<SetJudgeCall>{{7, 0.0f, false, 0, 0}}));
    EXPECT_FALSE(results.nowFC);
    EXPECT_EQ(Plays("damage"), 0);  // no life: no damage sound
    host.RunFor(4);
    EXPECT_FALSE(score->FinishProduction());  // a miss: the driver ends the play itself
}

TEST_F(ScoreManagerTest, LifeRunsOutThenTheFailureFadesIn) {
    SetOption(ConfKeys::conf_Life, 2);
    SetOption(ConfKeys::conf_DamageMiss, 1);
    SetOption(ConfKeys::conf_volDamage, 4);
    host.RunFrames(1);
    score->SetMaxScore(10, 0, 0, 0);
    score->SetInit();
    EXPECT_TRUE(score->txtBgInfo->enabled);
    EXPECT_EQ(score->txtBgInfo->text, "LIFE\n2");
    // The volume option is in fifths: 4 gives 0.8, and 5 gives 1.0 in the all perfect test.
    EXPECT_FLOAT_EQ(damageSound->player().volume(), 0.8f);

    score->AddScore(J(MS, EXACT, TAP, 1));
    EXPECT_EQ(score->txtBgInfo->text, "LIFE\n1");
    EXPECT_EQ(Plays("damage"), 1);
    EXPECT_EQ(Plays("failed"), 0);
    // Life goes 2, 1, 0, and the second miss ends the play with eight of the ten taps still to
    // come.
    score->AddScore(J(MS, EXACT, TAP, 1));
    EXPECT_TRUE(results.isFailed);
    // Two misses were added; the eight taps not yet judged are counted as missed too.
    EXPECT_EQ(results.MissCnt[static_cast<int>(TAP)], 10);
    EXPECT_EQ(Plays("failed"), 1);
    EXPECT_TRUE(score->txtFailed->enabled);
    EXPECT_EQ(score->txtFailed->text, "FAILED");  // the screen's own text
    // A judgement that arrives after the failure must not score.
    score->AddScore(J(CP, EXACT, TAP, 1));
    EXPECT_EQ(results.TotalScore, 0);

    // The mask is opaque by 1.5 s, but the ending still runs; it is over by 3.1 s.
    host.RunFor(1.5);
    EXPECT_NEAR(mask->color.a, 1.0f, 1e-3);
    EXPECT_FALSE(score->FinishProduction());
    host.RunFor(1.6);
    EXPECT_TRUE(score->FinishProduction());
}

TEST_F(ScoreManagerTest, AllPerfectPlaysItsVoiceAndEndsAfterThreeSeconds) {
    SetOption(ConfKeys::conf_volVoice, 5);
    SetOption(ConfKeys::conf_BgInfo, 4);
    host.RunFrames(1);
    score->SetMaxScore(1, 0, 0, 1);
    score->SetInit();
    score->AddScore(J(CP, EXACT, TAP, 1));
    EXPECT_TRUE(score->txtBgInfo->enabled);
    // The last of the two notes, so this call itself starts the ending. A 2500 break is still a
    // perfect and keeps the all perfect.
    score->AddScore(J(PF, LATE, BREAK, 2, 0.05f, B::PE2500));
    EXPECT_TRUE(score->AllPerfect());
    // The two results exclude each other: an all perfect is not also reported as a full combo, and
    // only its own voice plays.
    EXPECT_FALSE(score->FullCombo());
    // The background label was on until the last note; the ending hides it when the closing label
    // appears.
    EXPECT_FALSE(score->txtBgInfo->enabled);
    EXPECT_TRUE(score->txtAPFC->enabled);
    EXPECT_EQ(score->txtAPFC->text, "ALL\nPERFECT");
    EXPECT_EQ(Plays("allperfect"), 1);
    EXPECT_EQ(Plays("fullcombo"), 0);
    EXPECT_FLOAT_EQ(voice->player().volume(), 1.0f);

    host.RunFor(1);
    EXPECT_NEAR(score->txtAPFC->color.a, 1.0f, 0.05f);
    EXPECT_EQ(score->txtAPFC->color.b, 0);
    // 2.9 s after the last note, just short of the three seconds; the 0.2 s below passes them.
    host.RunFor(1.9);
    EXPECT_FALSE(score->FinishProduction());
    host.RunFor(0.2);
    EXPECT_TRUE(score->FinishProduction());
}

TEST_F(ScoreManagerTest, AutomaticRetryOnTheFirstMiss) {
    SetOption(ConfKeys::conf_AutoRetry, 5);
    host.RunFrames(1);
    score->SetMaxScore(3, 0, 0, 0);
    score->SetInit();
    // A late great is not a miss and must not trigger the retry.
    score->AddScore(J(GR, LATE, TAP, 1, 0.05f));
    EXPECT_FALSE(results.isRetry);
    score->AddScore(J(MS, EXACT, TAP, 1));
    EXPECT_TRUE(results.isRetry);
    EXPECT_EQ(Plays("failed"), 1);
    EXPECT_EQ(score->txtFailed->text, "Auto Retry");
    // The retry ending is shorter than the failure's: it is over by 2.05 s, where the failure is
    // still running at 1.5 s and checked again at 3.1 s.
    host.RunFor(2.05);
    EXPECT_TRUE(score->FinishProduction());
}

TEST_F(ScoreManagerTest, CourseModeUsesTheCourseLifeAndTurnsRecoveryOff) {
    SetOption(ConfKeys::conf_PerfectRecover, 5);
    SetOption(ConfKeys::conf_Life, 100);
    // The first value is the life and the last the damage of a miss, so one miss leaves 3 - 2 = 1.
    // The course life wins over the stored 100.
    score->course = ScoreManager::Course{3, 1, 1, 2};
    host.RunFrames(1);
    score->SetMaxScore(5, 0, 0, 0);
    score->SetInit();
    EXPECT_EQ(results.Life, 3);
    // Recovery is turned off in the stored preferences themselves, not just in this play's copy of
    // the settings.
    EXPECT_EQ(GameConfig::Get(host.preferences(), ConfKeys::conf_PerfectRecover), 0);
    score->AddScore(J(MS, EXACT, TAP, 1));
    EXPECT_EQ(results.Life, 1);
}

TEST_F(ScoreManagerTest, ChartLifeChangeFollowsTheSongClock) {
    SetOption(ConfKeys::conf_Life, 10);
    host.RunFrames(1);
    // Asks for a life of 4 once the song reaches 1.0 s.
    score->SetTimer(1.0f, 4);
    score->SetMaxScore(5, 0, 0, 0);
    score->SetInit();
    songTime = 0.5f;
    // Host time passes while the song stays at 0.5 s, which shows that the change waits for the
    // song clock.
    host.RunFor(0.2);
    EXPECT_EQ(results.Life, 10);
    songTime = 1.0f;
    host.RunFrames(2);
    // The life in the results changes at once; only the label counts down, from 10 to 4, over the
    // following frames.
    EXPECT_EQ(results.Life, 4);
    host.RunFor(0.15);
    EXPECT_NE(score->txtBgInfo->text, "LIFE\n10");
    EXPECT_NE(score->txtBgInfo->text, "LIFE\n4");  // still counting down
    host.RunFor(0.5);
    EXPECT_EQ(score->txtBgInfo->text, "LIFE\n4");
}

// A new play starts from a fresh outcome (the game session's), not from a reset of shared fields.
TEST(PlayOutcomeTest, AFreshOutcomeHoldsTheValuesBeforeTheFirstPlay) {
    const PlayOutcome o;
    EXPECT_EQ(o.results.TotalScore, 0);
    // Life is -1, not 0, before a play has set it.
    EXPECT_EQ(o.results.Life, -1);
    // True from the start, since no judgement has yet broken it.
    EXPECT_TRUE(o.results.nowAP);
    EXPECT_TRUE(o.results.BestRank.empty());
    EXPECT_TRUE(o.results.JudgeTime.empty());
    EXPECT_EQ(o.results.BestAdsLost, 0);
    EXPECT_EQ(o.endReason, EndReason::NONE);
    EXPECT_FALSE(o.record.has_value());
}

}  // namespace
}  // namespace korvex
