#pragma once
// What the score labels and the centre display of the game screen read, from what the score
// rules changed: the texts and colours of the score panel, the achievement label, the centre
// display of the conf_BgInfo mode (or the life), the failure and retry label with its mask, and
// the ALL PERFECT / FULL COMBO label. ScoreManager owns one beside its ScoreKeeper and copies the
// states onto the screen.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Define.h"
#include "scoring/ScoreKeeper.h"

namespace korvex {

class ScoreHud {
  public:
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

    // How a label should look. Unset parts are left as the screen made them.
    struct LabelState {
        std::optional<std::string> text;
        std::optional<Color> color;
        bool shown = true;
    };

    // Each call reads the rules' state and results as `keeper` holds them after the event.

    // The labels of a fresh play, after the keeper's SetInit; `BgInfo` is conf_BgInfo.
    void Start(const ScoreKeeper& keeper, int BgInfo);
    // After each judgement the keeper counted.
    void Show(const ScoreKeeper& keeper, const ScoreKeeper::Judged& judged);
    // After each fixed step of the keeper: the productions' fade, and the count of a life change.
    void FixedStep(const ScoreKeeper& keeper, const std::optional<ScoreKeeper::LifeChange>& change);
    // Counts the centre label from the life before a change to the life after it.
    void CountLife(const ScoreKeeper::LifeChange& change);
    // Each frame: advances the life count.
    void FrameStep(float delta);
    bool lifeAnimating() const { return anim_.active; }

    const LabelState& scoreInfo(SCOREINFO i) const { return scoreInfo_[static_cast<int>(i)]; }
    const LabelState& achieve() const { return achieve_; }  // txtAchieve
    const LabelState& centre() const { return centre_; }    // txtBgInfo
    const LabelState& failed() const { return failed_; }    // txtFailed
    float maskAlpha() const { return maskAlpha_; }          // objFailedMask, white
    const LabelState& apfc() const { return apfc_; }        // txtAPFC

    // Grows whenever a label state may have changed, so the screen copies only then.
    std::uint64_t revision() const { return revision_; }

    int BgInfo = 0;
    int nPCombo = 0;        // PERFECTs in a row (centre modes 2 and 3)
    float BorderScore = 0;  // the allowance of centre modes 14..17

  private:
    void StartCentreDisplay(const ScoreKeeper& k);
    void UpdateCentreDisplay(const ScoreKeeper& k, const Judgement& judgement);
    void UpdateLabels(const ScoreKeeper& k, const ScoreKeeper::Judged& judged);

    struct Animation {
        bool active = false;
        int start = 0;
        int after = 0;
        float time = 0;
        float elapsed = 0;
    };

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
