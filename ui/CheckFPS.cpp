/*
 * Counts Update calls against the real-time clock and, once INTERVAL has passed, shows their
 * average rate and starts counting afresh.
 */
#include "ui/CheckFPS.h"

#include <cstdio>

#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/TextLabel.h"

namespace korvex {

void CheckFPS::Awake() {
    if (!txtFPS) txtFPS = gameObject().GetComponent<TextLabel>();
    if (txtFPS) txtFPS->SetSortingLayerName("TopText");
    frameCount = 0;
    nowFPS = 0.0f;
    prevTime = Host::Current().time().realtimeSinceStartup;
}

void CheckFPS::Update() {
    ++frameCount;
    const double now = Host::Current().time().realtimeSinceStartup;
    const double elapsed = now - prevTime;
    if (elapsed < INTERVAL) return;
    // Dividing by the measured time, not INTERVAL, keeps late frames accurate: 30 frames in 0.6 s
    // show 50.
    nowFPS = static_cast<float>(frameCount / elapsed);
    if (txtFPS) {
        char text[32];
        std::snprintf(text, sizeof text, "FPS:%.0f", nowFPS);
        txtFPS->text = text;
    }
    frameCount = 0;
    prevTime = now;
}

}  // namespace korvex
