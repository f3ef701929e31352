#pragma once
// The game's side of the timeline build's call-outs: fades and judge-line switches to the chart
// effects, life changes and note counts to the score engine, a chart error to the dialog that
// returns to the song-select screen.
#include <functional>
#include <string>

#include "core/TimelineSink.h"

namespace korvex {

class EffectManager;
class ScoreManager;

class GameTimelineSink : public TimelineSink {
  public:
    EffectManager* effects = nullptr;
    ScoreManager* score = nullptr;
    // Runs when the player closes the chart-error dialog.
    std::function<void()> onErrorClosed;

    void SetFadeTimer(bool FadeIn, float start, float time, float a) override;
    void SetJudgeLineTimer(bool ON, float time) override;
    void SetTimer(float time, int life) override;
    void SetMaxScore(int tap, int hold, int slide, int brk) override;
    void SetInit() override;
    void ShowError(const std::string& message) override;

    std::string lastError;
};

}  // namespace korvex
