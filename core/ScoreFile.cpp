/*
 * Holds the text rules of the record file, without any file access. Read and Merge take the same
 * path: Lines brings the text to one layout, Place assigns a line to each field by position, and
 * the result is either a grid of values or a new file text. The views from Lines point into a
 * string the caller owns, which must live as long as they are used. Merge checks everything before
 * it writes its output, so a refused play leaves newText alone.
 */
#include "core/ScoreFile.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

#include "core/ChartText.h"
#include "core/RankOrder.h"
#include "core/Readmaidata.h"

namespace korvex {

namespace {

// Both tables are indexed by SAVE, so their order must follow that enum. The keys lack the
// difficulty number, which Line adds.
constexpr std::string_view kKeys[ScoreFile::MAX] = {
    "&score", "&achievement", "&score_remain", "&adscore_remain", "&adrate",    "&rank", "&played",
    "&fc",    "&ap",          "&ms",           "&syncrate",       "&syncplayed"};
constexpr std::string_view kBlank[ScoreFile::MAX] = {"0", "0.0",   "-",     "-",     "-", "-",
                                                     "0", "false", "false", "false", "0", "0"};

// A range test over the enum: SCORE_REMAIN, ADSCORE_REMAIN, ADRATE and RANK must stay next to each
// other.
bool IsOptional(int field) {
    return field >= ScoreFile::SCORE_REMAIN && field <= ScoreFile::RANK;
}

// Line(RANK, 0, "S") gives "&rank1=S".
std::string Line(int field, int difficulty, std::string_view value) {
    std::string line(kKeys[field]);
    line += std::to_string(difficulty + 1);
    line += '=';
    line += value;
    return line;
}

// The blank lines of difficulties from..6, joined by CR LF.
std::string BlankLines(int from) {
    std::string text;
    for (int d = from; d < ScoreFile::DIFFICULTY_MAX; ++d) {
        for (int f = 0; f < ScoreFile::MAX; ++f) {
            if (!text.empty()) text += "\r\n";
            text += Line(f, d, kBlank[f]);
        }
    }
    return text;
}

// The non-empty lines of any layout: without BOM, with CR LF line ends (files edited elsewhere
// may have LF or CR alone), and with difficulties 6 and 7 added to a five-difficulty file.
std::vector<std::string_view> Lines(std::string_view text, std::string& storage) {
    if (text.starts_with(ScoreFile::BOM)) text.remove_prefix(ScoreFile::BOM.size());
    storage.assign(text);
    // Line ends are converted only if there is no CR LF at all; otherwise each "\r\n" would turn
    // into "\r\r\n".
    if (!ChartText::Contains(storage, "\r\n")) {
        if (ChartText::Contains(storage, '\n'))
            storage = ChartText::ReplaceAll(storage, "\n", "\r\n");
        else if (ChartText::Contains(storage, '\r'))
            storage = ChartText::ReplaceAll(storage, "\r", "\r\n");
    }
    // Tested after the line ends are settled. An empty text gets these 24 lines too; Place then
    // hands them to the first two difficulties, runs out, and reports the file as incomplete.
    if (!ChartText::Contains(storage, "&score6=")) {
        // A line break first, so the last old line and the first new one stay apart.
        storage += "\r\n";
        storage += BlankLines(5);
    }
    std::vector<std::string_view> lines;
    const std::string_view all(storage);
    size_t pos = 0;
    while (pos <= all.size()) {
        size_t hit = all.find("\r\n", pos);
        if (hit == std::string_view::npos) hit = all.size();
        // Empty lines are skipped, as fields are found by position and a blank line would shift
        // all that follow.
        if (hit > pos) lines.push_back(all.substr(pos, hit - pos));
        pos = hit + 2;
    }
    return lines;
}

// Both marks are negative, so a reader of the placement can test for "has a line" with >= 0.
constexpr int kOptionalMissing = -1;
constexpr int kRanOut = -2;

// Which line each field comes from. Optional fields take the line at the cursor only if it has
// their key; every other field takes the line at the cursor whatever it holds, which is what
// lets the older layouts read.
using Placement = std::array<std::array<int, ScoreFile::MAX>, ScoreFile::DIFFICULTY_MAX>;

// A five-difficulty file with eight lines each has 40 lines, and 64 after Lines adds its 24. At
// "&played1" the four optional fields find no key and leave the cursor alone, then PLAYED takes
// the line, so 64 lines are complete. The loop goes on after running out because callers pass an
// unset array and each cell must be written.
bool Place(const std::vector<std::string_view>& lines, Placement& at) {
    bool complete = true;
    size_t cursor = 0;
    for (int d = 0; d < ScoreFile::DIFFICULTY_MAX; ++d) {
        for (int f = 0; f < ScoreFile::MAX; ++f) {
            if (IsOptional(f) && (cursor >= lines.size() || !ChartText::Contains(lines[cursor], kKeys[f]))) {
                at[d][f] = kOptionalMissing;
            } else if (cursor >= lines.size()) {
                at[d][f] = kRanOut;
                complete = false;
            } else {
                at[d][f] = static_cast<int>(cursor++);
            }
        }
    }
    return complete;
}

// Splits at the first '=', so a value may hold further ones; a line without '=' counts as a value
// as a whole.
std::string_view ValueOf(std::string_view line) {
    const size_t eq = line.find('=');
    return eq == std::string_view::npos ? line : line.substr(eq + 1);
}

}  // namespace

std::string_view ScoreFile::Key(int field) {
    return field >= 0 && field < MAX ? kKeys[field] : std::string_view();
}

std::string_view ScoreFile::BlankValue(int field) {
    return field >= 0 && field < MAX ? kBlank[field] : std::string_view();
}

ScoreFile::Grid ScoreFile::BlankGrid() {
    Grid grid;
    for (auto& row : grid)
        for (int f = 0; f < MAX; ++f) row[f] = kBlank[f];
    return grid;
}

std::string ScoreFile::BlankText() {
    return std::string(BOM) + BlankLines(0);
}

// CourseMode is not considered, so a song folder name leads to the same record file in course and
// normal play.
std::string ScoreFile::PathOf(const std::string& name, const ChartLocation& where) {
    if (!Readmaidata::IsSafeName(name)) return {};
    std::string folder = where.FolderPath + "/save/";
    if (where.OnlineMode) {
        if (!Readmaidata::IsSafeName(where.SftpServerName) || ChartText::Contains(where.SftpServerName, '/'))
            return {};
        folder += "sftp/" + where.SftpServerName + "/";
    }
    return folder + name + "/" + std::string(FILE_NAME);
}

bool ScoreFile::Read(std::string_view text, Grid& grid) {
    std::string storage;
    const std::vector<std::string_view> lines = Lines(text, storage);
    Placement at;
    const bool complete = Place(lines, at);
    for (int d = 0; d < DIFFICULTY_MAX; ++d) {
        for (int f = 0; f < MAX; ++f) {
            const int i = at[d][f];
            grid[d][f] = i >= 0 ? std::string(ValueOf(lines[i])) : std::string(kBlank[f]);
        }
    }
    return complete;
}

bool ScoreFile::Merge(std::string_view oldText, const ScorePlay& play, std::string& newText,
                      std::string& error) {
    const int d = play.difficulty;
    if (d < 0 || d >= DIFFICULTY_MAX) {
        error = "difficulty " + std::to_string(d) + " is not one of 0 to 6";
        return false;
    }
    // Checked up front, because PlainNumber and TwoDecimals would otherwise write such a value as
    // a zero.
    for (float v : {play.totalScore, play.achievement, play.bestScore, play.theoreticalScore, play.lostADS,
                    play.adRate, play.bestAdsLost}) {
        if (!std::isfinite(v)) {
            error = "the play's results hold a value that is not a number";
            return false;
        }
    }

    std::string storage;
    const std::vector<std::string_view> lines = Lines(oldText, storage);
    Placement at;
    if (!Place(lines, at)) {
        error =
            "the record file has " + std::to_string(lines.size()) + " lines, too few for its 7 difficulties";
        return false;
    }
    // Holds whole lines, not values, so rows of other difficulties go back as they were read.
    // After a successful Place only optional fields can lack a line, and "-" is their blank value.
    std::array<std::array<std::string, MAX>, DIFFICULTY_MAX> grid;
    for (int r = 0; r < DIFFICULTY_MAX; ++r)
        for (int f = 0; f < MAX; ++f)
            grid[r][f] = at[r][f] >= 0 ? std::string(lines[at[r][f]]) : Line(f, r, "-");

    auto& row = grid[d];
    int played = 0;
    if (!ChartText::ParseInt(ValueOf(row[PLAYED]), played)) {
        error = "the play count of difficulty " + std::to_string(d + 1) + " is not a whole number: \"" +
                std::string(ValueOf(row[PLAYED])).substr(0, 40) + "\"";
        return false;
    }

    // Without a new best, the old score and achievement lines stay as read.
    if (play.best) {
        row[SCORE] = Line(SCORE, d, PlainNumber(play.totalScore));
        row[ACHIEVEMENT] = Line(ACHIEVEMENT, d, TwoDecimals(play.achievement));
    }
    // Compares with the recorded rank carried in the play, not with the file's own rank line. "S"
    // (index 7) against "AAA" (index 8) writes "S"; against "-" the play's rank is written.
    row[RANK] = Line(RANK, d, BetterRank(play.rank, play.bestRank));
    // A smaller loss is better, and a tie keeps the old lines. The loss is stored negated: 12.5
    // becomes "-12.5".
    if (play.criticalMode && play.bestAdsLost > play.lostADS) {
        row[ADSCORE_REMAIN] = Line(ADSCORE_REMAIN, d, PlainNumber(-play.lostADS));
        row[ADRATE] = Line(ADRATE, d, TwoDecimals(play.adRate));
    }
    // Written on every play, new best or not: 990000 against a theoretical 1000000 gives "-10000".
    row[SCORE_REMAIN] = Line(SCORE_REMAIN, d, PlainNumber(play.bestScore - play.theoreticalScore));
    // Stops at INT_MAX, since adding one there would overflow a signed int.
    row[PLAYED] = Line(PLAYED, d, std::to_string(played == INT_MAX ? played : played + 1));
    // A mark once earned stays: only a stored "false" can stay false.
    const bool fc = play.fc || ValueOf(row[FC]) != "false";
    const bool ap = play.ap || ValueOf(row[AP]) != "false";
    row[FC] = Line(FC, d, fc ? "true" : "false");
    row[AP] = Line(AP, d, ap ? "true" : "false");
    // This and the next two fields go back to their blank values on every merge, whatever the file
    // held.
    row[MS] = Line(MS, d, "false");
    row[SYNCRATE] = Line(SYNCRATE, d, "0");
    row[SYNCPLAYED] = Line(SYNCPLAYED, d, "0");

    // Unlike BlankText this ends with a line break; Lines skips the empty end, so both forms read
    // alike.
    std::string out(BOM);
    for (const auto& r : grid) {
        for (const std::string& line : r) {
            out += line;
            out += "\r\n";
        }
    }
    newText = std::move(out);
    return true;
}

std::string ScoreFile::PlainNumber(float value) {
    // Also catches a difference of two finite floats that overflowed to infinity.
    if (!std::isfinite(value)) return "0";
    char buf[64];
    // Adding 0.0f turns -0 into 0, so a negated loss of zero prints as "0". The longest float in
    // this form needs fewer than 50 characters, which buf holds. to_chars writes '.' whatever the
    // locale.
    const auto r = std::to_chars(buf, buf + sizeof buf, value + 0.0f, std::chars_format::fixed);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

std::string ScoreFile::TwoDecimals(float value) {
    if (!std::isfinite(value)) return "0.00";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.00");
    // A small negative value rounds to zero but keeps its sign: -0.001 prints as "-0.00".
    if (s == "-0.00") s = "0.00";
    return s;
}

}  // namespace korvex
