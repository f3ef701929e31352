#pragma once
// The frame-rate read-out: frames counted over at least half a second of real time.
#include "platform/Component.h"

namespace korvex {

class TextLabel;

class CheckFPS : public Component {
  public:
    static constexpr double INTERVAL = 0.5;

    void Awake() override;
    void Update() override;

    TextLabel* txtFPS = nullptr;  // the label on the same object unless the design sets another
    int frameCount = 0;
    double prevTime = 0.0;
    float nowFPS = 0.0f;
};

}  // namespace korvex
