#pragma once
// The sixteen ranks a play can get, best first. The score file keeps the better of two ranks by
// this order, so it lives below the score engine.
#include <array>
#include <string_view>

namespace korvex {

inline constexpr std::array<std::string_view, 16> RANK_ORDER = {
    "X+", "X", "SSS+", "SSS", "SS+", "SS", "S+", "S", "AAA", "AA", "A", "B", "C", "D", "E", "F"};

// Position in RANK_ORDER (0 best), or -1 for a text that is no rank.
constexpr int RankIndex(std::string_view rank) {
    for (size_t i = 0; i < RANK_ORDER.size(); ++i)
        if (RANK_ORDER[i] == rank) return static_cast<int>(i);
    return -1;
}

// The better of a play's rank and the recorded one; a recorded text that is no rank ("-" in a
// fresh file) never wins, and neither does a play's text that is none.
constexpr std::string_view BetterRank(std::string_view play, std::string_view recorded) {
    const int p = RankIndex(play);
    const int r = RankIndex(recorded);
    if (r < 0) return play;
    if (p < 0 || r < p) return recorded;
    return play;
}

}  // namespace korvex
