/*
 * Picks a rank from a play's achievement by the first threshold it reaches, then lets a
 * theoretical score or a strong all-perfect play override that result.
 */
#include "scoring/ResultRank.h"

namespace korvex {

namespace {

struct Step {
    float atLeast;
    const char* rank;
};

// Must stay in descending order, because the search stops at the first step reached: 98.7 misses
// 99 and takes "S+".
constexpr Step STEPS[] = {{100, "SSS"}, {99.5f, "SS+"}, {99, "SS"}, {98, "S+"}, {97, "S"}, {94, "AAA"},
                          {90, "AA"},   {80, "A"},      {60, "B"},  {40, "C"},  {20, "D"}, {10, "E"}};

}  // namespace

std::string ResultRank(const RankInput& play) {
    std::string rank = "F";
    for (const Step& step : STEPS) {
        if (play.achievement >= step.atLeast) {
            rank = step.rank;
            break;
        }
    }
    // A chart with nothing to score has no theoretical play to match.
    const bool theoretical = play.theoreticalScore > 0 && play.totalScore == play.theoreticalScore;
    if (theoretical) rank = "SSS+";
    // Tested last, so it replaces "SSS+" as well.
    if (play.allPerfect && play.adRate >= 97 && play.theoreticalScore > 0) rank = theoretical ? "X+" : "X";
    return rank;
}

}  // namespace korvex
