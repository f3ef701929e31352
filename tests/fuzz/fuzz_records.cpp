// Fuzz target: any bytes as a record file, read by the score-file or the course-file reader (a
// first byte "c" picks the course file, anything else the score file; the byte is not part of
// the text). Besides crashes it stops on a broken promise of reading by key:
// - score file: every field shows the value of a line with its own key or its blank value, never
//   one from another line; a file that reads cleanly takes a merge that changes only the played
//   row, keeps every other line byte for byte and reads cleanly again; one that does not is refused;
// - course file: every record shows the value of a line with its key or its default; records
//   that read cleanly are whole numbers that fit where they must, and survive a save.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "core/ChartText.h"
#include "core/ScoreFile.h"
#include "course/ReadCourseList.h"

namespace {

using korvex::ScoreFile;

// Every value that a line of `text` gives to `key`, whatever line ends it uses.
std::set<std::string> ValuesOf(std::string_view text, const std::string& key) {
    std::set<std::string> values;
    for (size_t pos = 0; (pos = text.find(key, pos)) != std::string_view::npos; pos += key.size()) {
        const size_t from = pos + key.size();
        const size_t to = text.find_first_of("\r\n", from);
        values.insert(std::string(text.substr(from, to == std::string_view::npos ? to : to - from)));
    }
    return values;
}

const char* Score(std::string_view text) {
    ScoreFile::Grid grid;
    std::string fault;
    const bool clean = ScoreFile::Read(text, grid, fault);
    if (clean != fault.empty()) return "a fault without damage, or damage without a fault";
    const ScoreFile::Grid blank = ScoreFile::BlankGrid();
    for (int d = 0; d < ScoreFile::DIFFICULTY_MAX; ++d) {
        for (int f = 0; f < ScoreFile::MAX; ++f) {
            const std::string key = std::string(ScoreFile::Key(f)) + std::to_string(d + 1) + "=";
            if (grid[d][f] != blank[d][f] && !ValuesOf(text, key).count(grid[d][f]))
                return "a field shows a value that no line of its key holds";
        }
    }
    korvex::ScorePlay play;
    play.difficulty = static_cast<int>(text.size() % ScoreFile::DIFFICULTY_MAX);
    play.rank = "S";
    play.bestRank = grid[play.difficulty][ScoreFile::RANK];
    play.best = text.size() % 2 == 0;
    play.totalScore = play.bestScore = 1234;
    play.theoreticalScore = 2000;
    std::string merged, error;
    const bool ok = ScoreFile::Merge(text, play, merged, error);
    if (!clean) return ok ? "a damaged file was merged into" : nullptr;
    if (!ok) return "a clean file refused a merge";
    ScoreFile::Grid after;
    if (!ScoreFile::Read(merged, after, fault)) return "a merged file does not read cleanly";
    for (int d = 0; d < ScoreFile::DIFFICULTY_MAX; ++d)
        if (d != play.difficulty && after[d] != grid[d]) return "a merge changed another difficulty";
    int before = -1, now = -1;
    if (!korvex::ChartText::ParseInt(grid[play.difficulty][ScoreFile::PLAYED], before) || before < 0)
        return "a clean file holds a play count that is no count";
    if (!korvex::ChartText::ParseInt(after[play.difficulty][ScoreFile::PLAYED], now) ||
        now != (before == 2147483647 ? before : before + 1))
        return "the play count did not move by one";
    if (play.best && after[play.difficulty][ScoreFile::SCORE] != "1234") return "a new best was not kept";
    return nullptr;
}

const char* Course(const std::string& text) {
    using korvex::ReadCourseList;
    ReadCourseList list;
    const ReadCourseList::COURSE c = list.ParseCourse("course", text);
    const ReadCourseList::COURSE defaults;
    const std::pair<const char*, const std::string ReadCourseList::COURSE::*> records[] = {
        {"&save_achieve=", &ReadCourseList::COURSE::Achievement},
        {"&save_score=", &ReadCourseList::COURSE::Score},
        {"&save_remain=", &ReadCourseList::COURSE::ScoreRemain},
        {"&save_adr=", &ReadCourseList::COURSE::Adr},
        {"&save_ads=", &ReadCourseList::COURSE::Ads},
        {"&save_played=", &ReadCourseList::COURSE::PlayCnt},
        {"&save_rank=", &ReadCourseList::COURSE::Rank}};
    // The text as the reader sees it (no BOM, line ends made CR LF when it has none, then no tabs);
    // a line's value is the line with its key taken out.
    std::string plain = text;
    korvex::ChartText::RemoveByteOrderMark(plain);
    korvex::ChartText::NormaliseLineEnds(plain);
    korvex::ChartText::RemoveAll(plain, '\t');
    for (const auto& [key, field] : records) {
        const std::string& v = c.*field;
        if (v == defaults.*field) continue;
        bool found = false;
        for (const char* ends : {"\r\n", "\r", "\n"}) {
            std::string lines = korvex::ChartText::ReplaceAll(plain, "\r\n", ends);
            if (ends[0] == '\r' && ends[1] == 0) lines = korvex::ChartText::ReplaceAll(lines, "\n", "\r");
            if (ends[0] == '\n') lines = korvex::ChartText::ReplaceAll(lines, "\r", "\n");
            const std::string_view sep = ends;
            for (size_t pos = 0; pos <= lines.size() && !found;) {
                size_t end = lines.find(sep, pos);
                if (end == std::string::npos) end = lines.size();
                const std::string line = lines.substr(pos, end - pos);
                found = korvex::ChartText::Contains(line, key) &&
                        korvex::ChartText::ReplaceAll(line, key, "") == v;
                pos = end + sep.size();
            }
        }
        if (!found) return "a record shows a value that no line of its key holds";
    }
    if (!c.RecordError.empty()) return nullptr;
    int n = 0;
    if (!korvex::ChartText::ParseInt(c.Score, n) || n < 0) return "a clean score that is no whole number";
    if (!korvex::ChartText::ParseInt(c.PlayCnt, n) || n < 0) return "a clean play count that is no count";
    float x = 0;
    if (!korvex::ChartText::ParseFloat(c.Achievement, x) || !korvex::ChartText::ParseFloat(c.Adr, x))
        return "a clean rate that is no number";
    const std::string saved =
        ReadCourseList::SavedText(text, "12.34", "5678", "9", "87.65", "4", n, "SS", true, true, "S");
    const ReadCourseList::COURSE after = list.ParseCourse("course", saved);
    if (!after.RecordError.empty()) return "saved records do not read cleanly";
    const std::string count = std::to_string(n == 2147483647 ? n : n + 1);
    if (after.Score != "5678" || after.Adr != "87.65" || after.PlayCnt != count || after.Rank != "SS")
        return "saved records do not read back";
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const bool course = !all.empty() && all.front() == 'c';
    const std::string text(all.substr(all.empty() ? 0 : 1));
    if (const char* broken = course ? Course(text) : Score(text)) {
        std::fprintf(stderr, "fuzz_records (%s): %s\n", course ? "course" : "score", broken);
        std::abort();
    }
    return 0;
}
