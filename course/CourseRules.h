#pragma once
// A course's life rules as numbers: starting and maximum life, the bonus before each later track
// and the life lost per GREAT, GOOD and MISS.
#include "course/ReadCourseList.h"
#include "platform/Result.h"
#include "state/CourseProgress.h"

namespace korvex {

// The numbers are CourseLifeRules (state/CourseProgress.h); this reads them from a course record.
struct CourseRules : CourseLifeRules {
    // The rules of a course record. A life below 1, or a bonus or damage below 0 or not an
    // integer, is refused with the text the player is shown. A life of 0 is refused rather than
    // played: the score engine fails a play whose life is below 1 at its first judgement, so such
    // a course would end failed on its first note whatever the player does.
    static Result<CourseRules> Read(const ReadCourseList::COURSE& course);
};

}  // namespace korvex
