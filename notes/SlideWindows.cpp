/*
 * Grades a finished slide by its distance from the judge moment and tells when an unfinished one
 * has run out of time.
 */
#include "notes/SlideWindows.h"

#include <cmath>

namespace korvex {

Judgement SlideWindows::GradeFinish(float early) {
    using G = Judgement::GRADE;
    using T = Judgement::TIMING;
    constexpr auto SLIDE = Judgement::FAMILY::SLIDE;
    const float d = std::fabs(early);
    const T timing = early > 0 ? T::FAST : T::LATE;
    // 0.3 s early misses this window but fits the next: a FAST GREAT. NaN fails both comparisons.
    if (d <= SLIDE_PERFECT_FRAME) return Judgement::Of(G::CRITICAL_PERFECT, T::EXACT, SLIDE, 0);
    if (d <= SLIDE_GREAT_FRAME) return Judgement::Of(G::GREAT, timing, SLIDE, 0);
    return Judgement::Of(G::GOOD, timing, SLIDE, 0);
}

bool SlideWindows::Overdue(float clock, float finish) {
    return clock > finish + SLIDE_GREAT_FRAME;
}

}  // namespace korvex
