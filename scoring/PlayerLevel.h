#pragma once
// The player's level arithmetic: the experience a saved play earns and the levels it reaches.
// Pure rules; PlayerProfile keeps the values in stored preferences.
#include <ctime>
#include <string>
#include <string_view>

namespace korvex {

class PlayerLevel {
  public:
    static constexpr int FIRST_NECESSARY_EXP = 10;
    // Stored values beyond these are damage; they are clamped so the arithmetic stays in range.
    static constexpr int MAX_LEVEL = 1000000;
    static constexpr int MAX_BEFORE_NEC_EXP = 100000000;

    // Experience needed at `level` for the next one: 10 at level 1, from the requirement of the
    // last level reached above it, 0 below level 1.
    static int NecessaryExp(int level, int beforeNecExp);
    // The requirement at `level` (just reached) when the last one was `needed`.
    static int NextNecessaryExp(int needed, int level);

    // Experience for one saved play: from the non-critical PERFECT count, the marks and the X
    // ranks, doubled during the launch period.
    static int ExpGain(int perfectNum, bool fc, bool ap, std::string_view rank, bool doubled);
    // True while the device's local time is before 2023-10-01 00:00:00, the end of that period.
    static bool DoubleExpAt(std::time_t now);

    struct Progress {
        int level = 1;
        int exp = 0;  // towards the next level
        int necessaryExp = FIRST_NECESSARY_EXP;
        bool reachedLevel = false;  // at least one level was reached
        int beforeNecExp = 0;       // the requirement of the last level reached (when reachedLevel)
    };
    // Adds `gain` to `exp` at `level` and takes every level it pays for.
    static Progress Grant(int level, int exp, int beforeNecExp, int gain);

    // The profile display's level line: "1  [Exp: 0 / 10]", and after a play without a new level
    // "1  [Exp: 5 (+5) / 10]".
    static std::string LevelLine(int level, int exp, int necessaryExp);
    static std::string LevelLine(int level, int exp, int gain, int necessaryExp);
    // "1LEVEL UP!!!" for one level.
    static std::string LevelUpText(int levels);
};

}  // namespace korvex
