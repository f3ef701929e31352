#pragma once
// What the judge engine, the notes and the score engine need of a button's judgement display.
// The display component of each button (JudgeCircle) implements it.
#include "state/Judgement.h"

namespace korvex {

class JudgeDisplay {
  public:
    virtual ~JudgeDisplay() = default;

    // TOUCH: the plain ring of a press that judged nothing; JUDGEMENT: the grade (PERFECT, GREAT,
    // GOOD with their burst and text, or MISS); HOLD_START: the ring of a hold head's grade.
    enum class MARK { TOUCH = 0, JUDGEMENT, HOLD_START, MAX };

    // showTime: whether the judgement's offset may be read out (the timing option decides).
    virtual void SetJudge(MARK mark, const Judgement& judgement, bool showTime) = 0;
};

}  // namespace korvex
