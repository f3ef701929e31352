/*
 * Translates an SDL scancode into the engine's KeyCode without keeping any state. Runs of keys
 * that are consecutive on both sides are mapped by offset, and the rest go through a switch. A key
 * with no counterpart gives KeyCode::None, which the host's event handler drops before it touches
 * its held-key table.
 */
#include "platform/sdl/SdlKeyMap.h"

namespace korvex {

// The offset branches rely on KeyCode declaring A to Z, Alpha1 to Alpha9, Keypad1 to Keypad9 and
// F1 to F12 without gaps and in ascending order. Inserting an enumerator inside one of those runs
// would silently shift the keys after it.
KeyCode SdlKeyMap::FromScancode(SDL_Scancode s) {
    // SDL_SCANCODE_C is 2 past SDL_SCANCODE_A, so it becomes KeyCode::A + 2.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    // SDL orders the digit row 1..9, 0.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    // SDL also places the keypad's 0 after its 9, so that key is left to the switch.
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (s - SDL_SCANCODE_KP_1));
    // F13 and up do not follow F12 in SDL's numbering and end as None. The host acts on F11 before
    // asking this map, so the game does not receive it from there.
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_KP_0:
            return KeyCode::Keypad0;
        case SDL_SCANCODE_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDL_SCANCODE_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDL_SCANCODE_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDL_SCANCODE_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDL_SCANCODE_KP_PLUS:
            return KeyCode::KeypadPlus;
        // Kept apart from Return for the game, while the text keyboard accepts either one as
        // confirmation.
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        // Because both keys share one code, they also share one entry in the host's held-key
        // table.
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::Escape;  // Android's back key
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_INSERT:
            return KeyCode::Insert;
        case SDL_SCANCODE_HOME:
            return KeyCode::Home;
        case SDL_SCANCODE_END:
            return KeyCode::End;
        case SDL_SCANCODE_PAGEUP:
            return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return KeyCode::PageDown;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        // These names follow the US layout's positions. On a German keyboard the key at
        // SDL_SCANCODE_SEMICOLON prints an o with umlaut and still maps to Semicolon.
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS:
            return KeyCode::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return KeyCode::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return KeyCode::Quote;
        case SDL_SCANCODE_COMMA:
            return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD:
            return KeyCode::Period;
        case SDL_SCANCODE_SLASH:
            return KeyCode::Slash;
        case SDL_SCANCODE_GRAVE:
            return KeyCode::BackQuote;
        default:
            return KeyCode::None;
    }
}

}  // namespace korvex
