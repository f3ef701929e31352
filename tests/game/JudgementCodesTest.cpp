// The one conversion between a judgement and the integer codes of AddScore and of a display's
// SetJudge: every judgement the game makes goes there and back unchanged, and codes outside
// their ranges are refused.
#include <gtest/gtest.h>

#include <optional>

#include "state/JudgementCodes.h"

namespace korvex {
namespace {

using G = Judgement::GRADE;
using T = Judgement::TIMING;
using F = Judgement::FAMILY;
using B = Judgement::BREAK_TIER;
using MARK = JudgeDisplay::MARK;
using Add = JudgementCodes::AddScoreCall;
using Set = JudgementCodes::SetJudgeCall;
// Stands in a SetJudgeCall's time field for a judgement shown without its time: ToSetJudge writes
// it when showTime is false, and FromSetJudge must give showTime back as false.
constexpr float NO_TIME = JudgementCodes::NO_TIME;

// Offset and tier are set after Judgement::Of, so the tier is the one passed here, even for a
// break. A break other than a MISS must therefore name its tier, because the grade alone doesn't
// fix its score: a GREAT may be worth 2000, 1500 or 1250.
Judgement J(G g, T t, F f, int button, float offset = 0, B tier = B::NONE) {
    Judgement j = Judgement::Of(g, t, f, button);
    j.offset = offset;
    j.tier = tier;
    return j;
}

TEST(JudgementCodesTest, AddScoreArgumentsBothWays) {
    struct Case {
        Judgement j;
        Add call;
    };
    // A call reads score, judge, offset, note, button, timing. Outside breaks a GREAT is worth
    // four fifths of the full score and a GOOD half: 500, 400, 250 for a tap and 1500, 1200, 750
    // for a slide. CRITICAL_PERFECT and PERFECT share judge 1 and, on taps, score 500; in these
    // rows timing 0 goes with the first and 1 or 2 with the second.
    const Case cases[] = {
        {J(G::CRITICAL_PERFECT, T::EXACT, F::TAP, 3, 0.01f), {500, 1, 0.01f, 0, 3, 0}},
        {J(G::PERFECT, T::FAST, F::TAP, 3, -0.03f), {500, 1, -0.03f, 0, 3, 1}},
        {J(G::PERFECT, T::LATE, F::HOLD, 8, 0.05f), {1000, 1, 0.05f, 1, 8, 2}},
        {J(G::GREAT, T::FAST, F::HOLD, 1, -0.1f), {800, 2, -0.1f, 1, 1, 1}},
        {J(G::GOOD, T::LATE, F::TAP, 2, 0.12f), {250, 3, 0.12f, 0, 2, 2}},
        {J(G::MISS, T::EXACT, F::TAP, 4), {0, 4, 0, 0, 4, 0}},
        {J(G::CRITICAL_PERFECT, T::EXACT, F::SLIDE, 0), {1500, 1, 0, 2, 0, 0}},
        {J(G::GREAT, T::LATE, F::SLIDE, 0), {1200, 2, 0, 2, 0, 2}},
        {J(G::GOOD, T::FAST, F::SLIDE, 0), {750, 3, 0, 2, 0, 1}},
        {J(G::MISS, T::EXACT, F::SLIDE, 0), {0, 4, 0, 2, 0, 0}},
        {J(G::CRITICAL_PERFECT, T::EXACT, F::BREAK, 5, 0, B::PE2600), {2600, 1, 0, 3, 5, 0}},
        {J(G::PERFECT, T::FAST, F::BREAK, 5, -0.03f, B::PE2550), {2550, 1, -0.03f, 3, 5, 1}},
        {J(G::PERFECT, T::LATE, F::BREAK, 5, 0.05f, B::PE2500), {2500, 1, 0.05f, 3, 5, 2}},
        {J(G::GREAT, T::LATE, F::BREAK, 5, 0.08f, B::GR2000), {2000, 2, 0.08f, 3, 5, 2}},
        {J(G::GREAT, T::FAST, F::BREAK, 5, -0.09f, B::GR1500), {1500, 2, -0.09f, 3, 5, 1}},
        {J(G::GREAT, T::LATE, F::BREAK, 5, 0.11f, B::GR1250), {1250, 2, 0.11f, 3, 5, 2}},
        {J(G::GOOD, T::FAST, F::BREAK, 5, -0.13f, B::GD1000), {1000, 3, -0.13f, 3, 5, 1}},
        {J(G::MISS, T::EXACT, F::BREAK, 5), {0, 4, 0, 3, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.call.score << " " << c.call.judge << " " << c.call.note);
        EXPECT_EQ(JudgementCodes::ToAddScore(c.j), c.call);
        // Comparing whole optionals makes a refused call fail its own row, with nothing
        // dereferenced, and the loop goes on.
        EXPECT_EQ(JudgementCodes::FromAddScore(c.call), std::optional<Judgement>(c.j));
    }
    // Touch notes come out as the tap and hold they score as (and come back as those).
    EXPECT_EQ(JudgementCodes::ToAddScore(J(G::GOOD, T::LATE, F::TOUCH, 0)), (Add{250, 3, 0, 0, 0, 2}));
    // Note code 1 is a hold's, so a GREAT here scores 800, while the touch above gets a tap's code
    // 0 and 250. The touch family is lost in the call, which keeps both out of the round-trip
    // table.
    EXPECT_EQ(JudgementCodes::ToAddScore(J(G::GREAT, T::FAST, F::TOUCH_HOLD, 0)), (Add{800, 2, 0, 1, 0, 1}));

    // The rows pass each limit on both sides: judge runs 1 to 4, note 0 to 3, timing 0 to 2. The
    // rest have codes in range but a score that doesn't fit them: 2550 is a break PERFECT, so
    // judge 2 contradicts it, and a MISS can't carry 100.
    const Add refused[] = {
        {500, 0, 0, 0, 1, 0},  {500, 5, 0, 0, 1, 0},  {500, 1, 0, -1, 1, 0}, {500, 1, 0, 4, 1, 0},
        {500, 1, 0, 0, 1, 3},  {500, 1, 0, 0, 1, -1}, {400, 1, 0, 0, 1, 0},  // a tap PERFECT is 500
        {2550, 2, 0, 3, 1, 1}, {2400, 1, 0, 3, 1, 1}, {100, 4, 0, 3, 1, 0},  // no such break tier
    };
    for (const Add& a : refused) {
        EXPECT_FALSE(JudgementCodes::FromAddScore(a).has_value())
            << a.score << " judge " << a.judge << " note " << a.note << " timing " << a.timing;
    }
}

TEST(JudgementCodesTest, DisplayCodesBothWays) {
    struct Case {
        MARK mark;
        Judgement j;
        bool showTime;
        Set call;
    };
    // A call reads judge, time, break flag, score, timing. The judge code holds mark and grade
    // together: 0 is the touch ring, 1 to 3 a judgement from perfect to GOOD, 4 to 6 the same
    // grades at a hold's start, and 7 a MISS. A hold start has score 0 unless it is a break, whose
    // score is needed to recover the tier.
    const Case cases[] = {
        {MARK::TOUCH, Judgement{}, false, {0, 0, false, 0, 0}},
        {MARK::JUDGEMENT,
         J(G::CRITICAL_PERFECT, T::EXACT, F::TAP, 0, 0.01f),
         true,
         {1, 0.01f, false, 500, 0}},
        {MARK::JUDGEMENT,
         J(G::PERFECT, T::LATE, F::BREAK, 0, 0.03f, B::PE2550),
         true,
         {1, 0.03f, true, 2550, 2}},
        {MARK::JUDGEMENT, J(G::GREAT, T::FAST, F::TAP, 0, -0.09f), true, {2, -0.09f, false, 400, 1}},
        {MARK::JUDGEMENT,
         J(G::GOOD, T::LATE, F::BREAK, 0, 0.13f, B::GD1000),
         true,
         {3, 0.13f, true, 1000, 2}},
        // A hold's release: no read-out.
        {MARK::JUDGEMENT, J(G::CRITICAL_PERFECT, T::EXACT, F::TAP, 0), false, {1, NO_TIME, false, 500, 0}},
        {MARK::JUDGEMENT, J(G::MISS, T::EXACT, F::TAP, 0), true, {7, 0, false, 0, 0}},
        {MARK::HOLD_START,
         J(G::CRITICAL_PERFECT, T::EXACT, F::HOLD, 0, -0.01f),
         true,
         {4, -0.01f, false, 0, 0}},
        {MARK::HOLD_START, J(G::PERFECT, T::FAST, F::HOLD, 0, -0.05f), true, {4, -0.05f, false, 0, 1}},
        {MARK::HOLD_START, J(G::GREAT, T::EXACT, F::HOLD, 0, 0.1f), true, {5, 0.1f, false, 0, 0}},
        {MARK::HOLD_START, J(G::GOOD, T::EXACT, F::HOLD, 0, 0.12f), true, {6, 0.12f, false, 0, 0}},
        {MARK::HOLD_START,
         J(G::PERFECT, T::LATE, F::BREAK, 0, 0.03f, B::PE2550),
         true,
         {4, 0.03f, true, 2550, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.call.judge << " break " << c.call.Break);
        EXPECT_EQ(JudgementCodes::ToSetJudge(c.mark, c.j, c.showTime), c.call);
        const auto back = JudgementCodes::FromSetJudge(c.call);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->mark, c.mark);
        // The ring reads back with grade MISS, so only the mark tells it from a real MISS.
        if (c.mark == MARK::TOUCH || c.j.IsMiss()) {
            EXPECT_EQ(back->judgement.grade, c.mark == MARK::TOUCH ? G::MISS : c.j.grade);
            continue;  // a ring and a MISS carry nothing else
        }
        Judgement expected = c.j;
        // A SetJudgeCall has no field for the button, so FromSetJudge can't return one.
        expected.button = 0;  // the display knows its own button
        EXPECT_EQ(back->judgement, expected);
        EXPECT_EQ(back->showTime, c.showTime);
    }
    // Outside the enumerations nothing is shown.
    EXPECT_EQ(JudgementCodes::ToSetJudge(MARK::JUDGEMENT, J(G::MAX, T::EXACT, F::TAP, 0), true).judge, -1);
    EXPECT_EQ(JudgementCodes::ToSetJudge(MARK::MAX, J(G::GOOD, T::LATE, F::TAP, 0), true).judge, -1);
    // Judge 8 and -1 lie outside 0 to 7, and timing 3 is past 2. The last call has valid codes
    // that disagree: 2550 belongs to a break PERFECT, but judge 2 says GREAT. Refusing -1 also
    // means that what ToSetJudge gives for an unshowable judgement is never read back as one.
    for (const Set& s : {Set{8, 0, false, 0, 0}, Set{-1, 0, false, 0, 0}, Set{2, 0, false, 0, 3},
                         Set{2, 0, true, 2550, 1}}) {
        EXPECT_FALSE(JudgementCodes::FromSetJudge(s).has_value()) << s.judge << " " << s.score;
    }
}

}  // namespace
}  // namespace korvex
