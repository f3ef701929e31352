#pragma once
// The course files: every "<data>/course/<name>/course.txt" read into one record per course, and
// one course's best records written back after a finished or failed run.
#include <string>
#include <string_view>
#include <vector>

#include "core/Messages.h"
#include "platform/Result.h"
#include "state/CourseProgress.h"

namespace korvex {

class Readmaidata;

class ReadCourseList {
  public:
    // The course screen's dialog when the chosen track's chart has no notes for its difficulty.
    static constexpr Msg NO_CHART = Msg::LIBRARY_NO_CHART;

    // The items of a course as slots, declared for four tracks. Nothing reads it; the file format
    // has no track limit.
    enum DATA {
        NAME = 0,
        DES,
        TRACK_1,
        TRACK_2,
        TRACK_3,
        TRACK_4,
        DIF_1,
        DIF_2,
        DIF_3,
        DIF_4,
        LIFE,
        BONUS,
        DAMAGE_GR,
        DAMAGE_GD,
        DAMAGE_MS,
        ACHIEVEMENT,
        SCORE,
        PLAYCNT,
        RANK,
        MAX
    };

    // The record of one course (state/CourseProgress.h).
    using COURSE = CourseRecord;

    std::vector<std::string> splitData;  // the lines of the file read last
    std::vector<COURSE> mCourseInfo;     // in the order the course folders are listed
    int nCourseNum = 0;

    // Rebuilds mCourseInfo and nCourseNum from the folders under Define::FolderPath() + "/course".
    // No course folder at all is an empty list. Fails (keeping the old list) only when that folder
    // exists but cannot be listed.
    Status ReadFile();

    // Writes one course's records back: `name` is the course folder, `playcnt` the stored count
    // before this run (the count in the file when it is saved is the one raised), `rank` this
    // run's rank; the better of it, `bestRank` (the course's rank when the run began) and the
    // file's rank is written. The file is read again and replaced under the course folder's lock:
    // a run of the same course saved meanwhile (another window, the command line) is counted, and
    // records it set are only replaced by better ones. The file is replaced atomically; on any
    // failure, damaged records (COURSE::RecordError) included, it keeps its old content.
    Status SaveFile(const std::string& name, const std::string& achive, const std::string& score,
                    const std::string& remain, const std::string& adr, const std::string& ads, int playcnt,
                    const std::string& rank, bool isScoreBest, bool isAdrBest, const std::string& bestRank);

    // The record of course `name` from the text of its file (any line ends, byte-order mark or not).
    // Fills splitData.
    COURSE ParseCourse(const std::string& name, std::string text);

    // The new file text of a save (with byte-order mark) from the old one.
    static std::string SavedText(std::string text, const std::string& achive, const std::string& score,
                                 const std::string& remain, const std::string& adr, const std::string& ads,
                                 int playcnt, const std::string& rank, bool isScoreBest, bool isAdrBest,
                                 const std::string& bestRank);

    // The difficulty value of a track line's word, abbreviation or digit; 0 when unknown.
    static int DifficultyValue(std::string_view word);
    // The better of two ranks by the rank order; a `rank` outside the order is kept as it is.
    static std::string BetterRank(const std::string& rank, const std::string& best);

    // 1-based numbers of the tracks whose folders are missing under <data>/course/<course>.
    static std::vector<int> MissingTracks(const COURSE& course);
    // The course screen's dialog text for them ("1曲目3曲目の楽曲が見つかりませんでした。").
    static std::string MissingTracksMessage(const std::vector<int>& missing);

    // Whether `chart` has a note stream for difficulty `difficulty` (0..6): what the course
    // screen asks before it starts a track.
    static bool HasChart(const Readmaidata& chart, int difficulty);
    // 1-based numbers of the tracks that have a folder but no chart with notes for their
    // difficulty (no maidata.txt counts as none): the screen refuses to start them with NO_CHART.
    static std::vector<int> TracksWithoutChart(const COURSE& course);
    // "2曲目: 選択した難易度の譜面がありません。" for them.
    static std::string TracksWithoutChartMessage(const std::vector<int>& tracks);
    // Why the course cannot be played through now, as the player reads it: its file, else its
    // missing track folders, else its tracks without a chart; "" when it can.
    static std::string WhyNotPlayable(const COURSE& course);

    // <data>/course/<name>; empty when `name` is not a single folder name.
    static std::string CourseFolder(const std::string& name);
};

}  // namespace korvex
