#pragma once
// The pulse of the AP / FC marks and the X rank labels of a screen: an alpha of |cos| of a timer
// that runs at `speed` radians per second of unscaled frame time and wraps at 2 pi.
#include <vector>

#include "platform/Component.h"

namespace korvex {

class GameObject;
class TextLabel;

class APFCProcess : public Component {
  public:
    static constexpr float MAX_TIME = 6.2831855f;
    static constexpr float DEFAULT_SPEED = 16.0f;

    void Update() override;

    // Set by the screen's design: the marks (sprites) and the rank labels.
    std::vector<GameObject*> objAPFC;
    std::vector<TextLabel*> txtRankX;
    float speed = DEFAULT_SPEED;
    float frametimer = 0.0f;
};

}  // namespace korvex
