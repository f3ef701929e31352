/*
 * Grades a finished slide by its distance from the judge moment and tells when an unfinished one
 * is overdue.
 */
#include "notes/SlideWindows.h"

#include <cmath>

namespace korvex {

Define::JUDGE SlideWindows::GradeFinish(float early) {
    using J = Define::JUDGE;
    const float d = std::fabs(early);
    // For example, early 0.3 gives FASTGREAT and -0.5 gives LATEGOOD.
    if (d <= SLIDE_PERFECT_FRAME) return J::PERFECT;
    if (d <= SLIDE_GREAT_FRAME) return early > 0 ? J::FASTGREAT : J::LATEGREAT;
    return early > 0 ? J::FASTGOOD : J::LATEGOOD;
}

bool SlideWindows::Overdue(float clock, float finish) {
    return clock > finish + SLIDE_GREAT_FRAME;
}

}  // namespace korvex
