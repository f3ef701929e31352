/*
 * Reads the course.txt of each course folder into COURSE records and writes a run's records back
 * into the same text. ReadFile passes each text to ParseCourse, which puts what stops play in
 * WhyUnplayable and what stops a save in RecordError. SaveFile locks the folder, parses the file
 * afresh, decides which records are beaten and lets SavedText rewrite the record lines. Reader and
 * writer both classify a line with KeyOf, so they agree on which lines are records. WhyNotPlayable
 * adds the checks that need the disk: track folders and charts.
 */
#include "course/ReadCourseList.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <climits>
#include <iterator>
#include <optional>

#include "core/ChartText.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "core/RankOrder.h"
#include "core/Readmaidata.h"
#include "core/TextFile.h"
#include "course/CourseRules.h"
#include "platform/Files.h"
#include "scoring/ResultRank.h"

namespace korvex {
namespace {

constexpr std::string_view kFileName = "course.txt";
// How long a save waits for another save of the same course to finish.
constexpr std::chrono::milliseconds kLockWait{5000};

struct DifficultyWord {
    std::string_view word, abbreviation, digit;
};

// A word's place gives its value: EXPERT, EXP and 4 stand at index 3 and give 4. Inserting an
// entry in the middle would change the meaning of those after it.
constexpr std::array<DifficultyWord, 7> kDifficulties = {{
    {"EASY", "ESY", "1"},
    {"NORMAL", "NML", "2"},
    {"ADVANCED", "ADV", "3"},
    {"EXPERT", "EXP", "4"},
    {"MASTER", "MST", "5"},
    {"REMASTER", "RMS", "6"},
    {"UTAGE", "UTG", "7"},
}};

// Empty parts are kept: "a//b" gives "a", "" and "b", and an empty text gives one empty part. So
// there is always a first part to read.
std::vector<std::string> Split(std::string_view text, char at) {
    std::vector<std::string> parts;
    size_t pos = 0;
    for (size_t hit; (hit = text.find(at, pos)) != std::string_view::npos; pos = hit + 1)
        parts.emplace_back(text.substr(pos, hit - pos));
    parts.emplace_back(text.substr(pos));
    return parts;
}

std::string CourseRoot() {
    return Define::FolderPath() + "/course";
}

// Only TEXT keys name a field. For TRACK and DAMAGE it stays null, and ParseCourse must handle
// those before it uses the field.
struct Key {
    enum Kind { TRACK, DAMAGE, TEXT } kind;
    std::string_view text;
    std::string ReadCourseList::COURSE::*field = nullptr;
};

// A line is read as the first of these it contains.
constexpr Key kKeys[] = {
    {Key::TRACK, "&track"},
    {Key::TEXT, "&life=", &ReadCourseList::COURSE::Life},
    {Key::TEXT, "&bonus=", &ReadCourseList::COURSE::Bonus},
    {Key::DAMAGE, "&damage="},
    {Key::TEXT, "&des=", &ReadCourseList::COURSE::Designer},
    {Key::TEXT, "&save_achieve=", &ReadCourseList::COURSE::Achievement},
    {Key::TEXT, "&save_score=", &ReadCourseList::COURSE::Score},
    {Key::TEXT, "&save_adr=", &ReadCourseList::COURSE::Adr},
    {Key::TEXT, "&save_ads=", &ReadCourseList::COURSE::Ads},
    {Key::TEXT, "&save_remain=", &ReadCourseList::COURSE::ScoreRemain},
    {Key::TEXT, "&save_played=", &ReadCourseList::COURSE::PlayCnt},
    {Key::TEXT, "&save_rank=", &ReadCourseList::COURSE::Rank},
};

// The key may stand anywhere in the line, so the table's order decides: "&des=my &save_score=
// notes" is a designer line, because "&des=" is tried before the record keys. The returned pointer
// refers to the constant table and stays valid.
const Key* KeyOf(std::string_view line) {
    for (const Key& k : kKeys) {
        if (ChartText::Contains(line, k.text)) return &k;
    }
    return nullptr;
}

// The text as every course file is read: no byte-order mark, CR LF line ends, no tabs.
std::string Normalised(std::string text) {
    ChartText::RemoveByteOrderMark(text);
    ChartText::NormaliseLineEnds(text);
    ChartText::RemoveAll(text, '\t');
    return text;
}

std::vector<std::string> Lines(std::string text) {
    return ChartText::SplitLines(Normalised(std::move(text)));
}

// "1曲目3曲目" ("Song 1, Song 3"): the tracks as a dialog names them.
std::string TrackList(const std::vector<int>& tracks) {
    std::string text;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (i > 0) text += Tr(Msg::COURSE_TRACK_SEPARATOR);
        text += Tr(Msg::COURSE_TRACK, {std::to_string(tracks[i])});
    }
    return text;
}

// The why of a record whose file says something the course screen cannot play.
std::string Fault(const ReadCourseList::COURSE& c, const std::vector<std::optional<std::string>>& words) {
    if (c.Tracks.empty()) return Tr(Msg::COURSE_NO_TRACKS);
    for (size_t i = 0; i < c.Tracks.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        if (!Readmaidata::IsFileName(c.Tracks[i])) return Tr(Msg::COURSE_BAD_FOLDER, {n, c.Tracks[i]});
        // Value 0 covers two cases: "&track=abc" has no difficulty part and no word, while
        // "&track=abc/FOO" has a word that is not in the table. Each gets its own message.
        if (c.Difficult[i] == 0) {
            if (!words[i]) return Tr(Msg::COURSE_NO_DIFFICULTY, {n});
            return Tr(Msg::COURSE_UNKNOWN_DIFFICULTY, {n, *words[i]});
        }
    }
    // Uses the same reading as the start of a run, so a course refused there for its rules is
    // already marked unplayable in the list.
    Result<CourseRules> rules = CourseRules::Read(c);
    return rules ? std::string() : rules.error();
}

// Why the records of a course file do not read cleanly; empty when they do.
std::string RecordFault(const std::vector<std::string>& lines) {
    struct Rule {
        std::string_view key;
        bool (*valid)(std::string_view);
    };
    // One check per saved key. Scores, lost counts and the play count may not hold a decimal
    // point; achievement and the additional rates may. A rank is either "-" or one that RankIndex
    // knows.
    static constexpr Rule kRules[] = {
        {"&save_achieve=", [](std::string_view v) { return ChartText::IsRecordNumber(v, false); }},
        {"&save_score=",
         [](std::string_view v) {
             return !ChartText::Contains(v, '.') && ChartText::IsRecordNumber(v, false);
         }},
        {"&save_remain=",
         [](std::string_view v) {
             return !ChartText::Contains(v, '.') && ChartText::IsRecordNumber(v, true);
         }},
        {"&save_adr=", [](std::string_view v) { return ChartText::IsRecordNumber(v, false); }},
        {"&save_ads=",
         [](std::string_view v) {
             return !ChartText::Contains(v, '.') && ChartText::IsRecordNumber(v, true);
         }},
        {"&save_played=",
         [](std::string_view v) {
             return !ChartText::Contains(v, '.') && ChartText::IsRecordNumber(v, false);
         }},
        {"&save_rank=", [](std::string_view v) { return v == "-" || RankIndex(v) >= 0; }},
    };
    // Quotes a line for an error message: at most 60 bytes, with control characters turned into
    // "?", so the message stays on one line.
    auto shown = [](std::string_view line) {
        std::string s(line.substr(0, 60));
        for (char& c : s)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        return "\"" + s + (line.size() > 60 ? "...\"" : "\"");
    };
    std::string seen[std::size(kRules)];
    bool have[std::size(kRules)] = {};
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos) return shown(line) + " mixes line ends";
        const Key* key = KeyOf(line);
        // Only the record lines are judged here; life, bonus and damage lines are left to Fault.
        if (!key || key->kind != Key::TEXT || !key->text.starts_with("&save_")) {
            // Designer and track texts may hold anything; any other line must not look like a record.
            std::string lower = line;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The lower-case copy catches misspelt keys. "&Save_Score=5" matches no key, so a save
            // would take the record for absent and append a second one; reporting it stops the
            // save instead.
            if (!key && ChartText::Contains(lower, "&save_")) return shown(line) + " is no record key";
            continue;
        }
        for (size_t i = 0; i < std::size(kRules); ++i) {
            if (kRules[i].key != key->text) continue;
            // Strips the key just as ParseCourse does, so the value checked is the value that is
            // read.
            const std::string value = ChartText::ReplaceAll(line, key->text, "");
            if (!kRules[i].valid(value)) return shown(line) + " holds no valid value";
            // A repeated line with the same value is accepted. Different values are refused, since
            // nothing tells which of them is the record.
            if (have[i] && seen[i] != value)
                return "\"" + std::string(key->text) + "\" is there twice, with different values";
            have[i] = true;
            seen[i] = value;
        }
    }
    return {};
}

void TrimEnd(std::string& text) {
    const size_t keep = text.find_last_not_of(" \t\r\n\v\f");
    // A text of nothing but white space has no last character to keep and becomes empty.
    text.erase(keep == std::string::npos ? 0 : keep + 1);
}

}  // namespace

int ReadCourseList::DifficultyValue(std::string_view word) {
    for (size_t i = 0; i < kDifficulties.size(); ++i) {
        const DifficultyWord& d = kDifficulties[i];
        // The match is exact and case-sensitive, so "expert" is unknown and gives 0.
        if (word == d.word || word == d.abbreviation || word == d.digit) return static_cast<int>(i) + 1;
    }
    return 0;
}

std::string ReadCourseList::CourseFolder(const std::string& name) {
    // The name becomes part of a path, so one that is no plain file name gives an empty result.
    // Callers have to test for that before they add to it.
    if (!Readmaidata::IsFileName(name)) return {};
    return CourseRoot() + "/" + name;
}

ReadCourseList::COURSE ReadCourseList::ParseCourse(const std::string& name, std::string text) {
    // The lines are kept in a member, so each call on the same object replaces those of the call
    // before.
    splitData = Lines(std::move(text));
    COURSE c;
    c.CourseName = name;
    std::vector<std::optional<std::string>> words;  // each track's difficulty part, for the why
    for (const std::string& line : splitData) {
        const Key* key = KeyOf(line);
        if (!key) continue;
        if (key->kind == Key::TRACK) {
            // "&track=abc/MASTER/x" gives folder "abc", difficulty 5 and a secret track. Only the
            // number of parts makes it secret: exactly three, whatever the third one says.
            const std::vector<std::string> parts = Split(line, '/');
            c.Tracks.push_back(ChartText::ReplaceAll(parts[0], "&track=", ""));
            c.Difficult.push_back(parts.size() > 1 ? DifficultyValue(parts[1]) : 0);
            c.TrackSecret.push_back(parts.size() == 3);
            // All four lists grow by one entry per track line, even a faulty one, so the same
            // index means the same track in each.
            words.push_back(parts.size() > 1 ? std::optional<std::string>(parts[1]) : std::nullopt);
            continue;
        }
        const std::string value = ChartText::ReplaceAll(line, key->text, "");
        if (key->kind == Key::DAMAGE) {
            const std::vector<std::string> parts = Split(value, '/');
            std::string* damages[] = {&c.Damage_Great, &c.Damage_Good, &c.Damage_Miss};
            // With fewer than three parts the remaining damages keep their initial text; parts
            // after the third are ignored.
            for (size_t i = 0; i < 3 && i < parts.size(); ++i) *damages[i] = parts[i];
        } else {
            // A key that occurs twice leaves the value of its last line.
            c.*(key->field) = value;
        }
    }
    // Both checks need the finished record and all the lines, so they run after the loop. They are
    // independent: a course can be unplayable and still have sound records.
    c.WhyUnplayable = Fault(c, words);
    c.RecordError = RecordFault(splitData);
    return c;
}

Status ReadCourseList::ReadFile() {
    const std::string root = CourseRoot();
    std::vector<std::string> folders;
    // Without a course folder the list is simply empty. A folder that cannot be listed is an
    // error, and the courses read earlier are then kept, because the members are replaced only at
    // the end.
    if (Files::IsFolder(root)) {
        Result<std::vector<std::string>> listed = Files::ListSubFolders(root);
        if (!listed) return Error{listed.error()};
        folders = std::move(*listed);
    }
    std::vector<COURSE> courses;
    for (const std::string& folder : folders) {
        const std::string path = root + "/" + folder + "/" + std::string(kFileName);
        std::string text, error;
        const TextFile::State read = TextFile::Read(path, TextFile::RECORD_LIMIT, text, error);
        // A folder without a course file is not a course and is left out without a message.
        if (read == TextFile::State::MISSING) continue;
        if (read == TextFile::State::OK) {
            courses.push_back(ParseCourse(folder, std::move(text)));
        } else {
            // Listed rather than skipped, so the player learns why the course does not start: a
            // file that cannot be opened, is no regular file (a FIFO, a device) or is too large.
            COURSE c;
            c.CourseName = folder;
            c.WhyUnplayable = Tr(Msg::COURSE_FILE_UNREADABLE);
            c.RecordError = error;
            courses.push_back(std::move(c));
        }
    }
    mCourseInfo = std::move(courses);
    nCourseNum = static_cast<int>(mCourseInfo.size());
    return Status::Ok();
}

// A lower index is the better rank. A rank of the run that RankIndex does not know is returned as
// it is; a stored one that is unknown gives way to the run's.
std::string ReadCourseList::BetterRank(const std::string& rank, const std::string& best) {
    const int mine = RankIndex(rank);
    if (mine < 0) return rank;
    const int stored = RankIndex(best);
    return stored >= 0 && stored < mine ? best : rank;
}

std::string ReadCourseList::SavedText(std::string text, const std::string& achive, const std::string& score,
                                      const std::string& remain, const std::string& adr,
                                      const std::string& ads, int playcnt, const std::string& rank,
                                      bool isScoreBest, bool isAdrBest, const std::string& bestRank) {
    // Brings the text into the form the reader works on, so the line tests below find the same
    // lines.
    text = Normalised(std::move(text));
    struct Item {
        std::string_view key;
        std::string value;
        bool write;
    };
    // Achievement, score and lost score change together and so describe one run, the one with the
    // best score. The two additional-rate values form a second group. Count and rank are written
    // each time; a count of 4 becomes 5, and INT_MAX stays where it is instead of overflowing.
    const Item items[] = {
        {"&save_achieve=", achive, isScoreBest},
        {"&save_score=", score, isScoreBest},
        {"&save_remain=", remain, isScoreBest},
        {"&save_adr=", adr, isAdrBest},
        {"&save_ads=", ads, isAdrBest},
        {"&save_played=", std::to_string(playcnt < INT_MAX ? playcnt + 1 : playcnt), true},
        {"&save_rank=", BetterRank(rank, bestRank), true},
    };
    // A record's lines are the lines the reader takes for that key: a track or designer line
    // that happens to contain a record key is never overwritten.
    auto isRecord = [](std::string_view line, std::string_view key) {
        const Key* k = KeyOf(line);
        return k && k->text == key;
    };
    for (const Item& item : items) {
        const std::string line = std::string(item.key) + item.value;
        // Split again for each item, because the item before may have added or replaced lines.
        std::vector<std::string> lines = ChartText::SplitLines(text);
        if (std::none_of(lines.begin(), lines.end(),
                         [&](const std::string& l) { return isRecord(l, item.key); })) {
            // A key the file does not have yet is added even when its write flag is false, so the
            // saved text holds all seven keys.
            text += "\r\n" + line;
            continue;
        }
        if (!item.write) continue;
        std::string rebuilt;
        // Every line of this key gets the new value, repeated ones included, so no old value is
        // left to contradict it. Other lines are copied as they stand.
        for (const std::string& l : lines) rebuilt += (isRecord(l, item.key) ? line : l) + "\r\n";
        text = std::move(rebuilt);
    }
    // Rebuilding ends each line with CR LF, the last one too. Without the trim, blank lines would
    // gather at the end of the file.
    TrimEnd(text);
    // The byte-order mark was removed with the normalising, so exactly one is put back.
    return "\xEF\xBB\xBF" + text;
}

Status ReadCourseList::SaveFile(const std::string& name, const std::string& achive, const std::string& score,
                                const std::string& remain, const std::string& adr, const std::string& ads,
                                int playcnt, const std::string& rank, bool isScoreBest, bool isAdrBest,
                                const std::string& bestRank) {
    const std::string folder = CourseFolder(name);
    if (folder.empty()) return Error{"not a course folder name: \"" + name + "\""};
    const std::string path = folder + "/" + std::string(kFileName);
    // Taken before the file is read and held by the local variable until the function returns, so
    // reading, comparing and writing happen under one lock. Reading first would let another save
    // slip in between.
    Result<FileLock> lock = Files::LockFolder(folder, kLockWait);
    if (!lock) return Error{lock.error()};
    std::string text, error;
    switch (TextFile::Read(path, TextFile::RECORD_LIMIT, text, error)) {
        case TextFile::State::OK:
            break;
        case TextFile::State::MISSING:
            return Error{"cannot read " + path + ": there is no course file"};
        case TextFile::State::REFUSED:
            return Error{error};
    }
    // The records as they are now: another run of this course may have been saved since this one
    // started. Its count is the one to raise, and records it set give way only to better ones.
    const COURSE now = ReadCourseList().ParseCourse(name, text);
    // Nothing is written over records that do not read cleanly; the file stays as it is for the
    // player to repair.
    if (!now.RecordError.empty()) return Error{path + ": the course records are damaged: " + now.RecordError};
    int stored = 0, storedScore = 0, runScore = 0;
    float storedAdr = 0, runAdr = 0;
    (void)ChartText::ParseInt(now.PlayCnt, stored);  // checked by RecordFault
    // Only a claimed best is tested again, so the flag can be lost here but not gained. If a run
    // of 900 began against a best of 800 and 950 was saved meanwhile, 900 > 950 is false and the
    // 950 stays.
    if (isScoreBest && ChartText::ParseInt(now.Score, storedScore) && ChartText::ParseInt(score, runScore))
        isScoreBest = runScore > storedScore;
    if (isAdrBest && ChartText::ParseFloat(now.Adr, storedAdr) && ChartText::ParseFloat(adr, runAdr))
        isAdrBest = runAdr > storedAdr;
    (void)playcnt;  // the count in the file now, which is this one unless a run was saved meanwhile
    // The rank to beat is the better of the one in the file and the one known to the run. An
    // unknown rank has a negative index and must not pass for the best, hence the tests against 0.
    const int fileRank = RankIndex(now.Rank), shownRank = RankIndex(bestRank);
    const std::string& best = fileRank >= 0 && (shownRank < 0 || fileRank < shownRank) ? now.Rank : bestRank;
    // Passes the count just read from the file, which SavedText then raises by one.
    return Files::WriteTextAtomic(path, SavedText(std::move(text), achive, score, remain, adr, ads, stored,
                                                  rank, isScoreBest, isAdrBest, best));
}

std::vector<int> ReadCourseList::MissingTracks(const COURSE& course) {
    std::vector<int> missing;
    const std::string folder = CourseFolder(course.CourseName);
    for (size_t i = 0; i < course.Tracks.size(); ++i) {
        // The names are checked before a path is made from them; a track that fails the check is
        // reported as missing without a look at the disk. The numbers returned start at 1.
        const bool safe = !folder.empty() && Readmaidata::IsFileName(course.Tracks[i]);
        if (!safe || !Files::IsFolder(folder + "/" + course.Tracks[i]))
            missing.push_back(static_cast<int>(i) + 1);
    }
    return missing;
}

std::string ReadCourseList::MissingTracksMessage(const std::vector<int>& missing) {
    return Tr(Msg::COURSE_TRACKS_MISSING, {TrackList(missing)});
}

bool ReadCourseList::HasChart(const Readmaidata& chart, int difficulty) {
    // Counts from 0, one less than DifficultyValue. An unknown difficulty, stored as 0, arrives as
    // -1 and is refused before it can index the chart's fields.
    if (difficulty < 0 || difficulty >= Define::DIFFICULT_MAX) return false;
    // A chart text of white space alone counts as no chart.
    return !ChartText::Trim(chart.strInfo[static_cast<size_t>(Readmaidata::INOTE_1 + difficulty)]).empty();
}

std::vector<int> ReadCourseList::TracksWithoutChart(const COURSE& course) {
    std::vector<int> without;
    ChartLocation where;
    where.FolderPath = Define::FolderPath();
    where.CourseMode = true;
    for (size_t i = 0; i < course.Tracks.size() && i < course.Difficult.size(); ++i) {
        // Made anew for each track, so a track that fails to read cannot be judged by the chart of
        // the one before.
        Readmaidata chart;
        const bool read = Readmaidata::IsFileName(course.Tracks[i]) &&
                          chart.ReadFile(course.CourseName + "/" + course.Tracks[i], where);
        if (!read || !HasChart(chart, course.Difficult[i] - 1)) without.push_back(static_cast<int>(i) + 1);
    }
    return without;
}

std::string ReadCourseList::TracksWithoutChartMessage(const std::vector<int>& tracks) {
    return TrackList(tracks) + ": " + Tr(NO_CHART);
}

std::string ReadCourseList::WhyNotPlayable(const COURSE& course) {
    // Goes from the parsed record to the folders and then to the charts, and gives the first
    // reason found. Chart files are opened only when every track folder is there, so a missing
    // folder is reported as such and not as a missing chart.
    if (!course.Playable()) return course.WhyUnplayable;
    if (const std::vector<int> missing = MissingTracks(course); !missing.empty())
        return MissingTracksMessage(missing);
    if (const std::vector<int> without = TracksWithoutChart(course); !without.empty())
        return TracksWithoutChartMessage(without);
    return {};
}

}  // namespace korvex
