#include "course/CourseManager.h"

#include <string>

#include "core/ChartText.h"

namespace korvex {

void CourseManager::Reset() {
    CourseMode = false;
    nMode = nCourseNo = nMusicNo = 0;
    CourseLife = CourseLifeMax = CourseLifeBonus = 0;
    CourseDamage_GR = CourseDamage_GD = CourseDamage_MS = 0;
    CourseFailed = false;
    CourseAchive.clear();
    CourseScore.clear();
    CourseRemain.clear();
    CourseAdr.clear();
    CourseAds.clear();
    CourseAPFC.clear();
    TotalAchieve = AvgAdr = 0;
    TotalScore = TotalRemain = TotalAds = TotalDamage = 0;
    BestScore = 0;
    BestAdr = 0;
    BestRank.clear();
    Run.reset();
    Course = {};
}

Status CourseManager::BeginCourse(const ReadCourseList::COURSE& course) {
    if (!course.Playable()) return Error{course.WhyUnplayable};
    if (course.Tracks.empty()) return Error{"コースに曲がありません。"};
    auto rules = CourseRules::Read(course);
    if (!rules) return Error{rules.error()};
    const auto n = course.Tracks.size();
    Course = course;
    Run.emplace(*rules, static_cast<int>(n));
    nMusicNo = 0;
    CourseFailed = false;
    CourseLife = CourseLifeMax = rules->Life;
    CourseLifeBonus = rules->Bonus;
    CourseDamage_GR = rules->Damage_GR;
    CourseDamage_GD = rules->Damage_GD;
    CourseDamage_MS = rules->Damage_MS;
    CourseAchive.assign(n, 0);
    CourseScore.assign(n, 0);
    CourseRemain.assign(n, 0);
    CourseAdr.assign(n, 0);
    CourseAds.assign(n, 0);
    CourseAPFC.assign(n, 0);
    TotalAchieve = AvgAdr = 0;
    TotalScore = TotalRemain = TotalAds = 0;
    // A stored value that is no number counts as none.
    int score = 0;
    float adr = 0;
    BestScore = ChartText::ParseInt(course.Score, score) ? score : 0;
    BestAdr = ChartText::ParseFloat(course.Adr, adr) ? adr : 0;
    BestRank = course.Rank;
    return {};
}

void CourseManager::StartTrack() {
    if (!Run) return;
    const CourseRun::TrackStart start = Run->StartTrack(nMusicNo);
    CourseLife = start.CourseLife;
    CourseLifeMax = Run->Rules().Life;
    CourseLifeBonus = Run->Rules().Bonus;
    CourseDamage_GR = start.CourseDamage_GR;
    CourseDamage_GD = start.CourseDamage_GD;
    CourseDamage_MS = start.CourseDamage_MS;
}

void CourseManager::StoreTrackResult(const CourseTrackResult& r, int lifeLeft) {
    CourseLife = lifeLeft;
    CourseFailed = lifeLeft <= 0;
    if (nMusicNo < 0 || static_cast<size_t>(nMusicNo) >= CourseAchive.size()) return;
    const auto k = static_cast<size_t>(nMusicNo);
    CourseAchive[k] = r.Achive;
    CourseScore[k] = r.Score;
    CourseRemain[k] = r.Remain;
    CourseAdr[k] = r.Adr;
    CourseAds[k] = r.Ads;
    CourseAPFC[k] = r.APFC;
}

bool CourseManager::TrackPlayed() {
    if (!Run || Run->Finished()) return Run.has_value();
    const int k = nMusicNo;
    if (k >= 0 && static_cast<size_t>(k) < CourseAchive.size()) {
        const auto i = static_cast<size_t>(k);
        Run->EndTrack(
            k, {CourseAchive[i], CourseScore[i], CourseRemain[i], CourseAdr[i], CourseAds[i], CourseAPFC[i]},
            CourseLife);
    }
    CourseFailed = Run->CourseFailed();
    CourseLife = Run->CourseLife();
    TotalAchieve = Run->TotalAchieve();
    TotalScore = Run->TotalScore();
    TotalRemain = Run->TotalRemain();
    TotalAds = Run->TotalAds();
    AvgAdr = Run->AvgAdr();
    nMusicNo = Run->TracksPlayed();
    if (Run->Finished()) nMode = 3;
    return Run->Finished();
}

std::string CourseManager::CourseRank() {
    return Run ? Run->Rank() : std::string("-");
}

Status CourseManager::SaveRecords() {
    if (!Run || !Run->Finished()) return Error{"the course has not ended"};
    const CourseRun::SaveRecord s = Run->SaveArguments(Course);
    ReadCourseList list;
    return list.SaveFile(Course.CourseName, s.achive, s.score, s.remain, s.adr, s.ads, s.playcnt, s.rank,
                         s.isScoreBest, s.isAdrBest);
}

std::string CourseManager::LifeText() {
    const bool underWay = Run && nMusicNo != 0 && nMusicNo != Run->trackCount() && !CourseFailed;
    return underWay ? std::to_string(CourseLife) + " + " + std::to_string(CourseLifeBonus)
                    : std::to_string(CourseLife);
}

}  // namespace korvex
