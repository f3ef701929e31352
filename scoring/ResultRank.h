#pragma once
// The rank of a play, and the order of ranks, best first.
#include <string>

#include "core/RankOrder.h"

namespace korvex {

struct RankInput {
    float achievement = 0;       // fAchivement, percent
    float totalScore = 0;        // TotalScore
    float theoreticalScore = 0;  // TheoreticalScore
    bool allPerfect = false;     // nowAP
    float adRate = 0;            // ADRate, percent
};

// "X+" ... "F" for the play.
std::string ResultRank(const RankInput& play);

}  // namespace korvex
