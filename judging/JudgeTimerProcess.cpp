/*
 * Adds up real seconds while its label is enabled and clears that flag once SHOW_TIME is reached.
 * JudgeCircle restarts the count through SetTime and uses StepTime for its own animation clock.
 */
#include "judging/JudgeTimerProcess.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TextLabel.h"
#include "platform/Time.h"

namespace korvex {

float JudgeTimerProcess::StepTime(const Time& time) {
    // The engine's own fallbacks for unusable settings (see Time.h).
    const float step =
        std::isfinite(time.fixedDeltaTime) && time.fixedDeltaTime > 0 ? time.fixedDeltaTime : 1.0f / 60.0f;
    const float scale = std::isfinite(time.timeScale) && time.timeScale > 0 ? time.timeScale : 0.0f;
    if (scale <= 0) return 0.0f;  // no fixed steps run then
    // A 1/60 s step at scale 0.5 stands for 1/30 s of real time. Scale 0 has returned above, so
    // this cannot divide by zero.
    return step / scale;
}

void JudgeTimerProcess::Awake() {
    label_ = gameObject().GetComponent<TextLabel>();
}

void JudgeTimerProcess::FixedUpdate() {
    if (!label_ || !label_->enabled) return;
    ShowTimer += StepTime(engine().time());
    if (ShowTimer >= SHOW_TIME) {
        ShowTimer = 0.0f;
        label_->enabled = false;
    }
}

}  // namespace korvex
