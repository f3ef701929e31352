/*
 * Turns the text fields of a course record into checked integers, one after another, and stops at
 * the first refused one, so a caller gets either complete rules or a message built from the
 * refused text.
 */
#include "course/CourseRules.h"

#include <string>

#include "core/ChartText.h"
#include "core/Messages.h"

namespace korvex {
namespace {

// Sets out only on success, so a refused text leaves it unchanged.
bool ReadNumber(const std::string& text, int least, int& out) {
    int value = 0;
    if (!ChartText::ParseInt(text, value) || value < least) return false;
    out = value;
    return true;
}

}  // namespace

Result<CourseRules> CourseRules::Read(const ReadCourseList::COURSE& course) {
    CourseRules r;
    if (!ReadNumber(course.Life, 1, r.Life)) return Error{Tr(Msg::COURSE_BAD_LIFE, {course.Life})};
    if (!ReadNumber(course.Bonus, 0, r.Bonus)) return Error{Tr(Msg::COURSE_BAD_BONUS, {course.Bonus})};
    const std::string* damages[] = {&course.Damage_Great, &course.Damage_Good, &course.Damage_Miss};
    int* into[] = {&r.Damage_GR, &r.Damage_GD, &r.Damage_MS};
    for (int i = 0; i < 3; ++i) {
        if (!ReadNumber(*damages[i], 0, *into[i])) return Error{Tr(Msg::COURSE_BAD_DAMAGE, {*damages[i]})};
    }
    return r;
}

}  // namespace korvex
