#pragma once
// The judgement windows of the buttons and the grades they give, apart from any screen: a press
// at d seconds before a note's time (shifted by the player's offset; positive = early) gets a
// judgement and a hit sound, and the release of a hold gets its end result.
#include <optional>

#include "core/Define.h"
#include "state/Judgement.h"

namespace korvex {

class JudgeWindows {
  public:
    // Half-widths in seconds: whole or third frames of a 60 Hz display.
    static constexpr float TAP_PERFECT_FRAME = 0.06666667f;     // 4 frames
    static constexpr float TAP_GREAT_FRAME = 0.1f;              // 6
    static constexpr float TAP_GOOD_FRAME = 0.13333334f;        // 8
    static constexpr float HOLD_PERFECT_FRAME = 0.08888889f;    // 5 1/3
    static constexpr float HOLD_GREAT_FRAME = 0.11111111f;      // 6 2/3
    static constexpr float HOLD_GOOD_FRAME = 0.13333334f;       // 8
    static constexpr float HOLDUP_PERFECT_FRAME = 0.22222222f;  // 13 1/3
    // Also the critical window of taps, star heads and hold heads.
    static constexpr float BREAK_PE2600_FRAME = 0.022222223f;  // 1 1/3
    static constexpr float BREAK_PE2550_FRAME = 0.044444446f;  // 2 2/3
    static constexpr float BREAK_PE2500_FRAME = 0.06666667f;   // 4
    static constexpr float BREAK_GR2000_FRAME = 0.08888889f;   // 5 1/3
    static constexpr float BREAK_GR1500_FRAME = 0.1f;          // 6
    static constexpr float BREAK_GR1250_FRAME = 0.11111111f;   // 6 2/3
    static constexpr float BREAK_GD1000_FRAME = 0.13333334f;   // 8

    // The hit sounds (NoteManager::SEClips index).
    enum class SE { PERFECT = 0, GREAT, GOOD, BREAK2600, BREAK, BREAK_GRGD, EX, MAX };

    struct Grade {
        // Grade, timing, break tier, family (TAP, HOLD or BREAK by the kind) and offset (-d); the
        // button is the caller's.
        Judgement judgement;
        SE se = SE::PERFECT;
        bool operator==(const Grade&) const = default;
    };
    struct HoldUp {
        // The head's judgement with the grade and timing the hold ends with.
        Judgement judgement;
        SE se = SE::GOOD;
        // What the button's display shows for the release: the end grade, on time (a PERFECT end
        // shows as critical, and no end shows FAST or LATE).
        Judgement::GRADE display = Judgement::GRADE::GOOD;
        bool operator==(const HoldUp&) const = default;
    };

    // The widest window of a registered kind (a press outside it judges nothing).
    static float WidestWindow(Define::JUDGENOTE_TYPE kind);
    // The largest of them all, for cutting scans short.
    static constexpr float WIDEST = 0.13333334f;

    // A press d seconds early (negative: late) on a note of `kind`; none outside the kind's
    // windows (and for NaN or an unknown kind).
    static std::optional<Grade> GradeTouch(Define::JUDGENOTE_TYPE kind, float d);
    // The release of a hold whose head got `head`, e seconds before its end (negative: after);
    // none when the head is a MISS, a break tier or outside the enumerations.
    static std::optional<HoldUp> GradeHoldUp(const Judgement& head, float e);
    // What the hold-start ring of a head shows: the head, with FAST and LATE kept for a PERFECT
    // only.
    static Judgement HoldStartDisplay(const Judgement& head);
};

}  // namespace korvex
