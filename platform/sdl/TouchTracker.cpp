/*
 * Keeps ten touch slots fed by finger and mouse events and turns them into one list of samples per
 * frame. The finger and mouse calls funnel into Down, Move and Up, which only change slot state;
 * Frame then reads that state, picks a phase and resets the per-frame part. Any number of events
 * may arrive between two frames, but Frame must run once per game frame, because it alone frees
 * slots.
 */
#include "platform/sdl/TouchTracker.h"

#include <algorithm>

namespace korvex {

TouchTracker::Slot* TouchTracker::Find(std::int64_t id, bool mouse) {
    for (Slot& s : slots_) {
        // A finger whose up was seen is finished: a new down with the same id is a new touch.
        if (s.used && !s.up && s.isMouse == mouse && (mouse || s.id == id)) return &s;
    }
    return nullptr;
}

std::optional<int> TouchTracker::FreeSlot(bool mouse) const {
    if (mouse) {
        // The mouse only stands in for touch when nothing real is down.
        if (anyDown() || slots_[kMouseSlot].used) return std::nullopt;
        return kMouseSlot;
    }
    // A lifted touch still holds its slot here, since used is cleared only when Frame reports its
    // end.
    for (int i = 0; i < kSlots; ++i)
        if (!slots_[i].used) return i;
    return std::nullopt;
}

bool TouchTracker::anyDown() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.used && !s.up; });
}

void TouchTracker::Down(std::int64_t id, bool mouse, float x, float y) {
    if (Find(id, mouse)) return;  // a repeated down: keep the touch we have
    std::optional<int> free = FreeSlot(mouse);
    if (!free) {
        // Remembering the id lets Up drop the matching release. A refused mouse press needs no
        // entry: its later moves and release find no slot.
        if (!mouse) ignored_.push_back(id);
        return;
    }
    Slot& s = slots_[*free];
    s = Slot{};
    s.used = true;
    s.isMouse = mouse;
    s.id = id;
    s.x = x;
    s.y = y;
}

void TouchTracker::Move(std::int64_t id, bool mouse, float x, float y) {
    Slot* s = Find(id, mouse);
    if (!s) return;
    // An event at the same position leaves the touch stationary.
    if (s->x != x || s->y != y) s->moved = true;
    s->x = x;
    s->y = y;
}

void TouchTracker::Up(std::int64_t id, bool mouse, float x, float y) {
    if (!mouse) {
        auto it = std::find(ignored_.begin(), ignored_.end(), id);
        if (it != ignored_.end()) {
            ignored_.erase(it);
            return;
        }
    }
    Slot* s = Find(id, mouse);
    if (!s) return;
    s->x = x;
    s->y = y;
    s->up = true;
}

void TouchTracker::FingerDown(std::int64_t id, float x, float y) {
    Down(id, false, x, y);
}
void TouchTracker::FingerMove(std::int64_t id, float x, float y) {
    Move(id, false, x, y);
}
void TouchTracker::FingerUp(std::int64_t id, float x, float y) {
    Up(id, false, x, y);
}
void TouchTracker::MouseDown(float x, float y) {
    Down(0, true, x, y);
}
void TouchTracker::MouseMove(float x, float y) {
    Move(0, true, x, y);
}
void TouchTracker::MouseUp(float x, float y) {
    Up(0, true, x, y);
}

void TouchTracker::CancelAll() {
    for (Slot& s : slots_) {
        // A touch already lifted keeps its normal Ended; only live ones turn into Canceled.
        if (!s.used || s.up) continue;
        s.up = true;
        s.canceled = true;
    }
    ignored_.clear();
}

std::vector<TouchTracker::Sample> TouchTracker::Frame() {
    std::vector<Sample> out;
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = slots_[i];
        if (!s.used) continue;
        // The position is copied first, because ending the touch resets the slot before the sample
        // is stored.
        Sample sample{i, s.x, s.y, kStationary};
        if (!s.reported) {
            // Never seen by the game: a touch canceled before its first frame is not reported.
            if (s.canceled) {
                s = Slot{};
                continue;
            }
            // When up is already set, the slot survives this frame and the up branch ends it in
            // the next call.
            sample.phase = kBegan;
            s.reported = true;
        } else if (s.up) {
            sample.phase = s.canceled ? kCanceled : kEnded;
            s = Slot{};
        } else if (s.moved) {
            sample.phase = kMoved;
        }
        s.moved = false;
        out.push_back(sample);
    }
    return out;
}

}  // namespace korvex
