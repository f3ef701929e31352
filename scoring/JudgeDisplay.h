#pragma once
// What the score engine needs of a button's judgement display. The display component of each
// button (JudgeCircle) implements it; the score engine finds it on the display objects it is given.
namespace korvex {

class JudgeDisplay {
  public:
    virtual ~JudgeDisplay() = default;

    // The judge time that asks for no timing read-out.
    static constexpr float NO_TIME = 10000.0f;

    // judge: display code (0 plain ring, 1 PERFECT, 2 GREAT, 3 GOOD, 4 to 6 hold-start rings,
    // 7 MISS); judgetime: seconds, positive late, NO_TIME for no read-out; Break: the note is a break;
    // score: the break's score, shown under its grade; timing: 0 exact, 1 fast, 2 late.
    virtual void SetJudge(int judge, float judgetime, bool Break, int score, int timing) = 0;
};

}  // namespace korvex
