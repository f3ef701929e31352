#pragma once
// The one conversion between a Judgement and the integer forms the rest of the world uses: the
// arguments of the score engine's AddScore (judge 1 PERFECT, 2 GREAT, 3 GOOD, 4 MISS; family 0 tap,
// 1 hold, 2 slide, 3 break; timing 0 exact, 1 FAST, 2 LATE; a break's tier by its score) and of a
// judgement display's SetJudge (0 plain ring, 1 PERFECT, 2 GREAT, 3 GOOD, 4 to 6 hold-start rings,
// 7 MISS; a time of 10000 for none).
#include <optional>

#include "state/JudgeDisplay.h"
#include "state/Judgement.h"

namespace korvex {

class JudgementCodes {
  public:
    struct AddScoreCall {
        int score = 0;
        int judge = 4;
        float judgetime = 0;
        int note = 0;
        int no = 0;
        int timing = 0;
        bool operator==(const AddScoreCall&) const = default;
    };
    struct SetJudgeCall {
        int judge = 0;
        float judgetime = 0;
        bool Break = false;
        int score = 0;
        int timing = 0;
        bool operator==(const SetJudgeCall&) const = default;
    };

    // The SetJudge time that asks for no read-out.
    static constexpr float NO_TIME = 10000.0f;

    // Touch notes and touch holds come out as taps and holds.
    static AddScoreCall ToAddScore(const Judgement& judgement);
    // None for a code outside its range, a break score that is no tier of its grade, or another
    // family's score that is not what its grade is worth.
    static std::optional<Judgement> FromAddScore(const AddScoreCall& call);

    // A MISS shows no time, no break and no timing; the plain ring none of them either. Only a
    // break shows its score on a hold-start ring.
    static SetJudgeCall ToSetJudge(JudgeDisplay::MARK mark, const Judgement& judgement, bool showTime);
    // None for a code outside 0..7 or a break score that is no tier of its grade. A hold-start ring
    // is a hold's judgement (a break's with Break); a PERFECT at timing 0 is CRITICAL_PERFECT.
    struct Shown {
        JudgeDisplay::MARK mark = JudgeDisplay::MARK::TOUCH;
        Judgement judgement;
        bool showTime = false;
        bool operator==(const Shown&) const = default;
    };
    static std::optional<Shown> FromSetJudge(const SetJudgeCall& call);
};

}  // namespace korvex
