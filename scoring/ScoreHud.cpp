/*
 * Turns the keeper's numbers into label texts, colours and visibility for the screen to copy.
 * Start puts up the opening labels, Show rewrites them after a counted judgement, FixedStep fades
 * the end labels by the keeper's alpha and passes a chart-driven life change to CountLife, and
 * FrameStep moves that count along. The centre label has one of two users: the life in life mode,
 * otherwise the display picked by BgInfo. Calls that may touch a label raise revision_, which
 * tells the screen to copy again.
 */
#include "scoring/ScoreHud.h"

#include <algorithm>
#include <cmath>

#include "scoring/ScoreText.h"

namespace korvex {

namespace {

constexpr Color RED{1, 0, 0, 1};
constexpr Color GREEN{0, 1, 0, 1};
constexpr Color MAGENTA{1, 0, 1, 1};
constexpr Color GOLD{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr Color SILVER{0.75f, 0.75f, 0.75f, 1};
constexpr Color BRONZE{0.59f, 0.41f, 0.18f, 1};

using G = Judgement::GRADE;

// The keeper's alpha is a time in seconds that runs on to 2 or 3, so it is clamped here: a label
// is half visible at 0.5 and stays opaque from 1 on.
Color WithAlpha(Color c, float a) {
    c.a = std::clamp(a, 0.0f, 1.0f);
    return c;
}

std::string Percent2(float value) {
    return ScoreText::TwoDecimals(value) + "%";
}

std::string Life(int life) {
    return "LIFE\n" + std::to_string(life);
}

}  // namespace

// Needs the keeper's SetMaxScore and SetInit to have run, since the centre display reads the
// maxima and the mode flags pick the texts.
void ScoreHud::Start(const ScoreKeeper& k, int bgInfo) {
    ++revision_;
    BgInfo = bgInfo;
    // A life count still running from before would let FrameStep overwrite the new centre text.
    anim_ = {};
    const ScoreResults& r = k.results();
    centre_ = {};
    centre_.shown = true;
    // The text stays unset, so the screen's own failure text shows unless Show replaces it with
    // the retry text.
    failed_ = {};
    failed_.shown = false;
    failed_.color = WithAlpha(Color{}, 0);
    maskAlpha_ = 0;

    auto set = [&](SCOREINFO i, std::string text) { scoreInfo_[static_cast<int>(i)].text = std::move(text); };
    achieve_.text = "Acv: 0.00%";
    // UpdateLabels sets no bronze of its own; an achievement below 80 keeps the colour given here.
    achieve_.color = BRONZE;
    set(SCOREINFO::SCORE, "Score: 0");
    set(SCOREINFO::LOSTSCORE, "Lost: 0");
    set(SCOREINFO::CPERFECT, "CP:0");
    set(SCOREINFO::PERFECT, "PF:0");
    set(SCOREINFO::GREAT, "GR:0");
    set(SCOREINFO::GOOD, "GD:0");
    set(SCOREINFO::MISS, "MS:0");
    set(SCOREINFO::ADR, k.CriticalMode ? "ADR: 0.00%" : "ADR: --.--%");
    set(SCOREINFO::ADS, k.CriticalMode ? "ADS: 0" : "ADS: -");
    set(SCOREINFO::FAST, "F: 0");
    set(SCOREINFO::LATE, "L: 0");

    if (k.LifeMode) {
        centre_.text = Life(r.Life);
        centre_.color = RED;
    } else {
        StartCentreDisplay(k);
    }

    apfc_ = {};
    apfc_.color = Color{0, 0, 0, 0};
    apfc_.shown = false;
}

// Modes 5, 8, 11 and 13 count down as points are lost, so they open at the maximum rather than at
// zero.
void ScoreHud::StartCentreDisplay(const ScoreKeeper& k) {
    const ScoreResults& r = k.results();
    const float theo = r.TheoreticalScore;
    const float max = r.MaxScore;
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
            show("ADS\n" + ScoreText::Grouped(r.MaxADS), GREEN);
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
            // Opens above 100 when the chart has breaks, worth 2600 in theo but 2500 in max: 10
            // taps and 1 break give 7600 / 7500, shown as 101.33%.
            show("Achievement\n" + Percent2(ScoreKeeper::Percent(theo, max)), GOLD);
            break;
        case 14:
        case 15:
        case 16:
        case 17:
            // Modes 14 to 17 map to Allowance's targets 1 to 4. The border is fixed here, before a
            // judgement arrives, and UpdateCentreDisplay subtracts the loss from it.
            BorderScore = ScoreKeeper::Allowance(BgInfo - 13, theo, max, r.BestScore);
            show(ScoreText::Grouped(BorderScore), MAGENTA);
            break;
        default:
            break;  // left as the screen made it
    }
}

void ScoreHud::Show(const ScoreKeeper& k, const ScoreKeeper::Judged& judged) {
    if (!judged.counted) return;
    ++revision_;
    UpdateLabels(k, judged);

    if (k.LifeMode) {
        // A judgement during the count of a life change shows the life it left, not the count's end.
        anim_.active = false;
        // In practice mode the play goes on at life 0, with the label blank until life is
        // regained.
        centre_.text = judged.life < 1 ? "" : Life(judged.life);
    } else {
        UpdateCentreDisplay(k, judged.judgement);
    }
    if (judged.failed) failed_.shown = true;
    if (judged.retry) {
        failed_.shown = true;
        failed_.text = "Auto Retry";
    }

    if (judged.production == ScoreKeeper::PRODUCTION::ALL_PERFECT) {
        apfc_.text = "ALL\nPERFECT";
        apfc_.color = Color{1, 1, 0, 0};
    } else if (judged.production == ScoreKeeper::PRODUCTION::FULL_COMBO) {
        apfc_.text = "FULL\nCOMBO";
        apfc_.color = Color{0, 0, 1, 0};
    }
    // The production label takes over from the centre display, which stays hidden until the next
    // Start.
    if (judged.production != ScoreKeeper::PRODUCTION::NONE) {
        apfc_.shown = true;
        centre_.shown = false;
    }
}

void ScoreHud::UpdateLabels(const ScoreKeeper& k, const ScoreKeeper::Judged& judged) {
    const ScoreResults& r = k.results();
    const float A = r.fAchivement;
    achieve_.text = "Acv: " + Percent2(A);
    if (A >= 97)
        achieve_.color = GOLD;
    else if (A >= 80)
        achieve_.color = SILVER;

    auto set = [&](SCOREINFO i, std::string text) { scoreInfo_[static_cast<int>(i)].text = std::move(text); };
    // Taken from the judgement and not from the results, because a failure has by now filled the
    // unplayed notes into the results' misses.
    auto count = [&](G grade) { return std::to_string(judged.counts[static_cast<int>(grade)]); };
    set(SCOREINFO::SCORE, "Score: " + ScoreText::Grouped(k.fScore));
    set(SCOREINFO::LOSTSCORE, "Lost: " + ScoreText::Grouped(-k.LostScore));
    set(SCOREINFO::CPERFECT, "CP:" + count(G::CRITICAL_PERFECT));
    set(SCOREINFO::PERFECT, "PF:" + count(G::PERFECT));
    set(SCOREINFO::GREAT, "GR:" + count(G::GREAT));
    set(SCOREINFO::GOOD, "GD:" + count(G::GOOD));
    set(SCOREINFO::MISS, "MS:" + count(G::MISS));
    if (k.CriticalMode) {
        set(SCOREINFO::ADR, "ADR: " + Percent2(r.ADRate));
        set(SCOREINFO::ADS, "ADS: " + ScoreText::Grouped(-r.LostADS));
    }
    set(SCOREINFO::FAST, "F: " + std::to_string(r.FastCnt));
    set(SCOREINFO::LATE, "L: " + std::to_string(r.LateCnt));
}

void ScoreHud::UpdateCentreDisplay(const ScoreKeeper& k, const Judgement& judgement) {
    const ScoreResults& r = k.results();
    const float theo = r.TheoreticalScore;
    const float LostScore = k.LostScore;
    switch (BgInfo) {
        case 1:
            centre_.text = k.nCombo < 2 ? "" : "COMBO\n" + ScoreText::Grouped(k.nCombo);
            break;
        case 2:
        case 3: {
            // Mode 3 counts a break's PERFECT only at 2600.
            const bool counts =
                judgement.IsPerfect() && (BgInfo == 2 || !judgement.IsBreak() || judgement.Score() == 2600);
            // In mode 3 a break judged PERFECT at 2550 resets the row to 0 and blanks the label,
            // while in mode 2 it extends the row.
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
            centre_.text = "SCORE\n" + ScoreText::Grouped(k.fScore);
            break;
        case 5:
            // The score still within reach: with theo 7600, a GREAT tap costs 100 and leaves 7500.
            centre_.text = "SCORE\n" + ScoreText::Grouped(theo - LostScore);
            break;
        case 6:
            centre_.text = "SCORE\n" + ScoreText::Grouped(-LostScore);
            break;
        case 7:
            centre_.text = "ADS\n" + ScoreText::Grouped(r.AdditionalScore);
            break;
        case 8:
            centre_.text = "ADS\n" + ScoreText::Grouped(r.MaxADS - r.LostADS);
            break;
        case 9:
            centre_.text = "ADS\n" + ScoreText::Grouped(-r.LostADS);
            break;
        case 10:
            centre_.text = "ADS RATE\n" + Percent2(r.ADRate);
            break;
        case 11:
            // The rate still within reach: with 11 notes MaxADS is 22, and one GREAT loses 2,
            // giving 20 / 22, cut to 90.90%.
            centre_.text = "ADS RATE\n" + Percent2(ScoreKeeper::Percent(r.MaxADS - r.LostADS, r.MaxADS));
            break;
        case 12: {
            const float A = r.fAchivement;
            centre_.text = "Achievement\n" + Percent2(A);
            if (A >= 97)
                centre_.color = GOLD;
            else if (A >= 80)
                centre_.color = SILVER;
            break;
        }
        case 13: {
            const float v = ScoreKeeper::Percent(theo - LostScore, r.MaxScore);
            centre_.text = "Achievement\n" + Percent2(v);
            // This value falls during the play, so the colour steps down from the gold set at the
            // start; from 97 up no branch runs and gold stays.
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
            // Losing exactly the allowance still shows 0, matching RetryDue, which asks for more
            // than the border; past it the label goes blank.
            centre_.text = LostScore <= BorderScore ? ScoreText::Grouped(BorderScore - LostScore) : "";
            break;
        default:
            break;
    }
}

void ScoreHud::FixedStep(const ScoreKeeper& k, const std::optional<ScoreKeeper::LifeChange>& change) {
    const ScoreResults& r = k.results();
    if (r.isFailed || r.isRetry) {
        ++revision_;
        failed_.color = WithAlpha(Color{}, k.alpha);
        maskAlpha_ = std::clamp(k.alpha, 0.0f, 1.0f);
    } else if (k.AllPerfect || k.FullCombo) {
        ++revision_;
        apfc_.color =
            k.AllPerfect ? WithAlpha(Color{1, 1, 0, 1}, k.alpha) : WithAlpha(Color{0, 0, 1, 1}, k.alpha);
    }
    if (change) CountLife(*change);
}

void ScoreHud::CountLife(const ScoreKeeper::LifeChange& change) {
    ++revision_;
    anim_.active = true;
    anim_.start = change.from;
    anim_.after = change.to;
    anim_.time = change.time;
    anim_.elapsed = 0;
    // Written as a negation so that NaN is caught along with zero and negative times; FrameStep
    // divides by this time.
    if (!(change.time > 0)) {
        anim_.active = false;
        centre_.text = Life(change.to);
        return;
    }
    centre_.text = Life(anim_.start);
}

void ScoreHud::FrameStep(float delta) {
    if (!anim_.active) return;
    ++revision_;
    // A NaN added here would keep the end test below from ever being true.
    if (std::isfinite(delta)) anim_.elapsed += delta;
    if (anim_.elapsed >= anim_.time) {
        anim_.active = false;
        centre_.text = Life(anim_.after);
        return;
    }
    // Linear from start to after: 100 to 50 over 0.5 s shows 80 at 0.2 s. The difference is taken
    // in double since two extreme ints could overflow.
    const double shown =
        anim_.elapsed / anim_.time * (static_cast<double>(anim_.after) - anim_.start) + anim_.start;
    centre_.text = "LIFE\n" + std::to_string(static_cast<long long>(std::llround(shown)));
}

}  // namespace korvex
