/*
 * Computes the experience for a play, spends it on levels and formats the result as text, without
 * keeping any state. Grant starts from the requirement that NecessaryExp rebuilds out of the last
 * one paid, then steps it with NextNecessaryExp for each level taken. A caller must therefore
 * store the returned beforeNecExp when a level was reached, or the next Grant starts from a wrong
 * requirement.
 */
#include "scoring/PlayerLevel.h"

#include <algorithm>
#include <climits>

namespace korvex {

namespace {
// Single precision and truncation towards zero, as the stored requirements were computed.
int Truncate(float v) {
    return static_cast<int>(v);
}
}  // namespace

int PlayerLevel::NecessaryExp(int level, int beforeNecExp) {
    if (level < 1) return 0;
    if (level == 1) return FIRST_NECESSARY_EXP;
    return NextNecessaryExp(beforeNecExp, level);
}

int PlayerLevel::NextNecessaryExp(int needed, int level) {
    needed = std::clamp(needed, -MAX_BEFORE_NEC_EXP, MAX_BEFORE_NEC_EXP);
    level = std::clamp(level, -MAX_LEVEL, MAX_LEVEL);
    // From 10 on reaching level 2: 10 grows to 11, plus 30 is 41, and half of that truncates to
    // 20. From 20 at level 3 it gives 33.
    const int grown = Truncate(static_cast<float>(needed) * 1.1f);
    return Truncate(static_cast<float>(grown + 15 * level) * 0.5f);
}

int PlayerLevel::ExpGain(int perfectNum, bool fc, bool ap, std::string_view rank, bool doubled) {
    int gain = 0;
    // 250 PERFECTs give 20, and 1 to 99 give a flat 10.
    if (perfectNum >= 100)
        gain = perfectNum / 100 * 10;
    else if (perfectNum >= 1)
        gain = 10;
    if (fc) gain += 50;
    if (ap) gain += 100;
    if (rank == "X") gain += 500;
    if (rank == "X+") gain += 1000;
    return doubled ? gain * 2 : gain;
}

bool PlayerLevel::DoubleExpAt(std::time_t now) {
    std::tm end{};
    end.tm_year = 2023 - 1900;
    // Months count from 0, so 9 is October; tm_isdst of -1 lets mktime work out daylight saving.
    end.tm_mon = 9;
    end.tm_mday = 1;
    end.tm_isdst = -1;
    const std::time_t cutoff = std::mktime(&end);
    return cutoff != static_cast<std::time_t>(-1) && now < cutoff;
}

PlayerLevel::Progress PlayerLevel::Grant(int level, int exp, int beforeNecExp, int gain) {
    Progress p;
    // A negative level only comes from a damaged store; it would take a level-up per point.
    long long L = std::clamp(level, 0, MAX_LEVEL);
    // Summed in 64 bits, so a large stored exp plus the gain cannot overflow.
    long long E = static_cast<long long>(exp) + std::max(gain, 0);
    long long needed = NecessaryExp(static_cast<int>(L), std::clamp(beforeNecExp, 0, MAX_BEFORE_NEC_EXP));
    // Level 1 with 5 exp and a gain of 30: 35 pays 10 for level 2 and 20 for level 3, leaving 5 of
    // 33. At MAX_LEVEL the rest stays as experience.
    while (E >= needed && L < MAX_LEVEL) {
        p.reachedLevel = true;
        p.beforeNecExp = static_cast<int>(needed);
        L += 1;
        E -= needed;
        needed = NextNecessaryExp(static_cast<int>(needed), static_cast<int>(L));
    }
    p.level = static_cast<int>(L);
    p.exp = static_cast<int>(std::clamp<long long>(E, INT_MIN, INT_MAX));
    p.necessaryExp = static_cast<int>(needed);
    return p;
}

std::string PlayerLevel::LevelLine(int level, int exp, int necessaryExp) {
    return std::to_string(level) + "  [Exp: " + std::to_string(exp) + " / " + std::to_string(necessaryExp) +
           "]";
}

std::string PlayerLevel::LevelLine(int level, int exp, int gain, int necessaryExp) {
    return std::to_string(level) + "  [Exp: " + std::to_string(exp) + " (+" + std::to_string(gain) + ") / " +
           std::to_string(necessaryExp) + "]";
}

std::string PlayerLevel::LevelUpText(int levels) {
    return std::to_string(levels) + "LEVEL UP!!!";
}

}  // namespace korvex
