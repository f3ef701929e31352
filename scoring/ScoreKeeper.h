#pragma once
// The score rules, without any screen: counts, score, achievement, additional score and rate,
// combo, life, failure, automatic retry and the end productions. Each judgement goes in and what
// it changed comes out; the HUD (ScoreHud, for ScoreManager) turns that into label states.
//
// The results live in a ScoreResults the keeper is given (ScoreManager passes the game
// session's, tests a local one).
#include <array>
#include <optional>
#include <vector>

#include "core/Define.h"
#include "state/Judgement.h"
#include "state/ScoreResults.h"

namespace korvex {

class ScoreKeeper {
  public:
    // The design's ScoreManager.JUDGEMENT: the grades as the counts keep them.
    using JUDGEMENT = Judgement::GRADE;

    // What SetInit reads from the options and from the screens before this one.
    struct Setup {
        bool CriticalMode = true;   // conf_CriticalMode == 1
        int AutoRetry = 0;          // conf_AutoRetry
        int Life = 0;               // conf_Life; 0 = no life
        int PerfectRecover = 0;     // conf_PerfectRecover
        int DamageGreat = 1;        // conf_DamageGreat
        int DamageGood = 1;         // conf_DamageGood
        int DamageMiss = 1;         // conf_DamageMiss
        bool PracticeMode = false;  // practice never fails
        bool CourseMode = false;    // the course's life and damages replace the options
        int CourseLife = 0;
        int CourseDamage_GR = 0;
        int CourseDamage_GD = 0;
        int CourseDamage_MS = 0;
    };

    enum class PRODUCTION { NONE = 0, ALL_PERFECT, FULL_COMBO };

    // What one judgement changed.
    struct Judged {
        bool counted = false;  // false when ignored after a failure or retry
        // The judgement as counted; the display of its button (1..8, never for slides) shows it.
        Judgement judgement;
        int displayButton = 0;  // 0 = no display
        int score = 0;          // added to the total
        // Judgements of each grade (all families; CRITICAL_PERFECT counts as PERFECT without
        // critical mode) after this one, before a failure fills in the misses.
        std::array<int, static_cast<int>(Judgement::GRADE::MAX)> counts{};
        int combo = 0;           // after this judgement
        int life = -1;           // after this judgement; -1 without life
        bool damage = false;     // it cost life (the damage sound plays)
        bool failed = false;     // it failed the play: the failure label shows and plays its clip
        bool retry = false;      // it started an automatic retry: the same
        bool allPerfect = true;  // no GREAT, GOOD or MISS so far
        bool fullCombo = true;   // no MISS so far
        PRODUCTION production = PRODUCTION::NONE;  // voice: 1 for ALL PERFECT, 0 for FULL COMBO
    };

    // A change of the life by the chart: the life went from `from` to `to` at once; the HUD counts
    // it over `time` seconds.
    struct LifeChange {
        int from = 0;
        int to = 0;
        float time = 0;
        bool operator==(const LifeChange&) const = default;
    };

    explicit ScoreKeeper(ScoreResults& results) : r_(results) {}

    // Numbers of notes of each family; sets the maxima. Before SetInit.
    void SetMaxScore(int Tap, int Hold, int Slide, int Break);
    // Prepares the play: resets the results and picks the life mode.
    void SetInit(const Setup& setup);
    // One judged note. A grade or family outside its enumeration counts nowhere.
    Judged AddScore(const Judgement& judgement);
    // A chart-driven life change at song time `time`, in chart order.
    void SetTimer(float time, int after_life);

    // Each fixed step: the productions' time and the chart-driven life changes (songTime is the
    // game clock); the life change due now, if any.
    std::optional<LifeChange> FixedStep(float delta, float songTime);
    // Moves the life to `after` at once, to be counted there over `time` seconds.
    LifeChange ScoreAnimation(int after, float time);

    // Lost-score allowance for a border target (1 S, 2 SS, 3 SSS, 4 personal best; the
    // conf_AutoRetry numbering), or 0 for anything else.
    static float Allowance(int target, float theoreticalScore, float maxScore, float bestScore);
    // floor(value / max * 10000) / 100 in single precision; 0 when max is not positive.
    static float Percent(float value, float max);

    ScoreResults& results() const { return r_; }
    // The failure or retry production has begun.
    bool stopped() const { return r_.isFailed || r_.isRetry; }

    // Instance state, named as the design names it; read by tests, the HUD and the component.
    float fScore = 0;
    int nCombo = 0;
    int TapNum = 0, HoldNum = 0, SlideNum = 0, BreakNum = 0;
    float LostScore = 0;
    float RetryBorderScore = 0;
    bool LifeMode = false;
    bool CriticalMode = true;
    int MaxLife = 0;
    int PerfectRecover = 0;
    int RecoverPerfectNum = 0;
    int DamageGreat = 0, DamageGood = 0, DamageMiss = 0;
    std::vector<float> LifeChangeTimer;
    std::vector<int> AfterLife;
    int LifeIndex = 0;
    bool ExistLifeChange = false;
    int FinNote = 0;
    bool FullCombo = false;
    bool AllPerfect = false;
    // Seconds into the failure, retry or ALL PERFECT / FULL COMBO production.
    float alpha = 0;
    bool FinishProduction = false;
    int AutoRetry = 0;
    bool PracticeMode = false;
    bool CourseMode = false;

  private:
    bool RetryDue(const Judgement& judgement) const;
    void Fail();

    ScoreResults& r_;
};

}  // namespace korvex
