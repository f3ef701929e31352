// Fuzz target: any bytes as a "course.txt", through the reader and the record writer. Besides
// crashes it stops on a broken promise: one difficulty per track, a playable course only with
// known difficulties, safe folder names and sound life rules, and a save that keeps every track
// and reads back as the records it wrote.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Readmaidata.h"
#include "course/CourseRules.h"
#include "course/ReadCourseList.h"

namespace {

const char* Broken(const std::string& text) {
    using korvex::ReadCourseList;
    ReadCourseList list;
    const ReadCourseList::COURSE c = list.ParseCourse("course", text);
    if (c.Difficult.size() != c.Tracks.size() || c.TrackSecret.size() != c.Tracks.size())
        return "track lists of different lengths";
    for (size_t i = 0; i < c.Tracks.size(); ++i) {
        if (c.Difficult[i] < 0 || c.Difficult[i] > 7) return "difficulty out of range";
        if (c.Playable() && (c.Difficult[i] == 0 || !korvex::Readmaidata::IsFileName(c.Tracks[i])))
            return "playable course with an unknown difficulty or an unsafe folder";
    }
    if (c.Playable() && (c.Tracks.empty() || !korvex::CourseRules::Read(c)))
        return "playable course without rules";

    const std::string saved =
        ReadCourseList::SavedText(text, "12.34", "5678", "9", "87.65", "4", 3, "SS", true, true, "S");
    if (saved.rfind("\xEF\xBB\xBF", 0) != 0) return "saved text without byte-order mark";
    if (saved.size() > 3 && std::string(" \t\r\n\v\f").find(saved.back()) != std::string::npos)
        return "saved text ends in white space";
    const ReadCourseList::COURSE after = list.ParseCourse("course", saved);
    if (after.Tracks.size() != c.Tracks.size()) return "save changed the number of tracks";
    if (after.Achievement != "12.34" || after.Score != "5678" || after.ScoreRemain != "9" ||
        after.Adr != "87.65" || after.Ads != "4" || after.PlayCnt != "4" || after.Rank != "SS")
        return "saved records do not read back";
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const char* broken = Broken(std::string(reinterpret_cast<const char*>(data), size))) {
        std::fprintf(stderr, "fuzz_course: %s\n", broken);
        std::abort();
    }
    return 0;
}
