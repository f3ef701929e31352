/*
 * Maps time differences to grades without keeping any state. GradeTouch grades a press by note
 * kind, HoldStartDisplay picks the ring for a hold head, and GradeHoldUp combines the head's code
 * with the release time. The comparisons rely on Define::JUDGE running from PERFECT through the
 * GREAT codes to LATEGOOD.
 */
#include "judging/JudgeWindows.h"

#include <cmath>

namespace korvex {

namespace {

using J = Define::JUDGE;
using K = Define::JUDGENOTE_TYPE;
using SE = JudgeWindows::SE;

int Code(J j) {
    return static_cast<int>(j);
}

// Fast when early; the codes come in FAST/LATE pairs.
int Pair(J fast, float d) {
    // Each LATE code must directly follow its FAST partner: d = 0.05 gives the FAST code, d =
    // -0.05 the next one.
    return Code(fast) + (d > 0 ? 0 : 1);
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
    // Written as a negated <= because NaN fails every comparison and is refused here too.
    if (!(a <= WidestWindow(kind))) return std::nullopt;
    switch (kind) {
        case K::TAP:
        case K::STAR:
            // Windows are tested from narrow to wide, so the first match is the best grade. A TAP
            // at d = -0.08 fails 0.0222 and 0.0667, fits 0.1 and becomes a late GREAT.
            if (a <= BREAK_PE2600_FRAME) return Grade{Code(J::PERFECT), SE::PERFECT};
            if (a <= TAP_PERFECT_FRAME) return Grade{Pair(J::FASTPERFECT, d), SE::PERFECT};
            if (a <= TAP_GREAT_FRAME) return Grade{Pair(J::FASTGREAT, d), SE::GREAT};
            return Grade{Pair(J::FASTGOOD, d), SE::GOOD};
        case K::BREAK:
        case K::STARBREAK:
            if (a <= BREAK_PE2600_FRAME) return Grade{Code(J::BREAK2600), SE::BREAK2600};
            if (a <= BREAK_PE2550_FRAME) return Grade{Pair(J::BREAKFAST2550, d), SE::BREAK};
            if (a <= BREAK_PE2500_FRAME) return Grade{Pair(J::BREAKFAST2500, d), SE::BREAK};
            if (a <= BREAK_GR2000_FRAME) return Grade{Pair(J::BREAKFAST2000, d), SE::BREAK_GRGD};
            if (a <= BREAK_GR1500_FRAME) return Grade{Pair(J::BREAKFAST1500, d), SE::BREAK_GRGD};
            if (a <= BREAK_GR1250_FRAME) return Grade{Pair(J::BREAKFAST1250, d), SE::BREAK_GRGD};
            return Grade{Pair(J::BREAKFAST1000, d), SE::BREAK_GRGD};
        case K::EX_TAP:
        case K::EX_STAR:
        case K::EX_HOLD:
            // Any press within reach counts as PERFECT, without FAST or LATE.
            return Grade{Code(J::PERFECT), SE::EX};
        case K::HOLD:
            if (a <= BREAK_PE2600_FRAME) return Grade{Code(J::PERFECT), SE::PERFECT};
            if (a <= HOLD_PERFECT_FRAME) return Grade{Pair(J::FASTPERFECT, d), SE::PERFECT};
            if (a <= HOLD_GREAT_FRAME) return Grade{Pair(J::FASTGREAT, d), SE::GREAT};
            return Grade{Pair(J::FASTGOOD, d), SE::GOOD};
        default:
            return std::nullopt;
    }
}

std::optional<JudgeWindows::HoldUp> JudgeWindows::GradeHoldUp(int headCode, float e) {
    if (headCode < Code(J::PERFECT) || headCode > Code(J::LATEGOOD) || std::isnan(e)) return std::nullopt;
    const float a = std::fabs(e);
    // A positive e means the button was let go before the end, which counts as FAST.
    const int good = e > 0 ? Code(J::FASTGOOD) : Code(J::LATEGOOD);
    if (headCode <= Code(J::LATEPERFECT)) {
        // With a PERFECT head, e = -0.1 keeps the head's code, while e = 0.3 exceeds 0.2222 and
        // drops to FASTGOOD.
        if (a <= HOLDUP_PERFECT_FRAME) return HoldUp{headCode, SE::PERFECT, 1};
        return HoldUp{good, SE::GOOD, 3};
    }
    if (headCode <= Code(J::LATEGREAT)) {
        if (a <= HOLDUP_PERFECT_FRAME) return HoldUp{headCode, SE::GREAT, 2};
        return HoldUp{good, SE::GOOD, 3};
    }
    // A GOOD head stays GOOD; only its FAST/LATE follows a release that is well off.
    return HoldUp{a <= HOLD_PERFECT_FRAME ? headCode : good, SE::GOOD, 3};
}

int JudgeWindows::HoldStartDisplay(int code, int& timing) {
    // Cleared first, so the caller gets 0 unless one of the two directed PERFECT codes sets it.
    timing = 0;
    if (code <= Code(J::LATEPERFECT)) {
        if (code == Code(J::FASTPERFECT)) timing = 1;
        if (code == Code(J::LATEPERFECT)) timing = 2;
        return 4;
    }
    return code <= Code(J::LATEGREAT) ? 5 : 6;
}

}  // namespace korvex
