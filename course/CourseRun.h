#pragma once
// The arithmetic of one run through a course, apart from any screen: the life shared by the
// tracks (carried over, topped up by the bonus before each later track, never above the course's
// life), each track's result, the course totals and the course rank, and what is saved at the end.
// The run's state is a CourseProgress (plain data in the game session, so that it outlives the
// screens); a CourseRun works on one, or on one of its own.
#include <memory>
#include <string>
#include <vector>

#include "course/CourseRules.h"
#include "course/ReadCourseList.h"
#include "platform/Result.h"
#include "state/CourseProgress.h"

namespace korvex {

class CourseRun {
  public:
    // What the score engine plays a track with.
    struct TrackStart {
        int CourseLife = 0;
        int CourseDamage_GR = 0;
        int CourseDamage_GD = 0;
        int CourseDamage_MS = 0;
    };

    // The arguments of ReadCourseList::SaveFile for a finished or failed run.
    struct SaveRecord {
        std::string achive, score, remain, adr, ads;
        int playcnt = 0;
        std::string rank;
        bool isScoreBest = false;
        bool isAdrBest = false;
    };

    // Works on `progress`, which must outlive this.
    explicit CourseRun(CourseProgress& progress);
    // A fresh run of its own: `trackCount` zeroed results, the course's life.
    CourseRun(const CourseRules& rules, int trackCount);
    CourseRun(const CourseRun&) = delete;
    CourseRun& operator=(const CourseRun&) = delete;

    // A fresh run of `course`: its rules, one zeroed result per track, its stored bests. Fails
    // with the text the player is shown when the course cannot be started.
    static Result<CourseProgress> Begin(const ReadCourseList::COURSE& course);

    // Starts track `track` (0-based): the first one with the course's life, a later one with the
    // life left plus the bonus, capped at the course's life.
    TrackStart StartTrack(int track);
    // The result of track `track` and the life it left. Life 0 fails the course; the track joins
    // the totals either way. Out-of-range tracks are ignored.
    void EndTrack(int track, const CourseTrackResult& result, int lifeLeft);

    // The result screen's hand-over of the track being played (CourseProgress::track): its result
    // and the life it left, taken into the totals by TrackPlayed.
    void StoreTrackResult(const CourseTrackResult& result, int lifeLeft);
    // Back from the track being played: adds it to the totals and moves on to the next. True when
    // the course has ended (the last track played or the life gone): the records are then due.
    bool TrackPlayed();
    // Writes the ended run's records into the course file.
    Status SaveRecords() const;
    // "8 + 3" between tracks, the bare life before the first and after the last.
    std::string LifeText() const;

    int CourseLife() const { return p_->life; }
    bool CourseFailed() const { return p_->failed; }
    // The last track is done or the course failed: the records are due.
    bool Finished() const { return p_->failed || p_->played >= trackCount(); }
    int TracksPlayed() const { return p_->played; }
    int trackCount() const { return static_cast<int>(p_->results.size()); }
    const std::vector<CourseTrackResult>& Results() const { return p_->results; }
    const CourseLifeRules& Rules() const { return p_->rules; }
    const CourseProgress& progress() const { return *p_; }

    float TotalAchieve() const { return p_->totalAchieve; }
    int TotalScore() const { return p_->totalScore; }
    int TotalRemain() const { return p_->totalRemain; }
    int TotalAds() const { return p_->totalAds; }
    // Mean additional rate over the tracks played; a failed course counts every track, the
    // unplayed ones as 0.
    float AvgAdr() const;
    std::string Rank() const;

    // The save for this run against the course's stored records.
    SaveRecord SaveArguments(const ReadCourseList::COURSE& stored) const;

    // The course rank of totals over `tracks` tracks. There is no "S+" step.
    static std::string CourseRank(float totalAchieve, int totalRemain, float avgAdr, int tracks);

  private:
    // Tracks the averages and the rank limits count.
    int RankedTracks() const { return p_->failed ? trackCount() : p_->played; }

    std::unique_ptr<CourseProgress> own_;
    CourseProgress* p_;
};

}  // namespace korvex
