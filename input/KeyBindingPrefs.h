#pragma once
// The player's key and controller bindings, kept in stored preferences as names (KeyNames):
// Key_Button1 .. Key_Button8, Key_Pause, Key_Back and Key_Confirm hold keyboard keys ("W",
// "Keypad 8", "Return"); Pad_Button1 .. Pad_Confirm hold controller buttons ("a",
// "leftshoulder", "lefttrigger", "start"). A missing key, or one that names no key, reads as the
// default (Input::DefaultBinding). The numpad's ring and its Enter stay extras of the buttons and
// of confirming unless bound to something else.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Input.h"
#include "platform/Result.h"

namespace korvex {

class Preferences;

class KeyBindingPrefs {
  public:
    static constexpr std::array<std::string_view, KEY_ACTIONS> KEY = {
        "Key_Button1", "Key_Button2", "Key_Button3", "Key_Button4", "Key_Button5", "Key_Button6",
        "Key_Button7", "Key_Button8", "Key_Pause",   "Key_Back",    "Key_Confirm"};
    static constexpr std::array<std::string_view, KEY_ACTIONS> PAD = {
        "Pad_Button1", "Pad_Button2", "Pad_Button3", "Pad_Button4", "Pad_Button5", "Pad_Button6",
        "Pad_Button7", "Pad_Button8", "Pad_Pause",   "Pad_Back",    "Pad_Confirm"};

    // The bindings the stored preferences give.
    static KeyBindings Read(const Preferences& prefs);
    // Read, into the input's tables. Every screen with the play field does this when it is made,
    // and the program when it starts.
    static void Apply(const Preferences& prefs, Input& input);

    // A stored key of this family: whether it is one, and which action and set it binds.
    struct Slot {
        KeyAction action;
        bool pad;
    };
    static std::optional<Slot> Find(std::string_view prefKey);
    // The name to store for `value` under the binding key `prefKey`, given what is stored now: the
    // key's own spelling of the name ("j" → "J"), or why it is refused (a name that is no key of
    // its set, a key the window keeps for itself, a key another button or action already has).
    static Result<std::string> Check(std::string_view prefKey, std::string_view value,
                                     const Preferences& prefs);
};

}  // namespace korvex
