/*
 * Turns a judge code into the score, grade, note family and timing to report, or into no value
 * when the code has no meaning for that kind of note. Tap and Hold index fixed tables, Slide picks
 * by case, and BreakHold translates its code and hands it to Tap. Nothing is stored between calls;
 * the caller completes the result with Call::At.
 */
#include "notes/NoteScoreTable.h"

#include <array>

namespace korvex {

namespace {

using Call = NoteScoreTable::Call;
using G = NoteScoreTable::GRADE;
using F = NoteScoreTable::FAMILY;
using T = NoteScoreTable::TIMING;

constexpr G PF = G::PERFECT, GR = G::GREAT, GD = G::GOOD, MS = G::MISS;
constexpr T EXACT = T::EXACT, FAST = T::FAST, LATE = T::LATE;

}  // namespace

std::optional<NoteScoreTable::Call> NoteScoreTable::BreakHold(int type) {
    using J = Define::JUDGE;
    // Only the code is translated, so break scores live in one place, the Tap table. LATEGREAT
    // becomes BREAKLATE2000 and comes back as 2000, GREAT, LATE.
    switch (static_cast<J>(type)) {
        case J::PERFECT:
            return Tap(static_cast<int>(J::BREAK2600));
        case J::FASTPERFECT:
            return Tap(static_cast<int>(J::BREAKFAST2550));
        case J::LATEPERFECT:
            return Tap(static_cast<int>(J::BREAKLATE2550));
        case J::FASTGREAT:
            return Tap(static_cast<int>(J::BREAKFAST2000));
        case J::LATEGREAT:
            return Tap(static_cast<int>(J::BREAKLATE2000));
        case J::FASTGOOD:
            return Tap(static_cast<int>(J::BREAKFAST1000));
        case J::LATEGOOD:
            return Tap(static_cast<int>(J::BREAKLATE1000));
        case J::MISS:
            // Built here because Tap gives no value for MISS.
            return Call{0, MS, F::BREAK, EXACT};
        default:
            return std::nullopt;
    }
}

std::optional<NoteScoreTable::Call> NoteScoreTable::Tap(int type) {
    // Rows follow the numeric order of the judge codes, starting at 1: code 13 reads row 12, which
    // is 2000, GREAT, FAST. Inserting or moving a row changes what the codes after it score.
    static constexpr std::array<Call, 20> table = {{
        {500, PF, F::TAP, EXACT},   {500, PF, F::TAP, FAST},     {500, PF, F::TAP, LATE},
        {400, GR, F::TAP, FAST},    {400, GR, F::TAP, LATE},     {250, GD, F::TAP, FAST},
        {250, GD, F::TAP, LATE},    {2600, PF, F::BREAK, EXACT}, {2550, PF, F::BREAK, FAST},
        {2550, PF, F::BREAK, LATE}, {2500, PF, F::BREAK, FAST},  {2500, PF, F::BREAK, LATE},
        {2000, GR, F::BREAK, FAST}, {2000, GR, F::BREAK, LATE},  {1500, GR, F::BREAK, FAST},
        {1500, GR, F::BREAK, LATE}, {1250, GR, F::BREAK, FAST},  {1250, GR, F::BREAK, LATE},
        {1000, GD, F::BREAK, FAST}, {1000, GD, F::BREAK, LATE},
    }};
    // Must come before the lookup: code 0 would index row -1.
    if (type < 1 || type > 20) return std::nullopt;
    return table[type - 1];
}

std::optional<NoteScoreTable::Call> NoteScoreTable::Hold(int type) {
    static constexpr std::array<Call, 7> table = {{
        {1000, PF, F::HOLD, EXACT},
        {1000, PF, F::HOLD, FAST},
        {1000, PF, F::HOLD, LATE},
        {800, GR, F::HOLD, FAST},
        {800, GR, F::HOLD, LATE},
        {500, GD, F::HOLD, FAST},
        {500, GD, F::HOLD, LATE},
    }};
    // Code 5 reads row 4: 800, GREAT, LATE. MISS lies outside the rows and is answered separately
    // below.
    if (type >= 1 && type <= 7) return table[type - 1];
    if (type == static_cast<int>(Define::JUDGE::MISS)) return Call{0, MS, F::HOLD, EXACT};
    return std::nullopt;
}

std::optional<NoteScoreTable::Call> NoteScoreTable::Slide(int type) {
    using J = Define::JUDGE;
    // Cases instead of a table because the codes have gaps: FASTPERFECT and LATEPERFECT have no
    // slide score and fall through to no value.
    switch (static_cast<J>(type)) {
        case J::PERFECT:
            return Call{1500, PF, F::SLIDE, EXACT};
        case J::FASTGREAT:
            return Call{1200, GR, F::SLIDE, FAST};
        case J::LATEGREAT:
            return Call{1200, GR, F::SLIDE, LATE};
        case J::FASTGOOD:
            return Call{750, GD, F::SLIDE, FAST};
        case J::LATEGOOD:
            return Call{750, GD, F::SLIDE, LATE};
        case J::MISS:
            return Call{0, MS, F::SLIDE, EXACT};
        default:
            return std::nullopt;
    }
}

}  // namespace korvex
