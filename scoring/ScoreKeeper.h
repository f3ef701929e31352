#pragma once
// The arithmetic of the score engine, without any screen: counts, score, achievement, additional
// score and rate, combo, life, failure, automatic retry, the end productions, and what every
// score label and the centre display should read. ScoreManager owns one, feeds it the options and
// the judgements, and copies its label states onto the screen.
//
// The results live in a ScoreResults the keeper is given (ScoreManager passes the game
// session's, tests a local one).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Define.h"
#include "state/ScoreResults.h"

namespace korvex {

class ScoreKeeper {
  public:
    enum class JUDGEMENT { CRITICAL_PERFECT = 0, PERFECT, GREAT, GOOD, MISS, MAX };
    enum class SCOREINFO {
        SCORE = 0,
        LOSTSCORE,
        CPERFECT,
        PERFECT,
        GREAT,
        GOOD,
        MISS,
        ADR,
        ADS,
        FAST,
        LATE,
        MAX
    };
    static constexpr int SCOREINFO_MAX = static_cast<int>(SCOREINFO::MAX);

    // What SetInit reads from the options and from the screens before this one.
    struct Setup {
        bool CriticalMode = true;   // conf_CriticalMode == 1
        int BgInfo = 0;             // conf_BgInfo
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

    // How a label should look. Unset parts are left as the screen made them.
    struct LabelState {
        std::optional<std::string> text;
        std::optional<Color> color;
        bool shown = true;
    };

    enum class PRODUCTION { NONE = 0, ALL_PERFECT, FULL_COMBO };

    // The grade of one judgement as the notes report it (a PERFECT is critical or not by its
    // timing) and when the note was hit.
    enum class GRADE { PERFECT = 1, GREAT, GOOD, MISS, MAX };
    enum class TIMING { EXACT = 0, FAST, LATE, MAX };

    // One judged note, as the notes and the judge engine report it.
    struct Judgement {
        int score = 0;  // the score the caller gave it
        GRADE judge = GRADE::MISS;
        float judgetime = 0;                              // seconds, positive late; 0 where none was measured
        Define::NOTE_TYPE note = Define::NOTE_TYPE::TAP;  // the scoring family
        int no = 0;  // button 1..8 whose display shows it; 0 for slides (below 1: none)
        TIMING timing = TIMING::EXACT;
        bool operator==(const Judgement&) const = default;
    };

    // What one AddScore asks of the screen besides the labels.
    struct Judged {
        bool counted = false;  // false when ignored after a failure or retry
        // The judgement display of `displayButton` (1..8) gets SetJudge with these; 0 = none.
        int displayButton = 0;
        int displayJudge = 0;
        float displayTime = 0;
        bool displayBreak = false;
        int displayScore = 0;
        int displayTiming = 0;
        bool damageSound = false;
        bool failed = false;  // this judgement failed the play: txtFailed shows and plays its clip
        bool retry = false;   // this judgement started an automatic retry: the same
        PRODUCTION production = PRODUCTION::NONE;  // voice: 1 for ALL PERFECT, 0 for FULL COMBO
    };

    explicit ScoreKeeper(ScoreResults& results) : r_(results) {}

    // Numbers of notes of each family; sets the maxima. Before SetInit.
    void SetMaxScore(int Tap, int Hold, int Slide, int Break);
    // Prepares the play: resets the results, picks the life mode, starts the labels.
    void SetInit(const Setup& setup);
    // One judged note. A grade, family or timing outside its enumeration counts nowhere.
    Judged AddScore(const Judgement& judgement);
    // A chart-driven life change at song time `time`, in chart order.
    void SetTimer(float time, int after_life);

    // Each fixed step: the productions' fade and the chart-driven life changes (songTime is the
    // game clock).
    void FixedStep(float delta, float songTime);
    // Moves the life to `after` at once and counts the centre label there over `time` seconds.
    void ScoreAnimation(int after, float time);
    // Each frame: advances the life count of ScoreAnimation.
    void FrameStep(float delta);
    bool lifeAnimating() const { return anim_.active; }

    // Labels.
    const LabelState& scoreInfo(SCOREINFO i) const { return scoreInfo_[static_cast<int>(i)]; }
    const LabelState& achieve() const { return achieve_; }  // txtAchieve
    const LabelState& centre() const { return centre_; }    // txtBgInfo
    const LabelState& failed() const { return failed_; }    // txtFailed
    float maskAlpha() const { return maskAlpha_; }          // objFailedMask, white
    const LabelState& apfc() const { return apfc_; }        // txtAPFC

    // Lost-score allowance for a border target (1 S, 2 SS, 3 SSS, 4 personal best; the
    // conf_AutoRetry numbering), or 0 for anything else.
    static float Allowance(int target, float theoreticalScore, float maxScore, float bestScore);
    // floor(value / max * 10000) / 100 in single precision; 0 when max is not positive.
    static float Percent(float value, float max);

    ScoreResults& results() const { return r_; }
    // Grows whenever a label state may have changed, so the screen copies only then.
    std::uint64_t revision() const { return revision_; }

    // Instance state, named as the design names it; read by tests and the component.
    float fScore = 0;
    int nCombo = 0;
    int nPCombo = 0;
    int TapNum = 0, HoldNum = 0, SlideNum = 0, BreakNum = 0;
    float LostScore = 0;
    float BorderScore = 0;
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
    float alpha = 0;
    bool FinishProduction = false;
    int BgInfo = 0;
    int AutoRetry = 0;
    bool PracticeMode = false;
    bool CourseMode = false;

  private:
    void StartCentreDisplay();
    void UpdateCentreDisplay(int score, int judge, int note);
    bool RetryDue(int score, int judge, int note) const;
    void Fail();
    void UpdateLabels();
    void ShowLife();

    struct Animation {
        bool active = false;
        int start = 0;
        int after = 0;
        float time = 0;
        float elapsed = 0;
    };

    ScoreResults& r_;
    std::array<LabelState, SCOREINFO_MAX> scoreInfo_{};
    LabelState achieve_;
    LabelState centre_;
    LabelState failed_;
    LabelState apfc_;
    float maskAlpha_ = 0;
    Animation anim_;
    std::uint64_t revision_ = 0;
};

}  // namespace korvex
