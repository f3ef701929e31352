#pragma once
// Turns the window's pointer events into per-frame touches: SDL finger ids (large, arbitrary) get
// small stable slots 0..9, the lowest free one first; a slot is freed only after its Ended frame,
// so one frame never carries two touches with the same slot. The mouse acts as finger 0 when it is
// pressed while no real finger is down (real fingers arriving meanwhile take slots from 1).
//
// Phases follow the engine's numbering. A finger that goes down and up within one frame is
// reported Began in that frame and Ended in the next, so the game sees both. An eleventh
// simultaneous finger is ignored for its whole life (down, moves and up).
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvex {

class TouchTracker {
  public:
    static constexpr int kSlots = 10;
    static constexpr int kMouseSlot = 0;

    enum Phase { kBegan = 0, kMoved = 1, kStationary = 2, kEnded = 3, kCanceled = 4 };

    struct Sample {
        int slot = 0;
        float x = 0, y = 0;  // window pixels, origin top-left
        int phase = kBegan;
    };

    // Positions are window pixels.
    void FingerDown(std::int64_t id, float x, float y);
    void FingerMove(std::int64_t id, float x, float y);
    void FingerUp(std::int64_t id, float x, float y);
    void MouseDown(float x, float y);
    void MouseMove(float x, float y);
    void MouseUp(float x, float y);
    // Every finger and the mouse end as Canceled (the window lost focus, or an overlay took the input).
    void CancelAll();

    // The touches of this frame in slot order; advances the state for the next frame.
    std::vector<Sample> Frame();

    bool anyDown() const;
    int ignoredFingers() const { return static_cast<int>(ignored_.size()); }

  private:
    struct Slot {
        bool used = false;
        bool isMouse = false;
        std::int64_t id = 0;
        float x = 0, y = 0;
        bool moved = false;     // moved since the last frame
        bool up = false;        // lifted since the last frame
        bool canceled = false;  // ended by CancelAll
        bool reported = false;  // its Began was reported already
    };

    Slot* Find(std::int64_t id, bool mouse);
    std::optional<int> FreeSlot(bool mouse) const;
    void Down(std::int64_t id, bool mouse, float x, float y);
    void Move(std::int64_t id, bool mouse, float x, float y);
    void Up(std::int64_t id, bool mouse, float x, float y);

    std::array<Slot, kSlots> slots_{};
    std::vector<std::int64_t> ignored_;
};

}  // namespace korvex
