#pragma once
// The arithmetic of one run through a course, apart from any screen: the life shared by the
// tracks (carried over, topped up by the bonus before each later track, never above the course's
// life), each track's result, the course totals and the course rank, and what is saved at the end.
#include <string>
#include <vector>

#include "course/CourseRules.h"
#include "course/ReadCourseList.h"

namespace korvex {

// What the result screen hands over for one track.
struct CourseTrackResult {
    float Achive = 0;  // achievement, percent
    int Score = 0;
    int Remain = 0;  // score lost
    float Adr = 0;   // additional rate, percent
    int Ads = 0;     // additional score lost
    int APFC = 0;    // 0, 1 full combo, 2 all perfect
};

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

    CourseRun(const CourseRules& rules, int trackCount);

    // Starts track `track` (0-based): the first one with the course's life, a later one with the
    // life left plus the bonus, capped at the course's life.
    TrackStart StartTrack(int track);
    // The result of track `track` and the life it left. Life 0 fails the course; the track joins
    // the totals either way. Out-of-range tracks are ignored.
    void EndTrack(int track, const CourseTrackResult& result, int lifeLeft);

    int CourseLife() const { return life_; }
    bool CourseFailed() const { return failed_; }
    // The last track is done or the course failed: the records are due.
    bool Finished() const { return failed_ || played_ >= trackCount(); }
    int TracksPlayed() const { return played_; }
    int trackCount() const { return static_cast<int>(results_.size()); }
    const std::vector<CourseTrackResult>& Results() const { return results_; }
    const CourseRules& Rules() const { return rules_; }

    float TotalAchieve() const { return totalAchieve_; }
    int TotalScore() const { return totalScore_; }
    int TotalRemain() const { return totalRemain_; }
    int TotalAds() const { return totalAds_; }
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
    int RankedTracks() const { return failed_ ? trackCount() : played_; }

    CourseRules rules_;
    std::vector<CourseTrackResult> results_;
    int life_ = 0;
    bool failed_ = false;
    int played_ = 0;
    float totalAchieve_ = 0;
    int totalScore_ = 0;
    int totalRemain_ = 0;
    int totalAds_ = 0;
};

}  // namespace korvex
