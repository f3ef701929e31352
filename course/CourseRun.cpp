/*
 * Carries a course's life from track to track and gathers the tracks' results into totals, a rank
 * and the texts to be saved. StartTrack sets the life a track begins with; EndTrack then stores
 * its result, the life left and the running totals. The average rate, the rank and the save record
 * are worked out afresh from that state on each call.
 */
#include "course/CourseRun.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/ChartText.h"
#include "scoring/ScoreText.h"

namespace korvex {
namespace {

// Course files may hold any integer: the sums saturate instead of wrapping.
int Add(int a, int b) {
    // Adding in 64 bits keeps the sum exact until the clamp, so INT_MAX + 1 gives INT_MAX.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT_MIN, INT_MAX));
}

// A NaN or infinity let through would stay in the running achievement sum for good.
float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

struct Step {
    float atLeast;
    const char* rank;
};

// Must stay in descending order, because CourseRank returns the first step reached.
constexpr Step kSteps[] = {{100, "SSS"}, {99.5f, "SS+"}, {99, "SS"}, {97, "S"}, {94, "AAA"}, {90, "AA"},
                           {80, "A"},    {60, "B"},      {40, "C"},  {20, "D"}, {10, "E"}};

}  // namespace

CourseRun::CourseRun(const CourseRules& rules, int trackCount)
    : rules_(rules), results_(static_cast<size_t>(std::max(trackCount, 0))), life_(rules.Life) {}

CourseRun::TrackStart CourseRun::StartTrack(int track) {
    // With a course life of 10, a bonus of 3 and 8 left, the sum 11 is capped to 10.
    life_ = track <= 0 ? rules_.Life : std::min(rules_.Life, Add(life_, rules_.Bonus));
    return {life_, rules_.Damage_GR, rules_.Damage_GD, rules_.Damage_MS};
}

void CourseRun::EndTrack(int track, const CourseTrackResult& result, int lifeLeft) {
    if (track < 0 || track >= trackCount() || Finished()) return;
    CourseTrackResult r = result;
    r.Achive = Finite(r.Achive);
    r.Adr = Finite(r.Adr);
    results_[static_cast<size_t>(track)] = r;
    life_ = std::max(lifeLeft, 0);
    failed_ = life_ == 0;
    played_ = track + 1;
    totalAchieve_ += r.Achive;
    totalScore_ = Add(totalScore_, r.Score);
    totalRemain_ = Add(totalRemain_, r.Remain);
    totalAds_ = Add(totalAds_, r.Ads);
}

float CourseRun::AvgAdr() const {
    const int n = RankedTracks();
    if (n <= 0) return 0;
    float sum = 0;
    for (int i = 0; i < n; ++i) sum += results_[static_cast<size_t>(i)].Adr;
    return sum / static_cast<float>(n);
}

std::string CourseRun::Rank() const {
    return CourseRank(totalAchieve_, totalRemain_, AvgAdr(), RankedTracks());
}

std::string CourseRun::CourseRank(float totalAchieve, int totalRemain, float avgAdr, int tracks) {
    if (avgAdr >= 97) return totalRemain == 0 ? "X+" : "X";
    if (totalRemain == 0) return "SSS+";
    const float n = static_cast<float>(tracks);
    for (const Step& s : kSteps) {
        // Steps are per track but the achievement is a sum: over 3 tracks, 295 misses the 297 for
        // SS and reaches the 291 for S.
        if (totalAchieve >= n * s.atLeast) return s.rank;
    }
    return "F";
}

CourseRun::SaveRecord CourseRun::SaveArguments(const ReadCourseList::COURSE& stored) const {
    int bestScore = 0, playcnt = 0;
    float bestAdr = 0;
    // A stored value that is no number counts as none.
    if (!ChartText::ParseInt(stored.Score, bestScore)) bestScore = 0;
    if (!ChartText::ParseFloat(stored.Adr, bestAdr)) bestAdr = 0;
    if (!ChartText::ParseInt(stored.PlayCnt, playcnt)) playcnt = 0;
    SaveRecord s;
    s.achive = ScoreText::TwoDecimals(totalAchieve_);
    s.score = std::to_string(totalScore_);
    s.remain = std::to_string(totalRemain_);
    s.adr = ScoreText::TwoDecimals(AvgAdr());
    s.ads = std::to_string(totalAds_);
    s.playcnt = playcnt;
    s.rank = Rank();
    // Equalling the stored best does not count as a new one.
    s.isScoreBest = totalScore_ > bestScore;
    s.isAdrBest = AvgAdr() > bestAdr;
    return s;
}

}  // namespace korvex
