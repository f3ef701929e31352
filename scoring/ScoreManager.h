#pragma once
// The score engine of the game screen, on the object tagged "Achievement". Every judged note
// reaches AddScore; the rules are ScoreKeeper's, this component reads the options, keeps the
// labels, the judgement displays and the sounds in step with it, and leaves the results of the
// play in the ScoreResults it is given (the game session's, so they outlive the screen).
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
#include "scoring/ScoreKeeper.h"
#include "state/ScoreResults.h"
#include "state/PlaySettings.h"

namespace korvex {

class AudioClip;
class AudioSource;
class GameObject;
class TextLabel;

class ScoreManager : public Component {
  public:
    using JUDGEMENT = ScoreKeeper::JUDGEMENT;
    using SCOREINFO = ScoreKeeper::SCOREINFO;
    // What AddScore takes: the score, grade, judge time, family, button and timing of a judgement.
    using Judgement = ScoreKeeper::Judgement;
    using GRADE = ScoreKeeper::GRADE;
    using TIMING = ScoreKeeper::TIMING;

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
    std::array<TextLabel*, ScoreKeeper::SCOREINFO_MAX> txtScoreInfo{};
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
    void AddScore(const Judgement& judgement);
    void SetTimer(float time, int after_life);
    void ScoreAnimation(int after, float time);

    // The production is over: the game screen may leave (or reload when isRetry).
    bool FinishProduction() const { return keeper_.FinishProduction; }
    bool AllPerfect() const { return keeper_.AllPerfect; }
    bool FullCombo() const { return keeper_.FullCombo; }
    const ScoreKeeper& keeper() const { return keeper_; }

    void Update() override;
    void FixedUpdate() override;

  private:
    void ApplyLabels();
    void Apply(const ScoreKeeper::Judged& judged);

    ScoreResults ownResults_;
    ScoreResults* results_ = &ownResults_;
    ScoreKeeper keeper_{*results_};
    std::uint64_t appliedRevision_ = 0;
};

}  // namespace korvex
