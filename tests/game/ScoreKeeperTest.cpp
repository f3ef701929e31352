// The score rules without a screen: scores per judgement and family, achievement and additional
// rate, combo, life and failure, automatic retry and the end productions; and the HUD's label
// states that follow from them (the score panel, the centre display, the failure and production
// labels).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "scoring/ScoreHud.h"
#include "scoring/ScoreKeeper.h"
#include "scoring/ScoreText.h"
#include "state/JudgementCodes.h"

namespace korvex {
namespace {

// These are compared with the HUD's colours by ==, so each channel has to be the very same float.
// That is why gold is written as fractions of 255 rather than as rounded decimals.
constexpr Color GOLD{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr Color SILVER{0.75f, 0.75f, 0.75f, 1};
constexpr Color BRONZE{0.59f, 0.41f, 0.18f, 1};
constexpr Color MAGENTA{1, 0, 1, 1};
constexpr Color GREEN{0, 1, 0, 1};
constexpr Color RED{1, 0, 0, 1};

using G = Judgement::GRADE;
using T = Judgement::TIMING;
using F = Judgement::FAMILY;
using B = Judgement::BREAK_TIER;
using SCOREINFO = ScoreHud::SCOREINFO;
constexpr auto CP = G::CRITICAL_PERFECT, PF = G::PERFECT, GR = G::GREAT, GD = G::GOOD, MS = G::MISS;
constexpr auto EXACT = T::EXACT, FAST = T::FAST, LATE = T::LATE;
constexpr auto TAP = F::TAP, HOLD = F::HOLD, SLIDE = F::SLIDE, BREAK = F::BREAK;

// A judgement of `family` on `button`, `offset` seconds late, of break tier `tier`.
Judgement J(G grade, T timing, F family, int button, float offset = 0, B tier = B::NONE) {
    // The offset and the timing are set independently, so a case has to pair them itself: a
    // negative offset goes with FAST, a positive one with LATE.
    Judgement j = Judgement::Of(grade, timing, family, button);
    j.offset = offset;
    j.tier = tier;
    return j;
}

// The rules alone: judgements in, results and what each judgement changed out.
class ScoreKeeperTest : public ::testing::Test {
  protected:
    ScoreKeeper::Judged Add(const Judgement& j) { return keeper.AddScore(j); }
    // The maxima go in before SetInit, because SetInit reads them: a missing BestAdsLost, for
    // example, is filled from MaxADS.
    void Init(int tap, int hold, int slide, int brk, const ScoreKeeper::Setup& setup = {}) {
        keeper.SetMaxScore(tap, hold, slide, brk);
        keeper.SetInit(setup);
    }

    // The keeper is built on a reference to these results and writes into them, and the tests read
    // them back from here. Members are constructed in declaration order, so this one has to stay
    // above the keeper.
    ScoreResults r;
    ScoreKeeper keeper{r};
};

// The label states, driven through the rules as ScoreManager drives them.
class ScoreHudTest : public ::testing::Test {
  protected:
    // The rules run first and the HUD is then shown their outcome. A test that calls
    // keeper.AddScore directly would leave the labels at their earlier state.
    ScoreKeeper::Judged Add(const Judgement& j) {
        const auto out = keeper.AddScore(j);
        hud.Show(keeper, out);
        return out;
    }
    void Init(int tap, int hold, int slide, int brk, const ScoreKeeper::Setup& setup = {}, int bgInfo = 0) {
        keeper.SetMaxScore(tap, hold, slide, brk);
        keeper.SetInit(setup);
        hud.Start(keeper, bgInfo);
    }
    // The inner call runs before the outer one, so the keeper has already applied any life change
    // or finished production when the HUD takes its step.
    void Step(float delta, float songTime) { hud.FixedStep(keeper, keeper.FixedStep(delta, songTime)); }
    // The placeholder separates a label whose text was never set from one set to an empty string.
    // The centre display modes need both: mode 1 opens with an empty text, while mode 18 sets none
    // at all.
    std::string Centre() const { return hud.centre().text.value_or("<unset>"); }
    std::string Info(SCOREINFO i) const { return hud.scoreInfo(i).text.value_or("<unset>"); }

    ScoreResults r;
    ScoreKeeper keeper{r};
    ScoreHud hud;
};

// A keeper over local results with its HUD beside it: judgements and steps reach both.
struct Play : ScoreKeeper {
    explicit Play(ScoreResults& results) : ScoreKeeper(results) {}
    // This hides the base method in order to start the HUD as well, so it has to be called on a
    // Play and not through a ScoreKeeper reference. SetMaxScore is not wrapped and still has to
    // come first, since the opening labels are built from the maxima.
    void SetInit(const Setup& setup, int bgInfo = 0) {
        ScoreKeeper::SetInit(setup);
        hud.Start(*this, bgInfo);
    }
    Judged AddScore(const Judgement& j) {
        const Judged out = ScoreKeeper::AddScore(j);
        hud.Show(*this, out);
        return out;
    }
    void FixedStep(float delta, float songTime) {
        hud.FixedStep(*this, ScoreKeeper::FixedStep(delta, songTime));
    }
    const ScoreHud::LabelState& centre() const { return hud.centre(); }
    const ScoreHud::LabelState& apfc() const { return hud.apfc(); }
    const ScoreHud::LabelState& achieve() const { return hud.achieve(); }
    const ScoreHud::LabelState& scoreInfo(SCOREINFO i) const { return hud.scoreInfo(i); }
    ScoreHud hud;
};

// A tap is worth 500, a hold 1000, a slide 1500 and a break 2500, or 2600 in the theoretical
// total. Ten taps and a break therefore give 5000 + 2500 = 7500 and 7600. Every note adds 2 to
// MaxADS and 1 to the combo, hence 22 and 11.
TEST_F(ScoreKeeperTest, MaximaFromTheNoteCounts) {
    struct Case {
        int t, h, s, b;
        float max, theo, ads;
        int combo;
    } cases[] = {
        {100, 0, 0, 0, 50000, 50000, 200, 100},
        {10, 0, 0, 1, 7500, 7600, 22, 11},
        {1, 2, 3, 4, 500 + 2000 + 4500 + 10000, 500 + 2000 + 4500 + 10400, 20, 10},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {-5, 0, 0, 0, 0, 0, 0, 0},  // a count below zero counts as none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << "/" << c.h << "/" << c.s << "/" << c.b);
        // The same keeper takes all the rows in turn, so SetMaxScore has to replace the earlier
        // totals and not add to them.
        keeper.SetMaxScore(c.t, c.h, c.s, c.b);
        EXPECT_EQ(r.MaxScore, c.max);
        EXPECT_EQ(r.TheoreticalScore, c.theo);
        EXPECT_EQ(r.TheoreticalTap + r.TheoreticalHold + r.TheoreticalSlide + r.TheoreticalBreak, c.theo);
        EXPECT_EQ(r.TheoreticalBreak, 2600.0f * std::max(c.b, 0));
        EXPECT_EQ(r.MaxADS, c.ads);
        EXPECT_EQ(r.TotalCombo, c.combo);
    }
}

// The allowance is the score that may be lost before a target is out of reach. Targets 1 to 3
// start from the break bonus, theoretical minus max, and add 3 %, 1 % or nothing of the max; the
// sum is rounded down to a step of 50, so 175 becomes 150. Target 4 is the theoretical score minus
// the best, 7600 - 7000 = 600. Other targets give 0.
TEST_F(ScoreKeeperTest, BorderAllowances) {
    struct Case {
        int target;
        float theo, max, best, expected;
    } cases[] = {
        {1, 50000, 50000, 0, 1500}, {2, 50000, 50000, 0, 500},  {3, 50000, 50000, 0, 0},
        {1, 7600, 7500, 0, 300},  // 100 + 225 = 325, rounded down to 300
        {2, 7600, 7500, 0, 150},  // 100 + 75
        {3, 7600, 7500, 0, 100},    {4, 7600, 7500, 7000, 600}, {4, 7600, 7500, 0, 7600},
        {0, 7600, 7500, 0, 0},      {5, 7600, 7500, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(ScoreKeeper::Allowance(c.target, c.theo, c.max, c.best), c.expected);
    }
}

TEST_F(ScoreKeeperTest, EachJudgementCountsScoresAndShowsByFamily) {
    struct Case {
        const char* name;
        Judgement j;
        bool critical;
        // Picks the counter array of the expected grade, indexed by family. With critical mode
        // off, a critical perfect is expected in the perfect array instead.
        int* (*count)(ScoreResults&);
        // The first two share out the 2 additional points of a note: a critical perfect earns
        // both, a perfect earns one and loses one, anything lower loses both. With critical mode
        // off neither moves. The third is the distance to the theoretical score, so a 2550 break
        // loses 50 although it is a perfect.
        float ads, lostAds, lost;
        int fast, late;
        // The codes follow the grade: 1 for both perfects, 2 for a great, 3 for a good, 7 for a
        // miss. Slides and judgements without a button have nowhere to show one.
        int displayJudge;  // 0 = no display
        // Whether the offset is recorded in JudgeTime. Misses and slides are left out, but a tap
        // without a button still counts, so this does not follow from the display.
        bool judgeTime;
    };
    auto cp = [](ScoreResults& r) { return r.CriticalPerfectCnt.data(); };
    auto pf = [](ScoreResults& r) { return r.PerfectCnt.data(); };
    auto gr = [](ScoreResults& r) { return r.GreatCnt.data(); };
    auto gd = [](ScoreResults& r) { return r.GoodCnt.data(); };
    auto ms = [](ScoreResults& r) { return r.MissCnt.data(); };
    const Case cases[] = {
        {"tap critical", J(CP, EXACT, TAP, 3), true, cp, 2, 0, 0, 0, 0, 1, true},
        {"tap fast perfect", J(PF, FAST, TAP, 3, -0.02f), true, pf, 1, 1, 0, 1, 0, 1, true},
        {"tap perfect, critical off", J(CP, EXACT, TAP, 3), false, pf, 0, 0, 0, 0, 0, 1, true},
        {"tap great", J(GR, FAST, TAP, 3, -0.05f), true, gr, 0, 2, 100, 1, 0, 2, true},
        {"hold good", J(GD, LATE, HOLD, 3, 0.09f), true, gd, 0, 2, 500, 0, 1, 3, true},
        {"hold miss", J(MS, EXACT, HOLD, 3), true, ms, 0, 2, 1000, 0, 0, 7, false},
        {"slide perfect", J(CP, EXACT, SLIDE, 0), true, cp, 2, 0, 0, 0, 0, 0, false},
        {"slide great", J(GR, LATE, SLIDE, 0), true, gr, 0, 2, 300, 0, 1, 0, false},
        {"slide good", J(GD, FAST, SLIDE, 0), true, gd, 0, 2, 750, 1, 0, 0, false},
        {"slide miss", J(MS, EXACT, SLIDE, 0), true, ms, 0, 2, 1500, 0, 0, 0, false},
        {"break 2600", J(CP, EXACT, BREAK, 5, 0, B::PE2600), true, cp, 2, 0, 0, 0, 0, 1, true},
        {"break 2550", J(PF, FAST, BREAK, 5, -0.03f, B::PE2550), true, pf, 1, 1, 50, 1, 0, 1, true},
        {"break 2500", J(PF, LATE, BREAK, 5, 0.04f, B::PE2500), true, pf, 1, 1, 100, 0, 1, 1, true},
        {"break 2000", J(GR, LATE, BREAK, 5, 0.05f, B::GR2000), true, gr, 0, 2, 600, 0, 1, 2, true},
        {"break 1500", J(GR, LATE, BREAK, 5, 0.06f, B::GR1500), true, gr, 0, 2, 1100, 0, 1, 2, true},
        {"break 1250", J(GR, LATE, BREAK, 5, 0.07f, B::GR1250), true, gr, 0, 2, 1350, 0, 1, 2, true},
        {"break good", J(GD, FAST, BREAK, 5, -0.1f, B::GD1000), true, gd, 0, 2, 1600, 1, 0, 3, true},
        {"break miss", J(MS, EXACT, BREAK, 5, 0, B::NONE), true, ms, 0, 2, 2600, 0, 0, 7, false},
        {"tap without button", J(GR, LATE, TAP, 0, 0.05f), true, gr, 0, 2, 100, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreResults res;
        ScoreKeeper k(res);
        // Ten notes of each family keep the chart far from complete, so a single judgement cannot
        // set off an end production.
        k.SetMaxScore(10, 10, 10, 10);
        ScoreKeeper::Setup setup;
        setup.CriticalMode = c.critical;
        k.SetInit(setup);
        const auto out = k.AddScore(c.j);
        EXPECT_TRUE(out.counted);
        // All four slots are checked, so a judgement counted under a second family as well would
        // fail here. The family's enum value is the index: tap, hold, slide, break.
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(c.count(res)[f], f == static_cast<int>(c.j.family) ? 1 : 0) << "family " << f;
        EXPECT_EQ(res.AdditionalScore, c.ads);
        EXPECT_EQ(res.LostADS, c.lostAds);
        EXPECT_EQ(k.LostScore, c.lost);
        EXPECT_EQ(k.fScore, c.j.Score());
        EXPECT_EQ(out.score, c.j.Score());
        EXPECT_EQ(res.FastCnt, c.fast);
        EXPECT_EQ(res.LateCnt, c.late);
        EXPECT_EQ(res.BreakScore, c.j.family == BREAK ? c.j.Score() : 0);
        // What the button's display is given, in its codes.
        const auto shown = JudgementCodes::ToSetJudge(JudgeDisplay::MARK::JUDGEMENT, out.judgement, true);
        // The conversion above runs for every judgement, so its code only means something when
        // there is a button to show it on.
        EXPECT_EQ(out.displayButton != 0 ? shown.judge : 0, c.displayJudge);
        if (c.displayJudge != 0) {
            EXPECT_EQ(out.displayButton, c.j.button);
            // A miss keeps only its code; its time, break flag, score and timing are all expected
            // to be zeroed.
            const bool miss = c.displayJudge == 7;
            EXPECT_EQ(shown.judgetime, miss ? 0.0f : c.j.offset);
            EXPECT_EQ(shown.Break, !miss && c.j.family == BREAK);
            EXPECT_EQ(shown.score, miss ? 0 : c.j.Score());
            EXPECT_EQ(shown.timing, miss ? 0 : static_cast<int>(c.j.timing));
        } else {
            EXPECT_EQ(out.displayButton, 0);
        }
        EXPECT_EQ(res.JudgeTime.size(), c.judgeTime ? 1u : 0u);
        EXPECT_EQ(res.nowAP, c.j.IsPerfect());
        EXPECT_EQ(res.nowFC, !c.j.IsMiss());
        EXPECT_EQ(out.allPerfect, res.nowAP);
        EXPECT_EQ(out.fullCombo, res.nowFC);
    }
}

TEST_F(ScoreHudTest, AchievementAdditionalRateAndPanel) {
    Init(10, 0, 0, 1);
    for (int i = 0; i < 10; ++i) Add(J(CP, EXACT, TAP, 1));
    EXPECT_EQ(hud.achieve().color, BRONZE);  // 5000 / 7500 = 66.66
    Add(J(CP, EXACT, BREAK, 2, 0, B::PE2600));
    // 7600 / 7500: above 100 %, floored to two decimals.
    EXPECT_FLOAT_EQ(r.fAchivement, 101.33f);
    // Eleven critical perfects earn 22 of the 22 additional points. The rate tops out at 100 %,
    // unlike the achievement, which passes it through the break bonus.
    EXPECT_FLOAT_EQ(r.ADRate, 100.0f);
    EXPECT_EQ(r.TotalScore, 7600);
    EXPECT_EQ(*hud.achieve().text, "Acv: 101.33%");
    EXPECT_EQ(hud.achieve().color, GOLD);
    EXPECT_EQ(Info(SCOREINFO::SCORE), "Score: 7,600");
    EXPECT_EQ(Info(SCOREINFO::CPERFECT), "CP:11");
    EXPECT_EQ(Info(SCOREINFO::ADR), "ADR: 100.00%");
    EXPECT_EQ(Info(SCOREINFO::ADS), "ADS: 0");

    // Floors, never rounds: 1400 / 1500 = 93.333.
    ScoreResults res;
    Play k(res);
    k.SetMaxScore(3, 0, 0, 0);
    k.SetInit({});
    k.AddScore(J(PF, LATE, TAP, 1, 0.01f));
    k.AddScore(J(PF, FAST, TAP, 1, -0.01f));
    k.AddScore(J(GR, FAST, TAP, 1, -0.05f));
    EXPECT_FLOAT_EQ(res.fAchivement, 93.33f);
    // The colour follows the achievement: 66.66 is bronze above, 93.33 is silver here and 101.33
    // was gold.
    EXPECT_EQ(k.achieve().color, SILVER);
    // Additional score 1 + 1 + 0 of 6.
    EXPECT_FLOAT_EQ(res.ADRate, 33.33f);
    EXPECT_EQ(*k.scoreInfo(SCOREINFO::LOSTSCORE).text, "Lost: -100");
    EXPECT_EQ(*k.scoreInfo(SCOREINFO::PERFECT).text, "PF:2");
    EXPECT_EQ(*k.scoreInfo(SCOREINFO::GREAT).text, "GR:1");
    // The panel shows the points lost and not those earned: 1 + 1 for the perfects and 2 for the
    // great.
    EXPECT_EQ(*k.scoreInfo(SCOREINFO::ADS).text, "ADS: -4");
    // Perfects count towards fast and late too: one fast perfect and the fast great make 2.
    EXPECT_EQ(*k.scoreInfo(SCOREINFO::FAST).text, "F: 2");
    EXPECT_EQ(*k.scoreInfo(SCOREINFO::LATE).text, "L: 1");
    EXPECT_EQ(res.JudgeTime, (std::vector<float>{0.01f, -0.01f, -0.05f}));
}

TEST_F(ScoreHudTest, WithoutCriticalModeTheAdditionalReadoutsStayBlank) {
    ScoreKeeper::Setup setup;
    setup.CriticalMode = false;
    Init(2, 0, 0, 0, setup);
    EXPECT_EQ(Info(SCOREINFO::ADR), "ADR: --.--%");
    EXPECT_EQ(Info(SCOREINFO::ADS), "ADS: -");
    Add(J(GR, LATE, TAP, 1, 0.05f));
    // With critical mode on, this great would have lost 2 additional points. Here the rate and the
    // loss stay at 0 and the readouts keep their dashes.
    EXPECT_EQ(r.ADRate, 0);
    EXPECT_EQ(r.LostADS, 0);
    EXPECT_EQ(Info(SCOREINFO::ADR), "ADR: --.--%");
    EXPECT_EQ(Info(SCOREINFO::ADS), "ADS: -");
}

TEST_F(ScoreHudTest, AnEmptyChartNeverDividesByZero) {
    Init(0, 0, 0, 0);
    // The judgement scores 500 against a maximum of 0. A plain division would give infinity, so
    // both rates have to come out as 0.
    Add(J(CP, EXACT, TAP, 1));
    EXPECT_EQ(r.fAchivement, 0);
    EXPECT_EQ(r.ADRate, 0);
    EXPECT_EQ(*hud.achieve().text, "Acv: 0.00%");
}

TEST_F(ScoreKeeperTest, ComboBreaksOnMissOnlyAndKeepsItsLongestRun) {
    Init(10, 0, 0, 0);
    // Greats and goods carry the combo on. The miss at index 3 clears it while the maximum stays
    // at 3, and the maximum moves again only when the second run reaches 4 at index 7.
    const G judges[] = {PF, GR, GD, MS, PF, PF, PF, PF, MS, PF};
    const int combos[] = {1, 2, 3, 0, 1, 2, 3, 4, 0, 1};
    const int maxes[] = {1, 2, 3, 3, 3, 3, 3, 4, 4, 4};
    for (int i = 0; i < 10; ++i) {
        Add(J(judges[i], EXACT, TAP, 1));
        EXPECT_EQ(keeper.nCombo, combos[i]) << i;
        EXPECT_EQ(r.MaxCombo, maxes[i]) << i;
    }
}

TEST_F(ScoreHudTest, LifeRunsOutAndUnjudgedNotesBecomeMisses) {
    ScoreKeeper::Setup setup;
    setup.Life = 3;
    setup.DamageGreat = setup.DamageGood = setup.DamageMiss = 1;
    Init(6, 2, 1, 1, setup);
    // The life count takes over the centre display although Init was given background info 0,
    // which would otherwise hide it.
    EXPECT_TRUE(keeper.LifeMode);
    EXPECT_EQ(Centre(), "LIFE\n3");
    EXPECT_EQ(hud.centre().color, RED);

    // Each judgement below perfect costs 1 here: the great leaves 2, the good slide 1 and the miss
    // 0, which fails the play. The perfect hold in between costs nothing.
    EXPECT_TRUE(Add(J(GR, LATE, TAP, 1, 0.05f)).damage);
    EXPECT_EQ(Centre(), "LIFE\n2");
    EXPECT_FALSE(Add(J(CP, EXACT, HOLD, 2)).damage);
    Add(J(GD, LATE, SLIDE, 0));
    EXPECT_EQ(r.Life, 1);
    const auto last = Add(J(MS, EXACT, TAP, 3));
    EXPECT_TRUE(last.failed);
    EXPECT_TRUE(r.isFailed);
    EXPECT_FALSE(r.nowAP);
    EXPECT_FALSE(r.nowFC);
    EXPECT_EQ(r.Life, 0);
    EXPECT_EQ(Centre(), "");
    EXPECT_TRUE(hud.failed().shown);
    EXPECT_EQ(last.production, ScoreKeeper::PRODUCTION::NONE);
    // Everything not judged is a miss: 6 taps (1 great), 2 holds (1 perfect), 1 slide (good), 1 break.
    EXPECT_EQ(r.MissCnt, (std::array<int, 4>{5, 1, 0, 1}));

    // Frozen from here.
    const auto ignored = Add(J(CP, EXACT, TAP, 4));
    EXPECT_FALSE(ignored.counted);
    // Great tap, perfect hold and good slide. The critical tap after the failure adds nothing.
    EXPECT_EQ(keeper.fScore, 400 + 1000 + 750);
    EXPECT_EQ(r.CriticalPerfectCnt[0], 0);

    // The failure fades in over three seconds.
    for (int i = 0; i < 179; ++i) Step(1.0f / 60, 0);
    EXPECT_FALSE(keeper.FinishProduction);
    EXPECT_LT(hud.maskAlpha(), 1.01f);
    Step(1.0f / 60 + 0.001f, 0);
    EXPECT_TRUE(keeper.FinishProduction);
}

TEST_F(ScoreKeeperTest, PracticeModeStaysAtZeroLife) {
    ScoreKeeper::Setup setup;
    setup.Life = 1;
    setup.PracticeMode = true;
    Init(4, 0, 0, 0, setup);
    // The first miss uses up the only life and the second has to leave it at 0, not below. The
    // critical perfect after them is still counted, so the play has not been frozen as a failure
    // would.
    Add(J(MS, EXACT, TAP, 1));
    Add(J(MS, EXACT, TAP, 1));
    EXPECT_FALSE(r.isFailed);
    EXPECT_EQ(r.Life, 0);
    EXPECT_TRUE(Add(J(CP, EXACT, TAP, 1)).counted);
}

TEST_F(ScoreHudTest, PerfectsRecoverLifeUpToTheStartingLife) {
    ScoreKeeper::Setup setup;
    setup.Life = 10;
    setup.PerfectRecover = 5;
    setup.DamageGreat = 1;
    Init(40, 0, 0, 0, setup);
    // Every fifth perfect gives a life back. These five are spent at full life and gain nothing,
    // and their count starts over: after the great it takes five more perfects, not one, to return
    // from 9 to 10.
    for (int i = 0; i < 5; ++i) Add(J(CP, EXACT, TAP, 1));
    EXPECT_EQ(r.Life, 10);  // never above the start
    Add(J(GR, FAST, TAP, 1));
    EXPECT_EQ(r.Life, 9);
    for (int i = 0; i < 4; ++i) Add(J(CP, EXACT, TAP, 1));
    EXPECT_EQ(r.Life, 9);
    Add(J(CP, EXACT, TAP, 1));
    EXPECT_EQ(r.Life, 10);
    EXPECT_EQ(Centre(), "LIFE\n10");
}

TEST_F(ScoreKeeperTest, CourseLifeAndDamagesReplaceTheOptions) {
    ScoreKeeper::Setup setup;
    setup.Life = 50;
    // Outside a course this would return a life for every perfect, so the unchanged 2 after the
    // critical perfect shows that the option is ignored. The life runs 7 - 2 - 3 = 2, and the miss
    // then costs 4.
    setup.PerfectRecover = 1;
    setup.CourseMode = true;
    setup.CourseLife = 7;
    setup.CourseDamage_GR = 2;
    setup.CourseDamage_GD = 3;
    setup.CourseDamage_MS = 4;
    Init(10, 0, 0, 0, setup);
    EXPECT_EQ(r.Life, 7);
    Add(J(GR, FAST, TAP, 1));
    Add(J(GD, FAST, TAP, 1));
    EXPECT_EQ(r.Life, 2);
    Add(J(CP, EXACT, TAP, 1));
    EXPECT_EQ(r.Life, 2);  // no recovery in a course
    EXPECT_TRUE(Add(J(MS, EXACT, TAP, 1)).failed);
}

TEST_F(ScoreKeeperTest, ExtremeDamagesSaturate) {
    ScoreKeeper::Setup setup;
    setup.Life = 999;
    setup.DamageGreat = INT_MIN;  // a restored file can hold anything
    setup.DamageMiss = INT_MAX;
    Init(10, 0, 0, 0, setup);
    // Subtracting INT_MIN from 999 would overflow, which is undefined for signed integers, so the
    // life has to stop at INT_MAX.
    Add(J(GR, FAST, TAP, 1));
    EXPECT_EQ(r.Life, INT_MAX);
    EXPECT_FALSE(r.isFailed);
    // This miss takes off exactly INT_MAX and brings the life to 0; the one after it must leave it
    // there.
    Add(J(MS, EXACT, TAP, 1));
    Add(J(MS, EXACT, TAP, 1));
    EXPECT_TRUE(r.isFailed);
    EXPECT_EQ(r.Life, 0);
}

TEST_F(ScoreHudTest, ChartLifeChangesCountTheLifeThereAndFailOnlyAtTheNextJudgement) {
    // Takes a song time and the life to set then. The changes are added before Init, so SetInit
    // has to keep them.
    keeper.SetTimer(1.0f, 20);
    keeper.SetTimer(2.0f, 0);
    ScoreKeeper::Setup setup;
    setup.Life = 10;
    Init(10, 0, 0, 0, setup);

    Step(1.0f / 60, 0.99f);
    EXPECT_EQ(r.Life, 10);
    // The change applies when the song time reaches its mark, not only once it is past. The life
    // jumps at once while the label still shows the old value.
    Step(1.0f / 60, 1.0f);
    EXPECT_EQ(r.Life, 20);  // at once
    EXPECT_EQ(Centre(), "LIFE\n10");
    // The label counts in FrameStep and not in FixedStep. It moves evenly over half a second, so a
    // quarter second takes it half way from 10 to 20.
    hud.FrameStep(0.25f);
    EXPECT_EQ(Centre(), "LIFE\n15");
    hud.FrameStep(0.25f);
    EXPECT_EQ(Centre(), "LIFE\n20");
    EXPECT_FALSE(hud.lifeAnimating());
    // True as long as a change is still waiting, here the one at 2.0; it turns false once that one
    // has been applied.
    EXPECT_TRUE(keeper.ExistLifeChange);

    // A life of 0 set by the chart does not fail the play by itself. The failure comes with the
    // next judgement, even a critical perfect, and ends the running count.
    Step(1.0f / 60, 2.5f);
    EXPECT_EQ(r.Life, 0);
    EXPECT_FALSE(keeper.ExistLifeChange);
    EXPECT_FALSE(r.isFailed);
    // A judgement during the count shows the life it left.
    EXPECT_TRUE(Add(J(CP, EXACT, TAP, 1)).failed);
    EXPECT_FALSE(hud.lifeAnimating());
}

TEST_F(ScoreKeeperTest, ChartLifeChangesSkipCoursesFailedPlaysAndPlaysWithoutLife) {
    struct Case {
        const char* name;
        int life;
        bool course;
        bool failFirst;
    } cases[] = {{"no life", 0, false, false}, {"course", 0, true, false}, {"failed", 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreResults res;
        ScoreKeeper k(res);
        k.SetTimer(1.0f, 50);
        ScoreKeeper::Setup setup;
        setup.Life = c.life;
        setup.CourseMode = c.course;
        setup.CourseLife = 5;
        k.SetMaxScore(10, 0, 0, 0);
        k.SetInit(setup);
        // The default damage of a miss takes the only life. The change to 50 must not bring a
        // failed play back.
        if (c.failFirst) k.AddScore(J(MS, EXACT, TAP, 1));
        const int before = res.Life;
        k.FixedStep(1.0f / 60, 5.0f);
        EXPECT_EQ(res.Life, before);
    }
}

TEST_F(ScoreKeeperTest, AutomaticRetryModes) {
    // Chart: 4 taps and a break (max 4500, theoretical 4600; S allowance 200, SS 100, SSS 100).
    const std::vector<Judgement> seq = {
        J(CP, EXACT, TAP, 1),                      // 0
        J(PF, FAST, BREAK, 2, -0.02f, B::PE2550),  // 1: lost 50
        J(PF, LATE, TAP, 3, 0.01f),                // 2
        J(GR, LATE, TAP, 4, 0.05f),                // 3: lost 150
        J(MS, EXACT, TAP, 5),                      // 4: lost 650
    };
    struct Case {
        int mode;
        float best;
        int retryAt;  // index of the judgement that retries, -1 none
    } cases[] = {
        {0, 0, -1},   {1, 0, 4}, {2, 0, 3}, {3, 0, 3}, {4, 4000, 4},
        {4, 4560, 1}, {5, 0, 4}, {6, 0, 3}, {7, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ScoreResults res;
        // Has to be set before SetInit, as mode 4 measures its allowance against it.
        res.BestScore = c.best;
        ScoreKeeper k(res);
        k.SetMaxScore(4, 0, 0, 1);
        ScoreKeeper::Setup setup;
        setup.AutoRetry = c.mode;
        k.SetInit(setup);
        int retried = -1;
        for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
            const auto out = k.AddScore(seq[i]);
            // Only one judgement may report the retry; those after it are not counted at all.
            if (out.retry) {
                EXPECT_EQ(retried, -1);
                retried = i;
            }
            if (retried >= 0 && i > retried) {
                EXPECT_FALSE(out.counted);
            }
        }
        EXPECT_EQ(retried, c.retryAt);
        EXPECT_EQ(res.isRetry, c.retryAt >= 0);
    }
}

TEST_F(ScoreHudTest, RetryShowsItsLabelForTwoSecondsAndIsNeverTestedWithLife) {
    ScoreKeeper::Setup setup;
    setup.AutoRetry = 5;
    Init(3, 0, 0, 0, setup);
    EXPECT_TRUE(Add(J(MS, EXACT, TAP, 1)).retry);
    EXPECT_TRUE(hud.failed().shown);
    EXPECT_EQ(hud.failed().text.value_or(""), "Auto Retry");
    // 119 steps are about 1.98 seconds, and the 0.02 after them passes 2.
    for (int i = 0; i < 119; ++i) Step(1.0f / 60, 0);
    EXPECT_FALSE(keeper.FinishProduction);
    Step(0.02f, 0);
    EXPECT_TRUE(keeper.FinishProduction);

    ScoreResults res;
    Play k(res);
    k.SetMaxScore(3, 0, 0, 0);
    // The same retry mode and the same miss as above; only the life differs, and it turns the test
    // for a retry off.
    setup.Life = 10;
    k.SetInit(setup);
    EXPECT_FALSE(k.AddScore(J(MS, EXACT, TAP, 1)).retry);
    EXPECT_FALSE(res.isRetry);
}

TEST_F(ScoreHudTest, EndProductions) {
    struct Case {
        const char* name;
        std::vector<Judgement> seq;
        int autoRetry;
        ScoreKeeper::PRODUCTION expected;
    } cases[] = {
        {"all perfect with 2500 breaks",
         {J(CP, EXACT, TAP, 1), J(PF, LATE, BREAK, 2, 0.05f, B::PE2500), J(CP, EXACT, SLIDE, 0)},
         0,
         ScoreKeeper::PRODUCTION::ALL_PERFECT},
        {"full combo",
         {J(GR, FAST, TAP, 1), J(CP, EXACT, BREAK, 2, 0, B::PE2600), J(CP, EXACT, SLIDE, 0)},
         0,
         ScoreKeeper::PRODUCTION::FULL_COMBO},
        {"a miss",
         {J(MS, EXACT, TAP, 1), J(CP, EXACT, BREAK, 2, 0, B::PE2600), J(CP, EXACT, SLIDE, 0)},
         0,
         ScoreKeeper::PRODUCTION::NONE},
        // The last judgement retries: no production along with it.
        {"retried on the last note",
         {J(CP, EXACT, TAP, 1), J(CP, EXACT, SLIDE, 0), J(PF, LATE, BREAK, 2, 0.01f, B::PE2550)},
         7,
         ScoreKeeper::PRODUCTION::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreResults res;
        Play k(res);
        // Three notes, as many as each sequence has, so the third judgement completes the chart
        // and is the only one that may carry a production.
        k.SetMaxScore(1, 0, 1, 1);
        ScoreKeeper::Setup setup;
        setup.AutoRetry = c.autoRetry;
        k.SetInit(setup);
        ScoreKeeper::PRODUCTION got = ScoreKeeper::PRODUCTION::NONE;
        for (std::size_t i = 0; i < c.seq.size(); ++i) {
            const auto& j = c.seq[i];
            const auto out = k.AddScore(j);
            if (i + 1 < c.seq.size()) {
                EXPECT_EQ(out.production, ScoreKeeper::PRODUCTION::NONE);
            }
            got = out.production;
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(k.AllPerfect, c.expected == ScoreKeeper::PRODUCTION::ALL_PERFECT);
        EXPECT_EQ(k.FullCombo, c.expected == ScoreKeeper::PRODUCTION::FULL_COMBO);
        if (c.expected == ScoreKeeper::PRODUCTION::NONE) {
            EXPECT_FALSE(k.apfc().shown);
            continue;
        }
        EXPECT_TRUE(k.apfc().shown);
        // The production label takes the place of the centre display, which was on until then.
        EXPECT_FALSE(k.centre().shown);
        EXPECT_EQ(*k.apfc().text,
                  c.expected == ScoreKeeper::PRODUCTION::ALL_PERFECT ? "ALL\nPERFECT" : "FULL\nCOMBO");
        EXPECT_EQ(k.apfc().color->a, 0);
        // The label starts fully transparent and is half opaque after half a second. The next step
        // brings the total to 2.9 seconds, still running, and the last to 3.1, past the end at 3.
        k.FixedStep(0.5f, 0);
        EXPECT_FLOAT_EQ(k.apfc().color->a, 0.5f);
        k.FixedStep(2.4f, 0);
        EXPECT_FALSE(k.FinishProduction);
        k.FixedStep(0.2f, 0);
        EXPECT_TRUE(k.FinishProduction);
    }
}

TEST_F(ScoreHudTest, CentreDisplayModes) {
    // 4 taps and a break: max 4500, theoretical 4600, max additional 10; S allowance 200, SS and
    // SSS 100, best 4000 → 600. Critical mode.
    const Judgement seq[] = {
        J(CP, EXACT, TAP, 1),                      // CP: lost 0
        J(PF, FAST, BREAK, 2, -0.02f, B::PE2550),  // PF: lost 50, lost additional 1
        J(GR, LATE, TAP, 3, 0.05f),                // GR: lost 150, 3
        J(MS, EXACT, TAP, 4),                      // MS: lost 650, 5
        J(CP, EXACT, TAP, 5),                      // CP
    };
    struct Case {
        // Modes 1 to 3 show runs: the combo from 2 up, then the perfect and the critical perfect
        // run from 1 up. The next ones come in threes, counting up from 0, down from the maximum,
        // or as a loss: 4 to 6 for the score, 7 to 9 for the additional score. 10 and 11 are its
        // rate and 12 and 13 the achievement, each up and then down. 14 to 17 show what is left of
        // an allowance.
        int mode;
        const char* start;
        Color startColor;
        // The texts after each of the five judgements. In mode 12 the scores 500, 3050, 3450, 3450
        // and 3950 over 4500 give 11.11 up to 87.77 %, floored. In mode 14 the allowance of 200
        // falls to 150 and 50, and the label goes blank once the loss of 650 exceeds it.
        const char* after[5];
        // Only the achievement modes change colour on the way: mode 12 climbs from bronze to
        // silver, mode 13 drops from gold to silver, both ending at 87.77 %.
        Color endColor;
    } cases[] = {
        {1, "", RED, {"", "COMBO\n2", "COMBO\n3", "", ""}, RED},
        {2, "", GOLD, {"PCOMBO\n1", "PCOMBO\n2", "", "", "PCOMBO\n1"}, GOLD},
        {3, "", GOLD, {"PCOMBO+\n1", "", "", "", "PCOMBO+\n1"}, GOLD},
        {4,
         "SCORE\n0",
         GREEN,
         {"SCORE\n500", "SCORE\n3,050", "SCORE\n3,450", "SCORE\n3,450", "SCORE\n3,950"},
         GREEN},
        {5,
         "SCORE\n4600",
         GREEN,
         {"SCORE\n4,600", "SCORE\n4,550", "SCORE\n4,450", "SCORE\n3,950", "SCORE\n3,950"},
         GREEN},
        {6,
         "SCORE\n0",
         MAGENTA,
         {"SCORE\n0", "SCORE\n-50", "SCORE\n-150", "SCORE\n-650", "SCORE\n-650"},
         MAGENTA},
        {7, "ADS\n0", GREEN, {"ADS\n2", "ADS\n3", "ADS\n3", "ADS\n3", "ADS\n5"}, GREEN},
        {8, "ADS\n10", GREEN, {"ADS\n10", "ADS\n9", "ADS\n7", "ADS\n5", "ADS\n5"}, GREEN},
        {9, "ADS\n0", MAGENTA, {"ADS\n0", "ADS\n-1", "ADS\n-3", "ADS\n-5", "ADS\n-5"}, MAGENTA},
        {10,
         "ADS RATE\n0.00%",
         GOLD,
         {"ADS RATE\n20.00%", "ADS RATE\n30.00%", "ADS RATE\n30.00%", "ADS RATE\n30.00%", "ADS RATE\n50.00%"},
         GOLD},
        {11,
         "ADS RATE\n100.00%",
         GOLD,
         {"ADS RATE\n100.00%", "ADS RATE\n90.00%", "ADS RATE\n70.00%", "ADS RATE\n50.00%",
          "ADS RATE\n50.00%"},
         GOLD},
        {12,
         "Achievement\n0.00%",
         BRONZE,
         {"Achievement\n11.11%", "Achievement\n67.77%", "Achievement\n76.66%", "Achievement\n76.66%",
          "Achievement\n87.77%"},
         SILVER},
        {13,
         "Achievement\n102.22%",
         GOLD,
         {"Achievement\n102.22%", "Achievement\n101.11%", "Achievement\n98.88%", "Achievement\n87.77%",
          "Achievement\n87.77%"},
         SILVER},
        {14, "200", MAGENTA, {"200", "150", "50", "", ""}, MAGENTA},
        {15, "100", MAGENTA, {"100", "50", "", "", ""}, MAGENTA},
        {16, "100", MAGENTA, {"100", "50", "", "", ""}, MAGENTA},
        {17, "600", MAGENTA, {"600", "550", "450", "", ""}, MAGENTA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ScoreResults res;
        // Needed before SetInit, since mode 17 opens with 4600 - 4000 = 600.
        res.BestScore = 4000;
        Play k(res);
        k.SetMaxScore(4, 0, 0, 1);
        ScoreKeeper::Setup setup;
        k.SetInit(setup, c.mode);
        EXPECT_TRUE(k.centre().shown);
        // The opening text is formatted apart from the later ones: mode 5 opens with 4600 and
        // shows 4,600 after the first judgement, with nothing lost in between.
        EXPECT_EQ(k.centre().text.value_or("<unset>"), c.start);
        EXPECT_EQ(k.centre().color, c.startColor);
        for (int i = 0; i < 5; ++i) {
            k.AddScore(seq[i]);
            EXPECT_EQ(k.centre().text.value_or("<unset>"), c.after[i]) << "after judgement " << i;
        }
        EXPECT_EQ(k.centre().color, c.endColor);
        EXPECT_TRUE(k.centre().shown);  // a miss: no production hides it
    }

    // OFF hides the label; values past 17 leave it as the screen made it.
    for (int mode : {0, 18, -1}) {
        // A mode below 0 is treated like one past 17: the label stays visible, and even a
        // judgement sets neither its text nor its colour.
        ScoreResults res;
        Play k(res);
        k.SetMaxScore(4, 0, 0, 1);
        ScoreKeeper::Setup setup;
        k.SetInit(setup, mode);
        k.AddScore(J(CP, EXACT, TAP, 1));
        EXPECT_EQ(k.centre().shown, mode != 0) << mode;
        EXPECT_FALSE(k.centre().text.has_value()) << mode;
        EXPECT_FALSE(k.centre().color.has_value()) << mode;
    }
}

TEST_F(ScoreHudTest, SetInitStartsAFreshPlayAndFillsTheMissingBestAdditionalScore) {
    // A value of -1 stands for no best yet. SetInit replaces it with MaxADS, 2 points for each of
    // the 2 notes, and the second SetInit leaves the 4 alone.
    r.BestAdsLost = -1;
    Init(2, 0, 0, 0);
    Add(J(MS, EXACT, TAP, 1));
    EXPECT_EQ(r.BestAdsLost, 4);  // the whole of MaxADS
    // The maxima are not set again, so they carry over. SetInit clears the counts and flags of the
    // results, and hud.Start resets the labels.
    keeper.SetInit({});
    hud.Start(keeper, 0);
    EXPECT_EQ(r.MissCnt[0], 0);
    EXPECT_TRUE(r.nowAP);
    EXPECT_TRUE(r.nowFC);
    EXPECT_TRUE(r.JudgeTime.empty());
    // Without a life option the life reads -1, which keeps it apart from a life that has run out
    // at 0.
    EXPECT_EQ(r.Life, -1);
    EXPECT_EQ(r.BestAdsLost, 4);
    EXPECT_FALSE(hud.failed().shown);
    EXPECT_FALSE(hud.apfc().shown);
    EXPECT_EQ(Info(SCOREINFO::LOSTSCORE), "Lost: 0");
}

TEST(ScoreTextTest, NumberForms) {
    struct Case {
        double value;
        const char* grouped;
    } cases[] = {{0, "0"},        {-0.0, "0"},       {999, "999"},
                 {1000, "1,000"}, {-1500, "-1,500"}, {1234567, "1,234,567"},
                 {12.5, "13"},    {NAN, "0"}};
    // The rows fix the edge cases: a half rounds away from zero, negative zero loses its sign, and
    // a value that is not a number prints as 0.
    for (const Case& c : cases) EXPECT_EQ(ScoreText::Grouped(c.value), c.grouped) << c.value;
    // As a float, 99.49 is stored slightly low, near 99.489998. The text has to be rounded to two
    // decimals, since cutting it off would show 99.48.
    EXPECT_EQ(ScoreText::TwoDecimals(99.49f), "99.49");
    EXPECT_EQ(ScoreText::TwoDecimals(-0.0), "0.00");
    // The plain form has no thousands separators and shows decimals only where the value has them.
    EXPECT_EQ(ScoreText::Plain(7600), "7600");
    EXPECT_EQ(ScoreText::Plain(99.5f), "99.5");
    EXPECT_EQ(ScoreText::Plain(-100), "-100");
}

}  // namespace
}  // namespace korvex
