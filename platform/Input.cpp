/*
 * Turns raw finger, mouse, key, wheel and text events into one consistent state per loop turn. The
 * Feed methods for fingers, mouse and keys ask the listener through Admit, then call the private
 * methods that Replay calls directly; those update the raw key and button bits and queue finger
 * events in raw_. BeginTurn applies the queue to fingers_, builds touches_ with their paths, and
 * copies the raw bits into the arrays the getters read. Touches, keys and buttons therefore change
 * only there, while the mouse position and fingersDown follow the raw events at once.
 */
#include "platform/Input.h"

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

constexpr std::uint8_t kHeld = 1;
constexpr std::uint8_t kWentDown = 2;
constexpr std::uint8_t kWentUp = 4;
// Released in the same turn it went down: held for that turn, released in the next, so that the
// shortest tap is still seen as a press.
constexpr std::uint8_t kLiftNext = 8;

// None, Count and anything beyond give -1, which callers take as no key; other values index the
// key arrays directly.
int KeyIndex(KeyCode key) {
    const int i = static_cast<int>(key);
    return (i > 0 && i < static_cast<int>(KeyCode::Count)) ? i : -1;
}

// Moves one key or mouse button through its bits. A press gives 1 + 2 = 3; a release in the same
// turn adds 8, making 11, so the turn still shows a press, and BeginTurn then leaves 4 for the
// next turn. A release in a later turn goes from 1 straight to 4.
void Press(std::uint8_t& state, bool down) {
    // An auto-repeated press finds kHeld set, so it does not raise kWentDown a second time.
    if (down && (state & kHeld) == 0) state = static_cast<std::uint8_t>(state | kHeld | kWentDown);
    // Pressed again before the turn ended: the put-off release is dropped (11 back to 3), and the
    // two presses show as one.
    if (down && (state & kLiftNext) != 0) state = static_cast<std::uint8_t>(state & ~kLiftNext);
    if (!down && (state & kHeld) != 0) {
        if (state & kWentDown)
            state = static_cast<std::uint8_t>(state | kLiftNext);
        else
            state = static_cast<std::uint8_t>((state & ~kHeld) | kWentUp);
    }
}

}  // namespace

Input::Input() {
    Bind(DefaultBindings());
}

KeyBinding Input::DefaultBinding(KeyAction action) {
    using K = KeyCode;
    static constexpr std::array<K, 8> letters = {K::W, K::E, K::D, K::C, K::X, K::Z, K::A, K::Q};
    static constexpr std::array<K, 8> pad = {K::Keypad8, K::Keypad9, K::Keypad6, K::Keypad3,
                                             K::Keypad2, K::Keypad1, K::Keypad4, K::Keypad7};
    static constexpr std::array<K, 8> arcade = {K::PadRightShoulder,
                                                K::PadLeftShoulder,
                                                K::PadLeftTrigger,
                                                K::PadRightTrigger,
                                                K::PadB,
                                                K::PadA,
                                                K::PadX,
                                                K::PadY};
    const int a = static_cast<int>(action);
    // The eight buttons have the values 0 to 7 and index all three tables: Button3 is 2, which
    // gives D, PadLeftTrigger and Keypad6. The tables must keep the order of KeyAction.
    if (a >= 0 && a < 8) return {letters[a], arcade[a], {pad[a]}};
    switch (action) {
        case KeyAction::Pause:
            return {K::Escape, K::PadStart, {}};
        case KeyAction::Back:
            return {K::Escape, K::PadBack, {}};
        case KeyAction::Confirm:
            return {K::Return, K::PadStart, {K::KeypadEnter}};
        default:
            return {};
    }
}

KeyBindings Input::DefaultBindings() {
    KeyBindings all;
    for (int a = 0; a < KEY_ACTIONS; ++a) all[a] = DefaultBinding(static_cast<KeyAction>(a));
    return all;
}

void Input::Bind(const KeyBindings& bindings) {
    bindings_ = bindings;
    // Looks through the new bindings of every action, so the result does not depend on the order
    // of the loop below. If Button3's key becomes Keypad8, Button1 loses its default extra Keypad8
    // and keeps W and PadRightShoulder.
    auto chosen = [&](KeyCode key) {
        for (const KeyBinding& b : bindings)
            if (key != KeyCode::None && (b.key == key || b.pad == key)) return true;
        return false;
    };
    for (int a = 0; a < KEY_ACTIONS; ++a) {
        std::vector<KeyCode>& keys = actionKeys_[a];
        keys.clear();
        const KeyBinding& b = bindings[a];
        // Key and pad are not checked against other actions, which is how Escape can serve both
        // Pause and Back. KeyIndex leaves out None.
        for (KeyCode k : {b.key, b.pad})
            if (KeyIndex(k) >= 0) keys.push_back(k);
        for (KeyCode k : b.extras)
            if (KeyIndex(k) >= 0 && !chosen(k)) keys.push_back(k);
    }
    // Raised even when the new bindings equal the old ones.
    ++bindingsVersion_;
}

const std::vector<KeyCode>& Input::BoundKeys(KeyAction action) const {
    // The method returns a reference, so an action out of range needs an empty list that outlives
    // the call.
    static const std::vector<KeyCode> none;
    const int a = static_cast<int>(action);
    return a >= 0 && a < KEY_ACTIONS ? actionKeys_[a] : none;
}

bool Input::Binds(KeyAction action, KeyCode key) const {
    const std::vector<KeyCode>& keys = BoundKeys(action);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool Input::GetAction(KeyAction action) const {
    for (KeyCode k : BoundKeys(action))
        if (GetKey(k)) return true;
    return false;
}

bool Input::GetActionDown(KeyAction action) const {
    for (KeyCode k : BoundKeys(action))
        if (GetKeyDown(k)) return true;
    return false;
}

bool Input::Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void Input::Remove(std::vector<int>& ids, int id) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) ids.erase(it);
}

const Touch& Input::GetTouch(int index) const {
    static const Touch none{-1, {}, {}, TouchPhase::Canceled, {}, {}};
    if (index < 0 || index >= touchCount()) return none;
    return touches_[static_cast<std::size_t>(index)];
}

bool Input::GetKey(KeyCode key) const {
    const int i = KeyIndex(key);
    return i >= 0 && (keys_[static_cast<std::size_t>(i)] & kHeld) != 0;
}
bool Input::GetKeyDown(KeyCode key) const {
    const int i = KeyIndex(key);
    return i >= 0 && (keys_[static_cast<std::size_t>(i)] & kWentDown) != 0;
}
bool Input::GetKeyUp(KeyCode key) const {
    const int i = KeyIndex(key);
    return i >= 0 && (keys_[static_cast<std::size_t>(i)] & kWentUp) != 0;
}

bool Input::GetMouseButton(int b) const {
    return b >= 0 && b < 3 && (buttons_[static_cast<std::size_t>(b)] & kHeld);
}
bool Input::GetMouseButtonDown(int b) const {
    return b >= 0 && b < 3 && (buttons_[static_cast<std::size_t>(b)] & kWentDown);
}
bool Input::GetMouseButtonUp(int b) const {
    return b >= 0 && b < 3 && (buttons_[static_cast<std::size_t>(b)] & kWentUp);
}

bool Input::Admit(InputEvent::Kind kind, int id, Vector2 position, EventTime at) {
    // A blocked event skips the listener but must still go on: the private methods note which
    // fingers land and lift during the block.
    if (!listener_ || blocked_) return true;
    return listener_(InputEvent{kind, id, position, at});
}

void Input::FeedFingerDown(int fingerId, Vector2 position, EventTime at) {
    if (Admit(InputEvent::Kind::FingerDown, fingerId, position, at)) FingerDown(fingerId, position, at);
}
void Input::FeedFingerMove(int fingerId, Vector2 position, EventTime at) {
    if (Admit(InputEvent::Kind::FingerMove, fingerId, position, at)) FingerMove(fingerId, position, at);
}
void Input::FeedFingerUp(int fingerId, Vector2 position, EventTime at) {
    if (Admit(InputEvent::Kind::FingerUp, fingerId, position, at)) FingerUp(fingerId, position, at);
}
void Input::FeedFingerCancel(int fingerId, EventTime at) {
    if (Admit(InputEvent::Kind::FingerCancel, fingerId, {}, at)) FingerCancel(fingerId, at);
}
void Input::FeedMouseButton(int button, bool down, Vector2 position, EventTime at) {
    if (Admit(down ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp, button, position, at))
        MouseButton(button, down, position, at);
}
void Input::FeedMouseMove(Vector2 position, EventTime at) {
    if (Admit(InputEvent::Kind::MouseMove, 0, position, at)) MouseMove(position, at);
}
void Input::FeedKey(KeyCode key, bool down, EventTime at) {
    if (Admit(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, static_cast<int>(key), {}, at))
        Key(key, down, at);
}

void Input::Replay(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::FingerDown:
            return FingerDown(e.id, e.position, e.at);
        case K::FingerMove:
            return FingerMove(e.id, e.position, e.at);
        case K::FingerUp:
            return FingerUp(e.id, e.position, e.at);
        case K::FingerCancel:
            return FingerCancel(e.id, e.at);
        case K::MouseDown:
        case K::MouseUp:
            return MouseButton(e.id, e.kind == K::MouseDown, e.position, e.at);
        case K::MouseMove:
            return MouseMove(e.position, e.at);
        case K::KeyDown:
        case K::KeyUp:
            // The id is a plain number here and KeyCode is one byte wide, so without the check 257
            // would wrap to 1 and press A.
            if (e.id > 0 && e.id < static_cast<int>(KeyCode::Count))
                Key(static_cast<KeyCode>(e.id), e.kind == K::KeyDown, e.at);
            return;
        case K::Count:
            return;
    }
}

void Input::FingerDown(int fingerId, Vector2 position, EventTime at) {
    if (blocked_) {
        if (!Contains(ignored_, fingerId)) ignored_.push_back(fingerId);
        return;
    }
    // A finger that landed during a block stays ignored after the block ends, until its lift or
    // cancel takes it off the list.
    if (Contains(ignored_, fingerId)) return;
    if (!Contains(rawDown_, fingerId)) rawDown_.push_back(fingerId);
    raw_.push_back({RawKind::Down, fingerId, position, at});
}

void Input::FingerMove(int fingerId, Vector2 position, EventTime at) {
    if (blocked_ || Contains(ignored_, fingerId)) return;
    raw_.push_back({RawKind::Move, fingerId, position, at});
}

void Input::FingerUp(int fingerId, Vector2 position, EventTime at) {
    // Comes before the blocked test so that a lift during the block also frees the id; otherwise
    // the finger's next touch would be ignored. FingerCancel keeps the same order.
    if (Contains(ignored_, fingerId)) {
        Remove(ignored_, fingerId);
        return;
    }
    Remove(rawDown_, fingerId);
    // Nothing is queued while blocked, because SetBlocked has already marked the fingers that were
    // down as canceled.
    if (blocked_) return;
    raw_.push_back({RawKind::Up, fingerId, position, at});
}

void Input::FingerCancel(int fingerId, EventTime at) {
    if (Contains(ignored_, fingerId)) {
        Remove(ignored_, fingerId);
        return;
    }
    Remove(rawDown_, fingerId);
    if (blocked_) return;
    raw_.push_back({RawKind::Cancel, fingerId, {}, at});
}

void Input::MouseButton(int button, bool down, Vector2 position, EventTime at) {
    mousePosition_ = position;
    if (button < 0 || button >= 3) return;
    // All three buttons keep their bits, but only button 0 goes on to act as a finger.
    if (!blocked_) Press(rawButtons_[static_cast<std::size_t>(button)], down);
    if (button != 0) return;
    if (down) {
        // The mouse becomes finger 0 only when no other finger is down. Fingers made by mapped
        // keys count too, since Key sends them through FingerDown into rawDown_.
        if (blocked_ || !rawDown_.empty() || mouseFinger_) {
            mouseIgnored_ = !mouseFinger_;
            return;
        }
        mouseFinger_ = true;
        raw_.push_back({RawKind::Down, 0, position, at});
    } else {
        mouseIgnored_ = false;
        if (!mouseFinger_) return;
        mouseFinger_ = false;
        if (!blocked_) raw_.push_back({RawKind::Up, 0, position, at});
    }
}

void Input::MouseMove(Vector2 position, EventTime at) {
    mousePosition_ = position;
    // Without the left button acting as a finger, a move only updates the position.
    if (mouseFinger_ && !blocked_) raw_.push_back({RawKind::Move, 0, position, at});
}

void Input::Key(KeyCode key, bool down, EventTime at) {
    const int i = KeyIndex(key);
    if (i < 0 || blocked_) return;
    std::uint8_t& state = rawKeys_[static_cast<std::size_t>(i)];
    // A key whose release is put off counts as up here, so pressing it again in the same turn is a
    // new press that also reaches its finger.
    const bool wasHeld = (state & kHeld) != 0 && (state & kLiftNext) == 0;
    Press(state, down);
    // A release put off to the next turn releases the key's finger then too, as it came.
    if (!down && (state & kLiftNext) != 0) {
        keyUpAt_[static_cast<std::size_t>(i)] = at;
        return;
    }
    const KeyFinger& f = keyFingers_[static_cast<std::size_t>(i)];
    // Stops keys without a finger, and repeats that did not change whether the key is down.
    if (f.fingerId < 0 || wasHeld == down) return;
    // The finger is down while any key mapped to it is held.
    const int holding = KeysHoldingFinger(f.fingerId);
    // The count is taken after Press, so it includes this key. With two keys on one finger, the
    // first press gives 1 and puts the finger down, the second gives 2 and does nothing; the first
    // release leaves 1, and only the second reaches 0 and lifts it.
    if (down && holding == 1) FingerDown(f.fingerId, f.position, at);
    if (!down && holding == 0) FingerUp(f.fingerId, f.position, at);
}

// Reads the raw bits, where a key with a put-off release still has kHeld, so its finger stays down
// until BeginTurn releases the key.
int Input::KeysHoldingFinger(int fingerId) const {
    int n = 0;
    for (std::size_t k = 0; k < keyFingers_.size(); ++k) {
        if (keyFingers_[k].fingerId == fingerId && (rawKeys_[k] & kHeld) != 0) ++n;
    }
    return n;
}

void Input::MapKeyToFinger(KeyCode key, int fingerId, Vector2 screenPosition) {
    const int i = KeyIndex(key);
    if (i < 0) return;
    keyFingers_[static_cast<std::size_t>(i)] = {fingerId < 0 ? -1 : fingerId, screenPosition};
}

void Input::ClearKeyFingers() {
    keyFingers_.fill(KeyFinger{});
}

void Input::FeedMouseWheel(float notches) {
    // A single NaN or infinity would spoil the whole sum for the turn, so such values are dropped.
    if (!blocked_ && std::isfinite(notches)) rawWheel_ += notches;
}

void Input::TakeWheel() {
    wheel_ = blocked_ ? 0.0f : rawWheel_;
    // Emptied even when blocked, so notches rolled before a dialog do not scroll something after
    // it.
    rawWheel_ = 0;
}

void Input::FeedText(std::string_view utf8) {
    if (!blocked_) rawText_.append(utf8);
}

void Input::SetBlocked(bool blocked) {
    // Repeating the current setting does nothing, so the canceling below runs once per block.
    if (blocked == blocked_) return;
    blocked_ = blocked;
    if (!blocked) return;
    // The system takes every finger now down; they come back only after lifting.
    raw_.clear();
    // A held-over touch-down would otherwise begin a finger while the input is blocked.
    deferred_.clear();
    for (Finger& f : fingers_) {
        // A finger that has already lifted keeps its Ended report instead of turning into
        // Canceled.
        if (!f.pendingEnd) f.pendingCancel = true;
    }
    for (int id : rawDown_) {
        if (!Contains(ignored_, id)) ignored_.push_back(id);
    }
    rawDown_.clear();
    if (mouseFinger_) {
        mouseFinger_ = false;
        mouseIgnored_ = true;
    }
    // Cleared rather than released: no kWentUp is set, so GetKeyUp does not report these keys.
    rawKeys_.fill(0);
    rawButtons_.fill(0);
    rawText_.clear();
}

int Input::fingersDown() const {
    // The mouse finger is never entered in rawDown_, so it is added separately.
    return static_cast<int>(rawDown_.size()) + (mouseFinger_ ? 1 : 0);
}

Input::Finger* Input::FindFinger(int fingerId) {
    for (Finger& f : fingers_) {
        if (f.fingerId == fingerId) return &f;
    }
    return nullptr;
}

bool Input::Apply(const RawEvent& e) {
    // One change of phase per finger and turn: a second one waits, with everything after it.
    if (Contains(deferredIds_, e.fingerId)) {
        // Later events of a held-over finger wait as well, even a Move or Up, to keep their order
        // behind the touch-down.
        deferred_.push_back(e);
        return false;
    }
    Finger* f = FindFinger(e.fingerId);
    const TouchSample sample{e.position, e.at};
    switch (e.kind) {
        case RawKind::Down:
            if (f == nullptr) {
                fingers_.push_back(
                    {e.fingerId, e.position, e.position, true, false, false, e.at, {}, sample});
            } else if (f->pendingEnd || f->pendingCancel) {
                // The old touch must be reported as gone before the id can begin again. Down, Up,
                // Down within one turn gives Began in that turn, Ended in the next, and the second
                // Began in the one after.
                deferredIds_.push_back(e.fingerId);
                deferred_.push_back(e);
                return false;
            } else {
                // A second Down on a finger that is still down only moves it, keeping its first
                // downAt. This happens when a mapped key is tapped and pressed again within one
                // turn.
                f->position = e.position;
                f->last = sample;
            }
            return true;
        case RawKind::Move:
            if (f == nullptr || f->pendingEnd || f->pendingCancel) return false;
            f->position = e.position;
            f->last = sample;
            return true;
        case RawKind::Up:
            if (f == nullptr || f->pendingEnd || f->pendingCancel) return false;
            f->position = e.position;
            f->pendingEnd = true;
            f->endAt = e.at;
            f->last = sample;
            return true;
        case RawKind::Cancel:
            // A lift that came first wins over a later cancel, and the line below keeps the time
            // of the first cancel.
            if (f == nullptr || f->pendingEnd) return false;
            if (!f->pendingCancel) f->endAt = e.at;
            f->pendingCancel = true;
            // The finger is marked, but false keeps the event out of applied_, as a cancel carries
            // no position to put in a path.
            return false;
    }
    return false;
}

void Input::BeginTurn(double turnTime) {
    work_.clear();
    // Held-over events are older than those in raw_, so they go first.
    work_.insert(work_.end(), deferred_.begin(), deferred_.end());
    work_.insert(work_.end(), raw_.begin(), raw_.end());
    deferred_.clear();
    // Must be empty before the key loop below, which may queue a finger's lift here for the next
    // turn.
    raw_.clear();
    deferredIds_.clear();
    applied_.clear();
    for (RawEvent& e : work_) {
        // An event that came without its arrival arrived with this turn (a deferred one keeps the
        // turn it first came in).
        if (e.at.host != e.at.host) e.at.host = turnTime;
        if (Apply(e)) applied_.push_back(e);
    }

    touches_.clear();
    samples_.clear();
    pathOf_.clear();
    std::size_t keep = 0;
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        // Works on a copy and writes survivors back to the front. Since keep never exceeds i, only
        // entries already read are overwritten, and touch-down order is kept.
        Finger f = fingers_[i];
        Touch t{f.fingerId,        f.position, {f.position.x - f.reported.x, f.position.y - f.reported.y},
                TouchPhase::Began, f.downAt,   {}};
        bool gone = false;
        if (f.began) {
            if (f.pendingCancel) {
                continue;  // never seen by the game
            }
            // Only began is cleared. A pendingEnd set in the same turn stays, so the next turn
            // reports Ended.
            f.began = false;
            t.deltaPosition = {0, 0};
        } else if (f.pendingCancel) {
            t.phase = TouchPhase::Canceled;
            t.at = f.endAt;
            gone = true;
        } else if (f.pendingEnd) {
            t.phase = TouchPhase::Ended;
            t.at = f.endAt;
            gone = true;
        } else {
            // Compares with the position last reported, not with each event: from x = 100 to 110
            // and back to 100 is Stationary, though the path holds both samples.
            t.phase = (t.deltaPosition.x != 0.0f || t.deltaPosition.y != 0.0f) ? TouchPhase::Moved
                                                                               : TouchPhase::Stationary;
            t.at = f.last.at;
        }
        // The path: this turn's samples of the finger, or its last one.
        const std::size_t first = samples_.size();
        if (t.phase != TouchPhase::Canceled) {
            for (const RawEvent& e : applied_) {
                if (e.fingerId == f.fingerId) samples_.push_back({e.position, e.at});
            }
            if (samples_.size() == first) samples_.push_back(f.last);
        }
        // Stored as offsets, because samples_ may reallocate while it grows; the spans are made
        // only once it is complete.
        pathOf_.emplace_back(first, samples_.size() - first);
        f.reported = f.position;
        touches_.push_back(t);
        if (!gone) fingers_[keep++] = f;
    }
    fingers_.resize(keep);
    for (std::size_t i = 0; i < touches_.size(); ++i)
        touches_[i].path =
            std::span<const TouchSample>(samples_).subspan(pathOf_[i].first, pathOf_[i].second);

    // The copy comes before the loop drops the one-turn bits, so the getters still see them.
    keys_ = rawKeys_;
    anyKeyDown_ = false;
    for (std::size_t i = 0; i < rawKeys_.size(); ++i) {
        std::uint8_t& k = rawKeys_[i];
        if (k & kWentDown) anyKeyDown_ = true;
        if (k & kLiftNext) {
            // The key lifted within the turn it went down: it is released in the next one.
            k = kWentUp;
            const KeyFinger& f = keyFingers_[i];
            EventTime up = keyUpAt_[i];
            if (up.host != up.host) up.host = turnTime;
            // This key's kHeld is already gone, so it does not count itself. If another key on the
            // same finger is also waiting to be released, the finger lifts when the last of them
            // is handled.
            if (f.fingerId >= 0 && KeysHoldingFinger(f.fingerId) == 0) FingerUp(f.fingerId, f.position, up);
        } else {
            // Going down and going up last one turn; only being held carries over.
            k = static_cast<std::uint8_t>(k & kHeld);
        }
    }
    buttons_ = rawButtons_;
    for (auto& b : rawButtons_) b = static_cast<std::uint8_t>(b & kLiftNext ? kWentUp : b & kHeld);
    // The swap hands over the typed text without copying it, and last turn's text, now in
    // rawText_, is then cleared.
    std::swap(inputString_, rawText_);
    rawText_.clear();
    TakeWheel();
}

}  // namespace korvex
