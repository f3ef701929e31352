#pragma once
// SDL finger ids are large and arbitrary; the game indexes tables of 10 by finger id. This gives
// each real finger a small stable slot 0..9, the lowest free one first. A lifted finger's slot
// is freed only at the next loop turn, after the game has seen it end, so one turn never carries
// two touches with the same id. While the mouse stands in as finger 0, real fingers take slots from
// 1. An eleventh simultaneous finger gets no slot and is ignored for its whole life.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvex {

class FingerSlots {
  public:
    static constexpr int kSlots = 10;

    // The slot of a finger that touched down; nothing when all are taken (the finger is then
    // ignored until it lifts). A repeated down of a known finger gives its slot again.
    std::optional<int> Down(std::int64_t id);
    // The slot of a finger that is down; nothing for unknown or ignored fingers.
    std::optional<int> Find(std::int64_t id) const;
    // The slot of a finger that lifted; it stays taken until EndTurn.
    std::optional<int> Up(std::int64_t id);
    // Frees the slots of fingers that lifted.
    void EndTurn();
    // Forgets every finger (the window lost focus: the game is told they were canceled).
    std::vector<int> ReleaseAll();

    void SetMouseHoldsZero(bool holds) { mouseHoldsZero_ = holds; }
    bool mouseHoldsZero() const { return mouseHoldsZero_; }
    int down() const;
    int ignored() const { return static_cast<int>(ignored_.size()); }

  private:
    struct Slot {
        bool used = false;
        bool lifted = false;
        std::int64_t id = 0;
    };
    std::array<Slot, kSlots> slots_{};
    std::vector<std::int64_t> ignored_;
    bool mouseHoldsZero_ = false;
};

}  // namespace korvex
