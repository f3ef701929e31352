#pragma once
// The score engine of the game screen, on the object tagged "Achievement", and the notes'
// judgement sink: every judged note reaches AddScore. The rules are ScoreKeeper's and the label
// states ScoreHud's; this component reads the options, copies the label states onto the screen,
// keeps the judgement displays and the sounds in step, and leaves the results of the play in the
// ScoreResults it is given (the game session's, so they outlive the screen).
//
// Order of use by the game screen: SetTimer for every "<LIFE=" of the chart, SetMaxScore with
// the note counts, then SetInit; AddScore for every judgement; FinishProduction() each frame.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "scoring/ScoreHud.h"
#include "scoring/ScoreKeeper.h"
#include "state/Judgement.h"
#include "state/JudgementSink.h"
#include "state/PlaySettings.h"
#include "state/ScoreResults.h"

namespace korvex {

class AudioClip;
class AudioSource;
class GameObject;
class TextLabel;

class ScoreManager : public Component, public JudgementSink {
  public:
    using JUDGEMENT = ScoreKeeper::JUDGEMENT;
    using SCOREINFO = ScoreHud::SCOREINFO;
    static constexpr int SCOREINFO_MAX = ScoreHud::SCOREINFO_MAX;

    // The results go to `results` (the game session's PlayOutcome); made without, the engine
    // keeps them itself.
    ScoreManager() = default;
    explicit ScoreManager(ScoreResults& results) : results_(&results), keeper_{results} {}
    ScoreManager(const ScoreManager&) = delete;

    // The results of this play (see ScoreResults for each field).
    ScoreResults& results() const { return *results_; }

    // The course's life and damages, which replace the life options in course mode.
    struct Course {
        int CourseLife = 0;
        int CourseDamage_GR = 0;
        int CourseDamage_GD = 0;
        int CourseDamage_MS = 0;
    };

    // References set by the screen's design.
    TextLabel* txtBgInfo = nullptr;       // the large centre label
    TextLabel* txtFailed = nullptr;       // failure / retry label; an AudioSource on its object plays
    GameObject* objFailedMask = nullptr;  // full-screen mask sprite, faded in with txtFailed
    TextLabel* txtAPFC = nullptr;         // ALL PERFECT / FULL COMBO
    std::array<TextLabel*, SCOREINFO_MAX> txtScoreInfo{};
    // One per button (index = button - 1); each carries a JudgeDisplay component.
    std::array<GameObject*, 8> objJudgeCircles{};
    std::array<std::shared_ptr<AudioClip>, 2> acVoice{};  // 0 FULL COMBO, 1 ALL PERFECT
    // Set by the game screen before SetInit: practice never fails; in course mode the course's
    // life applies; the song clock (PlayState::nowTime) drives the chart's life changes.
    bool PracticeMode = false;
    std::optional<Course> course;
    std::function<float()> songClock;
    // The play's options, read by SetInit and the productions (the catalogue defaults when not set).
    const PlaySettings* settings = nullptr;

    // Found by SetInit: the label and voice player on this object, the "DamageSE" player.
    TextLabel* txtAchieve = nullptr;
    AudioSource* asVoice = nullptr;
    AudioSource* DamageSE = nullptr;

    void SetMaxScore(int Tap, int Hold, int Slide, int Break);
    void SetInit();
    void AddScore(const Judgement& judgement) override;
    bool PlayStopped() const override { return keeper_.stopped(); }
    void SetTimer(float time, int after_life);
    void ScoreAnimation(int after, float time);

    // The production is over: the game screen may leave (or reload when isRetry).
    bool FinishProduction() const { return keeper_.FinishProduction; }
    bool AllPerfect() const { return keeper_.AllPerfect; }
    bool FullCombo() const { return keeper_.FullCombo; }
    const ScoreKeeper& keeper() const { return keeper_; }
    const ScoreHud& hud() const { return hud_; }

    void Update() override;
    void FixedUpdate() override;

  private:
    void ApplyLabels();
    void Apply(const ScoreKeeper::Judged& judged);

    ScoreResults ownResults_;
    ScoreResults* results_ = &ownResults_;
    ScoreKeeper keeper_{*results_};
    ScoreHud hud_;
    std::uint64_t appliedRevision_ = 0;
};

}  // namespace korvex
