#pragma once
// Keyboard play on the desktop: W E D C X Z A Q (the ring of keys around S, clockwise from the
// top) and the numpad's 8 9 6 3 2 1 4 7 are the buttons 1 to 8. A held key is a finger resting on
// that button's sensor, so the keys go through the same sensor queries as touches.
#include <array>

#include "platform/Component.h"
#include "platform/Input.h"

namespace korvex {

class KeyboardButtons : public Component {
  public:
    static constexpr std::array<KeyCode, 8> LETTER_KEYS = {KeyCode::W, KeyCode::E, KeyCode::D, KeyCode::C,
                                                           KeyCode::X, KeyCode::Z, KeyCode::A, KeyCode::Q};
    static constexpr std::array<KeyCode, 8> PAD_KEYS = {KeyCode::Keypad8, KeyCode::Keypad9, KeyCode::Keypad6,
                                                        KeyCode::Keypad3, KeyCode::Keypad2, KeyCode::Keypad1,
                                                        KeyCode::Keypad4, KeyCode::Keypad7};
    // Button k (0..7) presses with finger FIRST_FINGER + k; real touches take the low slots first.
    static constexpr int FIRST_FINGER = 2;

    KeyboardButtons() = default;
    KeyboardButtons(const KeyboardButtons&) = default;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void MapKeys();
    int width_ = 0, height_ = 0;
};

}  // namespace korvex
