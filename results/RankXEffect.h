#pragma once
// Makes an X rank label blink: every fCycle seconds of fixed steps the label is half transparent
// for the first half of the cycle and opaque for the second, keeping its colour. Only a label that
// reads "X" or "X+" when this starts blinks; the result screen writes the rank before that.
#include "platform/Component.h"

namespace korvex {

class TextLabel;

class RankXEffect : public Component {
  public:
    static constexpr double DEFAULT_CYCLE = 0.25;

    void Start() override;
    void FixedUpdate() override;

    // The label on the same object unless the design sets another.
    TextLabel* txtRank = nullptr;
    double fCycle = DEFAULT_CYCLE;
    double time = 0.0;
    bool isBlink = false;
};

}  // namespace korvex
