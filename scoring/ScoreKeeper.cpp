/*
 * Keeps the running score of one play: each judgement changes the counts, score, combo, life and
 * texts, and the steps advance what moves with time. SetMaxScore has to run before SetInit, which
 * derives borders and starting texts from the maximum. AddScore then takes the judgements one by
 * one and reports what each caused, and once a play has failed or is due for a retry it takes no
 * more. FixedStep runs the closing fade and the timed life changes, while FrameStep counts the
 * displayed life towards its new value.
 */
#include "scoring/ScoreKeeper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "scoring/ScoreText.h"

namespace korvex {

namespace {

constexpr Color RED{1, 0, 0, 1};
constexpr Color GREEN{0, 1, 0, 1};
constexpr Color BLUE{0, 0, 1, 1};
constexpr Color MAGENTA{1, 0, 1, 1};
constexpr Color GOLD{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr Color SILVER{0.75f, 0.75f, 0.75f, 1};
constexpr Color BRONZE{0.59f, 0.41f, 0.18f, 1};

constexpr int TAP = static_cast<int>(Define::NOTE_TYPE::TAP);
constexpr int SLIDE = static_cast<int>(Define::NOTE_TYPE::SLIDE);
constexpr int BREAK = static_cast<int>(Define::NOTE_TYPE::BREAK);

// Score lost against a theoretical judgement, by family (TAP, HOLD, SLIDE); breaks lose
// 2600 - score instead.
constexpr int LOST_GREAT[3] = {100, 200, 300};
constexpr int LOST_GOOD[3] = {250, 500, 750};
constexpr int LOST_MISS[3] = {500, 1000, 1500};

// Saturates at the limits of int instead of wrapping round, so an extreme sum keeps its sign.
int Clamp64(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Options may hold any integer (keyboard entry, restored files): life arithmetic saturates.
int LifeMinus(int life, int damage) {
    return Clamp64(static_cast<std::int64_t>(life) - damage);
}

// Adds in 64 bits, since four large counts together could overflow an int.
int Sum(const std::array<int, 4>& counts) {
    std::int64_t s = 0;
    for (int c : counts) s += c;
    return Clamp64(s);
}

// The callers pass a timer that runs on past 1, so the clamp is what holds the colour at full
// opacity.
Color WithAlpha(Color c, float a) {
    c.a = std::clamp(a, 0.0f, 1.0f);
    return c;
}

std::string Percent2(float value) {
    return ScoreText::TwoDecimals(value) + "%";
}

}  // namespace

// Cuts to two decimals and never rounds up: 12345 of 13000 is 94.9615... and gives 94.96. A value
// just under a limit such as 97 therefore cannot reach it by rounding. The test is written as a
// negation so that a NaN maximum also gives 0, as does a quotient that is not finite.
float ScoreKeeper::Percent(float value, float max) {
    if (!(max > 0)) return 0;
    const float q = std::floor(value / max * 100.0f * 100.0f) / 100.0f;
    return std::isfinite(q) ? q : 0;
}

// The score that may be lost, counted from the theoretical score, before the target is out of
// reach: 97 % for target 1, 99 % for 2, the maximum score for 3, the best score for 4. For five
// breaks (maximum 12500, theoretical 13000) target 1 allows 500 + (12500 - 12125) = 875.
float ScoreKeeper::Allowance(int target, float theoreticalScore, float maxScore, float bestScore) {
    auto rounded = [&](float percent) {
        const float x = theoreticalScore - maxScore + (maxScore + maxScore * -percent / 100.0f);
        if (!std::isfinite(x)) return 0.0f;
        // The clamp keeps the conversion to an integer defined for huge values.
        const auto whole = static_cast<std::int64_t>(std::clamp(x, -1.0e15f, 1.0e15f));
        // Integer division drops the part below a multiple of 50: 875 / 50 is 17, which gives 850.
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

// A break counts 2500 in the maximum but 2600 in the theoretical score, so a play can pass 100 %.
// With 100 taps, 10 holds, 10 slides and 4 breaks the maximum is 85000, the theoretical score
// 85400, MaxADS 248 and TotalCombo 124. Negative counts are taken as 0.
void ScoreKeeper::SetMaxScore(int Tap, int Hold, int Slide, int Break) {
    const std::int64_t t = std::max(Tap, 0), h = std::max(Hold, 0), s = std::max(Slide, 0),
                       b = std::max(Break, 0);
    r_.MaxScore = static_cast<float>(500 * t + 1000 * h + 1500 * s + 2500 * b);
    r_.TheoreticalScore = static_cast<float>(500 * t + 1000 * h + 1500 * s + 2600 * b);
    r_.TheoreticalTap = static_cast<float>(500 * t);
    r_.TheoreticalHold = static_cast<float>(1000 * h);
    r_.TheoreticalSlide = static_cast<float>(1500 * s);
    r_.TheoreticalBreak = static_cast<float>(2600 * b);
    // Two points a note, the most a judgement adds to AdditionalScore.
    r_.MaxADS = static_cast<float>(2 * (t + h + s + b));
    r_.TotalCombo = Clamp64(t + h + s + b);
    TapNum = static_cast<int>(t);
    HoldNum = static_cast<int>(h);
    SlideNum = static_cast<int>(s);
    BreakNum = static_cast<int>(b);
}

// Prepares a play from its setup. The totals come from SetMaxScore and are left alone here; the
// counters, flags and texts start over.
void ScoreKeeper::SetInit(const Setup& setup) {
    ++revision_;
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
    // A play counts as all perfect and full combo until a judgement takes that away.
    r_.nowAP = r_.nowFC = true;
    r_.isFailed = r_.isRetry = false;
    FinishProduction = false;
    AllPerfect = FullCombo = false;
    RecoverPerfectNum = 0;
    anim_ = {};

    CriticalMode = setup.CriticalMode;
    BgInfo = setup.BgInfo;
    AutoRetry = setup.AutoRetry;
    PracticeMode = setup.PracticeMode;
    CourseMode = setup.CourseMode;

    // -1 is replaced by all the additional points the chart offers, which is another reason why
    // MaxADS must be known by now.
    if (r_.BestAdsLost == -1) r_.BestAdsLost = r_.MaxADS;

    centre_ = {};
    centre_.shown = true;
    failed_ = {};
    failed_.shown = false;
    // Transparent at first; FixedStep raises the alpha once the play has failed or is to be
    // retried.
    failed_.color = WithAlpha(Color{}, 0);
    maskAlpha_ = 0;
    alpha = 0;

    auto set = [&](SCOREINFO i, std::string text) { scoreInfo_[static_cast<int>(i)].text = std::move(text); };
    achieve_.text = "Acv: 0.00%";
    achieve_.color = BRONZE;
    set(SCOREINFO::SCORE, "Score: 0");
    set(SCOREINFO::LOSTSCORE, "Lost: 0");
    set(SCOREINFO::CPERFECT, "CP:0");
    set(SCOREINFO::PERFECT, "PF:0");
    set(SCOREINFO::GREAT, "GR:0");
    set(SCOREINFO::GOOD, "GD:0");
    set(SCOREINFO::MISS, "MS:0");
    set(SCOREINFO::ADR, CriticalMode ? "ADR: 0.00%" : "ADR: --.--%");
    set(SCOREINFO::ADS, CriticalMode ? "ADS: 0" : "ADS: -");
    set(SCOREINFO::FAST, "F: 0");
    set(SCOREINFO::LATE, "L: 0");

    // Course mode is tested first, so its life and damages win over the player's own life option.
    // A recovery of 0 switches off the regaining of life in AddScore.
    if (setup.CourseMode) {
        r_.Life = setup.CourseLife;
        LifeMode = true;
        DamageGreat = setup.CourseDamage_GR;
        DamageGood = setup.CourseDamage_GD;
        DamageMiss = setup.CourseDamage_MS;
        PerfectRecover = 0;
        MaxLife = 0;
    } else if (setup.Life != 0) {
        // The starting life is also the cap that recovery cannot pass.
        r_.Life = MaxLife = setup.Life;
        LifeMode = true;
        PerfectRecover = setup.PerfectRecover;
        DamageGreat = setup.DamageGreat;
        DamageGood = setup.DamageGood;
        DamageMiss = setup.DamageMiss;
    } else {
        // The centre follows BgInfo only without life; in life mode it belongs to the life count.
        StartCentreDisplay();
        // Auto retry by score is worked out only on this path, and AddScore asks RetryDue only
        // here too, so a play with life never retries by itself.
        RetryBorderScore = (AutoRetry >= 1 && AutoRetry <= 4)
                               ? Allowance(AutoRetry, r_.TheoreticalScore, r_.MaxScore, r_.BestScore)
                               : 0;
        r_.Life = -1;
        DamageGreat = DamageGood = DamageMiss = 0;
        PerfectRecover = 0;
        MaxLife = 0;
        LifeMode = false;
    }
    // Runs after the branches because it needs the life they chose.
    if (LifeMode) {
        centre_.text = "LIFE\n" + std::to_string(r_.Life);
        centre_.color = RED;
    }

    apfc_ = {};
    apfc_.color = Color{0, 0, 0, 0};
    apfc_.shown = false;
}

// Puts up what each display shows before the first judgement, so that it fits what
// UpdateCentreDisplay writes later. Displays that count up start at 0, those that count down start
// at the full value.
void ScoreKeeper::StartCentreDisplay() {
    const float theo = r_.TheoreticalScore;
    const float max = r_.MaxScore;
    auto show = [&](std::string text, Color c) {
        centre_.text = std::move(text);
        centre_.color = c;
    };
    switch (BgInfo) {
        case 0:
            centre_.shown = false;
            break;
        case 1:
            show("", RED);
            break;
        case 2:
        case 3:
            show("", GOLD);
            break;
        case 4:
            show("SCORE\n0", GREEN);
            break;
        case 5:
            show("SCORE\n" + ScoreText::Plain(theo), GREEN);
            break;
        case 6:
            show("SCORE\n0", MAGENTA);
            break;
        case 7:
            show("ADS\n0", GREEN);
            break;
        case 8:
            show("ADS\n" + ScoreText::Grouped(r_.MaxADS), GREEN);
            break;
        case 9:
            show("ADS\n0", MAGENTA);
            break;
        case 10:
            show("ADS RATE\n0.00%", GOLD);
            break;
        case 11:
            show("ADS RATE\n100.00%", GOLD);
            break;
        case 12:
            show("Achievement\n0.00%", BRONZE);
            break;
        case 13:
            show("Achievement\n" + Percent2(Percent(theo, max)), GOLD);
            break;
        case 14:
        case 15:
        case 16:
        case 17:
            // Modes 14 to 17 become targets 1 to 4, so mode 15 shows what may still be lost for 99
            // %. The border is kept, because each later judgement subtracts the loss from it.
            BorderScore = Allowance(BgInfo - 13, theo, max, r_.BestScore);
            show(ScoreText::Grouped(BorderScore), MAGENTA);
            break;
        default:
            break;  // left as the screen made it
    }
}

// The order matters: counts and losses first, then the percentages made from them, then the
// labels, then life or the centre display, and last the end production. The returned Judged tells
// the caller which button to show the judgement on, and whether to play the damage sound, fail,
// retry or start a production.
ScoreKeeper::Judged ScoreKeeper::AddScore(const Judgement& in) {
    // The rules below count in the design's codes (grade 1..4, family 0..3, timing 0..2).
    const int score = in.score;
    const int judge = static_cast<int>(in.judge);
    const float judgetime = in.judgetime;
    const int note = static_cast<int>(in.note);
    const int no = in.no;
    const int timing = static_cast<int>(in.timing);
    Judged j;
    // Late judgements after the end of a play change nothing and come back without being marked as
    // counted.
    if (r_.isFailed || r_.isRetry) return j;
    j.counted = true;
    ++revision_;

    fScore += static_cast<float>(score);
    ++FinNote;
    // Timing 0 is neither early nor late and adds to no counter.
    if (timing == 1) ++r_.FastCnt;
    if (timing == 2) ++r_.LateCnt;

    // A family outside 0..3 counts nowhere (callers never pass one).
    const bool family = note >= 0 && note <= BREAK;
    // The 0 only keeps the index within the arrays; bump and lose check the family before they use
    // it.
    const int f = family ? note : 0;
    const bool isBreak = note == BREAK;
    // Slides, and notes without a button from 1 to 8, still score but leave the display fields at
    // their defaults.
    const bool display = note != SLIDE && no >= 1 && no <= 8;
    auto show = [&](int code, float time, bool brk, int sc, int tm) {
        if (!display) return;
        j.displayButton = no;
        j.displayJudge = code;
        j.displayTime = time;
        j.displayBreak = brk;
        j.displayScore = sc;
        j.displayTiming = tm;
    };
    auto bump = [&](std::array<int, 4>& counts) {
        if (family) ++counts[f];
    };
    auto lose = [&](const int(&table)[3]) {
        // Breaks are left out because their loss depends on the score reached and is added further
        // down.
        if (family && !isBreak) LostScore += static_cast<float>(table[f]);
    };
    auto damage = [&](int amount) {
        if (!LifeMode) return;
        r_.Life = LifeMinus(r_.Life, amount);
        j.damageSound = true;
    };

    switch (judge) {
        case 1:
            show(1, judgetime, isBreak, score, timing);
            if (CriticalMode) {
                // In critical mode an on-time perfect earns both points of the note, an early or
                // late one earns 1 and loses 1, and the lower grades lose both. For every grade
                // from 1 to 4 the earned and lost points of a note add up to 2.
                if (timing == 0) {
                    bump(r_.CriticalPerfectCnt);
                    r_.AdditionalScore += 2;
                } else {
                    bump(r_.PerfectCnt);
                    r_.AdditionalScore += 1;
                    r_.LostADS += 1;
                }
            } else {
                bump(r_.PerfectCnt);
            }
            // Every PerfectRecover-th perfect gives back one point of life: with 10, the tenth
            // does. A worse judgement in between does not reset the count, and at full life the
            // count starts over without a gain.
            if (LifeMode && PerfectRecover > 0) {
                if (++RecoverPerfectNum >= PerfectRecover) {
                    RecoverPerfectNum = 0;
                    if (r_.Life < MaxLife) ++r_.Life;
                }
            }
            break;
        case 2:
            // A great or a good ends only the all perfect; the full combo lasts until a miss.
            r_.nowAP = false;
            show(2, judgetime, isBreak, score, timing);
            bump(r_.GreatCnt);
            if (CriticalMode) r_.LostADS += 2;
            lose(LOST_GREAT);
            damage(DamageGreat);
            break;
        case 3:
            r_.nowAP = false;
            show(3, judgetime, isBreak, score, timing);
            bump(r_.GoodCnt);
            if (CriticalMode) r_.LostADS += 2;
            lose(LOST_GOOD);
            damage(DamageGood);
            break;
        case 4:
            r_.nowAP = r_.nowFC = false;
            // A miss is displayed under code 7, not its grade 4, and without time, score or
            // timing.
            show(7, 0, false, 0, 0);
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
        // Measured against the 2600 of a perfect break: a score of 2550 adds 50 to the loss.
        LostScore += static_cast<float>(2600 - static_cast<std::int64_t>(score));
    }

    if (judge == 4) {
        nCombo = 0;
    } else {
        ++nCombo;
        if (nCombo >= r_.MaxCombo) r_.MaxCombo = nCombo;
    }

    // The divisor is the maximum, not the theoretical score, so break bonuses can lift the
    // achievement above 100.
    const float A = Percent(fScore, r_.MaxScore);
    const float R = CriticalMode ? Percent(r_.AdditionalScore, r_.MaxADS) : 0;
    r_.fAchivement = A;
    r_.ADRate = R;
    r_.TotalScore = fScore;

    // Reads the achievement and rate stored just above, so it must follow them.
    UpdateLabels();

    if (LifeMode) {
        ShowLife();
        // Life is held at 0 so that a large damage leaves no negative value. In practice mode the
        // play goes on from there with an empty centre text.
        if (r_.Life < 1) {
            r_.Life = 0;
            centre_.text = "";
            if (!PracticeMode) {
                Fail();
                j.failed = true;
            }
        }
    } else {
        UpdateCentreDisplay(score, judge, note);
        // Comes after the loss has been updated, so the judgement that goes over the border
        // triggers the retry itself.
        if (RetryDue(score, judge, note)) {
            r_.isRetry = true;
            failed_.shown = true;
            failed_.text = "Auto Retry";
            j.retry = true;
        }
    }

    // A failed or retried play gets no end production.
    if (FinNote >= r_.TotalCombo && !r_.isFailed && !r_.isRetry && !AllPerfect && !FullCombo) {
        // An all perfect play is a full combo as well, so it has to be tested first.
        if (r_.nowAP) {
            AllPerfect = true;
            apfc_.text = "ALL\nPERFECT";
            // The alpha starts at 0, and FixedStep fades the text in.
            apfc_.color = Color{1, 1, 0, 0};
            j.production = PRODUCTION::ALL_PERFECT;
        } else if (r_.nowFC) {
            FullCombo = true;
            apfc_.text = "FULL\nCOMBO";
            apfc_.color = Color{0, 0, 1, 0};
            j.production = PRODUCTION::FULL_COMBO;
        }
        if (j.production != PRODUCTION::NONE) {
            apfc_.shown = true;
            // Makes room for the production text.
            centre_.shown = false;
        }
    }

    // Slides and misses leave no timing, so an average over this list covers only the other notes.
    if (note != SLIDE && judge != 4) r_.JudgeTime.push_back(judgetime);
    return j;
}

// Below 80 the achievement keeps the colour it has, which is the bronze set by SetInit. Losses are
// passed with a minus sign, and without critical mode the two additional labels keep their dashes.
void ScoreKeeper::UpdateLabels() {
    const float A = r_.fAchivement;
    achieve_.text = "Acv: " + Percent2(A);
    if (A >= 97)
        achieve_.color = GOLD;
    else if (A >= 80)
        achieve_.color = SILVER;

    auto set = [&](SCOREINFO i, std::string text) { scoreInfo_[static_cast<int>(i)].text = std::move(text); };
    set(SCOREINFO::SCORE, "Score: " + ScoreText::Grouped(fScore));
    set(SCOREINFO::LOSTSCORE, "Lost: " + ScoreText::Grouped(-LostScore));
    set(SCOREINFO::CPERFECT, "CP:" + std::to_string(Sum(r_.CriticalPerfectCnt)));
    set(SCOREINFO::PERFECT, "PF:" + std::to_string(Sum(r_.PerfectCnt)));
    set(SCOREINFO::GREAT, "GR:" + std::to_string(Sum(r_.GreatCnt)));
    set(SCOREINFO::GOOD, "GD:" + std::to_string(Sum(r_.GoodCnt)));
    set(SCOREINFO::MISS, "MS:" + std::to_string(Sum(r_.MissCnt)));
    if (CriticalMode) {
        set(SCOREINFO::ADR, "ADR: " + Percent2(r_.ADRate));
        set(SCOREINFO::ADS, "ADS: " + ScoreText::Grouped(-r_.LostADS));
    }
    set(SCOREINFO::FAST, "F: " + std::to_string(r_.FastCnt));
    set(SCOREINFO::LATE, "L: " + std::to_string(r_.LateCnt));
}

void ScoreKeeper::ShowLife() {
    // A judgement during the count of a life change shows the life it left, not the count's end.
    anim_.active = false;
    centre_.text = "LIFE\n" + std::to_string(r_.Life);
}

// Ends the play and counts the notes still to come as misses: with 100 taps and 60 of them judged
// better than a miss, the tap misses become 40. The flag set here also stops AddScore and starts
// the fade in FixedStep.
void ScoreKeeper::Fail() {
    r_.isFailed = true;
    r_.nowAP = r_.nowFC = false;
    failed_.shown = true;
    const int nums[4] = {TapNum, HoldNum, SlideNum, BreakNum};
    for (int f = 0; f < 4; ++f) {
        const std::int64_t judged = static_cast<std::int64_t>(r_.CriticalPerfectCnt[f]) + r_.PerfectCnt[f] +
                                    r_.GreatCnt[f] + r_.GoodCnt[f];
        // Never fewer misses than were judged already (a chart whose counts disagree with its notes).
        r_.MissCnt[f] = std::max(r_.MissCnt[f], Clamp64(nums[f] - judged));
    }
}

// Relies on AddScore having already updated the score, the loss and the combo. Displays that count
// down show the full value minus the loss, which is what the play can still reach.
void ScoreKeeper::UpdateCentreDisplay(int score, int judge, int note) {
    const float theo = r_.TheoreticalScore;
    switch (BgInfo) {
        case 1:
            // A combo of 1 is not shown; the text begins at 2.
            centre_.text = nCombo < 2 ? "" : "COMBO\n" + ScoreText::Grouped(nCombo);
            break;
        case 2:
        case 3: {
            // Mode 3 is the stricter one: a perfect break also needs the full 2600, or the count
            // starts over.
            const bool counts = judge == 1 && (BgInfo == 2 || note != BREAK || score == 2600);
            if (counts) {
                ++nPCombo;
                centre_.text = (BgInfo == 2 ? "PCOMBO\n" : "PCOMBO+\n") + ScoreText::Grouped(nPCombo);
            } else {
                nPCombo = 0;
                centre_.text = "";
            }
            break;
        }
        case 4:
            centre_.text = "SCORE\n" + ScoreText::Grouped(fScore);
            break;
        case 5:
            centre_.text = "SCORE\n" + ScoreText::Grouped(theo - LostScore);
            break;
        case 6:
            centre_.text = "SCORE\n" + ScoreText::Grouped(-LostScore);
            break;
        case 7:
            centre_.text = "ADS\n" + ScoreText::Grouped(r_.AdditionalScore);
            break;
        case 8:
            centre_.text = "ADS\n" + ScoreText::Grouped(r_.MaxADS - r_.LostADS);
            break;
        case 9:
            centre_.text = "ADS\n" + ScoreText::Grouped(-r_.LostADS);
            break;
        case 10:
            centre_.text = "ADS RATE\n" + Percent2(r_.ADRate);
            break;
        case 11:
            centre_.text = "ADS RATE\n" + Percent2(Percent(r_.MaxADS - r_.LostADS, r_.MaxADS));
            break;
        case 12: {
            const float A = r_.fAchivement;
            centre_.text = "Achievement\n" + Percent2(A);
            // The value climbs from 0, so below 80 the starting bronze simply stays.
            if (A >= 97)
                centre_.color = GOLD;
            else if (A >= 80)
                centre_.color = SILVER;
            break;
        }
        case 13: {
            const float v = Percent(theo - LostScore, r_.MaxScore);
            centre_.text = "Achievement\n" + Percent2(v);
            // Here the value falls from the top, so the starting gold stays until it drops under
            // 97.
            if (v < 80)
                centre_.color = BRONZE;
            else if (v < 97)
                centre_.color = SILVER;
            break;
        }
        case 14:
        case 15:
        case 16:
        case 17:
            // Shows what may still be lost and goes blank once the border is passed; a loss equal
            // to the border still shows 0.
            centre_.text = LostScore <= BorderScore ? ScoreText::Grouped(BorderScore - LostScore) : "";
            break;
        default:
            break;
    }
}

// Modes 1 to 4 retry when the loss exceeds the border, so with a border of 850 a loss of 850 plays
// on and 900 retries. The others look only at the present judgement: 5 at a miss, 6 at anything
// below perfect.
bool ScoreKeeper::RetryDue(int score, int judge, int note) const {
    switch (AutoRetry) {
        case 1:
        case 2:
        case 3:
        case 4:
            return LostScore > RetryBorderScore;
        case 5:
            return judge == 4;
        case 6:
            return judge != 1;
        case 7:
            // As mode 6, but a break must bring its full 2600, so even a perfect one with less
            // retries.
            return note == BREAK ? score != 2600 : judge != 1;
        default:
            return false;
    }
}

// The two lists are read with one index and have to grow together. Changes must be added in order
// of time, because FixedStep looks only at the next one and a late entry holds up those behind it.
void ScoreKeeper::SetTimer(float time, int after_life) {
    LifeChangeTimer.push_back(time);
    AfterLife.push_back(after_life);
    ExistLifeChange = true;
}

void ScoreKeeper::FixedStep(float delta, float songTime) {
    if (!std::isfinite(delta)) delta = 0;
    if (r_.isFailed || r_.isRetry) {
        ++revision_;
        // Here alpha is a clock as well as an opacity: the fade is complete at 1, and the count
        // then goes on until the production ends, at 3 after a failure and at 2 before a retry.
        alpha += delta;
        failed_.color = WithAlpha(Color{}, alpha);
        maskAlpha_ = std::clamp(alpha, 0.0f, 1.0f);
        if (alpha >= (r_.isFailed ? 3.0f : 2.0f)) FinishProduction = true;
    } else if (AllPerfect || FullCombo) {
        ++revision_;
        alpha += delta;
        apfc_.color = AllPerfect ? WithAlpha(Color{1, 1, 0, 1}, alpha) : WithAlpha(Color{0, 0, 1, 1}, alpha);
        if (alpha >= 3) FinishProduction = true;
    }

    // A failed play keeps the life it failed with.
    if (LifeMode && !CourseMode && ExistLifeChange && !r_.isFailed) {
        // At most one change is applied in a step, so changes due together follow on successive
        // steps.
        const int count = static_cast<int>(LifeChangeTimer.size());
        if (LifeIndex >= count) {
            ExistLifeChange = false;
        } else if (songTime >= LifeChangeTimer[LifeIndex]) {
            ScoreAnimation(AfterLife[LifeIndex], 0.5f);
            if (LifeIndex < count - 1)
                ++LifeIndex;
            else
                ExistLifeChange = false;
        }
    }
}

// The life itself changes at once, so damage taken during the count works on the new value; only
// the displayed number moves slowly.
void ScoreKeeper::ScoreAnimation(int after, float time) {
    ++revision_;
    anim_.active = true;
    anim_.start = r_.Life;
    anim_.after = after;
    anim_.time = time;
    anim_.elapsed = 0;
    r_.Life = after;
    // Without a positive time there is nothing to count, and FrameStep would divide by zero; the
    // end value is shown directly.
    if (!(time > 0)) {
        anim_.active = false;
        centre_.text = "LIFE\n" + std::to_string(after);
        return;
    }
    centre_.text = "LIFE\n" + std::to_string(anim_.start);
}

void ScoreKeeper::FrameStep(float delta) {
    if (!anim_.active) return;
    ++revision_;
    // A frame time that is not finite is left out, since adding it would spoil the elapsed time
    // for good.
    if (std::isfinite(delta)) anim_.elapsed += delta;
    if (anim_.elapsed >= anim_.time) {
        anim_.active = false;
        centre_.text = "LIFE\n" + std::to_string(anim_.after);
        return;
    }
    // A straight line between the two values: from 100 to 50 in 0.5, after 0.2, it shows 0.4 x -50
    // + 100 = 80. The difference is taken in double because two distant ints could overflow.
    const double shown =
        anim_.elapsed / anim_.time * (static_cast<double>(anim_.after) - anim_.start) + anim_.start;
    centre_.text = "LIFE\n" + std::to_string(static_cast<long long>(std::llround(shown)));
}

}  // namespace korvex
