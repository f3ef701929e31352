/*
 * Translates key codes to names and back through one constant table whose index is the key's
 * numeric value. Keyboard names sit below PadA and controller names from PadA up, so both
 * directions work by confining themselves to one part of the table. Code to name is a
 * bounds-checked index; name to code is a linear scan in Find.
 */
#include "platform/KeyNames.h"

#include <array>
#include <cctype>

namespace korvex::KeyNames {
namespace {

constexpr int kCount = static_cast<int>(KeyCode::Count);

// Indexed by KeyCode; the names SDL gives the scancodes that SdlKeyMap turns into these keys.
constexpr std::array<std::string_view, kCount> kNames = {
    "",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "Keypad 0",
    "Keypad 1",
    "Keypad 2",
    "Keypad 3",
    "Keypad 4",
    "Keypad 5",
    "Keypad 6",
    "Keypad 7",
    "Keypad 8",
    "Keypad 9",
    "Keypad .",
    "Keypad /",
    "Keypad *",
    "Keypad -",
    "Keypad +",
    "Keypad Enter",
    "Return",
    "Escape",
    "Backspace",
    "Tab",
    "Space",
    "Delete",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "Up",
    "Down",
    "Left",
    "Right",
    "Left Shift",
    "Right Shift",
    "Left Ctrl",
    "Right Ctrl",
    "Left Alt",
    "Right Alt",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "-",
    "=",
    "[",
    "]",
    "\\",
    ";",
    "'",
    ",",
    ".",
    "/",
    "`",
    // Controller buttons, then the triggers.
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
    "misc1",
    "paddle1",
    "paddle2",
    "paddle3",
    "paddle4",
    "touchpad",
    "lefttrigger",
    "righttrigger",
};
// A name left out or added in the middle shifts every later entry without a compile error of its
// own; these checks at the ends of the two ranges catch that.
static_assert(kNames[static_cast<int>(KeyCode::BackQuote)] == "`");
static_assert(kNames[static_cast<int>(KeyCode::PadA)] == "a");
static_assert(kNames[static_cast<int>(KeyCode::PadRightTrigger)] == "righttrigger");

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters: std::tolower is undefined for negative values other than EOF, which a
        // plain char above 127 can become.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Searches the half-open range [from, to); the first match wins.
KeyCode Find(std::string_view name, int from, int to) {
    if (name.empty()) return KeyCode::None;
    for (int k = from; k < to; ++k)
        if (SameIgnoringCase(kNames[static_cast<std::size_t>(k)], name)) return static_cast<KeyCode>(k);
    return KeyCode::None;
}

}  // namespace

bool IsPad(KeyCode key) {
    return key >= KeyCode::PadA && key < KeyCode::Count;
}

std::string_view KeyName(KeyCode key) {
    const int k = static_cast<int>(key);
    // Index 0 is None. The range check also covers integers cast to KeyCode that lie outside the
    // enum.
    return k > 0 && k < kCount && !IsPad(key) ? kNames[static_cast<std::size_t>(k)] : std::string_view();
}

std::string_view PadName(KeyCode key) {
    // IsPad already bounds the index below Count.
    return IsPad(key) ? kNames[static_cast<std::size_t>(key)] : std::string_view();
}

// Stops before PadA, so "a" finds "A" at index 1.
KeyCode FromKeyName(std::string_view name) {
    return Find(name, 1, static_cast<int>(KeyCode::PadA));
}

KeyCode FromPadName(std::string_view name) {
    return Find(name, static_cast<int>(KeyCode::PadA), kCount);
}

}  // namespace korvex::KeyNames
