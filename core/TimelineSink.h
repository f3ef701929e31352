#pragma once
// The timeline build's call-outs besides notes: chart effects, the score engine and the
// chart-error dialog, so the build stays free of the game.
#include <string>

namespace korvex {

class TimelineSink {
  public:
    virtual ~TimelineSink() = default;
    virtual void SetFadeTimer(bool FadeIn, float start, float time, float a) = 0;  // EffectManager
    virtual void SetJudgeLineTimer(bool ON, float time) = 0;                       // EffectManager
    virtual void SetTimer(float time, int life) = 0;                               // ScoreManager
    virtual void SetMaxScore(int tap, int hold, int slide, int brk) = 0;           // ScoreManager
    virtual void SetInit() = 0;                                                    // ScoreManager
    // A chart error stopped the build: the OK / No / Close dialog with this message.
    virtual void ShowError(const std::string& message) = 0;
};

}  // namespace korvex
