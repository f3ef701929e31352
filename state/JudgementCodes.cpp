/*
 * Translates judgements to and from the integer calls of the score engine and the displays. The
 * outward functions fold details together, such as CRITICAL_PERFECT and PERFECT into one code, and
 * the inward ones rebuild them from the timing and the score. A break's tier travels only as its
 * score, so TierOf searches the tiers for it and uses MAX to report a mismatch, which the callers
 * turn into an empty result.
 */
#include "state/JudgementCodes.h"

namespace korvex {

namespace {

using G = Judgement::GRADE;
using T = Judgement::TIMING;
using B = Judgement::BREAK_TIER;
using F = Judgement::FAMILY;
using MARK = JudgeDisplay::MARK;

// 1 PERFECT, 2 GREAT, 3 GOOD, 4 MISS; 0 for none.
int JudgeCode(G grade) {
    switch (grade) {
        case G::CRITICAL_PERFECT:
        case G::PERFECT:
            return 1;
        case G::GREAT:
            return 2;
        case G::GOOD:
            return 3;
        case G::MISS:
            return 4;
        default:
            return 0;
    }
}

// The grade of judge code 1..4 (a PERFECT at timing 0 is critical).
G GradeOf(int judge, T timing) {
    switch (judge) {
        case 1:
            return timing == T::EXACT ? G::CRITICAL_PERFECT : G::PERFECT;
        case 2:
            return G::GREAT;
        case 3:
            return G::GOOD;
        default:
            return G::MISS;
    }
}

// The tier of a break judged `grade` that scored `score`; MAX when none has that score.
B TierOf(G grade, int score) {
    if (grade == G::MISS) return score == 0 ? B::NONE : B::MAX;
    for (int t = static_cast<int>(B::PE2600); t < static_cast<int>(B::MAX); ++t) {
        const auto tier = static_cast<B>(t);
        if (Judgement::BreakScore(tier) != score) continue;
        // Relies on the enum order, with the PERFECT tiers first, then GREAT, then GOOD. A score
        // of 2000 with grade GOOD finds GR2000, which is no GOOD tier, and gives MAX.
        const bool perfect = tier <= B::PE2500, great = tier >= B::GR2000 && tier <= B::GR1250;
        const bool matches = grade == G::GREAT ? great : grade == G::GOOD ? tier == B::GD1000 : perfect;
        return matches ? tier : B::MAX;
    }
    return B::MAX;
}

}  // namespace

JudgementCodes::AddScoreCall JudgementCodes::ToAddScore(const Judgement& j) {
    AddScoreCall c;
    c.score = j.Score();
    c.judge = JudgeCode(j.grade);
    c.judgetime = j.offset;
    c.note = static_cast<int>(j.ScoringFamily());
    c.no = j.button;
    c.timing = static_cast<int>(j.timing);
    return c;
}

std::optional<Judgement> JudgementCodes::FromAddScore(const AddScoreCall& c) {
    // The ranges are checked before the casts below, so no code outside the enumerations becomes a
    // family or timing.
    if (c.judge < 1 || c.judge > 4 || c.note < 0 || c.note > 3 || c.timing < 0 || c.timing > 2)
        return std::nullopt;
    Judgement j;
    j.timing = static_cast<T>(c.timing);
    // The timing must be set by now, since it decides between CRITICAL_PERFECT and PERFECT.
    j.grade = GradeOf(c.judge, j.timing);
    j.family = static_cast<F>(c.note);
    j.button = c.no;
    j.offset = c.judgetime;
    // A break's score has to yield the tier first, while any other score can be compared with the
    // table: a hold judged GOOD passes with 500 and is refused with 400.
    if (j.family == F::BREAK) {
        j.tier = TierOf(j.grade, c.score);
        if (j.tier == B::MAX) return std::nullopt;
    } else if (c.score != j.Score()) {
        return std::nullopt;
    }
    return j;
}

JudgementCodes::SetJudgeCall JudgementCodes::ToSetJudge(MARK mark, const Judgement& j, bool showTime) {
    SetJudgeCall c;
    if (mark == MARK::TOUCH) return c;
    const int judge = JudgeCode(j.grade);
    if (judge == 0 || (mark != MARK::JUDGEMENT && mark != MARK::HOLD_START)) {
        // FromSetJudge refuses this code, so such a call has no way back.
        c.judge = -1;  // shows nothing
        return c;
    }
    // Returns before time, timing and break are filled in, and takes 7 because 4 is already the
    // hold-start ring of a PERFECT.
    if (mark == MARK::JUDGEMENT && judge == 4) {
        c.judge = 7;
        return c;
    }
    c.judgetime = showTime ? j.offset : NO_TIME;
    c.timing = static_cast<int>(j.timing);
    c.Break = j.IsBreak();
    if (mark == MARK::HOLD_START) {
        // PERFECT, GREAT and GOOD become 4, 5 and 6; a MISS shares 6 with GOOD, so the two cannot
        // be told apart afterwards.
        c.judge = 3 + (judge < 4 ? judge : 3);
        c.score = c.Break ? j.Score() : 0;
        return c;
    }
    c.judge = judge;
    c.score = j.Score();
    return c;
}

std::optional<JudgementCodes::Shown> JudgementCodes::FromSetJudge(const SetJudgeCall& c) {
    Shown s;
    if (c.judge == 0) return s;
    if (c.judge < 1 || c.judge > 7 || c.timing < 0 || c.timing > 2) return std::nullopt;
    if (c.judge == 7) {
        // The judgement keeps its initial grade, which is already MISS.
        s.mark = MARK::JUDGEMENT;
        s.showTime = true;
        return s;
    }
    s.showTime = c.judgetime != NO_TIME;
    Judgement& j = s.judgement;
    j.offset = s.showTime ? c.judgetime : 0;
    j.timing = static_cast<T>(c.timing);
    s.mark = c.judge >= 4 ? MARK::HOLD_START : MARK::JUDGEMENT;
    j.grade = GradeOf(c.judge >= 4 ? c.judge - 3 : c.judge, j.timing);
    // The break check comes after this so that a break's hold-start ring ends up as BREAK, not
    // HOLD. A plain judgement that is no break stays TAP, as the call carries no other family.
    if (s.mark == MARK::HOLD_START) j.family = F::HOLD;
    if (c.Break) {
        j.family = F::BREAK;
        j.tier = TierOf(j.grade, c.score);
        if (j.tier == B::MAX) return std::nullopt;
    }
    return s;
}

}  // namespace korvex
