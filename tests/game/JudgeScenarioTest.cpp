// The notes and the judge engine on a small game screen in the headless host: charts built by the
// timeline build through the game's note factory, touches scripted at exact clock times.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "NoteScene.h"
#include "core/ConfKey.h"
#include "core/TimingCalibration.h"
#include "platform/SpriteRenderer.h"

namespace korvex {
namespace {

using test::NoteScene;
using test::Outcome;

// 0.5 s per cell; the first cell is at 1.0 s.
constexpr const char* HEAD = "(120){4}";

std::string Chart(const std::string& cells) {
    return std::string(HEAD) + cells + ",E";
}

bool Played(const NoteScene& scene, const std::string& clip) {
    const auto sounds = scene.Sounds();
    return std::find(sounds.begin(), sounds.end(), clip) != sounds.end();
}

struct KindCase {
    const char* cell;
    double offset;  // touch time - note time (positive: late)
    Outcome expected;
    const char* sound;  // the hit sound, or "" for none
};

// Every kind's windows and FAST/LATE, one note and one touch per case. Holds are held past
// their end in KEEP mode, so they score their head grade there.
TEST(JudgeScenarioTest, EveryKindIsGradedByItsWindows) {
    const KindCase cases[] = {
        {"1", -0.02, {500, 1, 0, 0}, "se0"},
        {"1", -0.03, {500, 1, 0, 1}, "se0"},
        {"1", 0.09, {400, 2, 0, 2}, "se1"},
        {"1", 0.13, {250, 3, 0, 2}, "se2"},
        {"1", 0.14, {0, 4, 0, 0}, ""},  // too late: the tap has reported its own MISS
        {"1b", 0.0, {2600, 1, 3, 0}, "se3"},
        {"1b", 0.03, {2550, 1, 3, 2}, "se4"},
        {"1b", -0.095, {1500, 2, 3, 1}, "se5"},
        {"1b", 0.125, {1000, 3, 3, 2}, "se5"},
        {"1x", 0.12, {500, 1, 0, 0}, "se6"},
        {"1$", 0.05, {500, 1, 0, 2}, "se0"},
        {"1$b", -0.01, {2600, 1, 3, 0}, "se3"},
        {"1-5[4:1]", -0.11, {250, 3, 0, 1}, "se2"},
        {"1b-5[4:1]", 0.12, {1000, 3, 3, 2}, "se5"},
        {"1x-5[4:1]", -0.1, {500, 1, 0, 0}, "se6"},
        {"1h[4:1]", 0.0, {1000, 1, 1, 0}, "se0"},
        {"1h[4:1]", -0.08, {1000, 1, 1, 1}, "se0"},
        {"1h[4:1]", 0.1, {800, 2, 1, 2}, "se1"},
        {"1h[4:1]", -0.12, {500, 3, 1, 1}, "se2"},
        {"1xh[4:1]", 0.13, {1000, 1, 1, 0}, "se6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell << " at " << c.offset);
        NoteScene scene([](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_HoldJudge, 1); });
        scene.Build(Chart(c.cell));
        ASSERT_TRUE(scene.result.ok) << scene.result.message;
        ASSERT_EQ(scene.manager->StorageNotes.size(), 1u);
        scene.Down(1.0 + c.offset, 1);
        scene.Up(2.0, 1);
        scene.RunUntil(2.5);
        EXPECT_EQ(scene.Scored(), c.expected);
        EXPECT_EQ(scene.Judged(), 1);
        if (*c.sound) {
            EXPECT_TRUE(Played(scene, c.sound));
        } else {
            EXPECT_TRUE(scene.Sounds().empty());
            const auto& calls = scene.displays[0]->calls;  // the plain ring of the press
            EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                    [](const auto& d) { return d.mark == JudgeDisplay::MARK::TOUCH; }));
        }
    }
}

TEST(JudgeScenarioTest, JudgementOffsetShiftsEveryWindow) {
    NoteScene scene([](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_JudgeTiming, 0.5f); });
    scene.Build(Chart("1"));
    scene.Press(1.0, 1);
    scene.RunUntil(1.5);
    EXPECT_EQ(scene.Scored(), (Outcome{500, 1, 0, 1}));  // 0.05 s early: FASTPERFECT
}

TEST(JudgeScenarioTest, TheCalibrationsProposalJudgesThePlayersLatenessAsExact) {
    // A player 30 ms late at the clicks is 30 ms late at the notes: with the proposal stored,
    // such a press is exact, and one on the note's time is early.
    TimingCalibration calibration;
    for (int k = 0; k < TimingCalibration::CLICKS; ++k)
        calibration.Press(TimingCalibration::ClickTime(k) + 0.03);
    const float proposal = calibration.Proposal().value();
    for (const auto& [at, timing] : {std::pair{1.03, 0}, std::pair{1.0, 1}}) {
        SCOPED_TRACE(at);
        NoteScene scene([&](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_JudgeTiming, proposal); });
        scene.Build(Chart("1"));
        scene.Press(at, 1);
        scene.RunUntil(1.5);
        EXPECT_EQ(scene.Scored(), (Outcome{500, 1, 0, timing}));
    }
}

TEST(JudgeScenarioTest, ThePressJudgesTheFirstOpenNoteOfItsButton) {
    NoteScene scene;
    // 0.05 s per cell: taps on button 3 at 1.00 and 1.10, one on button 4 at 1.05.
    scene.Build("(120){40}3,4,3,E");
    scene.Press(1.09, 3);
    scene.RunUntil(1.1);
    EXPECT_TRUE(scene.Tap(0)->NoteCheck);   // the earlier one, though the touch is nearer the later
    EXPECT_FALSE(scene.Tap(2)->NoteCheck);  // still open for the next touch
    EXPECT_EQ(scene.score->results().GreatCnt[0], 1);
    EXPECT_EQ(scene.score->results().LateCnt, 1);
    scene.Press(1.12, 3, 0.03, 1);
    scene.RunUntil(1.3);
    EXPECT_EQ(scene.score->results().CriticalPerfectCnt[0], 1);
    EXPECT_EQ(scene.score->results().MissCnt[0], 1);  // the tap on 4, never touched
    EXPECT_EQ(scene.Judged(), 3);
}

TEST(JudgeScenarioTest, AFingerSlidingOntoAButtonJudgesItsNote) {
    NoteScene scene;
    scene.Build(Chart("6"));
    scene.Down(0.5, 5);  // no note on 5: the plain ring only
    scene.Move(1.0, 6);
    scene.Up(1.2, 6);
    scene.RunUntil(1.5);
    EXPECT_EQ(scene.Scored(), (Outcome{500, 1, 0, 0}));
    ASSERT_EQ(scene.displays[4]->calls.size(), 1u);
    EXPECT_EQ(scene.displays[4]->calls[0].mark, JudgeDisplay::MARK::TOUCH);
}

TEST(JudgeScenarioTest, TouchesBeforeTheMusicOrInAutoPlayJudgeNothing) {
    NoteScene early;
    early.Build(Chart("1"));
    early.clock->judgeStart = false;
    early.Press(1.0, 1);
    early.RunUntil(1.5);
    ASSERT_FALSE(early.displays[0]->calls.empty());
    EXPECT_EQ(early.displays[0]->calls.front().mark, JudgeDisplay::MARK::TOUCH);
    EXPECT_EQ(early.Scored(), (Outcome{0, 4, 0, 0}));  // the tap missed by itself

    NoteScene automatic([](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_Auto, 1); });
    automatic.Build(Chart(",1"));
    automatic.Press(0.7, 1);
    automatic.RunUntil(1.0);
    EXPECT_TRUE(automatic.displays[0]->calls.empty());
    EXPECT_EQ(automatic.Judged(), 0);
}

struct HoldCase {
    int mode;  // conf_HoldJudge: 1 KEEP, 0 RELEASE
    const char* cell;
    std::optional<double> press;    // relative to the head (1.0 s)
    std::optional<double> release;  // relative to the end (2.0 s); none: held on past it
    Outcome expected;
    double scoredBy;  // clock by which it is scored (not before `scoredBy` - 0.05)
};

TEST(JudgeScenarioTest, HoldsKeepOrReleaseAsTheOptionSays) {
    const HoldCase cases[] = {
        {1, "1h[2:1]", 0.0, std::nullopt, {1000, 1, 1, 0}, 2.0},
        {1, "1h[2:1]", 0.0, -0.3, {500, 3, 1, 1}, 1.7},
        {1, "1h[2:1]", 0.0, 0.3, {1000, 1, 1, 0}, 2.0},  // completed at its end; the release is too late to
                                                         // matter
        {1, "1h[2:1]", 0.1, -0.15, {800, 2, 1, 2}, 1.85},
        {1, "1h[2:1]", 0.1, -0.3, {500, 3, 1, 1}, 1.7},
        {0, "1h[2:1]", -0.1, 0.1, {800, 2, 1, 1}, 2.1},
        {0, "1h[2:1]", -0.1, std::nullopt, {500, 3, 1, 2}, 2.2},
        {0, "1h[2:1]", -0.12, 0.05, {500, 3, 1, 1}, 2.05},
        {0, "1h[2:1]", -0.12, 0.1, {500, 3, 1, 2}, 2.1},
        {0, "1xh[2:1]", 0.12, -0.1, {1000, 1, 1, 0}, 1.9},
        {0, "1h[2:1]", std::nullopt, std::nullopt, {0, 4, 1, 0}, 1.2},
        {1, "1h", 0.0, std::nullopt, {1000, 1, 1, 0}, 1.0},  // no length: done the frame after the touch
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.mode ? "KEEP " : "RELEASE ") << c.cell << " press " << (c.press ? *c.press : -1)
                     << " release " << (c.release ? *c.release : 9));
        const int mode = c.mode;
        NoteScene scene([mode](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_HoldJudge, mode); });
        scene.Build(Chart(c.cell));
        if (c.press) {
            scene.Down(1.0 + *c.press, 1);
            scene.Up(c.release ? 2.0 + *c.release : 3.0, 1);
        }
        scene.RunUntil(c.scoredBy - 0.05);
        EXPECT_EQ(scene.Judged(), 0) << "scored too early";
        scene.RunUntil(c.scoredBy + 0.02);
        EXPECT_EQ(scene.Scored(), c.expected);
        scene.RunUntil(3.5);
        EXPECT_EQ(scene.Judged(), 1);
        MoveHold* hold = scene.Hold(0);
        EXPECT_FALSE(hold->srStartHold->enabled || hold->srCenterHold->enabled || hold->srEndHold->enabled);
    }
}

TEST(JudgeScenarioTest, HoldHeadShowsItsStartRingAndPinsToTheButton) {
    NoteScene scene([](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_HoldJudge, 1); });
    scene.Build(Chart("3h[2:1]"));
    scene.Down(1.03, 3);
    scene.Up(2.5, 3);
    scene.RunUntil(1.5);
    const auto& calls = scene.displays[2]->calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mark, JudgeDisplay::MARK::HOLD_START);
    EXPECT_EQ(calls[0].judgement.grade, Judgement::GRADE::PERFECT);
    EXPECT_EQ(calls[0].judgement.timing, Judgement::TIMING::LATE);
    MoveHold* hold = scene.Hold(0);
    const Vector3 head = hold->objStartHold->transform().position();
    EXPECT_NEAR(head.x, Define::posPOINTS[2].x, 0.01f);
    EXPECT_NEAR(head.y, Define::posPOINTS[2].y, 0.01f);
    EXPECT_GT(hold->srCenterHold->size.x, 1.0f);  // the tail is still on its way
}

TEST(JudgeScenarioTest, ChartStopsFreezeNotesButNotTheWindows) {
    // A stop of 1 s at 1.5; a tap on 2 inside it (2.0 s) and a tap on 1 after it (3.0 s).
    const std::string chart = Chart(",<STOP=2:1>,2,,1");
    {
        NoteScene scene;
        scene.Build(chart);
        scene.Press(2.0, 2);
        scene.Press(3.0, 1, 0.03, 1);
        scene.RunUntil(1.7);
        const Vector2 inside = scene.Tap(0)->NotePos;
        const Vector2 after = scene.Tap(1)->NotePos;
        EXPECT_NEAR(inside.x, Define::posPOINTS[1].x, 0.01f);  // waits on its button
        const Vector2 a = NoteMotion::NoteAppearPos[0], e = NoteMotion::NoteEndPos[0];
        EXPECT_NEAR(after.x, (a.x + e.x) / 2, 0.01f);  // frozen half-way
        scene.RunUntil(2.4);
        EXPECT_FLOAT_EQ(scene.Tap(1)->NotePos.x, after.x);
        EXPECT_EQ(scene.score->results().CriticalPerfectCnt[0], 1);  // judged on time inside the stop
        scene.RunUntil(2.9);  // moving again, on time: 0.1 of the lane to go
        EXPECT_NEAR(scene.Tap(1)->NotePos.x, e.x - 0.1f * (e.x - a.x), 0.01f);
        scene.RunUntil(3.5);
        EXPECT_EQ(scene.score->results().CriticalPerfectCnt[0], 2);
    }
    {
        NoteScene scene;
        scene.Build(chart);
        scene.RunUntil(2.2);
        EXPECT_EQ(scene.score->results().MissCnt[0], 1);  // 0.1333 s after its time, not moved
        EXPECT_NEAR(scene.Tap(0)->NotePos.x, Define::posPOINTS[1].x, 0.01f);
    }
}

TEST(JudgeScenarioTest, SpeedTagsSetEachNotesTravelTime) {
    // Defaults: conf_Hispeed 2, so the speed is 1 and the travel takes 1 s.
    NoteScene scene;
    scene.Build(Chart("1,<HS*2>2,<HS=6>3,4"), 2.0f);
    struct Case {
        int note;
        float speed;
        float time;
    };
    const Case cases[] = {{0, 1, 2.0f}, {1, 2, 2.5f}, {2, 3, 3.0f}, {3, 3, 3.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        MoveTap* tap = scene.Tap(c.note);
        EXPECT_FLOAT_EQ(tap->HiSpeed, c.speed);
        // Half-way along the lane half a travel time before its time; growing before that.
        const double half = c.time - 0.5 / c.speed;
        const double grow = c.time - (1 + 1.759 / 3.093) / c.speed;
        scene.RunUntil(grow - 0.02);
        EXPECT_FALSE(tap->srNote->enabled);
        scene.RunUntil(grow + 0.02);
        EXPECT_TRUE(tap->srNote->enabled);
        scene.RunUntil(half);
        const int lane = c.note;  // buttons 1..4
        const Vector2 a = NoteMotion::NoteAppearPos[lane], e = NoteMotion::NoteEndPos[lane];
        EXPECT_NEAR(tap->NotePos.x, (a.x + e.x) / 2, 0.02f);
        EXPECT_NEAR(tap->NotePos.y, (a.y + e.y) / 2, 0.02f);
    }
}

TEST(JudgeScenarioTest, AutoPlayGivesCriticalPerfectOnEveryNote) {
    NoteScene scene([](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_Auto, 1); });
    scene.Build(
        Chart("1,2b,3x,4$,5$b,6-2[4:1],7b-3[4:1],8x-4[4:1],1h[4:1],2xh[4:1],3/7,4b/8,5h[4:1]/1,6x/2$"));
    ASSERT_TRUE(scene.result.ok) << scene.result.message;
    const int notes = static_cast<int>(scene.manager->StorageNotes.size());
    EXPECT_EQ(notes, 18);
    scene.RunUntil(10.0);
    const ScoreResults& r = scene.score->results();
    int critical = 0;
    for (int f = 0; f < 4; ++f) {
        critical += r.CriticalPerfectCnt[f];
        EXPECT_EQ(r.PerfectCnt[f] + r.GreatCnt[f] + r.GoodCnt[f] + r.MissCnt[f], 0) << f;
    }
    EXPECT_EQ(critical, notes);
    EXPECT_EQ(scene.Judged(), notes);
    EXPECT_EQ(r.FastCnt + r.LateCnt, 0);
    EXPECT_TRUE(Played(scene, "auto_tap"));
    EXPECT_TRUE(Played(scene, "auto_break"));
    EXPECT_TRUE(Played(scene, "auto_ex"));
    EXPECT_TRUE(Played(scene, "hold_ex"));
    // The hold on 1 showed its start ring at its head.
    const auto& calls = scene.displays[0]->calls;
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& c) {
        return c.mark == JudgeDisplay::MARK::HOLD_START && c.judgement.IsPerfect();
    }));
}

TEST(JudgeScenarioTest, InvisibleNotesStillJudge) {
    NoteScene scene([](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_NoteSize, 0.0f); });
    scene.Build(Chart("1"));
    scene.RunUntil(0.9);
    EXPECT_FLOAT_EQ(scene.Tap(0)->transform().localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(scene.Tap(0)->NoteLine->transform().localScale().x, 0.0f);
    scene.Press(1.0, 1);
    scene.RunUntil(1.5);
    EXPECT_EQ(scene.Scored(), (Outcome{500, 1, 0, 0}));
}

TEST(JudgeScenarioTest, PracticeStartSkipsNotesBeforeIt) {
    NoteScene scene;
    scene.practice = true;
    // The clock reads 0 while the chart is built, so a start at 0 keeps every note; a note written
    // before the chart's first second is already behind it.
    scene.Build(Chart("1,2"), -0.5f);
    EXPECT_TRUE(scene.Tap(0)->NoteCheck);
    EXPECT_FALSE(scene.Tap(1)->NoteCheck);
    scene.RunUntil(2.0);
    EXPECT_EQ(scene.Judged(), 1);  // only the second, missed
}

// A long chart with presses scattered around the notes, played with the per-button cursors and
// with the plain scan: every judgement must be the same.
struct Play {
    std::vector<float> judgeTimes;
    std::vector<int> counts;
    float score = 0;
    std::vector<Judgement> holdStarts;
};

Play PlayLong(bool linear, const std::string& chart, const std::vector<std::pair<double, int>>& presses) {
    NoteScene scene;
    scene.host.SetFrameTime(1.0 / 60.0);
    scene.Build(chart);
    scene.manager->linearScan = linear;
    int finger = 0;
    for (const auto& [t, button] : presses) {
        scene.Press(t, button, 0.02, finger);
        finger = (finger + 1) % 10;
    }
    scene.RunUntil(presses.back().first + 2.0);
    Play play;
    const ScoreResults& r = scene.score->results();
    play.judgeTimes = r.JudgeTime;
    for (const auto* a : {&r.CriticalPerfectCnt, &r.PerfectCnt, &r.GreatCnt, &r.GoodCnt, &r.MissCnt})
        play.counts.insert(play.counts.end(), a->begin(), a->end());
    play.counts.push_back(r.FastCnt);
    play.counts.push_back(r.LateCnt);
    play.score = scene.score->keeper().fScore;
    for (GameObject* obj : scene.factory->notes()) {
        if (auto* hold = obj->GetComponent<MoveHold>()) play.holdStarts.push_back(hold->Property_StartJudge);
    }
    return play;
}

TEST(JudgeScenarioTest, CursorScanJudgesExactlyAsThePlainScan) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> button(1, 8), kind(0, 9);
    std::uniform_real_distribution<double> jitter(-0.16, 0.16), chance(0, 1);
    // 0.05 s per cell, 1,500 notes: same-button neighbours often lie inside each other's windows.
    std::string chart = "(150){32}";
    std::vector<std::pair<double, int>> presses;
    const int cells = 1500;
    for (int i = 0; i < cells; ++i) {
        const int b = button(rng);
        const int k = kind(rng);
        std::string cell = std::to_string(b);
        if (k == 7) cell += "b";
        if (k == 8) cell += "x";
        if (k == 9) cell += "h[32:1]";
        chart += cell + ",";
        const double t = 1.0 + i * 0.05;
        if (chance(rng) < 0.8) presses.emplace_back(t + jitter(rng), b);
        if (chance(rng) < 0.2) presses.emplace_back(t + jitter(rng), button(rng));
    }
    chart += "E";
    std::sort(presses.begin(), presses.end());
    const Play fast = PlayLong(false, chart, presses);
    const Play plain = PlayLong(true, chart, presses);
    EXPECT_GT(fast.judgeTimes.size(), 800u);  // most presses judged something
    EXPECT_EQ(fast.judgeTimes, plain.judgeTimes);
    EXPECT_EQ(fast.counts, plain.counts);
    EXPECT_EQ(fast.score, plain.score);
    EXPECT_EQ(fast.holdStarts, plain.holdStarts);
}

}  // namespace
}  // namespace korvex
