/*
 * Maps finger ids to slots through a used and a lifted flag, with fingers that found no slot
 * listed in ignored_ until they lift or ReleaseAll clears the list.
 */
#include "platform/sdl/FingerSlots.h"

#include <algorithm>

namespace korvex {

std::optional<int> FingerSlots::Down(std::int64_t id) {
    if (auto known = Find(id)) return known;
    // Lifted slots still count as used here, so they are not handed out before EndTurn.
    for (int i = mouseHoldsZero_ ? 1 : 0; i < kSlots; ++i) {
        if (slots_[i].used) continue;
        slots_[i] = Slot{true, false, id};
        return i;
    }
    if (std::find(ignored_.begin(), ignored_.end(), id) == ignored_.end()) ignored_.push_back(id);
    return std::nullopt;
}

std::optional<int> FingerSlots::Find(std::int64_t id) const {
    // Skipping lifted slots lets an id return within a turn: lifted from slot 0, it lands in slot
    // 1 if that is free.
    for (int i = 0; i < kSlots; ++i)
        if (slots_[i].used && !slots_[i].lifted && slots_[i].id == id) return i;
    return std::nullopt;
}

std::optional<int> FingerSlots::Up(std::int64_t id) {
    auto it = std::find(ignored_.begin(), ignored_.end(), id);
    if (it != ignored_.end()) {
        ignored_.erase(it);
        return std::nullopt;
    }
    auto slot = Find(id);
    if (slot) slots_[*slot].lifted = true;
    return slot;
}

void FingerSlots::EndTurn() {
    for (Slot& s : slots_)
        if (s.lifted) s = Slot{};
}

std::vector<int> FingerSlots::ReleaseAll() {
    std::vector<int> released;
    for (int i = 0; i < kSlots; ++i) {
        // Fingers already lifted were reported by Up, so they are left out.
        if (slots_[i].used && !slots_[i].lifted) released.push_back(i);
        slots_[i] = Slot{};
    }
    ignored_.clear();
    return released;
}

int FingerSlots::down() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.used && !s.lifted; }));
}

}  // namespace korvex
