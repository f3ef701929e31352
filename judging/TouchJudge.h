#pragma once
// The judge of touch notes and touch holds, beside the judge engine of the buttons. Each frame a
// finger on (or entering) a note's sensor while the note's windows hold the present moment
// judges it: touch notes by the tap windows (TAP_PERFECT / GREAT / GOOD, critical inside the
// 2600 window), touch holds by the hold windows; a held touch hold is let go when no finger rests
// on its sensor any more and its end is graded as a button hold's release is. Sensors are matched
// by tag in the layout being played. A touch is judged at the moment the finger came onto the
// sensor (or the window opened, for a finger resting there before), a release at the moment the
// last finger left it, on the arrival times of the touches; a finger that was on the sensor
// within the window but has gone by the frame that looks (lifted or swept across between two
// frames) counts too. In auto play nothing is judged here:
// the notes judge themselves.
#include <array>
#include <functional>
#include <vector>

#include "core/Define.h"
#include "judging/JudgeWindows.h"
#include "platform/GameObject.h"

namespace korvex {

class MoveTouch;
class MoveTouchHold;

class TouchJudge {
  public:
    // A hit sound: which one, and whether the note was a hold.
    using Sound = std::function<void(JudgeWindows::SE, bool hold)>;

    // Registers a touch note or touch hold (its component tells which); false for anything else.
    bool Add(GameObject* obj, float timing);
    // One frame of judging at `clock`, with the player's offset.
    void Update(float clock, float judgeOffset, const Sound& sound);
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        GameObjectRef ref;
        MoveTouch* note = nullptr;
        MoveTouchHold* hold = nullptr;
        float timing = 0;
        bool closed = false;
    };
    const GameObject* Sensor(int sensor);
    void Sort();

    std::vector<Entry> entries_;
    std::vector<std::size_t> held_;
    std::size_t cursor_ = 0;
    bool sorted_ = true;
    std::array<const GameObject*, Define::TOUCH_SENSOR_MAX> sensors_{};
};

}  // namespace korvex
