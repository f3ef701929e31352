/*
 * Turns time differences into judgements and keeps nothing between calls. GradeTouch first refuses
 * a press outside the kind's widest window, then takes the narrowest window that holds it;
 * GradeHoldUp starts from the head's judgement and either keeps it or turns it into a GOOD. Window
 * edges are inclusive, so a press exactly on one gets the better grade.
 */
#include "judging/JudgeWindows.h"

#include <cmath>

namespace korvex {

namespace {

using K = Define::JUDGENOTE_TYPE;
using SE = JudgeWindows::SE;
using G = Judgement::GRADE;
using T = Judgement::TIMING;
using B = Judgement::BREAK_TIER;
using F = Judgement::FAMILY;

// Fast when early.
T TimingOf(float d) {
    // Zero counts as LATE here, but GradeTouch never reports it: a difference of 0 lies in the
    // critical window, which gives EXACT.
    return d > 0 ? T::FAST : T::LATE;
}

JudgeWindows::Grade Make(G grade, T timing, SE se, F family, float d, B tier = B::NONE) {
    Judgement j;
    j.grade = grade;
    j.timing = timing;
    j.tier = tier;
    j.family = family;
    // The sign flips: d is positive when early, the stored offset when late, so a press 0.03 s
    // early is kept as -0.03.
    j.offset = -d;
    return {j, se};
}

}  // namespace

float JudgeWindows::WidestWindow(Define::JUDGENOTE_TYPE kind) {
    switch (kind) {
        case K::HOLD:
        case K::EX_HOLD:
            return HOLD_GOOD_FRAME;
        case K::BREAK:
        case K::STARBREAK:
            return BREAK_GD1000_FRAME;
        default:
            return TAP_GOOD_FRAME;
    }
}

std::optional<JudgeWindows::Grade> JudgeWindows::GradeTouch(Define::JUDGENOTE_TYPE kind, float d) {
    const float a = std::fabs(d);
    // Written as a negated <= so that NaN, for which the comparison is false, is refused as well.
    if (!(a <= WidestWindow(kind))) return std::nullopt;
    const T t = TimingOf(d);
    switch (kind) {
        case K::TAP:
        case K::STAR:
            // The first window that fits decides, so they must stay in order from narrow to wide.
            // A press 0.08 s early is past 0.0667 but within 0.1: GREAT and FAST. The last GOOD
            // needs no test, as the check above already bounds a.
            if (a <= BREAK_PE2600_FRAME) return Make(G::CRITICAL_PERFECT, T::EXACT, SE::PERFECT, F::TAP, d);
            if (a <= TAP_PERFECT_FRAME) return Make(G::PERFECT, t, SE::PERFECT, F::TAP, d);
            if (a <= TAP_GREAT_FRAME) return Make(G::GREAT, t, SE::GREAT, F::TAP, d);
            return Make(G::GOOD, t, SE::GOOD, F::TAP, d);
        case K::BREAK:
        case K::STARBREAK:
            if (a <= BREAK_PE2600_FRAME)
                return Make(G::CRITICAL_PERFECT, T::EXACT, SE::BREAK2600, F::BREAK, d, B::PE2600);
            if (a <= BREAK_PE2550_FRAME) return Make(G::PERFECT, t, SE::BREAK, F::BREAK, d, B::PE2550);
            if (a <= BREAK_PE2500_FRAME) return Make(G::PERFECT, t, SE::BREAK, F::BREAK, d, B::PE2500);
            if (a <= BREAK_GR2000_FRAME) return Make(G::GREAT, t, SE::BREAK_GRGD, F::BREAK, d, B::GR2000);
            if (a <= BREAK_GR1500_FRAME) return Make(G::GREAT, t, SE::BREAK_GRGD, F::BREAK, d, B::GR1500);
            if (a <= BREAK_GR1250_FRAME) return Make(G::GREAT, t, SE::BREAK_GRGD, F::BREAK, d, B::GR1250);
            return Make(G::GOOD, t, SE::BREAK_GRGD, F::BREAK, d, B::GD1000);
        case K::EX_TAP:
        case K::EX_STAR:
            return Make(G::CRITICAL_PERFECT, T::EXACT, SE::EX, F::TAP, d);
        case K::EX_HOLD:
            return Make(G::CRITICAL_PERFECT, T::EXACT, SE::EX, F::HOLD, d);
        case K::HOLD:
            if (a <= BREAK_PE2600_FRAME) return Make(G::CRITICAL_PERFECT, T::EXACT, SE::PERFECT, F::HOLD, d);
            if (a <= HOLD_PERFECT_FRAME) return Make(G::PERFECT, t, SE::PERFECT, F::HOLD, d);
            if (a <= HOLD_GREAT_FRAME) return Make(G::GREAT, t, SE::GREAT, F::HOLD, d);
            return Make(G::GOOD, t, SE::GOOD, F::HOLD, d);
        default:
            return std::nullopt;
    }
}

std::optional<JudgeWindows::HoldUp> JudgeWindows::GradeHoldUp(const Judgement& head, float e) {
    // NaN has to stop here: the window tests below would be false for it and the hold would end as
    // a GOOD.
    if (head.grade == G::MISS || head.grade >= G::MAX || head.tier != B::NONE || std::isnan(e))
        return std::nullopt;
    const float a = std::fabs(e);
    Judgement good = head;
    good.grade = G::GOOD;
    good.timing = e > 0 ? T::FAST : T::LATE;
    // Released 0.3 s early, a perfect head is past 0.2222 and ends GOOD and FAST; at 0.2 s it
    // keeps its own grade and timing.
    if (head.IsPerfect()) {
        if (a <= HOLDUP_PERFECT_FRAME) return HoldUp{head, SE::PERFECT, G::CRITICAL_PERFECT};
        return HoldUp{good, SE::GOOD, G::GOOD};
    }
    if (head.grade == G::GREAT) {
        if (a <= HOLDUP_PERFECT_FRAME) return HoldUp{head, SE::GREAT, G::GREAT};
        return HoldUp{good, SE::GOOD, G::GOOD};
    }
    // A GOOD head stays GOOD; only its FAST/LATE follows a release that is well off.
    return HoldUp{a <= HOLD_PERFECT_FRAME ? head : good, SE::GOOD, G::GOOD};
}

Judgement JudgeWindows::HoldStartDisplay(const Judgement& head) {
    Judgement shown = head;
    if (!head.IsPerfect()) shown.timing = T::EXACT;
    return shown;
}

}  // namespace korvex
