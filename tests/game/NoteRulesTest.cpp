// The rules under the notes and the judge engine, without a screen: the windows and their
// grades, the release of holds, the score sent per code, the lanes and the chart-stop bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "core/Define.h"
#include "judging/JudgeWindows.h"
#include "notes/NoteMotion.h"
#include "notes/NoteScoreTable.h"
#include "notes/SlideWindows.h"

namespace korvex {
namespace {

using K = Define::JUDGENOTE_TYPE;
using SE = JudgeWindows::SE;

// The sign of d picks between paired codes: a TAP 0.09 s early is 4 and 0.09 s late is 5. In rows
// with code 0 the sound is a filler that is not compared.
struct TouchCase {
    K kind;
    float d;   // seconds early (negative: late)
    int code;  // 0: no judgement
    SE se;
};

TEST(JudgeWindowsTest, GradesEveryKindByItsWindows) {
    // The last window closes just past 0.13 s: 0.13 still counts, while 0.135 gives nothing.
    // Inside it the kinds differ: 0.08 s is still PERFECT for a HOLD but already code 13 for a
    // BREAK, and an EX note gets code 1 at any distance. NaN and the kind MAX give no judgement.
    const TouchCase cases[] = {
        {K::TAP, 0.02f, 1, SE::PERFECT},
        {K::TAP, 0.03f, 2, SE::PERFECT},
        {K::TAP, -0.03f, 3, SE::PERFECT},
        {K::TAP, 0.09f, 4, SE::GREAT},
        {K::TAP, -0.09f, 5, SE::GREAT},
        {K::TAP, 0.12f, 6, SE::GOOD},
        {K::TAP, -0.13f, 7, SE::GOOD},
        {K::TAP, -0.14f, 0, SE::GOOD},
        {K::TAP, 0.14f, 0, SE::GOOD},
        {K::STAR, -0.05f, 3, SE::PERFECT},
        {K::STAR, 0.11f, 6, SE::GOOD},
        {K::BREAK, 0.0f, 8, SE::BREAK2600},
        {K::BREAK, -0.022f, 8, SE::BREAK2600},
        {K::BREAK, 0.03f, 9, SE::BREAK},
        {K::BREAK, -0.03f, 10, SE::BREAK},
        {K::BREAK, 0.05f, 11, SE::BREAK},
        {K::BREAK, -0.06f, 12, SE::BREAK},
        {K::BREAK, 0.08f, 13, SE::BREAK_GRGD},
        {K::BREAK, -0.08f, 14, SE::BREAK_GRGD},
        {K::BREAK, 0.095f, 15, SE::BREAK_GRGD},
        {K::STARBREAK, -0.095f, 16, SE::BREAK_GRGD},
        {K::BREAK, 0.105f, 17, SE::BREAK_GRGD},
        {K::BREAK, -0.11f, 18, SE::BREAK_GRGD},
        {K::BREAK, 0.12f, 19, SE::BREAK_GRGD},
        {K::BREAK, -0.13f, 20, SE::BREAK_GRGD},
        {K::BREAK, 0.14f, 0, SE::GOOD},
        {K::EX_TAP, -0.12f, 1, SE::EX},
        {K::EX_STAR, 0.13f, 1, SE::EX},
        {K::EX_TAP, 0.135f, 0, SE::EX},
        {K::HOLD, 0.02f, 1, SE::PERFECT},
        {K::HOLD, 0.08f, 2, SE::PERFECT},
        {K::HOLD, -0.085f, 3, SE::PERFECT},
        {K::HOLD, 0.1f, 4, SE::GREAT},
        {K::HOLD, -0.11f, 5, SE::GREAT},
        {K::HOLD, 0.12f, 6, SE::GOOD},
        {K::HOLD, -0.13f, 7, SE::GOOD},
        {K::HOLD, -0.14f, 0, SE::GOOD},
        {K::EX_HOLD, 0.13f, 1, SE::EX},
        // The window edges themselves are inside.
        {K::TAP, JudgeWindows::TAP_GOOD_FRAME, 6, SE::GOOD},
        {K::TAP, -JudgeWindows::BREAK_PE2600_FRAME, 1, SE::PERFECT},
        {K::TAP, NAN, 0, SE::GOOD},
        {K::MAX, 0.0f, 0, SE::GOOD},
    };
    for (const auto& c : cases) {
        const auto grade = JudgeWindows::GradeTouch(c.kind, c.d);
        SCOPED_TRACE(testing::Message() << Define::JudgeNoteTypeName(c.kind) << " d=" << c.d);
        // With no grade expected there is nothing to read, so the row ends here; reading an empty
        // optional would be undefined.
        if (c.code == 0) {
            EXPECT_FALSE(grade.has_value());
            continue;
        }
        ASSERT_TRUE(grade.has_value());
        EXPECT_EQ(grade->code, c.code);
        EXPECT_EQ(grade->se, c.se);
    }
}

TEST(JudgeWindowsTest, HoldReleaseKeepsTheHeadGradeNearTheEnd) {
    // Near the end the head code is kept: head 1 released 0.2 s early stays 1. At 0.3 s the
    // release falls to GOOD, 6 when early and 7 when late. The last HoldUp value follows the
    // grade: 1 PERFECT, 2 GREAT, 3 GOOD. Heads outside 1 to 7 give no result.
    struct Case {
        int head;
        float e;  // seconds before the end (negative: after)
        std::optional<JudgeWindows::HoldUp> expected;
    };
    const Case cases[] = {
        {1, 0.2f, JudgeWindows::HoldUp{1, SE::PERFECT, 1}},
        {3, -0.2f, JudgeWindows::HoldUp{3, SE::PERFECT, 1}},
        {2, 0.3f, JudgeWindows::HoldUp{6, SE::GOOD, 3}},
        {1, -0.3f, JudgeWindows::HoldUp{7, SE::GOOD, 3}},
        {4, 0.15f, JudgeWindows::HoldUp{4, SE::GREAT, 2}},
        {5, 0.15f, JudgeWindows::HoldUp{5, SE::GREAT, 2}},
        {4, 0.3f, JudgeWindows::HoldUp{6, SE::GOOD, 3}},
        // A GOOD head stays GOOD; its FAST/LATE follows a release more than 4/45 s off.
        {6, -0.05f, JudgeWindows::HoldUp{6, SE::GOOD, 3}},
        {6, -0.1f, JudgeWindows::HoldUp{7, SE::GOOD, 3}},
        {7, 0.1f, JudgeWindows::HoldUp{6, SE::GOOD, 3}},
        {0, 0.0f, std::nullopt},
        {8, 0.0f, std::nullopt},
        {1, NAN, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "head " << c.head << " e=" << c.e);
        // Both sides are optionals, so a row with nullopt passes only when no grade comes back.
        EXPECT_EQ(JudgeWindows::GradeHoldUp(c.head, c.e), c.expected);
    }
    // Starts at -1, a value the call does not give here, so the 0 expected below proves that it
    // was written.
    int timing = -1;
    EXPECT_EQ(JudgeWindows::HoldStartDisplay(1, timing), 4);
    EXPECT_EQ(timing, 0);
    EXPECT_EQ(JudgeWindows::HoldStartDisplay(3, timing), 4);
    EXPECT_EQ(timing, 2);
    // The head codes shrink to three displays: 1 and 3 show 4, code 4 shows 5 and code 7 shows 6.
    EXPECT_EQ(JudgeWindows::HoldStartDisplay(4, timing), 5);
    EXPECT_EQ(JudgeWindows::HoldStartDisplay(7, timing), 6);
}

TEST(NoteScoreTableTest, TapsHoldsAndSlidesScoreByCode) {
    using Call = NoteScoreTable::Call;
    using G = NoteScoreTable::GRADE;
    using F = NoteScoreTable::FAMILY;
    using T = NoteScoreTable::TIMING;
    // Codes 1 to 7 score as a plain tap and 8 to 20 as a break, so the code alone selects the
    // family: 5 is a late GREAT worth 400, 18 a late break GREAT worth 1250.
    EXPECT_EQ(NoteScoreTable::Tap(1), (Call{500, G::PERFECT, F::TAP, T::EXACT}));
    EXPECT_EQ(NoteScoreTable::Tap(5), (Call{400, G::GREAT, F::TAP, T::LATE}));
    EXPECT_EQ(NoteScoreTable::Tap(8), (Call{2600, G::PERFECT, F::BREAK, T::EXACT}));
    EXPECT_EQ(NoteScoreTable::Tap(11), (Call{2500, G::PERFECT, F::BREAK, T::FAST}));
    EXPECT_EQ(NoteScoreTable::Tap(18), (Call{1250, G::GREAT, F::BREAK, T::LATE}));
    EXPECT_EQ(NoteScoreTable::Tap(20), (Call{1000, G::GOOD, F::BREAK, T::LATE}));
    // A tap has no call for 21, whereas holds and slides turn 21 into a MISS worth 0. Callers must
    // check for an empty result before using it.
    for (int code : {0, 21, 22, -1}) EXPECT_FALSE(NoteScoreTable::Tap(code).has_value()) << code;
    // The same code is worth more on a hold: 4 gives 800 here, while the late tap GREAT above
    // gives 400.
    EXPECT_EQ(NoteScoreTable::Hold(4), (Call{800, G::GREAT, F::HOLD, T::FAST}));
    EXPECT_EQ(NoteScoreTable::Hold(7), (Call{500, G::GOOD, F::HOLD, T::LATE}));
    EXPECT_EQ(NoteScoreTable::Hold(21), (Call{0, G::MISS, F::HOLD, T::EXACT}));
    for (int code : {0, 8, 20}) EXPECT_FALSE(NoteScoreTable::Hold(code).has_value()) << code;
    EXPECT_EQ(NoteScoreTable::Slide(1), (Call{1500, G::PERFECT, F::SLIDE, T::EXACT}));
    EXPECT_EQ(NoteScoreTable::Slide(4), (Call{1200, G::GREAT, F::SLIDE, T::FAST}));
    EXPECT_EQ(NoteScoreTable::Slide(5), (Call{1200, G::GREAT, F::SLIDE, T::LATE}));
    EXPECT_EQ(NoteScoreTable::Slide(6), (Call{750, G::GOOD, F::SLIDE, T::FAST}));
    EXPECT_EQ(NoteScoreTable::Slide(7), (Call{750, G::GOOD, F::SLIDE, T::LATE}));
    EXPECT_EQ(NoteScoreTable::Slide(21), (Call{0, G::MISS, F::SLIDE, T::EXACT}));
    // A slide PERFECT has no FAST/LATE, and break codes are not slide grades.
    for (int code : {0, 2, 3, 8, 20, 22}) EXPECT_FALSE(NoteScoreTable::Slide(code).has_value()) << code;
    // The whole judgement: the call with the judge time and the button.
    EXPECT_EQ(NoteScoreTable::Tap(3)->At(0.05f, 6),
              (ScoreKeeper::Judgement{500, G::PERFECT, 0.05f, F::TAP, 6, T::LATE}));
}

TEST(SlideWindowsTest, GradesAFinishByItsWindows) {
    using J = Define::JUDGE;
    // Taken from the class so that the edge rows move with the windows. The plain numbers still
    // pin them: PERFECT must end between 0.2 and 0.3 s, and GREAT must reach at least 0.4 s.
    constexpr float P = SlideWindows::SLIDE_PERFECT_FRAME, G = SlideWindows::SLIDE_GREAT_FRAME;
    // Every finish gets a grade, unlike a tap outside its windows: 5 s early is FASTGOOD and 60 s
    // late is LATEGOOD. NaN falls to LATEGOOD. std::nextafter gives the very next float, so the
    // edge is tested with no gap.
    struct Case {
        float early;  // seconds before the judge moment (negative: after)
        J expected;
    };
    const Case cases[] = {
        {0.0f, J::PERFECT},
        {0.1f, J::PERFECT},
        {-0.2f, J::PERFECT},
        // The window edges themselves are inside.
        {P, J::PERFECT},
        {-P, J::PERFECT},
        {std::nextafter(P, 1.0f), J::FASTGREAT},
        {-std::nextafter(P, 1.0f), J::LATEGREAT},
        {0.3f, J::FASTGREAT},
        {-0.4f, J::LATEGREAT},
        {G, J::FASTGREAT},
        {-G, J::LATEGREAT},
        {std::nextafter(G, 1.0f), J::FASTGOOD},
        {-std::nextafter(G, 1.0f), J::LATEGOOD},
        {5.0f, J::FASTGOOD},
        {-60.0f, J::LATEGOOD},
        {INFINITY, J::FASTGOOD},
        {-INFINITY, J::LATEGOOD},
        {NAN, J::LATEGOOD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "early=" << c.early);
        EXPECT_EQ(SlideWindows::GradeFinish(c.early), c.expected);
    }
}

TEST(SlideWindowsTest, AnUnfinishedSlideIsOverdueAfterItsGreatWindow) {
    constexpr float G = SlideWindows::SLIDE_GREAT_FRAME;
    // Overdue means strictly later than finish + G: at 2.0 + G the slide still waits, at 2.45 it
    // is over. A NaN on either side is not overdue, and a finish at infinity is never reached.
    struct Case {
        float clock, finish;
        bool overdue;
    };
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
    // Buttons count from 1 and the position arrays from 0, hence no - 1 for the arrays but plain
    // no for the functions.
    for (int no = 1; no <= 8; ++no) {
        SCOPED_TRACE(no);
        const Vector2 e = NoteMotion::NoteEndPos[no - 1];
        const Vector2 a = NoteMotion::NoteAppearPos[no - 1];
        EXPECT_NEAR(e.x, Define::posPOINTS[no - 1].x, 0.01f);
        EXPECT_NEAR(e.y, Define::posPOINTS[no - 1].y, 0.01f);
        const float angle = NoteMotion::LaneAngle(no) * 3.14159265f / 180.0f;
        // atan2 returns angles between -pi and pi. Passing the lane angle through sine, cosine and
        // atan2 brings it into the same range; otherwise 270 degrees would be compared as 4.71
        // with -1.57.
        EXPECT_NEAR(std::atan2(a.y, a.x), std::atan2(std::sin(angle), std::cos(angle)), 1e-3f);
        // Both distances are expected to be the same in all eight lanes.
        EXPECT_NEAR(NoteMotion::GrowthDistance(no), 1.759f, 1e-3f);
        EXPECT_NEAR(NoteMotion::AppearEndDistance(no), 3.093f, 1e-3f);
        // k = HiSpeed * (arrival - clock): 1 at the appear point, 0 at the button.
        const Vector2 atAppear = NoteMotion::Position(no, 2.0f, 10.5f, 10.0f);
        // Here k = 2 * (10.5 - 10) = 1, so the note stands on its appear point.
        EXPECT_NEAR(atAppear.x, a.x, 1e-5f);
        EXPECT_NEAR(atAppear.y, a.y, 1e-5f);
        const Vector2 atButton = NoteMotion::Position(no, 2.0f, 10.0f, 10.0f);
        EXPECT_NEAR(atButton.x, e.x, 1e-5f);
        // The per-lane coordinate test is k >= 1.
        for (float k : {3.0f, 1.5f, 1.01f, 0.99f, 0.5f, 0.0f, -0.5f}) {
            // With speed 1 and clock 0, the arrival time passed in is k itself. A value of 3 lies
            // before the appear point and -0.5 beyond the button.
            const Vector2 p = NoteMotion::Position(no, 1.0f, k, 0.0f);
            // The list holds 1.01 and 0.99 but not 1 itself, where rounding of the coordinates
            // could tip the result either way.
            EXPECT_EQ(NoteMotion::InAppearance(no, p), k >= 1) << "k=" << k;
        }
    }
    EXPECT_FLOAT_EQ(NoteMotion::LineSize(0, 3.093f), 2.0f);
    // The size grows from 2 at distance 0 to 9 at the end distance and is held there for anything
    // further; NaN also gives 9.
    EXPECT_FLOAT_EQ(NoteMotion::LineSize(3.093f, 3.093f), 9.0f);
    EXPECT_FLOAT_EQ(NoteMotion::LineSize(10.0f, 3.093f), 9.0f);
    EXPECT_FLOAT_EQ(NoteMotion::LineSize(NAN, 3.093f), 9.0f);
    // Numbers outside the eight buttons give 0, which is no button number.
    EXPECT_EQ(NoteMotion::Lane(0), 0);
    EXPECT_EQ(NoteMotion::Lane(9), 0);
}

// Plays a note through the clock frame by frame as the notes do: position step, then stop step.
struct Travel {
    float k;  // HiSpeed * (arrival - clock) at the frame of interest
    bool frozen;
};
// Speed is taken as 1. The arrival parameter is an output: it starts at the note's time, PrePass
// moves it ahead of the stops, and Step may change it in each frame.
std::vector<Travel> Play(NoteStops& stops, float timing, float until, float& arrival) {
    std::vector<Travel> out;
    arrival = timing;
    stops.PrePass(timing, arrival);
    float k = 0;
    // Entry f belongs to the time f / 120 s, so frames[150] is 1.25 s. The small slack keeps
    // rounding from dropping the last frame.
    for (int f = 0; f * (1.0f / 120) <= until + 1e-6f; ++f) {
        const float clock = f * (1.0f / 120);
        // StopFlg was set by the previous frame's Step, so a frozen note keeps its last k.
        // Stepping the stops first would shift this by one frame.
        if (!stops.StopFlg) k = arrival - clock;
        out.push_back({k, stops.StopFlg});
        stops.Step(clock, arrival);
    }
    return out;
}

TEST(NoteStopsTest, StopsAheadAreCutOutSoTheNoteArrivesOnTime) {
    const std::vector<float> T = {1.0f, 2.0f};
    const std::vector<float> L = {0.5f, 0.25f};
    NoteStops stops;
    stops.Attach(&T, &L);
    float arrival = 0;
    // Both stops are cut out first: 3.0 - 0.75 = 2.25 is the arrival at the start. The note
    // freezes at 1.0 s with k = 1.25. When that stop ends at 1.5 s the arrival is 2.75, so k is
    // again 1.25 and nothing jumps. After the second stop the arrival is back at 3.0.
    const auto frames = Play(stops, 3.0f, 3.0f, arrival);
    EXPECT_FLOAT_EQ(stops.StopDif, 0.75f);
    EXPECT_FALSE(stops.isStopRange);
    // Frozen through both stops, moving between them, and at the button at its time.
    EXPECT_TRUE(frames[150].frozen);   // 1.25 s
    EXPECT_FALSE(frames[200].frozen);  // 1.67 s
    EXPECT_TRUE(frames[250].frozen);   // 2.08 s
    // 1.08 s and 1.42 s both lie inside the first stop, from 1.0 to 1.5 s.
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
    // The note's time, 1.5 s, falls inside the second stop, which lasts from 1.0 to 2.0 s. Playing
    // to 1.9 s ends before that stop does.
    const auto frames = Play(stops, 1.5f, 1.9f, arrival);
    EXPECT_TRUE(stops.isStopRange);
    EXPECT_EQ(stops.StopRangeCnt, 1);
    // The arrival is aimed at the start of the stop, not at the note's own time, since the note
    // could not move during the stop.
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
    // CatchUp needs the shortened arrival, so PrePass comes first: 5.0 - 0.5 - 1.0 = 3.5.
    over.PrePass(5.0f, arrival);
    EXPECT_FLOAT_EQ(arrival, 3.5f);
    // The first stop ended at 1.5 s, so its 0.5 s goes back onto the arrival (3.5 to 4.0), it is
    // counted as done, and the clock returns unchanged.
    EXPECT_FLOAT_EQ(over.CatchUp(2.0f, arrival), 2.0f);  // the first stop is over
    EXPECT_FLOAT_EQ(arrival, 4.0f);
    EXPECT_EQ(over.StopCounter, 1);
    EXPECT_FALSE(over.StopFlg);
    // The result is the clock to place the note by. The second stop runs from 3.0 to 4.0 s, so a
    // start at 3.5 must show the note where it stood at 3.0.
    EXPECT_FLOAT_EQ(over.CatchUp(3.5f, arrival), 3.0f);  // inside the second: frozen at its start
    EXPECT_TRUE(over.StopFlg);

    // Without attached lists the three calls change nothing: the arrival stays 1.0 and the clock
    // comes back as given, so a chart without stops needs no special case.
    NoteStops none;
    float a = 1.0f;
    none.PrePass(1.0f, a);
    none.Step(5.0f, a);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(none.CatchUp(5.0f, a), 5.0f);
}

}  // namespace
}  // namespace korvex
