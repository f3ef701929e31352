#pragma once
// One judged note, as the judge windows grade it, the notes report it, the score rules count it
// and the judgement displays show it. Everything above the windows passes this value; the
// integer codes of stored files and of the design's call forms are made and read in one place
// (JudgementCodes).
namespace korvex {

class Judgement {
  public:
    // A PERFECT inside the critical window (and every slide, EX and auto-play PERFECT) is
    // CRITICAL_PERFECT; the other PERFECTs are FAST or LATE.
    enum class GRADE { CRITICAL_PERFECT = 0, PERFECT, GREAT, GOOD, MISS, MAX };
    enum class TIMING { EXACT = 0, FAST, LATE, MAX };
    // The finer windows of a break and the score each is worth (PE: PERFECT, GR: GREAT, GD: GOOD);
    // NONE for the other families and a break's MISS.
    enum class BREAK_TIER { NONE = 0, PE2600, PE2550, PE2500, GR2000, GR1500, GR1250, GD1000, MAX };
    // What was judged. Touch notes count and score as taps, touch holds as holds.
    enum class FAMILY { TAP = 0, HOLD, SLIDE, BREAK, TOUCH, TOUCH_HOLD, MAX };

    GRADE grade = GRADE::MISS;
    TIMING timing = TIMING::EXACT;
    BREAK_TIER tier = BREAK_TIER::NONE;
    FAMILY family = FAMILY::TAP;
    // The button 1..8 whose display shows it; 0 for slides and touch notes.
    int button = 0;
    // Seconds the hit was late (negative: early), as the results keep them; 0 where none was
    // measured (slides, misses, auto play).
    float offset = 0;

    bool operator==(const Judgement&) const = default;

    static constexpr Judgement Of(GRADE grade, TIMING timing, FAMILY family, int button) {
        Judgement j;
        j.grade = grade;
        j.timing = timing;
        j.family = family;
        j.button = button;
        return j;
    }
    // The MISS of a note of `family` on `button`.
    static constexpr Judgement Miss(FAMILY family, int button) {
        Judgement j;
        j.family = family;
        j.button = button;
        return j;
    }
    // The judgement a note plays itself with in auto play: its best, on time.
    static constexpr Judgement Auto(FAMILY family, int button) {
        Judgement j;
        j.grade = GRADE::CRITICAL_PERFECT;
        j.family = family;
        j.tier = family == FAMILY::BREAK ? BREAK_TIER::PE2600 : BREAK_TIER::NONE;
        j.button = button;
        return j;
    }

    bool IsPerfect() const { return grade == GRADE::CRITICAL_PERFECT || grade == GRADE::PERFECT; }
    bool IsMiss() const { return grade == GRADE::MISS; }
    bool IsBreak() const { return family == FAMILY::BREAK; }
    // The family it counts under: TAP, HOLD, SLIDE or BREAK (MAX for none).
    FAMILY ScoringFamily() const {
        switch (family) {
            case FAMILY::TOUCH:
                return FAMILY::TAP;
            case FAMILY::TOUCH_HOLD:
                return FAMILY::HOLD;
            default:
                return family;
        }
    }
    // What it scores: 500 / 400 / 250 for taps, 1000 / 800 / 500 for holds, 1500 / 1200 / 750
    // for slides (PERFECT / GREAT / GOOD), a break by its tier; 0 for a MISS and anything
    // outside the enumerations.
    int Score() const;
    // The score of a break tier (0 for NONE).
    static int BreakScore(BREAK_TIER tier);
};

}  // namespace korvex
