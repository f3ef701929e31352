#pragma once
// What a judged note sends to the score engine for each Define::JUDGE code: the arguments of
// ScoreManager::AddScore besides the judge time and the button.
#include <optional>

namespace korvex {

class NoteScoreTable {
  public:
    struct Call {
        int score = 0;
        int judge = 0;   // 1 PERFECT, 2 GREAT, 3 GOOD, 4 MISS
        int note = 0;    // Define::NOTE_TYPE: 0 tap, 1 hold, 3 break
        int timing = 0;  // 0 exact, 1 FAST, 2 LATE
        bool operator==(const Call&) const = default;
    };
    // Taps, breaks and star heads: codes 1..20; none for MISS and anything else (the tap
    // reports its MISS itself).
    static std::optional<Call> Tap(int type);
    // Holds: codes 1..7 and 21 MISS.
    static std::optional<Call> Hold(int type);
};

}  // namespace korvex
