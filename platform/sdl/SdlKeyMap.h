#pragma once
// The engine's key codes for SDL's physical keys (scancodes): the game's key layout is about where
// keys are (the ring around S), not what the keyboard layout prints on them.
#include <SDL.h>

#include "platform/Input.h"

namespace korvex {

class SdlKeyMap {
  public:
    static KeyCode FromScancode(SDL_Scancode scancode);
};

}  // namespace korvex
