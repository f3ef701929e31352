#pragma once
// Keys and controller buttons as the eight buttons: a key bound to button k (Input's bindings:
// W E D C X Z A Q, the numpad's 8 9 6 3 2 1 4 7 and an arcade pad's layout unless the player
// bound others, input/KeyBindingPrefs) held is a finger resting on that button's sensor, so they
// go through the same sensor queries as touches.
#include "platform/Component.h"
#include "platform/Input.h"

namespace korvex {

class KeyboardButtons : public Component {
  public:
    // Button k (0..7) presses with finger FIRST_FINGER + k; real touches take the low slots first.
    static constexpr int FIRST_FINGER = 2;

    // Only controller buttons press the field's buttons: a screen whose letter keys are its own
    // (song select, the options) sets it.
    bool padsOnly = false;

    KeyboardButtons() = default;
    KeyboardButtons(const KeyboardButtons&) = default;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void MapKeys();
    int width_ = 0, height_ = 0;
    int bindings_ = -1;
};

}  // namespace korvex
