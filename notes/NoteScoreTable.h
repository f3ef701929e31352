#pragma once
// What a judged note sends to the score engine for each Define::JUDGE code: the judgement of
// ScoreManager::AddScore besides the judge time and the button.
#include <optional>

#include "core/Define.h"
#include "scoring/ScoreKeeper.h"

namespace korvex {

class NoteScoreTable {
  public:
    using GRADE = ScoreKeeper::GRADE;
    using TIMING = ScoreKeeper::TIMING;
    using FAMILY = Define::NOTE_TYPE;

    struct Call {
        int score = 0;
        GRADE judge = GRADE::MISS;
        FAMILY note = FAMILY::TAP;
        TIMING timing = TIMING::EXACT;
        bool operator==(const Call&) const = default;
        // The whole judgement, with the judge time and the button of the note.
        ScoreKeeper::Judgement At(float judgetime, int no) const {
            return {score, judge, judgetime, note, no, timing};
        }
    };
    // Taps, breaks and star heads: codes 1..20; none for MISS and anything else (the tap
    // reports its MISS itself).
    static std::optional<Call> Tap(int type);
    // Holds: codes 1..7 and 21 MISS.
    static std::optional<Call> Hold(int type);
    // A break hold: its hold code (1..7, 21 MISS) as the break it scores as. PERFECT is the
    // 2600, 2550 outside the critical window; GREAT 2000; GOOD 1000; a MISS the break's MISS.
    static std::optional<Call> BreakHold(int type);
    // Slides: codes 1 (PERFECT, always exact), 4..7 (GREAT and GOOD, fast or late) and 21 MISS.
    static std::optional<Call> Slide(int type);
};

}  // namespace korvex
