#pragma once
// The results of one play, left in the game session (PlayOutcome) by the score engine so that the
// result screen, the score file and course mode read them after the game screen has gone.
#include <array>
#include <string>
#include <vector>

namespace korvex {

struct ScoreResults {
    // Judgement counts per scoring family, indexed by Define::NOTE_TYPE (TAP, HOLD, SLIDE, BREAK).
    std::array<int, 4> CriticalPerfectCnt{};
    std::array<int, 4> PerfectCnt{};
    std::array<int, 4> GreatCnt{};
    std::array<int, 4> GoodCnt{};
    std::array<int, 4> MissCnt{};
    int FastCnt = 0;
    int LateCnt = 0;
    // Signed timing offset of every judgement that was neither a slide nor a miss, in order.
    std::vector<float> JudgeTime;
    int BreakScore = 0;
    int MaxCombo = 0;
    int TotalCombo = 0;  // notes of the chart
    float TotalScore = 0;
    float fAchivement = 0;  // percent, two decimals
    float MaxScore = 0;     // the score that counts as 100 %
    float TheoreticalScore = 0;
    float TheoreticalTap = 0;
    float TheoreticalHold = 0;
    float TheoreticalSlide = 0;
    float TheoreticalBreak = 0;
    float AdditionalScore = 0;
    float MaxADS = 0;
    float LostADS = 0;
    float ADRate = 0;  // percent, two decimals
    int Life = -1;     // -1: the play has no life
    // Inputs from the song browser or course mode.
    float BestScore = 0;
    float BestAdsLost = 0;  // non-negative; -1 when none is recorded
    std::string BestRank;
    bool nowAP = true;  // no GREAT, GOOD or MISS so far
    bool nowFC = true;  // no MISS so far
    bool isFailed = false;
    bool isRetry = false;
};

}  // namespace korvex
