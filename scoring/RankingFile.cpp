/*
 * Turns the ranking text into a grid of difficulty, field and place, merges one play into it and
 * writes it back. SaveRanking runs the whole path: Parse, Merge, Format, then an atomic
 * replacement; ReadRanking only fills strRanking, creating the blank file first if needed. Parse
 * goes by line position and accepts what it finds, while ParseExact checks the key of each line
 * and refuses a mismatch. The text has place outermost, then difficulty, then field, and the
 * readers and writers here must keep that same order.
 */
#include "scoring/RankingFile.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/ChartText.h"
#include "core/ConfKey.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "scoring/PlayerProfile.h"
#include "scoring/ScoreText.h"
#include "state/GameConfig.h"
#include "state/PrefKeys.h"

namespace korvex {
namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

// One entry of a difficulty across the four fields.
using Entry = std::array<std::string, RankingFile::MAX>;

// Lines split at CR LF, LF or CR, empty ones dropped.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // Runs one step past the end so that a last line without a line break is still taken. CR LF
    // yields an empty piece between its two characters, which the length check drops.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        if (i > start) out.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return out;
}

// A stored score as the comparison reads it; what is not an integer counts as nothing.
double Number(const std::string& text) {
    int v = 0;
    return ChartText::ParseInt(text, v) ? v : 0.0;
}

// A name is one line of the file.
std::string OneLine(std::string name) {
    // A line break inside a name would add a line to the file and shift every value after it,
    // since Parse goes by position.
    std::replace(name.begin(), name.end(), '\r', ' ');
    std::replace(name.begin(), name.end(), '\n', ' ');
    return name;
}

bool IsBuiltInSong(const std::string& path) {
    // The song is known by the folder that holds the file: in "songs/Lumenfall/ranking.txt" the
    // last two slashes enclose "Lumenfall". A path without a folder part is not the built-in song.
    const size_t end = path.rfind('/');
    if (end == std::string::npos || end == 0) return false;
    const size_t start = path.rfind('/', end - 1);
    return path.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1)) == "Lumenfall";
}

}  // namespace

void RankingFile::LogToStderr(const std::string& text) {
    std::fprintf(stderr, "%s", text.c_str());
}

const char* RankingFile::FieldName(int field) {
    // In the order of the RANKING enum, which indexes it; field must be below MAX, as nothing
    // checks it here.
    static const char* const names[MAX] = {"_userid", "_username", "_score", "_adscore"};
    return names[field];
}

RankingFile::Play RankingFile::Play::FromPreferences(const Preferences& prefs, int difficulty, float score,
                                                     float adscore) {
    Play p;
    p.difficulty = std::clamp(difficulty, 0, Define::DIFFICULT_MAX - 1);
    p.userId = prefs.GetString(PrefKeys::UserId, "");
    p.userName = prefs.GetString(PlayerProfile::prof_Name, "GUEST");
    p.score = score;
    p.adscore = adscore;
    p.autoPlay = GameConfig::Get(prefs, ConfKeys::conf_Auto) == 1;
    return p;
}

RankingFile::Grid RankingFile::Blank() {
    Grid g;
    for (int d = 0; d < Define::DIFFICULT_MAX; ++d)
        for (int p = 0; p < PLACES; ++p) {
            g[d][USERID][p] = "";
            // Difficulties 1, 3, 5 and 7 get "-" as the blank name, 2, 4 and 6 an empty one.
            g[d][USERNAME][p] = (d + 1) % 2 == 1 ? "-" : "";
            g[d][SCORE][p] = "0";
            g[d][ADSCORE][p] = "0";
        }
    return g;
}

std::string RankingFile::BlankText() {
    const Grid g = Blank();
    std::string out(BOM);
    for (int p = 0; p < PLACES; ++p)
        for (int d = 0; d < Define::DIFFICULT_MAX; ++d)
            for (int f = 0; f < MAX; ++f)
                out += "&" + std::to_string(p + 1) + FieldName(f) + std::to_string(d + 1) + "=" + g[d][f][p] +
                       "\r\n";
    return out;
}

RankingFile::Grid RankingFile::Parse(std::string_view text) {
    if (text.substr(0, BOM.size()) == BOM) text.remove_prefix(BOM.size());
    // Starting from the blank grid gives the places of a short file their default values.
    Grid g = Blank();
    const auto lines = Lines(text);
    const size_t n = std::min<size_t>(lines.size(), LINES);
    for (size_t i = 0; i < n; ++i) {
        const size_t eq = lines[i].find('=');
        // A line without "=" still takes up its position and stores an empty value there.
        const std::string value(eq == std::string_view::npos ? std::string_view{} : lines[i].substr(eq + 1));
        const size_t per = static_cast<size_t>(Define::DIFFICULT_MAX) * MAX;
        // One place spans 7 * 4 = 28 lines. Line index 33 is 5 within its place, so difficulty
        // index 5 / 4 = 1, field 33 % 4 = 1 (the name) and place index 33 / 28 = 1.
        g[(i % per) / MAX][i % MAX][i / per] = value;
    }
    return g;
}

Result<RankingFile::Grid> RankingFile::ParseExact(std::string_view text) {
    if (text.substr(0, BOM.size()) == BOM) text.remove_prefix(BOM.size());
    const auto lines = Lines(text);
    if (lines.empty()) return Blank();
    if (lines.size() != static_cast<size_t>(LINES))
        return Error{"the ranking has " + std::to_string(lines.size()) +
                     (lines.size() == 1 ? " line" : " lines") + ", not " + std::to_string(LINES)};
    Grid g = Blank();
    // Counts along with the innermost loop; the check for exactly LINES lines above keeps lines[n]
    // in range.
    size_t n = 0;
    for (int p = 0; p < PLACES; ++p)
        for (int d = 0; d < Define::DIFFICULT_MAX; ++d)
            for (int f = 0; f < MAX; ++f, ++n) {
                std::string_view line = lines[n];
                if (!line.empty() && line.front() == '&') line.remove_prefix(1);
                const std::string key = std::to_string(p + 1) + FieldName(f) + std::to_string(d + 1) + "=";
                if (line.substr(0, key.size()) != key)
                    return Error{"line " + std::to_string(n + 1) + " of the ranking is not \"" + key + "\""};
                std::string value(line.substr(key.size()));
                int number = 0;
                // Only the two score fields must be numbers; ids and names are taken as they are,
                // even when empty.
                if ((f == SCORE || f == ADSCORE) && !ChartText::ParseInt(value, number))
                    return Error{"line " + std::to_string(n + 1) + " of the ranking holds no whole number"};
                g[d][f][p] = std::move(value);
            }
    return g;
}

// Unlike BlankText, writes no "&" before the key; ParseExact accepts both forms.
std::string RankingFile::Format(const Grid& grid) {
    std::string out(BOM);
    for (int p = 0; p < PLACES; ++p)
        for (int d = 0; d < Define::DIFFICULT_MAX; ++d)
            for (int f = 0; f < MAX; ++f)
                out += std::to_string(p + 1) + FieldName(f) + std::to_string(d + 1) + "=" + grid[d][f][p] +
                       "\r\n";
    return out;
}

void RankingFile::Merge(Grid& grid, const Play& play) {
    const int d = std::clamp(play.difficulty, 0, Define::DIFFICULT_MAX - 1);
    // One slot more than there are places, so a newcomer can be sorted in before the lowest entry
    // is cut off.
    std::array<Entry, PLACES + 1> list;
    for (int p = 0; p < PLACES; ++p)
        for (int f = 0; f < MAX; ++f) list[p][f] = grid[d][f][p];

    bool listed = false;
    const std::string name = OneLine(play.userName);
    for (int p = 0; p < PLACES; ++p) {
        // A blank place has no user id; an empty id of ours must not claim it.
        if (play.userId.empty() || list[p][USERID] != play.userId) continue;
        listed = true;
        // Score and additional score improve separately, and either one renews the name. A listed
        // 900 with 50 and a play of 850 with 60 become 900 with 60.
        if (play.score > Number(list[p][SCORE])) {
            list[p][SCORE] = ScoreText::Plain(play.score);
            list[p][USERNAME] = name;
        }
        if (play.adscore > Number(list[p][ADSCORE])) {
            list[p][ADSCORE] = ScoreText::Plain(play.adscore);
            list[p][USERNAME] = name;
        }
    }
    // A listed player must not be entered twice, so the extra slot gets a filler with score 0
    // instead.
    list[PLACES] =
        listed ? Entry{"-", "-", "0", "0"}
               : Entry{play.userId, name, ScoreText::Plain(play.score), ScoreText::Plain(play.adscore)};
    // On a list in order this is the one upward pass from the bottom; a stable sort also puts a
    // list that another program left out of order right, and still keeps an equal newcomer below.
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return Number(a[SCORE]) > Number(b[SCORE]); });

    // The fourth entry falls away here: with 900, 800 and 700 listed, a newcomer at 800 lands
    // third and the 700 is dropped.
    for (int p = 0; p < PLACES; ++p)
        for (int f = 0; f < MAX; ++f) grid[d][f][p] = list[p][f];
}

Status RankingFile::ReadRanking(const std::string& path) {
    // Cleared before anything can fail, so an error return does not leave the grid of an earlier
    // song behind.
    strRanking = Blank();
    if (IsBuiltInSong(path)) return Status::Ok();
    if (!Files::Exists(path)) {
        if (Status made = Files::WriteTextAtomic(path, BlankText()); !made) return made;
    }
    auto text = Files::ReadText(path);
    if (!text) return Error{text.error()};
    strRanking = Parse(*text);
    return Status::Ok();
}

Status RankingFile::SaveRanking(const std::string& path, const Play& play, const Log& log) {
    // An auto play leaves before the file is read, so it neither creates a ranking nor logs one.
    if (play.autoPlay) return Status::Ok();
    Grid grid = Blank();
    if (Files::Exists(path)) {
        auto text = Files::ReadText(path);
        // Returning here keeps a file that exists but cannot be read from being replaced by a
        // ranking that holds just this play.
        if (!text) return Error{text.error()};
        grid = Parse(*text);
    }
    Merge(grid, play);
    const std::string text = Format(grid);
    if (log) log(text);
    return Files::WriteTextAtomic(path, text);
}

}  // namespace korvex
