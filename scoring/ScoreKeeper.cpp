/*
 * Applies the score rules to one play. SetMaxScore turns the note counts into maxima, and SetInit,
 * which reads them, clears the play and picks course life, option life or no life. AddScore takes
 * a judgement through score, counts, loss and damage, then the rates, and last the failure, retry
 * or end production, which depend on the totals just updated. FixedStep runs the production clock
 * and hands out the life changes queued by SetTimer. Results go into the ScoreResults shared with
 * the owner, whose failure and retry flags close the play to further judgements.
 */
#include "scoring/ScoreKeeper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvex {

namespace {

using G = Judgement::GRADE;
using F = Judgement::FAMILY;
using T = Judgement::TIMING;

constexpr int BREAK = static_cast<int>(F::BREAK);

// Score lost against a theoretical judgement, by family (TAP, HOLD, SLIDE); breaks lose
// 2600 - score instead.
constexpr int LOST_GREAT[3] = {100, 200, 300};
constexpr int LOST_GOOD[3] = {250, 500, 750};
constexpr int LOST_MISS[3] = {500, 1000, 1500};

int Clamp64(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Options may hold any integer (keyboard entry, restored files): life arithmetic saturates.
int LifeMinus(int life, int damage) {
    return Clamp64(static_cast<std::int64_t>(life) - damage);
}

int Sum(const std::array<int, 4>& counts) {
    std::int64_t s = 0;
    for (int c : counts) s += c;
    return Clamp64(s);
}

}  // namespace

// Cuts down to two decimals instead of rounding, so 7499 of 7500 gives 99.98 and not 99.99. The
// negated test also turns away a NaN maximum.
float ScoreKeeper::Percent(float value, float max) {
    if (!(max > 0)) return 0;
    const float q = std::floor(value / max * 100.0f * 100.0f) / 100.0f;
    return std::isfinite(q) ? q : 0;
}

// The loss that still leaves the target within reach. Breaks give theoreticalScore a surplus over
// maxScore, which may be lost first: with 7600 against 7500, target 1 allows 100 + 225 = 325, cut
// to 300 in steps of 50. Targets 3 and 4 are not cut.
float ScoreKeeper::Allowance(int target, float theoreticalScore, float maxScore, float bestScore) {
    auto rounded = [&](float percent) {
        const float x = theoreticalScore - maxScore + (maxScore + maxScore * -percent / 100.0f);
        if (!std::isfinite(x)) return 0.0f;
        const auto whole = static_cast<std::int64_t>(std::clamp(x, -1.0e15f, 1.0e15f));
        return static_cast<float>(whole / 50 * 50);
    };
    switch (target) {
        case 1:
            return rounded(97);
        case 2:
            return rounded(99);
        case 3:
            return theoreticalScore - maxScore;
        case 4:
            return theoreticalScore - bestScore;
        default:
            return 0;
    }
}

// Negative counts become 0, and the 64-bit products keep large counts from overflowing. A break
// adds 2500 to MaxScore but 2600 to TheoreticalScore, so an achievement can pass 100.
void ScoreKeeper::SetMaxScore(int Tap, int Hold, int Slide, int Break) {
    const std::int64_t t = std::max(Tap, 0), h = std::max(Hold, 0), s = std::max(Slide, 0),
                       b = std::max(Break, 0);
    r_.MaxScore = static_cast<float>(500 * t + 1000 * h + 1500 * s + 2500 * b);
    r_.TheoreticalScore = static_cast<float>(500 * t + 1000 * h + 1500 * s + 2600 * b);
    r_.TheoreticalTap = static_cast<float>(500 * t);
    r_.TheoreticalHold = static_cast<float>(1000 * h);
    r_.TheoreticalSlide = static_cast<float>(1500 * s);
    r_.TheoreticalBreak = static_cast<float>(2600 * b);
    r_.MaxADS = static_cast<float>(2 * (t + h + s + b));
    r_.TotalCombo = Clamp64(t + h + s + b);
    TapNum = static_cast<int>(t);
    HoldNum = static_cast<int>(h);
    SlideNum = static_cast<int>(s);
    BreakNum = static_cast<int>(b);
}

void ScoreKeeper::SetInit(const Setup& setup) {
    r_.JudgeTime = {};
    r_.CriticalPerfectCnt = {};
    r_.PerfectCnt = {};
    r_.GreatCnt = {};
    r_.GoodCnt = {};
    r_.MissCnt = {};
    fScore = 0;
    r_.AdditionalScore = 0;
    nCombo = 0;
    r_.BreakScore = 0;
    r_.MaxCombo = 0;
    r_.FastCnt = 0;
    r_.LateCnt = 0;
    LostScore = 0;
    r_.LostADS = 0;
    r_.TotalScore = 0;
    r_.fAchivement = 0;
    r_.ADRate = 0;
    FinNote = 0;
    r_.nowAP = r_.nowFC = true;
    r_.isFailed = r_.isRetry = false;
    FinishProduction = false;
    AllPerfect = FullCombo = false;
    RecoverPerfectNum = 0;
    alpha = 0;

    CriticalMode = setup.CriticalMode;
    AutoRetry = setup.AutoRetry;
    PracticeMode = setup.PracticeMode;
    CourseMode = setup.CourseMode;

    // A BestAdsLost of -1 becomes the whole MaxADS, so SetMaxScore must have run before.
    if (r_.BestAdsLost == -1) r_.BestAdsLost = r_.MaxADS;

    if (setup.CourseMode) {
        r_.Life = setup.CourseLife;
        LifeMode = true;
        DamageGreat = setup.CourseDamage_GR;
        DamageGood = setup.CourseDamage_GD;
        DamageMiss = setup.CourseDamage_MS;
        PerfectRecover = 0;
        MaxLife = 0;
    } else if (setup.Life != 0) {
        r_.Life = MaxLife = setup.Life;
        LifeMode = true;
        PerfectRecover = setup.PerfectRecover;
        DamageGreat = setup.DamageGreat;
        DamageGood = setup.DamageGood;
        DamageMiss = setup.DamageMiss;
    } else {
        // Fixed once, from the best score as it stands before the play. AddScore asks RetryDue
        // only outside life mode.
        RetryBorderScore = (AutoRetry >= 1 && AutoRetry <= 4)
                               ? Allowance(AutoRetry, r_.TheoreticalScore, r_.MaxScore, r_.BestScore)
                               : 0;
        r_.Life = -1;
        DamageGreat = DamageGood = DamageMiss = 0;
        PerfectRecover = 0;
        MaxLife = 0;
        LifeMode = false;
    }
}

ScoreKeeper::Judged ScoreKeeper::AddScore(const Judgement& in) {
    Judged j;
    // A late judgement would otherwise add to the misses that Fail has already filled in.
    if (r_.isFailed || r_.isRetry) return j;
    j.counted = true;
    j.judgement = in;
    const int score = in.Score();
    j.score = score;

    fScore += static_cast<float>(score);
    ++FinNote;
    if (in.timing == T::FAST) ++r_.FastCnt;
    if (in.timing == T::LATE) ++r_.LateCnt;

    // A family outside TAP..BREAK counts nowhere (callers never pass one).
    const int note = static_cast<int>(in.ScoringFamily());
    const bool family = note >= 0 && note <= BREAK;
    const int f = family ? note : 0;
    const bool isBreak = note == BREAK;
    const bool slide = in.ScoringFamily() == F::SLIDE;
    if (!slide && in.button >= 1 && in.button <= 8 && in.grade < G::MAX) j.displayButton = in.button;
    auto bump = [&](std::array<int, 4>& counts) {
        if (family) ++counts[f];
    };
    auto lose = [&](const int(&table)[3]) {
        if (family && !isBreak) LostScore += static_cast<float>(table[f]);
    };
    auto damage = [&](int amount) {
        if (!LifeMode) return;
        r_.Life = LifeMinus(r_.Life, amount);
        j.damage = true;
    };

    switch (in.grade) {
        case G::CRITICAL_PERFECT:
        case G::PERFECT:
            if (CriticalMode) {
                if (in.grade == G::CRITICAL_PERFECT) {
                    bump(r_.CriticalPerfectCnt);
                    r_.AdditionalScore += 2;
                } else {
                    bump(r_.PerfectCnt);
                    r_.AdditionalScore += 1;
                    // In critical mode each of the five grades splits 2 points between
                    // AdditionalScore and LostADS, so the two add up to twice the notes judged.
                    r_.LostADS += 1;
                }
            } else {
                bump(r_.PerfectCnt);
            }
            if (LifeMode && PerfectRecover > 0) {
                // The PERFECTs need not be in a row, as other grades leave the counter alone. With
                // PerfectRecover 10, each tenth gives one life, and the counter restarts even when
                // the life is full.
                if (++RecoverPerfectNum >= PerfectRecover) {
                    RecoverPerfectNum = 0;
                    if (r_.Life < MaxLife) ++r_.Life;
                }
            }
            break;
        case G::GREAT:
            r_.nowAP = false;
            bump(r_.GreatCnt);
            if (CriticalMode) r_.LostADS += 2;
            lose(LOST_GREAT);
            damage(DamageGreat);
            break;
        case G::GOOD:
            r_.nowAP = false;
            bump(r_.GoodCnt);
            if (CriticalMode) r_.LostADS += 2;
            lose(LOST_GOOD);
            damage(DamageGood);
            break;
        case G::MISS:
            r_.nowAP = r_.nowFC = false;
            bump(r_.MissCnt);
            if (CriticalMode) r_.LostADS += 2;
            lose(LOST_MISS);
            damage(DamageMiss);
            break;
        default:
            break;
    }

    if (isBreak) {
        r_.BreakScore = Clamp64(static_cast<std::int64_t>(r_.BreakScore) + score);
        // Applies whatever the grade: a break judged PERFECT at 2550 still loses 50.
        LostScore += static_cast<float>(2600 - static_cast<std::int64_t>(score));
    }

    if (in.grade == G::MISS) {
        nCombo = 0;
    } else {
        ++nCombo;
        if (nCombo >= r_.MaxCombo) r_.MaxCombo = nCombo;
    }

    r_.fAchivement = Percent(fScore, r_.MaxScore);
    r_.ADRate = CriticalMode ? Percent(r_.AdditionalScore, r_.MaxADS) : 0;
    r_.TotalScore = fScore;
    j.counts = {Sum(r_.CriticalPerfectCnt), Sum(r_.PerfectCnt), Sum(r_.GreatCnt), Sum(r_.GoodCnt),
                Sum(r_.MissCnt)};

    if (LifeMode) {
        if (r_.Life < 1) {
            // Held at 0 so that damage doesn't pile up: in practice, where the play goes on, one
            // recovery brings the life back to 1.
            r_.Life = 0;
            if (!PracticeMode) {
                Fail();
                j.failed = true;
            }
        }
    } else if (RetryDue(in)) {
        r_.isRetry = true;
        j.retry = true;
    }

    // A failed or retried play gets no end production.
    if (FinNote >= r_.TotalCombo && !r_.isFailed && !r_.isRetry && !AllPerfect && !FullCombo) {
        // Asked first, since nowFC is true as well on an ALL PERFECT. After a MISS both are false
        // and no production starts.
        if (r_.nowAP) {
            AllPerfect = true;
            j.production = PRODUCTION::ALL_PERFECT;
        } else if (r_.nowFC) {
            FullCombo = true;
            j.production = PRODUCTION::FULL_COMBO;
        }
    }

    if (!slide && in.grade != G::MISS) r_.JudgeTime.push_back(in.offset);
    // Read after Fail, so the failing judgement reports allPerfect and fullCombo as false.
    j.combo = nCombo;
    j.life = r_.Life;
    j.allPerfect = r_.nowAP;
    j.fullCombo = r_.nowFC;
    return j;
}

// Counts the notes not yet played as misses: of 100 taps with 30 PERFECT, 5 GREAT and 2 MISS, the
// misses become 65. Both flags go too, so a failed play can't pass for a full combo in the
// results.
void ScoreKeeper::Fail() {
    r_.isFailed = true;
    r_.nowAP = r_.nowFC = false;
    const int nums[4] = {TapNum, HoldNum, SlideNum, BreakNum};
    for (int f = 0; f < 4; ++f) {
        const std::int64_t judged = static_cast<std::int64_t>(r_.CriticalPerfectCnt[f]) + r_.PerfectCnt[f] +
                                    r_.GreatCnt[f] + r_.GoodCnt[f];
        // Never fewer misses than were judged already (a chart whose counts disagree with its notes).
        r_.MissCnt[f] = std::max(r_.MissCnt[f], Clamp64(nums[f] - judged));
    }
}

// Sees LostScore with this judgement included. A loss equal to the border starts no retry, as the
// target is still within reach. Rules 5 to 7 grow stricter: a MISS, anything below PERFECT, and
// then also a break below 2600.
bool ScoreKeeper::RetryDue(const Judgement& j) const {
    switch (AutoRetry) {
        case 1:
        case 2:
        case 3:
        case 4:
            return LostScore > RetryBorderScore;
        case 5:
            return j.grade == G::MISS;
        case 6:
            return !j.IsPerfect();
        case 7:
            return j.ScoringFamily() == F::BREAK ? j.Score() != 2600 : !j.IsPerfect();
        default:
            return false;
    }
}

// The two lists are read with the same index, so they must grow together. FixedStep tests just the
// next entry, so an early time queued behind a later one has to wait.
void ScoreKeeper::SetTimer(float time, int after_life) {
    LifeChangeTimer.push_back(time);
    AfterLife.push_back(after_life);
    ExistLifeChange = true;
}

std::optional<ScoreKeeper::LifeChange> ScoreKeeper::FixedStep(float delta, float songTime) {
    if (!std::isfinite(delta)) delta = 0;
    if (r_.isFailed || r_.isRetry) {
        alpha += delta;
        if (alpha >= (r_.isFailed ? 3.0f : 2.0f)) FinishProduction = true;
    } else if (AllPerfect || FullCombo) {
        alpha += delta;
        if (alpha >= 3) FinishProduction = true;
    }

    // A failed play keeps the life it failed with.
    std::optional<LifeChange> change;
    if (LifeMode && !CourseMode && ExistLifeChange && !r_.isFailed) {
        const int count = static_cast<int>(LifeChangeTimer.size());
        if (LifeIndex >= count) {
            ExistLifeChange = false;
        } else if (songTime >= LifeChangeTimer[LifeIndex]) {
            // One change per step: when several are due, the rest follow on the next steps in
            // order.
            change = ScoreAnimation(AfterLife[LifeIndex], 0.5f);
            if (LifeIndex < count - 1)
                ++LifeIndex;
            else
                ExistLifeChange = false;
        }
    }
    return change;
}

// The life moves at once, so damage during the count applies to the new value. Moving to 0 doesn't
// fail the play here; AddScore tests for that at the next judgement.
ScoreKeeper::LifeChange ScoreKeeper::ScoreAnimation(int after, float time) {
    const LifeChange change{r_.Life, after, time};
    r_.Life = after;
    return change;
}

}  // namespace korvex
