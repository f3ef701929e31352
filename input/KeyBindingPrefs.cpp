/*
 * Turns stored key names into the binding table the input uses, and vets a new name before it is
 * stored. Read starts from the defaults and lays the usable stored names over them; Apply hands
 * that table to Input. Check finds the slot a preference key stands for, decodes the value and
 * compares it with what Read gives now. It writes nothing, so storing the returned name and
 * applying it are left to the caller.
 */
#include "input/KeyBindingPrefs.h"

#include "platform/KeyNames.h"
#include "platform/Preferences.h"

namespace korvex {
namespace {

bool IsButton(int action) {
    return action < static_cast<int>(KeyAction::Pause);
}

std::string ActionName(int action) {
    if (IsButton(action)) return "button " + std::to_string(action + 1);
    return action == static_cast<int>(KeyAction::Pause)  ? "pause"
           : action == static_cast<int>(KeyAction::Back) ? "back"
                                                         : "confirm";
}

// A name that decodes to no key falls back just as a missing entry does, so a bad preference
// leaves the action on its default.
KeyCode Stored(const Preferences& prefs, std::string_view prefKey, bool pad, KeyCode fallback) {
    if (!prefs.HasKey(prefKey)) return fallback;
    const std::string name = prefs.GetString(prefKey);
    const KeyCode key = pad ? KeyNames::FromPadName(name) : KeyNames::FromKeyName(name);
    return key == KeyCode::None ? fallback : key;
}

}  // namespace

KeyBindings KeyBindingPrefs::Read(const Preferences& prefs) {
    KeyBindings all = Input::DefaultBindings();
    for (int a = 0; a < KEY_ACTIONS; ++a) {
        all[a].key = Stored(prefs, KEY[a], false, all[a].key);
        all[a].pad = Stored(prefs, PAD[a], true, all[a].pad);
    }
    return all;
}

void KeyBindingPrefs::Apply(const Preferences& prefs, Input& input) {
    input.Bind(Read(prefs));
}

// The index in KEY or PAD is the action's number, so both arrays must keep the order of KeyAction.
std::optional<KeyBindingPrefs::Slot> KeyBindingPrefs::Find(std::string_view prefKey) {
    for (int a = 0; a < KEY_ACTIONS; ++a) {
        if (KEY[a] == prefKey) return Slot{static_cast<KeyAction>(a), false};
        if (PAD[a] == prefKey) return Slot{static_cast<KeyAction>(a), true};
    }
    return std::nullopt;
}

Result<std::string> KeyBindingPrefs::Check(std::string_view prefKey, std::string_view value,
                                           const Preferences& prefs) {
    const std::optional<Slot> slot = Find(prefKey);
    if (!slot) return Error{std::string(prefKey) + " is not a key binding"};
    const std::string key(prefKey);
    const KeyCode code = slot->pad ? KeyNames::FromPadName(value) : KeyNames::FromKeyName(value);
    if (code == KeyCode::None) {
        return Error{key + " takes " +
                     (slot->pad ? "a controller button's name (a, b, x, y, leftshoulder, rightshoulder, "
                                  "lefttrigger, righttrigger, start, back, dpup, ...)"
                                : "a key's name (W, J, Space, Return, Keypad 8, Left Shift, ...)") +
                     ", not \"" + std::string(value) + "\""};
    }
    if (code == KeyCode::F11)
        return Error{"F11 is the window's own key (full screen); " + key + " cannot take it"};
    // A button shares its key with nothing: a key that pressed two buttons, or pressed one and
    // paused, would do both at once. The actions may share (Escape pauses and goes back).
    const int mine = static_cast<int>(slot->action);
    const KeyBindings now = Read(prefs);
    for (int a = 0; a < KEY_ACTIONS; ++a) {
        // The slot's own binding is skipped, so giving it the key it already has passes. With W on
        // button 1, W for Key_Button2 is refused until button 1 has moved.
        if (a == mine || (!IsButton(a) && !IsButton(mine))) continue;
        const KeyCode other = slot->pad ? now[a].pad : now[a].key;
        if (other != code) continue;
        return Error{key + ": " + std::string(slot->pad ? KeyNames::PadName(code) : KeyNames::KeyName(code)) +
                     " is already " + ActionName(a) + "'s (" + std::string(slot->pad ? PAD[a] : KEY[a]) +
                     "); give that one another first"};
    }
    // Spelled from the code, not from the caller's text, so that what gets stored has one form.
    return std::string(slot->pad ? KeyNames::PadName(code) : KeyNames::KeyName(code));
}

}  // namespace korvex
