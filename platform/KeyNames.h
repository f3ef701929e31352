#pragma once
// Keys by name, as the player writes them in a binding: SDL's names for the keys' places on the
// keyboard ("W", "Keypad 8", "Return", "Left Shift", "'") and for a game controller's buttons
// ("a", "leftshoulder", "lefttrigger", "start"). Names are matched ignoring case; the two sets
// are apart, so "a" is the key A to one and the controller's A to the other.
#include <string_view>

#include "platform/Input.h"

namespace korvex::KeyNames {

// The key's name ("" for None and for controller buttons).
std::string_view KeyName(KeyCode key);
// A controller button's name ("" for anything else).
std::string_view PadName(KeyCode key);
// None for a name that no keyboard key (controller button) has.
KeyCode FromKeyName(std::string_view name);
KeyCode FromPadName(std::string_view name);
bool IsPad(KeyCode key);

}  // namespace korvex::KeyNames
