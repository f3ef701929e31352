#pragma once
// The record file "achisav.txt" of one song: for each of the seven difficulties twelve lines
// "&key" + N + "=" + value (N = difficulty index + 1). These are its text rules only: the blank
// file, reading every layout the game has written, and merging one play into it. Readmaidata's
// ReadScore and SaveScore do the file handling around them.
//
// Older files lack the four lines score_remain, adscore_remain, adrate and rank, and may stop
// after difficulty 5; both read as if the lines were there with their blank values. Every line is
// checked against the key the layout puts there and every value against its field, so a file
// edited or damaged elsewhere (a misspelt or upper-case key, rows in another order, line ends
// that differ from line to line, a number past 2^31 - 1, a negative play count) is never read out
// of place: it is damaged, and never merged into.
#include <array>
#include <string>
#include <string_view>

namespace korvex {

struct ChartLocation;

// One finished play as the score file needs it: the score engine's results and the options.
struct ScorePlay {
    int difficulty = 0;  // SelectMusic_DifCnt, 0..6
    bool fc = false;     // the play was a full combo
    bool ap = false;     // ... an all perfect
    bool best = false;   // the play set a new best score
    std::string rank;    // the play's rank
    float totalScore = 0;
    float achievement = 0;  // fAchivement, percent
    // The best score after the play (the result screen raises it on a new best) and the chart's
    // theoretical score: "&score_remain" is their difference.
    float bestScore = 0;
    float theoreticalScore = 0;
    std::string bestRank;  // ScoreManager::BestRank: the recorded rank as the browser read it
    bool criticalMode = false;
    // Lost additional score of the recorded best additional-score result (non-negative; a record
    // of "-" counts as the whole MaxADS) and of this play, and this play's additional rate.
    float bestAdsLost = 0;
    float lostADS = 0;
    float adRate = 0;
};

class ScoreFile {
  public:
    enum SAVE {
        SCORE = 0,
        ACHIEVEMENT,
        SCORE_REMAIN,
        ADSCORE_REMAIN,
        ADRATE,
        RANK,
        PLAYED,
        FC,
        AP,
        MS,
        SYNCRATE,
        SYNCPLAYED,
        MAX
    };
    static constexpr int DIFFICULTY_MAX = 7;
    static constexpr int LINE_COUNT = DIFFICULTY_MAX * MAX;  // 84
    static constexpr std::string_view FILE_NAME = "achisav.txt";
    static constexpr std::string_view BOM = "\xEF\xBB\xBF";

    // Row = difficulty index, column = SAVE: the value part of each line.
    using Grid = std::array<std::array<std::string, MAX>, DIFFICULTY_MAX>;

    // "&score", "&achievement", ... for a SAVE column.
    static std::string_view Key(int field);
    static std::string_view BlankValue(int field);
    static Grid BlankGrid();

    // The file a new song gets: BOM, the 84 blank lines joined by CR LF, no break after the last.
    static std::string BlankText();

    // "<FolderPath>/save/<name>/achisav.txt", or under "save/sftp/<server>/" in online mode.
    // Empty when the name or the server name would leave its folder.
    static std::string PathOf(const std::string& name, const ChartLocation& where);

    // Reads any layout into `grid`. False when the text is not a record file the game wrote (cut
    // short, a line that is not the one its place needs, a value its field cannot hold); the
    // fields before that line are read, every other one holds its blank value, and `fault` says
    // what is wrong in plain words.
    static bool Read(std::string_view text, Grid& grid);
    static bool Read(std::string_view text, Grid& grid, std::string& fault);

    // The file after one play: `oldText` with row `play.difficulty` updated, 84 lines each
    // followed by CR LF, with a BOM. False, with `error` in plain words and `newText` untouched,
    // when the old text does not read cleanly (Read) or the play holds a value that cannot be
    // written.
    static bool Merge(std::string_view oldText, const ScorePlay& play, std::string& newText,
                      std::string& error);

    // Shortest decimal form of a float that reads back as the same value, never in exponent
    // form and never "-0"; "two decimals" is the value rounded to two places.
    static std::string PlainNumber(float value);
    static std::string TwoDecimals(float value);
};

}  // namespace korvex
