#pragma once
// The chart file "maidata.txt" as 57 text slots: header keys "&key=value" and up to seven note
// streams "&inote_N=". Values stay text; each reader parses what it needs. "&des=" fills the
// designer of every difficulty without its own "&des_N="; "&clock_count=" is kept beside the
// slots.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/RecordStorage.h"
#include "core/ScoreFile.h"

namespace korvex {

// Where ReadFile looks for a song folder. The browser and course state live in the game, so
// the caller passes them in.
struct ChartLocation {
    std::string FolderPath;  // the data root (Define::FolderPath())
    bool OnlineMode = false;
    std::string SftpServerName;
    bool CourseMode = false;
    // Online mode: called with the path of the folder's "ranking.txt" before the chart is read,
    // whether or not the chart exists.
    std::function<void(const std::string& rankingPath)> ReadRanking;
};

class Readmaidata {
  public:
    enum DATA {
        TITLE = 0,
        TITLE_RUBY,
        ARTIST,
        WHOLEBPM,
        FREEMSG,
        FREEMSG_1,
        FREEMSG_2,
        FREEMSG_3,
        FREEMSG_4,
        FREEMSG_5,
        FREEMSG_6,
        FREEMSG_7,
        FIRST,
        FIRST_1,
        FIRST_2,
        FIRST_3,
        FIRST_4,
        FIRST_5,
        FIRST_6,
        FIRST_7,
        WAIT,
        SEEK,
        DEMO_SEEK,
        DEMO_LEN,
        TRACK,
        BG,
        MV,
        MV_SEEK,
        MV_WAIT,
        AMSG_FIRST,
        TAP_OFS,
        HOLD_OFS,
        SLIDE_OFS,
        BREAK_OFS,
        LV_1,
        LV_2,
        LV_3,
        LV_4,
        LV_5,
        LV_6,
        LV_7,
        DES_1,
        DES_2,
        DES_3,
        DES_4,
        DES_5,
        DES_6,
        DES_7,
        INOTE_1,
        INOTE_2,
        INOTE_3,
        INOTE_4,
        INOTE_5,
        INOTE_6,
        INOTE_7,
        AMSG_TIME,
        AMSG_CONTENT,
        MAX
    };

    std::string maidata;                 // after a read: only the note-stream text
    std::vector<std::string> splitData;  // the lines after line-end normalisation
    std::array<std::string, MAX> strInfo;
    // "&clock_count=" (trimmed), kept beside the slots: the count-in clicks before the music.
    std::string ClockCount;
    static constexpr int DEFAULT_CLOCK_COUNT = 4;
    static constexpr int MAX_CLOCK_COUNT = 32;
    // The clicks of the count-in: ClockCount when it is a whole number 0..MAX_CLOCK_COUNT,
    // otherwise (also when the chart has none) DEFAULT_CLOCK_COUNT.
    int CountIn() const;
    // Set when an existing chart file could not be read (ReadFile then returns false): one that is
    // no regular file (a FIFO, a device, a folder) or is larger than TextFile::CHART_LIMIT.
    std::string readError;

    // The song's records after ReadScore: row = difficulty index, column = SAVE.
    using SAVE = ScoreFile::SAVE;
    ScoreFile::Grid strScore = ScoreFile::BlankGrid();
    // Set when ReadScore met a record file it could not read or that is damaged (ScoreFile::Read).
    std::string scoreError;

    // The title of the chart read last (shown by the result screen).
    static std::string MusicTitle;

    // splitData under its second name.
    const std::vector<std::string>& OriginalData() const { return splitData; }

    // Reads <root>/<score|course|sftp/server>/<name>/maidata.txt. False when there is no chart
    // file (or it cannot be read, see readError); the fields then keep what they held.
    // A name that leaves its root folder ("..", absolute, empty components) counts as missing.
    bool ReadFile(const std::string& name, const ChartLocation& where);

    // Reads the record file of song folder `name` (ScoreFile::PathOf) into strScore. A missing
    // file is created blank, with its folders. False, with scoreError set, when the file cannot
    // be read or is damaged: strScore then holds what could be read and blanks for the rest, and
    // the file is left exactly as it is.
    bool ReadScore(const std::string& name, const ChartLocation& where, RecordStorage& storage);

    struct ScoreSave {
        bool saved = false;
        std::string path;   // the record file
        std::string error;  // why the save was abandoned
    };
    // Merges one play into the record file of song folder `name` (ScoreFile::Merge) and replaces
    // the file whole, all under the record's hold (RecordStorage::HoldRecord), so two saves of
    // one song at once both count. A missing file starts from the blank one. A file that cannot be
    // read or merged into is left untouched and the save is abandoned, as is one that cannot be
    // written or stays held by another save.
    static ScoreSave SaveScore(const std::string& name, const ChartLocation& where, const ScorePlay& play,
                               RecordStorage& storage);

    // The built-in charts "Lumenfall/maidata" and "secret/maidata" under the asset folder.
    // A missing resource reads as an empty chart. `objectName` is the name the reader is
    // registered under in its screen: the hidden song's empty "&title_ruby=" falls back to it.
    void ReadLumenfall(const std::string& assetDir);
    void ReadSecret(const std::string& assetDir, const std::string& objectName = "Readmaidata");

    // Steps shared by every source: normalise, split, fill the slots, extract the streams.
    // `initialRuby` is the fallback reading; `presetTimes` presets FIRST, WAIT and SEEK with
    // "0.0" (the hidden song leaves them empty); `emptyRuby` (if set) replaces an empty "&title_ruby=" value.
    void ReadText(std::string text, const std::string& initialRuby, bool presetTimes,
                  const std::string* emptyRuby);

    // The song folder of `name` for `where` (without the trailing "/"); empty if unsafe.
    static std::string SongFolder(const std::string& name, const ChartLocation& where);
    // True when `name` stays inside its root: relative, no "." or ".." or empty components.
    static bool IsSafeName(std::string_view name);
    // True for a file name the header gives for a file beside the chart (track, bg, mv): no
    // folder part at all, so it cannot leave the song folder.
    static bool IsFileName(std::string_view name);
};

}  // namespace korvex
