// The rules under the notes and the judge engine, without a screen: the windows and their
// grades, the release of holds, the score of each judgement, the lanes and the chart-stop bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "core/Define.h"
#include "judging/JudgeWindows.h"
#include "notes/NoteMotion.h"
#include "notes/SlideWindows.h"
#include "state/Judgement.h"

namespace korvex {
namespace {

using K = Define::JUDGENOTE_TYPE;
using SE = JudgeWindows::SE;

using G = Judgement::GRADE;
using T = Judgement::TIMING;
using B = Judgement::BREAK_TIER;
using F = Judgement::FAMILY;
constexpr G CP = G::CRITICAL_PERFECT, PF = G::PERFECT, GR = G::GREAT, GD = G::GOOD, MS = G::MISS;
constexpr T EX = T::EXACT, FA = T::FAST, LA = T::LATE;

// A grade the windows give: grade, timing and break tier.
struct Want {
    // A default Want stands for a touch no window takes. With judged false the test stops at the
    // empty result, so the other fields are never compared.
    bool judged = false;
    G grade = MS;
    T timing = EX;
    B tier = B::NONE;
};
// Sets judged, so a row written with W demands a grade. The tier stays NONE unless a break row
// names one, which also checks that taps and holds carry no tier.
constexpr Want W(G g, T t, B tier = B::NONE) {
    return {true, g, t, tier};
}
constexpr Want NOTHING{};

struct TouchCase {
    K kind;
    // The sign picks the timing: 0.03 on a TAP is FAST and -0.03 is LATE. The judgement stores the
    // opposite sign in its offset, which is checked below.
    float d;  // seconds early (negative: late)
    Want want;
    // Compared only for rows that are judged; in a NOTHING row the value is just a filler.
    SE se;
};

TEST(JudgeWindowsTest, GradesEveryKindByItsWindows) {
    // Rows for one kind sit on both sides of its grade changes, so a moved window fails a named
    // row. The same distance can grade differently by kind: 0.08 s early is a PERFECT for a HOLD
    // but a GREAT for a BREAK, and 0.12 s late is a GOOD for a TAP but a CRITICAL PERFECT for an
    // EX_TAP. NAN and the MAX kind must give no grade at all.
    const TouchCase cases[] = {
        {K::TAP, 0.02f, W(CP, EX), SE::PERFECT},
        {K::TAP, 0.03f, W(PF, FA), SE::PERFECT},
        {K::TAP, -0.03f, W(PF, LA), SE::PERFECT},
        {K::TAP, 0.09f, W(GR, FA), SE::GREAT},
        {K::TAP, -0.09f, W(GR, LA), SE::GREAT},
        {K::TAP, 0.12f, W(GD, FA), SE::GOOD},
        {K::TAP, -0.13f, W(GD, LA), SE::GOOD},
        {K::TAP, -0.14f, NOTHING, SE::GOOD},
        {K::TAP, 0.14f, NOTHING, SE::GOOD},
        {K::STAR, -0.05f, W(PF, LA), SE::PERFECT},
        {K::STAR, 0.11f, W(GD, FA), SE::GOOD},
        {K::BREAK, 0.0f, W(CP, EX, B::PE2600), SE::BREAK2600},
        {K::BREAK, -0.022f, W(CP, EX, B::PE2600), SE::BREAK2600},
        {K::BREAK, 0.03f, W(PF, FA, B::PE2550), SE::BREAK},
        {K::BREAK, -0.03f, W(PF, LA, B::PE2550), SE::BREAK},
        {K::BREAK, 0.05f, W(PF, FA, B::PE2500), SE::BREAK},
        {K::BREAK, -0.06f, W(PF, LA, B::PE2500), SE::BREAK},
        {K::BREAK, 0.08f, W(GR, FA, B::GR2000), SE::BREAK_GRGD},
        {K::BREAK, -0.08f, W(GR, LA, B::GR2000), SE::BREAK_GRGD},
        {K::BREAK, 0.095f, W(GR, FA, B::GR1500), SE::BREAK_GRGD},
        {K::STARBREAK, -0.095f, W(GR, LA, B::GR1500), SE::BREAK_GRGD},
        {K::BREAK, 0.105f, W(GR, FA, B::GR1250), SE::BREAK_GRGD},
        {K::BREAK, -0.11f, W(GR, LA, B::GR1250), SE::BREAK_GRGD},
        {K::BREAK, 0.12f, W(GD, FA, B::GD1000), SE::BREAK_GRGD},
        {K::BREAK, -0.13f, W(GD, LA, B::GD1000), SE::BREAK_GRGD},
        {K::BREAK, 0.14f, NOTHING, SE::GOOD},
        {K::EX_TAP, -0.12f, W(CP, EX), SE::EX},
        {K::EX_STAR, 0.13f, W(CP, EX), SE::EX},
        {K::EX_TAP, 0.135f, NOTHING, SE::EX},
        {K::HOLD, 0.02f, W(CP, EX), SE::PERFECT},
        {K::HOLD, 0.08f, W(PF, FA), SE::PERFECT},
        {K::HOLD, -0.085f, W(PF, LA), SE::PERFECT},
        {K::HOLD, 0.1f, W(GR, FA), SE::GREAT},
        {K::HOLD, -0.11f, W(GR, LA), SE::GREAT},
        {K::HOLD, 0.12f, W(GD, FA), SE::GOOD},
        {K::HOLD, -0.13f, W(GD, LA), SE::GOOD},
        {K::HOLD, -0.14f, NOTHING, SE::GOOD},
        {K::EX_HOLD, 0.13f, W(CP, EX), SE::EX},
        // The window edges themselves are inside.
        {K::TAP, JudgeWindows::TAP_GOOD_FRAME, W(GD, FA), SE::GOOD},
        {K::TAP, -JudgeWindows::BREAK_PE2600_FRAME, W(CP, EX), SE::PERFECT},
        {K::TAP, NAN, NOTHING, SE::GOOD},
        {K::MAX, 0.0f, NOTHING, SE::GOOD},
    };
    for (const auto& c : cases) {
        const auto grade = JudgeWindows::GradeTouch(c.kind, c.d);
        SCOPED_TRACE(testing::Message() << Define::JudgeNoteTypeName(c.kind) << " d=" << c.d);
        if (!c.want.judged) {
            EXPECT_FALSE(grade.has_value());
            continue;
        }
        // ASSERT and not EXPECT, because the lines below dereference the optional and an empty one
        // must end the test first.
        ASSERT_TRUE(grade.has_value());
        EXPECT_EQ(grade->judgement.grade, c.want.grade);
        EXPECT_EQ(grade->judgement.timing, c.want.timing);
        EXPECT_EQ(grade->judgement.tier, c.want.tier);
        // Exact equality is right here, since negating a float loses nothing; a touch 0.03 s early
        // has to be stored as -0.03.
        EXPECT_EQ(grade->judgement.offset, -c.d);
        const bool hold = c.kind == K::HOLD || c.kind == K::EX_HOLD;
        const bool brk = c.kind == K::BREAK || c.kind == K::STARBREAK;
        // The family follows the kind and not the grade: both hold kinds give HOLD, BREAK and
        // STARBREAK give BREAK, and the other judged kinds, stars and EX taps included, give TAP.
        EXPECT_EQ(grade->judgement.family, hold ? F::HOLD : brk ? F::BREAK : F::TAP);
        EXPECT_EQ(grade->se, c.se);
    }
}

TEST(JudgeWindowsTest, HoldReleaseKeepsTheHeadGradeNearTheEnd) {
    auto head = [](G g, T t) { return Judgement::Of(g, t, F::HOLD, 2); };
    // Builds the whole expected result. The display grade is separate because it can differ from
    // the judgement: a PERFECT head released in time stays PERFECT but is shown as
    // CRITICAL_PERFECT.
    auto up = [&](G g, T t, SE se, G display) { return JudgeWindows::HoldUp{head(g, t), se, display}; };
    struct Case {
        Judgement head;
        float e;  // seconds before the end (negative: after)
        std::optional<JudgeWindows::HoldUp> expected;
    };
    // A HOLD head that carries a break tier, a mix the release has to refuse with nullopt, just as
    // it refuses a MISS head.
    Judgement breakHead = head(CP, EX);
    breakHead.tier = B::PE2600;
    // A release 0.2 s off keeps a PERFECT head's grade and timing, while 0.3 s off drops it to
    // GOOD. The timing then comes from the release and no longer from the head: a CRITICAL_PERFECT
    // head let go 0.3 s after the end becomes GOOD and LATE.
    const Case cases[] = {
        {head(CP, EX), 0.2f, up(CP, EX, SE::PERFECT, CP)},
        {head(PF, LA), -0.2f, up(PF, LA, SE::PERFECT, CP)},
        {head(PF, FA), 0.3f, up(GD, FA, SE::GOOD, GD)},
        {head(CP, EX), -0.3f, up(GD, LA, SE::GOOD, GD)},
        {head(GR, FA), 0.15f, up(GR, FA, SE::GREAT, GR)},
        {head(GR, LA), 0.15f, up(GR, LA, SE::GREAT, GR)},
        {head(GR, FA), 0.3f, up(GD, FA, SE::GOOD, GD)},
        // A GOOD head stays GOOD; its FAST/LATE follows a release more than 4/45 s off.
        {head(GD, FA), -0.05f, up(GD, FA, SE::GOOD, GD)},
        {head(GD, FA), -0.1f, up(GD, LA, SE::GOOD, GD)},
        {head(GD, LA), 0.1f, up(GD, FA, SE::GOOD, GD)},
        {head(MS, EX), 0.0f, std::nullopt},
        {breakHead, 0.0f, std::nullopt},
        {head(CP, EX), NAN, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "head " << static_cast<int>(c.head.grade) << " e=" << c.e);
        // Compares optionals as a whole, so a grade where none is expected fails as surely as a
        // wrong one.
        EXPECT_EQ(JudgeWindows::GradeHoldUp(c.head, c.e), c.expected);
    }
    // The hold-start ring keeps FAST/LATE for a PERFECT only.
    EXPECT_EQ(JudgeWindows::HoldStartDisplay(head(CP, EX)), head(CP, EX));
    EXPECT_EQ(JudgeWindows::HoldStartDisplay(head(PF, LA)), head(PF, LA));
    EXPECT_EQ(JudgeWindows::HoldStartDisplay(head(GR, FA)), head(GR, EX));
    EXPECT_EQ(JudgeWindows::HoldStartDisplay(head(GD, LA)), head(GD, EX));
}

TEST(JudgementScoreTest, TapsHoldsSlidesAndBreakTiersScore) {
    struct Case {
        Judgement j;
        int score;
    };
    // Judgement::Of takes no tier, so it is set afterwards; for a break the tier decides the
    // points.
    auto brk = [](G g, T t, B tier) {
        Judgement j = Judgement::Of(g, t, F::BREAK, 1);
        j.tier = tier;
        return j;
    };
    // Holds score twice and slides three times the tap value for the same grade: GREAT is 400, 800
    // and 1200. The MAX grade and the MAX family are not real results and must score 0 instead of
    // reaching past a table.
    const Case cases[] = {
        {Judgement::Of(CP, EX, F::TAP, 1), 500},
        {Judgement::Of(GR, LA, F::TAP, 1), 400},
        {Judgement::Of(GD, FA, F::TOUCH, 0), 250},
        {brk(CP, EX, B::PE2600), 2600},
        {brk(PF, FA, B::PE2500), 2500},
        {brk(GR, LA, B::GR1250), 1250},
        {brk(GD, LA, B::GD1000), 1000},
        {brk(MS, EX, B::NONE), 0},
        {Judgement::Of(GR, FA, F::HOLD, 1), 800},
        {Judgement::Of(GD, LA, F::TOUCH_HOLD, 0), 500},
        {Judgement::Miss(F::HOLD, 1), 0},
        {Judgement::Of(CP, EX, F::SLIDE, 0), 1500},
        {Judgement::Of(GR, FA, F::SLIDE, 0), 1200},
        {Judgement::Of(GD, LA, F::SLIDE, 0), 750},
        {Judgement::Miss(F::SLIDE, 0), 0},
        {Judgement::Of(G::MAX, EX, F::TAP, 1), 0},
        {Judgement::Of(CP, EX, F::MAX, 1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.j.family) << "/" << static_cast<int>(c.j.grade));
        EXPECT_EQ(c.j.Score(), c.score);
    }
}

TEST(SlideWindowsTest, GradesAFinishByItsWindows) {
    // These floats hide the alias G for the grade enum inside this test, which is why the grades
    // below are written with the short constants.
    constexpr float P = SlideWindows::SLIDE_PERFECT_FRAME, G = SlideWindows::SLIDE_GREAT_FRAME;
    constexpr Judgement PERFECT = Judgement::Of(CP, EX, F::SLIDE, 0);
    constexpr Judgement FASTGREAT = Judgement::Of(GR, FA, F::SLIDE, 0),
                        LATEGREAT = Judgement::Of(GR, LA, F::SLIDE, 0);
    constexpr Judgement FASTGOOD = Judgement::Of(GD, FA, F::SLIDE, 0),
                        LATEGOOD = Judgement::Of(GD, LA, F::SLIDE, 0);
    struct Case {
        float early;  // seconds before the judge moment (negative: after)
        Judgement expected;
    };
    // std::nextafter gives the very next float beyond an edge, so these rows tell an inclusive
    // comparison from an exclusive one. There is no outer limit as there is for touches: a finish
    // 60 s late is still a GOOD. NAN has to land on the late GOOD too, never on PERFECT.
    const Case cases[] = {
        {0.0f, PERFECT},
        {0.1f, PERFECT},
        {-0.2f, PERFECT},
        // The window edges themselves are inside.
        {P, PERFECT},
        {-P, PERFECT},
        {std::nextafter(P, 1.0f), FASTGREAT},
        {-std::nextafter(P, 1.0f), LATEGREAT},
        {0.3f, FASTGREAT},
        {-0.4f, LATEGREAT},
        {G, FASTGREAT},
        {-G, LATEGREAT},
        {std::nextafter(G, 1.0f), FASTGOOD},
        {-std::nextafter(G, 1.0f), LATEGOOD},
        {5.0f, FASTGOOD},
        {-60.0f, LATEGOOD},
        {INFINITY, FASTGOOD},
        {-INFINITY, LATEGOOD},
        {NAN, LATEGOOD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "early=" << c.early);
        EXPECT_EQ(SlideWindows::GradeFinish(c.early), c.expected);
    }
}

TEST(SlideWindowsTest, AnUnfinishedSlideIsOverdueAfterItsGreatWindow) {
    constexpr float G = SlideWindows::SLIDE_GREAT_FRAME;
    struct Case {
        float clock, finish;
        bool overdue;
    };
    // A slide is overdue only once the clock is strictly more than the great window past its
    // finish: at 2.0 + G it still counts, at 2.45 it does not. A NAN on either side must read as
    // not overdue.
    const Case cases[] = {
        {2.0f, 2.0f, false},    {2.0f + G, 2.0f, false}, {2.45f, 2.0f, true},
        {1.0f, 2.0f, false},    {NAN, 2.0f, false},      {3.0f, NAN, false},
        {INFINITY, 2.0f, true}, {3.0f, -INFINITY, true}, {3.0f, INFINITY, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "clock=" << c.clock << " finish=" << c.finish);
        EXPECT_EQ(SlideWindows::Overdue(c.clock, c.finish), c.overdue);
    }
}

TEST(NoteMotionTest, LanesRunFromTheAppearPointsToTheButtons) {
    for (int no = 1; no <= 8; ++no) {
        SCOPED_TRACE(no);
        // Lanes are numbered from 1 and the tables from 0, hence the no - 1.
        const Vector2 e = NoteMotion::NoteEndPos[no - 1];
        const Vector2 a = NoteMotion::NoteAppearPos[no - 1];
        EXPECT_NEAR(e.x, Define::posPOINTS[no - 1].x, 0.01f);
        EXPECT_NEAR(e.y, Define::posPOINTS[no - 1].y, 0.01f);
        const float angle = NoteMotion::LaneAngle(no) * 3.14159265f / 180.0f;
        // Both sides go through atan2, so a lane angle outside -180 to 180 degrees is folded into
        // the same range before comparing.
        EXPECT_NEAR(std::atan2(a.y, a.x), std::atan2(std::sin(angle), std::cos(angle)), 1e-3f);
        EXPECT_NEAR(NoteMotion::GrowthDistance(no), 1.759f, 1e-3f);
        EXPECT_NEAR(NoteMotion::AppearEndDistance(no), 3.093f, 1e-3f);
        // k = HiSpeed * (arrival - clock): 1 at the appear point, 0 at the button.
        const Vector2 atAppear = NoteMotion::Position(no, 2.0f, 10.5f, 10.0f);
        // Speed 2 with 0.5 s left gives k = 2 * (10.5 - 10.0) = 1, the appear point.
        EXPECT_NEAR(atAppear.x, a.x, 1e-5f);
        EXPECT_NEAR(atAppear.y, a.y, 1e-5f);
        const Vector2 atButton = NoteMotion::Position(no, 2.0f, 10.0f, 10.0f);
        EXPECT_NEAR(atButton.x, e.x, 1e-5f);
        // The per-lane coordinate test is k >= 1.
        for (float k : {3.0f, 1.5f, 1.01f, 0.99f, 0.5f, 0.0f, -0.5f}) {
            // With speed 1 and the clock at 0, the arrival time passed in is k itself.
            const Vector2 p = NoteMotion::Position(no, 1.0f, k, 0.0f);
            // The values step from 1.01 to 0.99 and leave out 1, where float rounding in the
            // position could tip the test either way.
            EXPECT_EQ(NoteMotion::InAppearance(no, p), k >= 1) << "k=" << k;
        }
    }
    // The line grows from 2 at the appear point to 9 at the button, 3.093 being the travel
    // distance checked above. Longer distances and NAN are held at 9.
    EXPECT_FLOAT_EQ(NoteMotion::LineSize(0, 3.093f), 2.0f);
    EXPECT_FLOAT_EQ(NoteMotion::LineSize(3.093f, 3.093f), 9.0f);
    EXPECT_FLOAT_EQ(NoteMotion::LineSize(10.0f, 3.093f), 9.0f);
    EXPECT_FLOAT_EQ(NoteMotion::LineSize(NAN, 3.093f), 9.0f);
    // Numbers outside 1 to 8 map to 0, which is no lane.
    EXPECT_EQ(NoteMotion::Lane(0), 0);
    EXPECT_EQ(NoteMotion::Lane(9), 0);
}

// Plays a note through the clock frame by frame as the notes do: position step, then stop step.
struct Travel {
    float k;  // HiSpeed * (arrival - clock) at the frame of interest
    bool frozen;
};
// The stops must be attached beforehand. Frame f stands at f/120 s, so a test finds the state at
// 1.0 s in frames[120]. The arrival is handed back through the reference as the steps leave it.
std::vector<Travel> Play(NoteStops& stops, float timing, float until, float& arrival) {
    std::vector<Travel> out;
    arrival = timing;
    stops.PrePass(timing, arrival);
    float k = 0;
    // The small margin keeps rounding in f * (1/120) from dropping the last frame, which the tests
    // read as the state at `until`.
    for (int f = 0; f * (1.0f / 120) <= until + 1e-6f; ++f) {
        const float clock = f * (1.0f / 120);
        // While a stop runs, k keeps its last value. The flag is read before Step, so a stop that
        // begins in this frame freezes the note from the next one.
        if (!stops.StopFlg) k = arrival - clock;
        out.push_back({k, stops.StopFlg});
        stops.Step(clock, arrival);
    }
    return out;
}

TEST(NoteStopsTest, StopsAheadAreCutOutSoTheNoteArrivesOnTime) {
    // T holds the start times of the stops and L their lengths. Attach receives their addresses,
    // so both vectors have to live as long as the stops are used.
    const std::vector<float> T = {1.0f, 2.0f};
    const std::vector<float> L = {0.5f, 0.25f};
    NoteStops stops;
    stops.Attach(&T, &L);
    float arrival = 0;
    // The note at 3.0 s first gets the arrival 3.0 - 0.5 - 0.25 = 2.25. Each stop passed adds its
    // length again, so the arrival is back at 3.0 when the clock gets there and k ends at 0.
    const auto frames = Play(stops, 3.0f, 3.0f, arrival);
    EXPECT_FLOAT_EQ(stops.StopDif, 0.75f);
    EXPECT_FALSE(stops.isStopRange);
    // Frozen through both stops, moving between them, and at the button at its time.
    EXPECT_TRUE(frames[150].frozen);   // 1.25 s
    EXPECT_FALSE(frames[200].frozen);  // 1.67 s
    EXPECT_TRUE(frames[250].frozen);   // 2.08 s
    // Frames 130 and 170 are 1.08 s and 1.42 s, both inside the first stop from 1.0 to 1.5 s, so k
    // must not have changed.
    EXPECT_FLOAT_EQ(frames[130].k, frames[170].k);
    EXPECT_NEAR(frames.back().k, 0.0f, 1e-4f);
    EXPECT_EQ(stops.StopCounter, 2);
}

TEST(NoteStopsTest, ANoteInsideAStopArrivesWhenItBeginsAndWaits) {
    const std::vector<float> T = {0.5f, 1.0f};
    const std::vector<float> L = {0.25f, 1.0f};
    NoteStops stops;
    stops.Attach(&T, &L);
    float arrival = 0;
    // The note's time, 1.5 s, falls in the second stop, which lasts from 1.0 to 2.0 s. Playing to
    // 1.9 s ends before that stop does, so the note is still waiting in the last frame.
    const auto frames = Play(stops, 1.5f, 1.9f, arrival);
    EXPECT_TRUE(stops.isStopRange);
    EXPECT_EQ(stops.StopRangeCnt, 1);
    EXPECT_NEAR(frames[120].k, 0.0f, 1e-4f);  // at the button when the stop begins (1.0 s)
    EXPECT_NEAR(frames[180].k, 0.0f, 1e-4f);  // still there at its own time
    EXPECT_TRUE(frames[180].frozen);
}

TEST(NoteStopsTest, PracticeStartCatchesUpOnStopsAlreadyBegun) {
    const std::vector<float> T = {1.0f, 3.0f};
    const std::vector<float> L = {0.5f, 1.0f};
    NoteStops over;
    over.Attach(&T, &L);
    float arrival = 5.0f;
    over.PrePass(5.0f, arrival);
    // Both stops lie before the note, so 0.5 and 1.0 are taken off 5.0.
    EXPECT_FLOAT_EQ(arrival, 3.5f);
    // The first stop ended at 1.5 s, so the clock comes back unchanged and the arrival regains
    // that stop's 0.5 s.
    EXPECT_FLOAT_EQ(over.CatchUp(2.0f, arrival), 2.0f);  // the first stop is over
    EXPECT_FLOAT_EQ(arrival, 4.0f);
    EXPECT_EQ(over.StopCounter, 1);
    EXPECT_FALSE(over.StopFlg);
    // The second stop runs from 3.0 to 4.0 s, so the clock is returned as 3.0. The note then
    // stands at 4.0 - 3.0 = 1 s of travel, just what is left between the end of the stop and its
    // time of 5.0.
    EXPECT_FLOAT_EQ(over.CatchUp(3.5f, arrival), 3.0f);  // inside the second: frozen at its start
    EXPECT_TRUE(over.StopFlg);

    // Without attached lists, each call has to work and leave both the arrival and the clock as
    // they were, as in a chart with no stops.
    NoteStops none;
    float a = 1.0f;
    none.PrePass(1.0f, a);
    none.Step(5.0f, a);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(none.CatchUp(5.0f, a), 5.0f);
}

}  // namespace
}  // namespace korvex
