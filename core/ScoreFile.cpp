/*
 * Defines the text form of a song's records and how a play changes them. Reading runs through
 * Parse, which has Lines split the text and then walks difficulties and fields in a fixed order
 * into a grid of values. Merge parses the old text the same way, changes the row of the played
 * difficulty and writes the whole grid out again. Nothing here opens a file: PathOf only names it,
 * and the caller does the reading, locking and writing.
 */
#include "core/ScoreFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

#include "core/ChartText.h"
#include "core/RankOrder.h"
#include "core/Readmaidata.h"

namespace korvex {

namespace {

// Indexed by field number. The order is also the order of the lines in the file, so moving an
// entry makes existing files unreadable to Parse.
constexpr std::string_view kKeys[ScoreFile::MAX] = {
    "&score", "&achievement", "&score_remain", "&adscore_remain", "&adrate",    "&rank", "&played",
    "&fc",    "&ap",          "&ms",           "&syncrate",       "&syncplayed"};
// Each blank must pass IsValue for its field, because SaveScore hands the blank text to Merge,
// which parses it like a stored file.
constexpr std::string_view kBlank[ScoreFile::MAX] = {"0", "0.0",   "-",     "-",     "-", "-",
                                                     "0", "false", "false", "false", "0", "0"};

// A range test: it relies on the four optional fields being neighbours in the field order.
bool IsOptional(int field) {
    return field >= ScoreFile::SCORE_REMAIN && field <= ScoreFile::RANK;
}

// Difficulties count from 0 in memory and from 1 in the file: field "&score" of difficulty 0 with
// the value "0" gives "&score1=0".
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

bool IsDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsNumber(std::string_view s, bool negativeAllowed) {
    return ChartText::IsRecordNumber(s, negativeAllowed);
}

// What a value of each field may be; anything else means the file is not one the game wrote.
bool IsValue(int field, std::string_view v) {
    switch (field) {
        case ScoreFile::SCORE:
        case ScoreFile::ACHIEVEMENT:
            return IsNumber(v, false);
        case ScoreFile::SCORE_REMAIN:
        case ScoreFile::ADSCORE_REMAIN:
        case ScoreFile::ADRATE:
            return v == "-" || IsNumber(v, true);
        case ScoreFile::RANK:
            return v == "-" || RankIndex(v) >= 0;
        case ScoreFile::PLAYED:
            // Digits alone are required on top of the number check, because Merge counts this
            // value up as an int; "1.5" is refused here.
            return IsDigits(v) && IsNumber(v, false);
        case ScoreFile::FC:
        case ScoreFile::AP:
        case ScoreFile::MS:
            return v == "true" || v == "false";
        default:
            return IsNumber(v, true);
    }
}

// A line as shown in a message: cut short, with control characters as "?".
std::string Shown(std::string_view line) {
    // Cuts by bytes. The cast below matters where char is signed: bytes from 0x80 up would be
    // negative there and turn into "?".
    std::string s(line.substr(0, 60));
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return line.size() > 60 ? s + "..." : s;
}

// The lines of any layout, without BOM and empty lines. Files edited elsewhere may end their
// lines with LF or CR alone, but all alike: a file that mixes them would shift fields, so it is
// refused (`fault`).
bool Lines(std::string_view text, std::vector<std::string_view>& lines, std::string& fault) {
    if (text.starts_with(ScoreFile::BOM)) text.remove_prefix(ScoreFile::BOM.size());
    // One line end is chosen for the whole text. In "a\r\nb\nc" it is CR LF, so the second line is
    // "b\nc", and the stray LF in it makes the file refused.
    const std::string_view end = ChartText::Contains(text, "\r\n") ? "\r\n"
                                 : ChartText::Contains(text, '\n') ? "\n"
                                                                   : "\r";
    size_t pos = 0;
    int number = 0;
    while (pos <= text.size()) {
        size_t hit = text.find(end, pos);
        if (hit == std::string_view::npos) hit = text.size();
        const std::string_view line = text.substr(pos, hit - pos);
        // Counts empty lines too, so the number in the message fits what an editor shows.
        ++number;
        if (line.find_first_of("\r\n") != std::string_view::npos) {
            fault = "line " + std::to_string(number) + " mixes line ends (\"" + Shown(line) + "\")";
            return false;
        }
        // The entries are views into `text`, which must outlive them.
        if (!line.empty()) lines.push_back(line);
        pos = hit + end.size();
    }
    return true;
}

// Every field's value by its key. The layout fixes the order: each line must be the field the
// walk expects, "&key" + N + "=" exactly; the four optional fields (score_remain, adscore_remain,
// adrate, rank) may be left out, and so may difficulties 6 and 7 as a whole. False with `fault`
// at the first line that is not what the walk expects; the fields before it are read, the rest
// keep their blank values.
bool Parse(std::string_view text, ScoreFile::Grid& grid, std::string& fault) {
    // Blank before the split, so a file refused for its line ends still gives a complete blank
    // grid.
    grid = ScoreFile::BlankGrid();
    std::vector<std::string_view> lines;
    if (!Lines(text, lines, fault)) return false;
    size_t cursor = 0;
    for (int d = 0; d < ScoreFile::DIFFICULTY_MAX; ++d) {
        // Applies only when the lines run out exactly after the fifth difficulty. A file that also
        // has the sixth must have the seventh: it fails with "the file ends before "&score7="".
        if (d == 5 && cursor == lines.size()) return true;  // the older file of five difficulties
        for (int f = 0; f < ScoreFile::MAX; ++f) {
            const std::string key = std::string(kKeys[f]) + std::to_string(d + 1) + "=";
            // A missing optional field does not move the cursor; the same line is tried against
            // the next field. With "&rank1=" before "&adrate1=", the walk passes over adrate,
            // takes rank, and then fails on the adrate line where "&played1=" belongs.
            if (cursor < lines.size() && lines[cursor].starts_with(key)) {
                const std::string_view value = lines[cursor].substr(key.size());
                if (!IsValue(f, value)) {
                    fault = "\"" + Shown(lines[cursor]) + "\" holds no valid value";
                    return false;
                }
                grid[d][f] = value;
                ++cursor;
            } else if (!IsOptional(f)) {
                fault = cursor < lines.size()
                            ? "\"" + Shown(lines[cursor]) + "\" stands where \"" + key + "\" belongs"
                            : "the file ends before \"" + key + "\"";
                return false;
            }
        }
    }
    // Refuses surplus lines rather than ignoring them, as Merge would drop them when it rewrites
    // the file.
    if (cursor < lines.size()) {
        fault = "\"" + Shown(lines[cursor]) + "\" follows the last record";
        return false;
    }
    return true;
}

}  // namespace

// A number outside the fields gives an empty view instead of reading past the table.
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

// The path depends on OnlineMode but not on CourseMode, so a folder name used under both "score"
// and "course" has one record file. An empty result means a refused name.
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

// For callers that need no reason; the grid is filled just as in the other form.
bool ScoreFile::Read(std::string_view text, Grid& grid) {
    std::string fault;
    return Parse(text, grid, fault);
}

bool ScoreFile::Read(std::string_view text, Grid& grid, std::string& fault) {
    fault.clear();
    return Parse(text, grid, fault);
}

// `newText` is assigned at the very end, so a failed merge leaves the caller's string as it was.
bool ScoreFile::Merge(std::string_view oldText, const ScorePlay& play, std::string& newText,
                      std::string& error) {
    const int d = play.difficulty;
    if (d < 0 || d >= DIFFICULTY_MAX) {
        error = "difficulty " + std::to_string(d) + " is not one of 0 to 6";
        return false;
    }
    // Checked up front because PlainNumber writes "0" for such a value, which would then stand in
    // the file as a real result.
    for (float v : {play.totalScore, play.achievement, play.bestScore, play.theoreticalScore, play.lostADS,
                    play.adRate, play.bestAdsLost}) {
        if (!std::isfinite(v)) {
            error = "the play's results hold a value that is not a number";
            return false;
        }
    }

    Grid values;
    std::string fault;
    if (!Parse(oldText, values, fault)) {
        error = "the record file is damaged: " + fault;
        return false;
    }
    // Starts from the stored values of every difficulty, so the rows not played keep theirs. The
    // output has the full layout: an older file of five difficulties gains blank sixth and seventh
    // ones, and left-out optional fields appear as "-".
    std::array<std::array<std::string, MAX>, DIFFICULTY_MAX> grid;
    for (int r = 0; r < DIFFICULTY_MAX; ++r)
        for (int f = 0; f < MAX; ++f) grid[r][f] = Line(f, r, values[r][f]);

    auto& row = grid[d];
    int played = 0;
    (void)ChartText::ParseInt(values[d][PLAYED], played);  // checked by Parse: 0 .. 2^31 - 1

    if (play.best) {
        row[SCORE] = Line(SCORE, d, PlainNumber(play.totalScore));
        row[ACHIEVEMENT] = Line(ACHIEVEMENT, d, TwoDecimals(play.achievement));
    }
    // Compares with the rank passed in the play, not with the stored line, so the caller must
    // supply it. "S" against "SS" gives "SS"; "S" against "-" gives "S".
    row[RANK] = Line(RANK, d, BetterRank(play.rank, play.bestRank));
    // A tie keeps the stored pair. The loss is stored negated: 12.5 lost becomes "-12.5".
    if (play.criticalMode && play.bestAdsLost > play.lostADS) {
        row[ADSCORE_REMAIN] = Line(ADSCORE_REMAIN, d, PlainNumber(-play.lostADS));
        row[ADRATE] = Line(ADRATE, d, TwoDecimals(play.adRate));
    }
    // Written on every save, whether or not the play was a best: 980 against a theoretical 1000
    // gives "-20".
    row[SCORE_REMAIN] = Line(SCORE_REMAIN, d, PlainNumber(play.bestScore - play.theoreticalScore));
    // The counter stops at INT_MAX, since adding 1 there would overflow the int.
    row[PLAYED] = Line(PLAYED, d, std::to_string(played == INT_MAX ? played : played + 1));
    // A mark once earned stays: only a stored "false" can stay false.
    const bool fc = play.fc || values[d][FC] == "true";
    const bool ap = play.ap || values[d][AP] == "true";
    row[FC] = Line(FC, d, fc ? "true" : "false");
    row[AP] = Line(AP, d, ap ? "true" : "false");
    // This field and the two after it go back to their blank values for the played difficulty,
    // whatever the file held.
    row[MS] = Line(MS, d, "false");
    row[SYNCRATE] = Line(SYNCRATE, d, "0");
    row[SYNCPLAYED] = Line(SYNCPLAYED, d, "0");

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
    // Still needed after Merge's check: the difference of two finite floats can overflow to
    // infinity.
    if (!std::isfinite(value)) return "0";
    char buf[64];
    // Adding 0.0f turns -0 into 0, so a play that lost nothing is stored as "0", not "-0". The
    // fixed format gives the shortest digits that read back as the same float, without an
    // exponent, and 64 bytes are enough for its longest form.
    const auto r = std::to_chars(buf, buf + sizeof buf, value + 0.0f, std::chars_format::fixed);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

std::string ScoreFile::TwoDecimals(float value) {
    if (!std::isfinite(value)) return "0.00";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.00");
    // Rounding can produce this sign from a small negative value, such as -0.004, so it is removed
    // after formatting and not before.
    if (s == "-0.00") s = "0.00";
    return s;
}

}  // namespace korvex
