/*
 * Turns a judgement into points by one of two routes: a break is worth its tier, the other
 * families read a table by scoring family and grade.
 */
#include "state/Judgement.h"

namespace korvex {

int Judgement::BreakScore(BREAK_TIER tier) {
    switch (tier) {
        case BREAK_TIER::PE2600:
            return 2600;
        case BREAK_TIER::PE2550:
            return 2550;
        case BREAK_TIER::PE2500:
            return 2500;
        case BREAK_TIER::GR2000:
            return 2000;
        case BREAK_TIER::GR1500:
            return 1500;
        case BREAK_TIER::GR1250:
            return 1250;
        case BREAK_TIER::GD1000:
            return 1000;
        default:
            return 0;
    }
}

int Judgement::Score() const {
    // PERFECT, GREAT, GOOD by scoring family.
    static constexpr int TABLE[3][3] = {{500, 400, 250}, {1000, 800, 500}, {1500, 1200, 750}};
    const FAMILY f = ScoringFamily();
    // The grade is tested before the tier, so a break's MISS scores 0 whatever tier it carries.
    if (f == FAMILY::BREAK) return grade == GRADE::MISS ? 0 : BreakScore(tier);
    // Keeps the row index within 0..2, as the table has rows for these three families only.
    if (f != FAMILY::TAP && f != FAMILY::HOLD && f != FAMILY::SLIDE) return 0;
    int g;
    switch (grade) {
        case GRADE::CRITICAL_PERFECT:
        case GRADE::PERFECT:
            g = 0;
            break;
        case GRADE::GREAT:
            g = 1;
            break;
        case GRADE::GOOD:
            g = 2;
            break;
        default:
            return 0;
    }
    // A TOUCH_HOLD judged GREAT counts as HOLD, so row 1, column 1 gives 800.
    return TABLE[static_cast<int>(f)][g];
}

}  // namespace korvex
