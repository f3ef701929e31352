#pragma once
// Hides a button's timing read-out two seconds after it was last set. It sits on the read-out's
// label object; the label's enabled flag is what "shown" means.
#include "platform/Component.h"

namespace korvex {

class TextLabel;
struct Time;

class JudgeTimerProcess : public Component {
  public:
    static constexpr float SHOW_TIME = 2.0f;

    JudgeTimerProcess() = default;
    JudgeTimerProcess(const JudgeTimerProcess&) = default;

    // Seconds the read-out has been visible.
    float ShowTimer = 0.0f;

    // The read-out was (re)shown: count its two seconds from now.
    void SetTime() { ShowTimer = 0.0f; }

    void Awake() override;
    void FixedUpdate() override;

    // Real (unscaled) seconds that one fixed step stands for: the fixed step divided by the time
    // scale, so display timers keep real time whatever the frame rate or the practice speed.
    static float StepTime(const Time& time);

  private:
    TextLabel* label_ = nullptr;
};

}  // namespace korvex
