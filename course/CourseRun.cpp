/*
 * Keeps the running state of a course: life carried between tracks, totals, rank and the final
 * save, all in the CourseProgress behind p_. For each track StartTrack gives the life to play
 * with; the result then comes back through StoreTrackResult followed by TrackPlayed, or straight
 * through EndTrack. Both ways end in EndTrack, which alone adds to the totals. SaveRecords refuses
 * to write until Finished is true.
 */
#include "course/CourseRun.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/ChartText.h"
#include "core/Messages.h"
#include "scoring/ScoreText.h"

namespace korvex {
namespace {

// Course files may hold any integer: the sums saturate instead of wrapping.
int Add(int a, int b) {
    // The sum is made in 64 bits, so it cannot overflow before the clamp: INT_MAX + 1 gives
    // INT_MAX.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT_MIN, INT_MAX));
}

// A NaN or infinity would stay in every later sum and spoil the rank, so it counts as 0.
float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

struct Step {
    float atLeast;
    const char* rank;
};

// Must stay ordered from high to low, because CourseRank returns the first step reached. Each
// limit is per track.
constexpr Step kSteps[] = {{100, "SSS"}, {99.5f, "SS+"}, {99, "SS"}, {97, "S"}, {94, "AAA"}, {90, "AA"},
                           {80, "A"},    {60, "B"},      {40, "C"},  {20, "D"}, {10, "E"}};

}  // namespace

CourseRun::CourseRun(CourseProgress& progress) : p_(&progress) {}

// own_ is declared before p_ in the class and so is initialised first; p_ depends on that order.
CourseRun::CourseRun(const CourseRules& rules, int trackCount)
    : own_(std::make_unique<CourseProgress>()), p_(own_.get()) {
    p_->rules = rules;
    // A negative count would turn into a huge size_t, hence the floor of 0.
    p_->results.resize(static_cast<size_t>(std::max(trackCount, 0)));
    p_->life = rules.Life;
}

Result<CourseProgress> CourseRun::Begin(const ReadCourseList::COURSE& course) {
    if (!course.Playable()) return Error{course.WhyUnplayable};
    if (course.Tracks.empty()) return Error{Tr(Msg::COURSE_NO_SONGS)};
    auto rules = CourseRules::Read(course);
    if (!rules) return Error{rules.error()};
    CourseProgress p;
    p.course = course;
    p.rules = *rules;
    p.results.resize(course.Tracks.size());
    p.life = rules->Life;
    // A stored value that is no number counts as none.
    int score = 0;
    float adr = 0;
    p.bestScore = ChartText::ParseInt(course.Score, score) ? score : 0;
    p.bestAdr = ChartText::ParseFloat(course.Adr, adr) ? adr : 0;
    p.bestRank = course.Rank;
    return p;
}

CourseRun::TrackStart CourseRun::StartTrack(int track) {
    const CourseLifeRules& rules = p_->rules;
    // With Life 10 and Bonus 3, 5 left gives 8, while 8 left gives 10 and not 11.
    p_->life = track <= 0 ? rules.Life : std::min(rules.Life, Add(p_->life, rules.Bonus));
    return {p_->life, rules.Damage_GR, rules.Damage_GD, rules.Damage_MS};
}

void CourseRun::EndTrack(int track, const CourseTrackResult& result, int lifeLeft) {
    // Once the run has finished, further results are dropped and the totals stay as they are.
    if (track < 0 || track >= trackCount() || Finished()) return;
    CourseTrackResult r = result;
    r.Achive = Finite(r.Achive);
    r.Adr = Finite(r.Adr);
    p_->results[static_cast<size_t>(track)] = r;
    p_->life = std::max(lifeLeft, 0);
    p_->failed = p_->life == 0;
    // Set from the index and not counted up, so tracks have to be ended in order.
    p_->played = track + 1;
    p_->totalAchieve += r.Achive;
    p_->totalScore = Add(p_->totalScore, r.Score);
    p_->totalRemain = Add(p_->totalRemain, r.Remain);
    p_->totalAds = Add(p_->totalAds, r.Ads);
}

void CourseRun::StoreTrackResult(const CourseTrackResult& result, int lifeLeft) {
    // The life is taken even when no valid track is current. It is stored as given; EndTrack
    // raises a negative one to 0.
    p_->life = lifeLeft;
    if (p_->track < 0 || p_->track >= trackCount()) return;
    p_->results[static_cast<size_t>(p_->track)] = result;
}

bool CourseRun::TrackPlayed() {
    if (Finished()) return true;
    const int k = p_->track;
    if (k >= 0 && k < trackCount()) EndTrack(k, p_->results[static_cast<size_t>(k)], p_->life);
    // After the last track this equals trackCount(), which LifeText relies on to show the bare
    // life.
    p_->track = p_->played;
    return Finished();
}

Status CourseRun::SaveRecords() const {
    if (!Finished()) return Error{"the course has not ended"};
    const SaveRecord s = SaveArguments(p_->course);
    ReadCourseList list;
    return list.SaveFile(p_->course.CourseName, s.achive, s.score, s.remain, s.adr, s.ads, s.playcnt, s.rank,
                         s.isScoreBest, s.isAdrBest, p_->bestRank);
}

std::string CourseRun::LifeText() const {
    const bool underWay = p_->track != 0 && p_->track != trackCount() && !p_->failed;
    return underWay ? std::to_string(p_->life) + " + " + std::to_string(p_->rules.Bonus)
                    : std::to_string(p_->life);
}

float CourseRun::AvgAdr() const {
    const int n = RankedTracks();
    if (n <= 0) return 0;
    float sum = 0;
    for (int i = 0; i < n; ++i) sum += p_->results[static_cast<size_t>(i)].Adr;
    return sum / static_cast<float>(n);
}

std::string CourseRun::Rank() const {
    return CourseRank(p_->totalAchieve, p_->totalRemain, AvgAdr(), RankedTracks());
}

std::string CourseRun::CourseRank(float totalAchieve, int totalRemain, float avgAdr, int tracks) {
    // The additional rate is tested before the lost score, and the steps come last. Over 3 tracks
    // a total of 291 misses SS (297) and meets S (3 * 97 = 291).
    if (avgAdr >= 97) return totalRemain == 0 ? "X+" : "X";
    if (totalRemain == 0) return "SSS+";
    const float n = static_cast<float>(tracks);
    for (const Step& s : kSteps) {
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
    s.achive = ScoreText::TwoDecimals(p_->totalAchieve);
    s.score = std::to_string(p_->totalScore);
    s.remain = std::to_string(p_->totalRemain);
    s.adr = ScoreText::TwoDecimals(AvgAdr());
    s.ads = std::to_string(p_->totalAds);
    // Passed on unraised; the count goes up when the file's text is rewritten.
    s.playcnt = playcnt;
    s.rank = Rank();
    // Strictly greater: a run that only equals the stored best does not replace it.
    s.isScoreBest = p_->totalScore > bestScore;
    s.isAdrBest = AvgAdr() > bestAdr;
    return s;
}

}  // namespace korvex
