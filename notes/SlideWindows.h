#pragma once
// The judgement windows of slides, apart from any screen: a slide finished (its last sensor
// touched) some seconds before or after its star's judge moment gets a judgement, and a
// slide still unfinished past the GREAT window after its star's arrival is judged late.
#include "state/Judgement.h"

namespace korvex {

class SlideWindows {
  public:
    // Half-widths in seconds: frames of a 60 Hz display.
    static constexpr float SLIDE_PERFECT_FRAME = 0.22222222f;  // 13 1/3
    static constexpr float SLIDE_GREAT_FRAME = 0.44444445f;    // 26 2/3

    // A finish `early` seconds before the judge moment (negative: after). PERFECT inside the
    // PERFECT window (a slide PERFECT is always exact), GREAT inside the GREAT window, GOOD
    // beyond it at any distance; FAST when early. The edges are inside; NaN is a LATE GOOD. A
    // slide's judgement, on no button and with no offset.
    static Judgement GradeFinish(float early);
    // An unfinished slide whose star arrived at `finish` is judged at `clock` once the GREAT window
    // after it has passed (never for NaN).
    static bool Overdue(float clock, float finish);
};

}  // namespace korvex
