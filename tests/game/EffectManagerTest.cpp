// The chart's fades and judge-line switches played against the game clock in the headless host.
#include <gtest/gtest.h>

#include <vector>

#include "core/Define.h"
#include "core/NoteFactory.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineSink.h"
#include "gameplay/CreateNotes.h"
#include "gameplay/EffectManager.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/HeadlessHost.h"
#include "state/PlayState.h"
#include "state/PrefKeys.h"
#include "ui/GameField.h"

namespace korvex {
namespace {

constexpr bool IN = true, OUT = false, ON = true, OFF = false;

class EffectManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { Load(false, 3); }
    void TearDown() override { CreateNotes::Reset(); }

    void Load(bool practice, int difficulty) {
        CreateNotes::Reset();
        host.scenes().Register("Game", [this, practice, difficulty](Scene& s) {
            field = GameField::Build(s, difficulty, InputManager::SCENE::GAME);
            fx = EffectManager::Build(s, field.root, &field.judgeRing->gameObject(), practice, difficulty);
        });
        ASSERT_TRUE(host.LoadScene("Game").ok());
        overlay = fx->objFadeEffect->GetComponent<SpriteRenderer>();
    }

    // One fixed step with the game clock at t (the headless frame is one fixed step long).
    void At(float t) {
        PlayState::nowTime = t;
        host.RunFrames(1);
    }
    float Overlay() const { return overlay->color.a; }
    float Ring() const { return field.judgeRing->color.a; }

    HeadlessHost host{600, 960, 1.0 / 60.0};
    GameField::Parts field;
    EffectManager* fx = nullptr;
    SpriteRenderer* overlay = nullptr;
};

TEST_F(EffectManagerTest, WithoutEffectsTheFieldStaysVisible) {
    for (float t : {0.0f, 1.0f, 10.0f, 100.0f}) At(t);
    EXPECT_EQ(overlay->color, (Color{0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(Ring(), 1.0f);
    EXPECT_EQ(field.judgeRing->color, Define::JUDGELINE_COLORS[3]);
    EXPECT_EQ(fx->mFadeEffect.FadeInCnt + fx->mFadeEffect.FadeOutCnt, 0);
}

// A fade-out to black over one beat at 120 BPM, then a fade-in back from black.
TEST_F(EffectManagerTest, FadeOutToBlackAndBackIn) {
    fx->SetFadeTimer(OUT, 1.0f, 0.5f, 1.0f);
    fx->SetFadeTimer(IN, 2.0f, 0.5f, 0.0f);
    struct Step {
        float t, alpha;
    };
    for (const Step s : {Step{0.5f, 0},
                         {1.0f, 0},
                         {1.25f, 0.5f},
                         {1.4f, 0.8f},
                         {1.5f, 1},
                         {1.9f, 1},
                         {2.0f, 1},
                         {2.125f, 0.75f},
                         {2.5f, 0},
                         {3.0f, 0}}) {
        At(s.t);
        EXPECT_NEAR(Overlay(), s.alpha, 1e-5) << s.t;
        EXPECT_EQ(overlay->color.r + overlay->color.g + overlay->color.b, 0.0f);
    }
    EXPECT_EQ(fx->mFadeEffect.FadeOutCnt, 1);
    EXPECT_EQ(fx->mFadeEffect.FadeInCnt, 1);
    EXPECT_FALSE(fx->mFadeEffect.FadeIn || fx->mFadeEffect.FadeOut);
}

TEST_F(EffectManagerTest, FadeStartsFromTheSettledAlpha) {
    fx->SetFadeTimer(OUT, 0.0f, 1.0f, 0.5f);  // to half dark
    fx->SetFadeTimer(IN, 2.0f, 1.0f, 0.2f);   // partly back
    fx->SetFadeTimer(OUT, 4.0f, 1.0f, 1.0f);  // starts from the fade-in's target
    for (float t : {0.0f, 0.5f, 1.0f}) At(t);
    EXPECT_NEAR(Overlay(), 0.5f, 1e-6);
    At(2.5f);
    EXPECT_NEAR(Overlay(), 0.35f, 1e-6);
    At(3.0f);
    EXPECT_NEAR(Overlay(), 0.2f, 1e-6);
    At(4.5f);
    EXPECT_NEAR(Overlay(), 0.6f, 1e-6);
    At(5.0f);
    EXPECT_NEAR(Overlay(), 1.0f, 1e-6);
}

// A fade-in that starts while a fade-out runs takes over from the overlay's present alpha (that of
// the last step); the cut-off fade-out is never resumed.
TEST_F(EffectManagerTest, OverlappingFadesCutEachOtherOff) {
    fx->SetFadeTimer(OUT, 1.0f, 1.0f, 1.0f);
    fx->SetFadeTimer(IN, 1.5f, 1.0f, 0.0f);
    At(1.0f);
    At(1.4f);
    EXPECT_NEAR(Overlay(), 0.4f, 1e-6);
    At(1.5f);  // the fade-in begins where the fade-out stood
    EXPECT_NEAR(Overlay(), 0.4f, 1e-6);
    EXPECT_TRUE(fx->mFadeEffect.FadeIn);
    EXPECT_FALSE(fx->mFadeEffect.FadeOut);
    EXPECT_EQ(fx->mFadeEffect.FadeOutCnt, 1);
    At(2.0f);
    EXPECT_NEAR(Overlay(), 0.2f, 1e-6);
    for (float t : {2.5f, 3.0f, 4.0f}) {
        At(t);
        EXPECT_NEAR(Overlay(), 0.0f, 1e-6) << t;
    }

    // The same from the other side: a fade-out cutting off a fade-in.
    Load(false, 3);
    fx->SetFadeTimer(OUT, 0.0f, 0.0f, 1.0f);
    fx->SetFadeTimer(IN, 1.0f, 2.0f, 0.0f);
    fx->SetFadeTimer(OUT, 2.0f, 1.0f, 1.0f);
    for (float t : {0.0f, 1.0f, 1.5f}) At(t);
    EXPECT_NEAR(Overlay(), 0.75f, 1e-6);
    At(2.0f);
    EXPECT_NEAR(Overlay(), 0.75f, 1e-6);
    EXPECT_EQ(fx->mFadeEffect.FadeInCnt, 1);
    At(2.5f);
    EXPECT_NEAR(Overlay(), 0.875f, 1e-6);
    At(3.0f);
    EXPECT_NEAR(Overlay(), 1.0f, 1e-6);
}

TEST_F(EffectManagerTest, ZeroLengthFadeJumpsIncludingAtTimeZero) {
    fx->SetFadeTimer(OUT, 0.0f, 0.0f, 1.0f);
    At(0.0f);  // the clock stands at 0 until the music starts
    EXPECT_FLOAT_EQ(Overlay(), 1.0f);
    fx->SetFadeTimer(IN, 1.0f, 0.0f, 0.3f);
    At(0.99f);
    EXPECT_FLOAT_EQ(Overlay(), 1.0f);
    At(1.0f);
    EXPECT_FLOAT_EQ(Overlay(), 0.3f);
}

TEST_F(EffectManagerTest, FadeAtTimeZeroWaitsForTheClock) {
    fx->SetFadeTimer(OUT, 0.0f, 1.0f, 1.0f);
    for (int i = 0; i < 30; ++i) At(0.0f);  // count-in: the clock does not move
    EXPECT_FLOAT_EQ(Overlay(), 0.0f);
    EXPECT_TRUE(fx->mFadeEffect.FadeOut);
    At(0.25f);
    EXPECT_NEAR(Overlay(), 0.25f, 1e-6);
}

TEST_F(EffectManagerTest, AlphaIsKeptWithinZeroAndOne) {
    fx->SetFadeTimer(OUT, 0.0f, 1.0f, 5.0f);
    fx->SetFadeTimer(IN, 2.0f, 1.0f, -3.0f);
    At(0.5f);
    EXPECT_NEAR(Overlay(), 0.5f, 1e-6);
    At(1.0f);
    EXPECT_FLOAT_EQ(Overlay(), 1.0f);
    At(3.0f);
    EXPECT_FLOAT_EQ(Overlay(), 0.0f);
}

TEST_F(EffectManagerTest, JudgeLineSwitchesInAQuarterSecond) {
    Load(false, 5);  // REMASTER: magenta ring
    const Color colour = Define::JUDGELINE_COLORS[5];
    fx->SetJudgeLineTimer(OFF, 1.0f);
    fx->SetJudgeLineTimer(ON, 2.0f);
    struct Step {
        float t, alpha;
    };
    for (const Step s : {Step{0.5f, 1},
                         {1.0f, 1},
                         {1.125f, 0.5f},
                         {1.25f, 0},
                         {1.9f, 0},
                         {2.0f, 0},
                         {2.0625f, 0.25f},
                         {2.25f, 1},
                         {3.0f, 1}}) {
        At(s.t);
        EXPECT_NEAR(Ring(), s.alpha, 1e-5) << s.t;
        EXPECT_EQ(field.judgeRing->color.r, colour.r);
        EXPECT_EQ(field.judgeRing->color.g, colour.g);
        EXPECT_EQ(field.judgeRing->color.b, colour.b);
    }
    EXPECT_EQ(fx->mJudgeLineEffect.OffCnt, 1);
    EXPECT_EQ(fx->mJudgeLineEffect.OnCnt, 1);
}

TEST_F(EffectManagerTest, SwitchOnDuringASwitchOffTakesOverFromThePresentAlpha) {
    fx->SetJudgeLineTimer(OFF, 1.0f);
    fx->SetJudgeLineTimer(ON, 1.125f);
    At(1.0f);
    At(1.0625f);
    EXPECT_NEAR(Ring(), 0.75f, 1e-6);
    At(1.125f);  // on starts where off stood
    EXPECT_NEAR(Ring(), 0.75f, 1e-6);
    EXPECT_EQ(fx->mJudgeLineEffect.OffCnt, 1);
    EXPECT_FALSE(fx->mJudgeLineEffect.isOFF);
    At(1.25f);
    EXPECT_NEAR(Ring(), 0.875f, 1e-6);
    for (float t : {1.375f, 2.0f}) {
        At(t);
        EXPECT_NEAR(Ring(), 1.0f, 1e-6) << t;
    }
}

// Practice starting at 10 s: effects over by then are skipped without their result; the others run.
TEST_F(EffectManagerTest, PracticeStartSkipsEffectsThatWereOver) {
    Load(true, 3);
    fx->SetFadeTimer(OUT, 2.0f, 1.0f, 1.0f);  // over at 3: skipped, the field stays visible
    fx->SetFadeTimer(OUT, 9.5f, 1.0f, 1.0f);  // over at 10.5: runs
    fx->SetFadeTimer(IN, 9.0f, 1.0f, 0.0f);   // over at exactly 10: skipped
    fx->SetJudgeLineTimer(OFF, 8.5f);         // 8.5 + 1 <= 10: skipped, the ring stays on
    fx->SetJudgeLineTimer(OFF, 9.2f);         // 9.2 + 1 > 10: runs (and is already complete)
    EXPECT_TRUE(fx->PracticeAdjust);
    At(10.0f);
    EXPECT_FALSE(fx->PracticeAdjust);
    EXPECT_EQ(fx->mFadeEffect.FadeInCnt, 1);
    EXPECT_NEAR(Overlay(), 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(Ring(), 0.0f);
    EXPECT_EQ(fx->mJudgeLineEffect.OffCnt, 2);

    Load(true, 3);
    fx->SetFadeTimer(OUT, 2.0f, 1.0f, 1.0f);
    fx->SetJudgeLineTimer(OFF, 8.5f);
    At(10.0f);
    At(10.5f);
    EXPECT_FLOAT_EQ(Overlay(), 0.0f);
    EXPECT_FLOAT_EQ(Ring(), 1.0f);

    // Outside practice nothing is skipped: the past fade-out is applied at once.
    Load(false, 3);
    fx->SetFadeTimer(OUT, 2.0f, 1.0f, 1.0f);
    At(10.0f);
    EXPECT_FLOAT_EQ(Overlay(), 1.0f);
}

TEST_F(EffectManagerTest, DifficultyOutOfRangeIsClamped) {
    for (int d : {-4, 7, 1000}) {
        Load(false, d);
        fx->SetJudgeLineTimer(OFF, 0.0f);
        At(0.1f);
        const Color want = Define::JUDGELINE_COLORS[d < 0 ? 0 : 6];
        EXPECT_EQ(fx->mJudgeLineEffect.DifficultColor, want) << d;
    }
}

// The chart's tags reach the effects through the timeline build, as the game's sink forwards them.
TEST_F(EffectManagerTest, ChartTagsThroughTheTimelineBuild) {
    struct NoNotes : NoteFactory {
        void CreateNote(const NotePlan&) override {}
    } notes;
    struct Sink : TimelineSink {
        EffectManager* fx;
        explicit Sink(EffectManager* e) : fx(e) {}
        void SetFadeTimer(bool in, float start, float time, float a) override {
            fx->SetFadeTimer(in, start, time, a);
        }
        void SetJudgeLineTimer(bool on, float time) override { fx->SetJudgeLineTimer(on, time); }
        void SetTimer(float, int) override {}
        void SetMaxScore(int, int, int, int) override {}
        void SetInit() override {}
        void ShowError(const std::string& message) override { ADD_FAILURE() << message; }
    } sink(fx);
    TimelineBuilder build(notes, sink);
    // 120 BPM, a cell per beat (0.5 s): black in one beat from 0, the ring off at 0.5, back to
    // 0.2 in one beat from 1.5 with the ring on again.
    ASSERT_TRUE(
        build.Run("(120){4}<FadeOut=4:1>,<JudgeLine=OFF>,,<FadeIn=4:1_0.2><JudgeLine=ON>,,,E", 0, {}).ok);
    struct Check {
        int frame;
        float overlay, ring;
    };
    const std::vector<Check> checks = {{0, 0, 1},  {15, 0.5f, 1},  {30, 1, 1},     {45, 1, 0},
                                       {90, 1, 0}, {105, 0.6f, 1}, {120, 0.2f, 1}, {150, 0.2f, 1}};
    size_t next = 0;
    for (int i = 0; i <= 150 && next < checks.size(); ++i) {
        At(i / 60.0f);
        if (i != checks[next].frame) continue;
        EXPECT_NEAR(Overlay(), checks[next].overlay, 1e-4) << i;
        EXPECT_NEAR(Ring(), checks[next].ring, 1e-4) << i;
        ++next;
    }
    EXPECT_EQ(next, checks.size());
}

}  // namespace
}  // namespace korvex
