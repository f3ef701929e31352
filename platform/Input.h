#pragma once
// Touches, mouse and keyboard for the current loop turn.
//
// The host feeds raw events (the Feed* functions) as they arrive; at the start of each loop turn
// the engine calls BeginTurn, which turns them into this turn's state the way a touch screen
// reports it:
// - a finger that touched down since the last turn is `Began` (at its latest position);
// - a finger that lifted is `Ended` at its last position, then gone; a finger that touched down and
//   lifted within one turn is `Began` in that turn and `Ended` in the next, so both are seen;
// - otherwise `Moved` when its position changed since the last turn, else `Stationary`;
// - `Canceled` when the system took the finger (a dialog opened); it is then gone.
// Touches are listed in the order they touched down. The mouse acts as finger 0 while no real
// finger is down (button down = Began, drag = Moved, still = Stationary, release = Ended).
//
// Positions are screen pixels, origin at the top left, y down.
//
// Every raw event carries the moment it arrived (EventTime): on the host clock, the clock of
// Time::realtimeSinceStartup, and on the game's own clock when its source knew that (a touch scripted
// on the game clock). An event fed without a host time takes the time of the turn that takes it.
// Each touch tells when the event behind its phase arrived and every place the finger was
// reported at since the last turn (its path), so a reader can tell when it pressed or entered
// something however late the turn that reports it.
//
// While blocked (a dialog or the text keyboard takes the input) the game sees no touches and no
// keys: fingers down at that moment are reported Canceled once, and fingers that touch down while
// blocked are ignored until they lift.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Define.h"

namespace korvex {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// When an input event arrived. `host`: seconds on the host clock (Time::realtimeSinceStartup's);
// `game`: seconds on the game clock when the event's source knew them, else NaN (the game then
// puts the host time on its clock). NaN host time: not known yet.
struct EventTime {
    static constexpr double UNKNOWN = std::numeric_limits<double>::quiet_NaN();
    double host = UNKNOWN;
    double game = UNKNOWN;
};

// A place a finger was reported at, and when.
struct TouchSample {
    Vector2 position{};  // pixels
    EventTime at{};
};

struct Touch {
    int fingerId = 0;
    Vector2 position{};       // pixels
    Vector2 deltaPosition{};  // since the last turn
    TouchPhase phase = TouchPhase::Began;
    // When the event behind the phase arrived: the touch-down for Began, the lift for Ended, the
    // cancel for Canceled, the last move for Moved; for Stationary the finger's last event.
    EventTime at{};
    // Where the finger was reported since the last turn, in arrival order, ending at `position`:
    // its touch-down, moves and lift of this turn; a finger without an event this turn has its last
    // one alone (a canceled touch has none). Valid until the next turn.
    std::span<const TouchSample> path{};
};

// Keys by what they are, not by any library's code. Replays keep them by number: a new key goes
// at the end, before Count.
enum class KeyCode : std::uint8_t {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod,
    KeypadDivide,
    KeypadMultiply,
    KeypadMinus,
    KeypadPlus,
    KeypadEnter,
    Return,
    Escape,
    Backspace,
    Tab,
    Space,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Minus,
    Equals,
    LeftBracket,
    RightBracket,
    Backslash,
    Semicolon,
    Quote,
    Comma,
    Period,
    Slash,
    BackQuote,
    // A game controller's buttons, in the order SDL's game controller layout numbers them, then its
    // two triggers taken as buttons. Every controller's buttons are the same keys.
    PadA,
    PadB,
    PadX,
    PadY,
    PadBack,
    PadGuide,
    PadStart,
    PadLeftStick,
    PadRightStick,
    PadLeftShoulder,
    PadRightShoulder,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    PadMisc1,
    PadPaddle1,
    PadPaddle2,
    PadPaddle3,
    PadPaddle4,
    PadTouchpad,
    PadLeftTrigger,
    PadRightTrigger,
    Count
};

// One raw event as a host feeds it: what a recorder keeps and a replay feeds back.
struct InputEvent {
    enum class Kind : std::uint8_t {
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,
        MouseDown,
        MouseUp,
        MouseMove,
        KeyDown,
        KeyUp,
        Count
    };
    Kind kind = Kind::FingerDown;
    int id = 0;          // the finger, the mouse button (0 left, 1 right, 2 middle) or the KeyCode
    Vector2 position{};  // finger and mouse events: pixels here, field units in a replay file
    EventTime at{};      // its arrival (a replay's inputs: the game time they arrived at)

    // Finger and mouse events carry a position; keys do not.
    static bool HasPosition(Kind kind) { return kind != Kind::KeyDown && kind != Kind::KeyUp; }
};

// What the game does with a key besides reading it by name: one of the eight buttons (held, the
// key is a finger resting on that button's sensor: input/KeyboardButtons), pausing a play, going
// back and confirming in the menus. One key may serve several actions (Escape pauses and goes
// back), and several keys one action.
enum class KeyAction : std::uint8_t {
    Button1,
    Button2,
    Button3,
    Button4,
    Button5,
    Button6,
    Button7,
    Button8,
    Pause,
    Back,
    Confirm,
    Count
};
inline constexpr int KEY_ACTIONS = static_cast<int>(KeyAction::Count);

// How one action is bound: a keyboard key and a controller button, both the player's to choose,
// and keys that serve it as well unless the player gave them to another action (the numpad's ring).
struct KeyBinding {
    KeyCode key = KeyCode::None;
    KeyCode pad = KeyCode::None;
    std::vector<KeyCode> extras;
    bool operator==(const KeyBinding&) const = default;
};
using KeyBindings = std::array<KeyBinding, KEY_ACTIONS>;

class Input {
  public:
    Input();

    // This turn's touches.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Out-of-range indices give a default touch (finger -1, Canceled).
    const Touch& GetTouch(int index) const;
    std::span<const Touch> touches() const { return touches_; }

    // Keyboard: held now, pressed this turn, released this turn. A key pressed and released within
    // one turn is pressed and held in that turn and released in the next, so the shortest tap is
    // seen as a press (its finger likewise: Began, then Ended); mouse buttons alike.
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool anyKeyDown() const { return anyKeyDown_; }

    // Actions: any key bound to it held now, or gone down this turn.
    bool GetAction(KeyAction action) const;
    bool GetActionDown(KeyAction action) const;
    bool Binds(KeyAction action, KeyCode key) const;
    const std::vector<KeyCode>& BoundKeys(KeyAction action) const;
    // The layout the game has always had, until the player's bindings are given: W E D C X Z A Q
    // with the numpad's 8 9 6 3 2 1 4 7 as extras for the buttons; Escape pauses and goes back;
    // Return confirms, and the numpad's Enter as an extra. On a controller, the usual eight-button
    // arcade layout (top row X Y RB LB, bottom row A B RT LT) is the ring's upper half left to right
    // (buttons 7 8 1 2) over its lower half (6 5 4 3); start pauses and confirms, back goes back.
    static KeyBinding DefaultBinding(KeyAction action);
    static KeyBindings DefaultBindings();
    // Binds every action at once. An extra that some action has as its key or pad serves only that
    // action.
    void Bind(const KeyBindings& bindings);
    // The bindings last given (a replay keeps them with the play's keys).
    const KeyBindings& bindings() const { return bindings_; }
    // Counts the changes of binding, for those who follow them (KeyboardButtons).
    int bindingsVersion() const { return bindingsVersion_; }
    // UTF-8 text typed since the last turn.
    const std::string& inputString() const { return inputString_; }

    // Mouse: button 0 left, 1 right, 2 middle.
    Vector2 mousePosition() const { return mousePosition_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // Mouse wheel: notches rolled since the last turn, positive away from the player (up a list),
    // negative toward the player; a smooth wheel or a touch pad gives fractions.
    float mouseWheel() const { return wheel_; }

    // Host side: raw events since the last turn, in the order they arrived, each with its arrival.
    // Each one the host feeds passes the listener first (below).
    void FeedFingerDown(int fingerId, Vector2 position, EventTime at = {});
    void FeedFingerMove(int fingerId, Vector2 position, EventTime at = {});
    void FeedFingerUp(int fingerId, Vector2 position, EventTime at = {});
    void FeedFingerCancel(int fingerId, EventTime at = {});
    void FeedMouseButton(int button, bool down, Vector2 position, EventTime at = {});
    void FeedMouseMove(Vector2 position, EventTime at = {});
    void FeedMouseWheel(float notches);
    // Also feeds the key's finger (MapKeyToFinger) in the same turn as the key, with its arrival.
    void FeedKey(KeyCode key, bool down, EventTime at = {});
    // Makes a key act as a finger resting at a screen position while it is held, so keyboard
    // players press the field's buttons. Several keys may share one finger; it lifts when the last
    // of them is released. A negative finger removes the mapping.
    void MapKeyToFinger(KeyCode key, int fingerId, Vector2 screenPosition);
    void ClearKeyFingers();
    void FeedText(std::string_view utf8);
    void SetBlocked(bool blocked);
    bool blocked() const { return blocked_; }
    // Number of fingers (mouse included) down as the raw events leave them.
    int fingersDown() const;

    // Sees every raw event the host feeds, before it is applied and while input is not blocked
    // (an event that arrives blocked never reaches the game); returning false drops it. Events
    // that Input makes itself (a key's finger) and those given to Replay do not pass it. One
    // listener at a time: a play's recorder, or a replay that keeps the player's own input out.
    using Listener = std::function<bool(const InputEvent&)>;
    void SetListener(Listener listener) { listener_ = std::move(listener); }
    bool hasListener() const { return static_cast<bool>(listener_); }
    // Applies a raw event as if the host had fed it, without the listener: a replay's inputs.
    void Replay(const InputEvent& event);

    // Engine side: derives this turn's state from the raw events; `turnTime` (host clock) is the
    // arrival of the events that came without one.
    void BeginTurn(double turnTime = 0.0);

  private:
    enum class RawKind : std::uint8_t { Down, Move, Up, Cancel };
    struct RawEvent {
        RawKind kind;
        int fingerId;
        Vector2 position;
        EventTime at;
    };
    struct Finger {
        int fingerId;
        Vector2 position;  // latest known
        Vector2 reported;  // position reported last turn
        bool began;        // touched down since the last turn, not yet reported
        bool pendingEnd;   // lifted, to be reported Ended
        bool pendingCancel;
        EventTime downAt;  // the touch-down
        EventTime endAt;   // the lift or cancel
        TouchSample last;  // the latest down, move or lift
    };
    bool Admit(InputEvent::Kind kind, int id, Vector2 position, EventTime at);
    void FingerDown(int fingerId, Vector2 position, EventTime at);
    void FingerMove(int fingerId, Vector2 position, EventTime at);
    void FingerUp(int fingerId, Vector2 position, EventTime at);
    void FingerCancel(int fingerId, EventTime at);
    void MouseButton(int button, bool down, Vector2 position, EventTime at);
    void MouseMove(Vector2 position, EventTime at);
    void Key(KeyCode key, bool down, EventTime at);
    Listener listener_;

    Finger* FindFinger(int fingerId);
    // False when the event changed nothing (or waits for the next turn).
    bool Apply(const RawEvent& e);
    static bool Contains(const std::vector<int>& ids, int id);
    static void Remove(std::vector<int>& ids, int id);

    struct KeyFinger {
        int fingerId = -1;
        Vector2 position{};
    };
    std::array<KeyFinger, static_cast<int>(KeyCode::Count)> keyFingers_{};
    int KeysHoldingFinger(int fingerId) const;

    std::vector<RawEvent> raw_;
    std::vector<RawEvent> work_;
    std::vector<RawEvent> applied_;     // this turn's events that moved a finger, in order
    std::vector<TouchSample> samples_;  // the touches' paths
    std::vector<std::pair<std::size_t, std::size_t>> pathOf_;  // per touch: first sample, count
    std::vector<RawEvent> deferred_;
    std::vector<int> deferredIds_;  // fingers with an event held over to the next turn
    std::vector<Finger> fingers_;   // touch-down order
    std::vector<int> ignored_;      // fingers that touched down while blocked
    std::vector<int> rawDown_;      // real fingers down as the raw events leave them
    std::vector<Touch> touches_;
    std::array<std::vector<KeyCode>, KEY_ACTIONS> actionKeys_{};
    KeyBindings bindings_{};
    int bindingsVersion_ = 0;
    bool mouseFinger_ = false;   // the mouse currently acts as finger 0
    bool mouseIgnored_ = false;  // mouse pressed while blocked or while fingers were down

    static constexpr int kKeys = static_cast<int>(KeyCode::Count);
    std::array<std::uint8_t, kKeys> rawKeys_{};  // bit 0 held, bit 1 went down, bit 2 went up
    std::array<EventTime, kKeys> keyUpAt_{};     // a release put off to the next turn: when it came
    std::array<std::uint8_t, kKeys> keys_{};
    bool anyKeyDown_ = false;
    std::string rawText_;
    std::string inputString_;

    Vector2 mousePosition_{};
    std::array<std::uint8_t, 3> rawButtons_{};
    std::array<std::uint8_t, 3> buttons_{};
    bool blocked_ = false;

    // The wheel's notches since the last turn, and this turn's.
    void TakeWheel();
    float rawWheel_ = 0;
    float wheel_ = 0;
};

}  // namespace korvex
