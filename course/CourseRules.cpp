/*
 * Turns the text fields of a course record into numeric life rules, stopping at the first one that
 * is no integer or lies below its minimum and returning an error that quotes it.
 */
#include "course/CourseRules.h"

#include <string>

#include "core/ChartText.h"

namespace korvex {
namespace {

bool ReadNumber(const std::string& text, int least, int& out) {
    int value = 0;
    if (!ChartText::ParseInt(text, value) || value < least) return false;
    out = value;
    return true;
}

}  // namespace

Result<CourseRules> CourseRules::Read(const ReadCourseList::COURSE& course) {
    CourseRules r;
    if (!ReadNumber(course.Life, 1, r.Life))
        return Error{"ライフの値「" + course.Life + "」が正しくありません。"};
    if (!ReadNumber(course.Bonus, 0, r.Bonus))
        return Error{"ボーナスの値「" + course.Bonus + "」が正しくありません。"};
    // Both arrays must keep the same order, since index i pairs each text with its destination.
    const std::string* damages[] = {&course.Damage_Great, &course.Damage_Good, &course.Damage_Miss};
    int* into[] = {&r.Damage_GR, &r.Damage_GD, &r.Damage_MS};
    for (int i = 0; i < 3; ++i) {
        if (!ReadNumber(*damages[i], 0, *into[i]))
            return Error{"ダメージの値「" + *damages[i] + "」が正しくありません。"};
    }
    return r;
}

}  // namespace korvex
