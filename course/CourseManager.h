#pragma once
// The course screen's driver and course play's process-wide state. The state outlives the screen:
// the game screen, the score engine and the result screen read and write it while a course's
// tracks are played, and the screen takes the run up again when a track's result comes back.
#include <optional>
#include <string>
#include <vector>

#include "course/CourseRun.h"
#include "course/ReadCourseList.h"
#include "platform/Result.h"

namespace korvex {

class CourseManager {
  public:
    static inline bool CourseMode = false;
    // 0 course list, 1 track list, 2 track details, 3 course finished.
    static inline int nMode = 0;
    static inline int nCourseNo = 0;
    // The track to play next; the track being played while in the game.
    static inline int nMusicNo = 0;
    static inline int CourseLife = 0;
    static inline int CourseLifeMax = 0;
    static inline int CourseDamage_GR = 0;
    static inline int CourseDamage_GD = 0;
    static inline int CourseDamage_MS = 0;
    static inline int CourseLifeBonus = 0;
    static inline bool CourseFailed = false;
    // One entry per track: achievement %, score, score lost, additional rate %, additional score
    // lost, 0 / 1 full combo / 2 all perfect.
    static inline std::vector<float> CourseAchive;
    static inline std::vector<int> CourseScore;
    static inline std::vector<int> CourseRemain;
    static inline std::vector<float> CourseAdr;
    static inline std::vector<int> CourseAds;
    static inline std::vector<int> CourseAPFC;
    static inline float TotalAchieve = 0;
    static inline int TotalScore = 0;
    static inline int TotalRemain = 0;
    static inline float AvgAdr = 0;
    static inline int TotalAds = 0;
    static inline int TotalDamage = 0;
    // The chosen course's stored best total score, average rate and rank; the course file's save
    // keeps the better of this rank and the run's.
    static inline int BestScore = 0;
    static inline float BestAdr = 0;
    static inline std::string BestRank;
    // The run of the chosen course: its rules, results and totals.
    static inline std::optional<CourseRun> Run;
    // The chosen course's record as it was read when the run began.
    static inline ReadCourseList::COURSE Course;

    static void Reset();

    // Chooses `course` for a fresh run: its rules, one zeroed result per track, its stored bests.
    // Fails with the text the player is shown when the course cannot be started.
    static Status BeginCourse(const ReadCourseList::COURSE& course);
    // Before track nMusicNo is handed to the game: the first starts with the course's life, a
    // later one with the life left plus the bonus, never above the course's life.
    static void StartTrack();
    // The result screen's hand-over of track nMusicNo: its result and the life it left.
    static void StoreTrackResult(const CourseTrackResult& result, int lifeLeft);
    // Back from track nMusicNo: adds it to the totals and moves on. True when the course has
    // ended (the last track played or the life gone): nMode is then 3 and the records are due.
    static bool TrackPlayed();
    // The course rank of the totals so far.
    static std::string CourseRank();
    // Writes the ended run's records into the course file.
    static Status SaveRecords();
    // "8 + 3" between tracks, the bare life before the first and after the last.
    static std::string LifeText();
};

}  // namespace korvex
