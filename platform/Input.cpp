#include "platform/Input.h"

#include <algorithm>

namespace korvex {

namespace {

constexpr std::uint8_t kHeld = 1;
constexpr std::uint8_t kWentDown = 2;
constexpr std::uint8_t kWentUp = 4;
// Released in the same turn it went down: held for that turn, released in the next, so that the
// shortest tap is still seen as a press.
constexpr std::uint8_t kLiftNext = 8;

int KeyIndex(KeyCode key) {
    const int i = static_cast<int>(key);
    return (i > 0 && i < static_cast<int>(KeyCode::Count)) ? i : -1;
}

void Press(std::uint8_t& state, bool down) {
    if (down && (state & kHeld) == 0) state = static_cast<std::uint8_t>(state | kHeld | kWentDown);
    if (down && (state & kLiftNext) != 0) state = static_cast<std::uint8_t>(state & ~kLiftNext);
    if (!down && (state & kHeld) != 0) {
        if (state & kWentDown)
            state = static_cast<std::uint8_t>(state | kLiftNext);
        else
            state = static_cast<std::uint8_t>((state & ~kHeld) | kWentUp);
    }
}

}  // namespace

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

void Input::FeedFingerDown(int fingerId, Vector2 position, EventTime at) {
    if (blocked_) {
        if (!Contains(ignored_, fingerId)) ignored_.push_back(fingerId);
        return;
    }
    if (Contains(ignored_, fingerId)) return;
    if (!Contains(rawDown_, fingerId)) rawDown_.push_back(fingerId);
    raw_.push_back({RawKind::Down, fingerId, position, at});
}

void Input::FeedFingerMove(int fingerId, Vector2 position, EventTime at) {
    if (blocked_ || Contains(ignored_, fingerId)) return;
    raw_.push_back({RawKind::Move, fingerId, position, at});
}

void Input::FeedFingerUp(int fingerId, Vector2 position, EventTime at) {
    if (Contains(ignored_, fingerId)) {
        Remove(ignored_, fingerId);
        return;
    }
    Remove(rawDown_, fingerId);
    if (blocked_) return;
    raw_.push_back({RawKind::Up, fingerId, position, at});
}

void Input::FeedFingerCancel(int fingerId, EventTime at) {
    if (Contains(ignored_, fingerId)) {
        Remove(ignored_, fingerId);
        return;
    }
    Remove(rawDown_, fingerId);
    if (blocked_) return;
    raw_.push_back({RawKind::Cancel, fingerId, {}, at});
}

void Input::FeedMouseButton(int button, bool down, Vector2 position, EventTime at) {
    mousePosition_ = position;
    if (button < 0 || button >= 3) return;
    if (!blocked_) Press(rawButtons_[static_cast<std::size_t>(button)], down);
    if (button != 0) return;
    if (down) {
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

void Input::FeedMouseMove(Vector2 position, EventTime at) {
    mousePosition_ = position;
    if (mouseFinger_ && !blocked_) raw_.push_back({RawKind::Move, 0, position, at});
}

void Input::FeedKey(KeyCode key, bool down, EventTime at) {
    const int i = KeyIndex(key);
    if (i < 0 || blocked_) return;
    std::uint8_t& state = rawKeys_[static_cast<std::size_t>(i)];
    const bool wasHeld = (state & kHeld) != 0 && (state & kLiftNext) == 0;
    Press(state, down);
    // A release put off to the next turn releases the key's finger then too, as it came.
    if (!down && (state & kLiftNext) != 0) {
        keyUpAt_[static_cast<std::size_t>(i)] = at;
        return;
    }
    const KeyFinger& f = keyFingers_[static_cast<std::size_t>(i)];
    if (f.fingerId < 0 || wasHeld == down) return;
    // The finger is down while any key mapped to it is held.
    const int holding = KeysHoldingFinger(f.fingerId);
    if (down && holding == 1) FeedFingerDown(f.fingerId, f.position, at);
    if (!down && holding == 0) FeedFingerUp(f.fingerId, f.position, at);
}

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

void Input::FeedText(std::string_view utf8) {
    if (!blocked_) rawText_.append(utf8);
}

void Input::SetBlocked(bool blocked) {
    if (blocked == blocked_) return;
    blocked_ = blocked;
    if (!blocked) return;
    // The system takes every finger now down; they come back only after lifting.
    raw_.clear();
    deferred_.clear();
    for (Finger& f : fingers_) {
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
    rawKeys_.fill(0);
    rawButtons_.fill(0);
    rawText_.clear();
}

int Input::fingersDown() const {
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
                deferredIds_.push_back(e.fingerId);
                deferred_.push_back(e);
                return false;
            } else {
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
            if (f == nullptr || f->pendingEnd) return false;
            if (!f->pendingCancel) f->endAt = e.at;
            f->pendingCancel = true;
            return false;
    }
    return false;
}

void Input::BeginTurn(double turnTime) {
    work_.clear();
    work_.insert(work_.end(), deferred_.begin(), deferred_.end());
    work_.insert(work_.end(), raw_.begin(), raw_.end());
    deferred_.clear();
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
        Finger f = fingers_[i];
        Touch t{f.fingerId,        f.position, {f.position.x - f.reported.x, f.position.y - f.reported.y},
                TouchPhase::Began, f.downAt,   {}};
        bool gone = false;
        if (f.began) {
            if (f.pendingCancel) {
                continue;  // never seen by the game
            }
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
        pathOf_.emplace_back(first, samples_.size() - first);
        f.reported = f.position;
        touches_.push_back(t);
        if (!gone) fingers_[keep++] = f;
    }
    fingers_.resize(keep);
    for (std::size_t i = 0; i < touches_.size(); ++i)
        touches_[i].path =
            std::span<const TouchSample>(samples_).subspan(pathOf_[i].first, pathOf_[i].second);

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
            if (f.fingerId >= 0 && KeysHoldingFinger(f.fingerId) == 0)
                FeedFingerUp(f.fingerId, f.position, up);
        } else {
            k = static_cast<std::uint8_t>(k & kHeld);
        }
    }
    buttons_ = rawButtons_;
    for (auto& b : rawButtons_) b = static_cast<std::uint8_t>(b & kLiftNext ? kWentUp : b & kHeld);
    std::swap(inputString_, rawText_);
    rawText_.clear();
}

}  // namespace korvex
