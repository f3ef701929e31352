#pragma once
// The rank of a play, and the order of ranks, best first.
#include <array>
#include <string>
#include <string_view>

namespace korvex {

struct RankInput {
    float achievement = 0;       // fAchivement, percent
    float totalScore = 0;        // TotalScore
    float theoreticalScore = 0;  // TheoreticalScore
    bool allPerfect = false;     // nowAP
    float adRate = 0;            // ADRate, percent
};

inline constexpr std::array<std::string_view, 16> RANK_ORDER = {
    "X+", "X", "SSS+", "SSS", "SS+", "SS", "S+", "S", "AAA", "AA", "A", "B", "C", "D", "E", "F"};

// "X+" ... "F" for the play.
std::string ResultRank(const RankInput& play);
// Position in RANK_ORDER (0 best), or -1 for a text that is no rank.
int RankIndex(std::string_view rank);

}  // namespace korvex
