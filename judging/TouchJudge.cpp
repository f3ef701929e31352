#include "judging/TouchJudge.h"

#include <algorithm>
#include <cmath>

#include "input/InputManager.h"
#include "input/SensorLayout.h"
#include "notes/MoveTouchHold.h"
#include "state/PlayState.h"

namespace korvex {

using K = Define::JUDGENOTE_TYPE;

bool TouchJudge::Add(GameObject* obj, float timing) {
    if (!obj) return false;
    auto* note = obj->GetComponent<MoveTouch>();
    // Sensor later indexes sensors_, so a value outside the array is refused here.
    if (!note || note->Sensor < 0 || note->Sensor >= Define::TOUCH_SENSOR_MAX) return false;
    if (!entries_.empty() && timing < entries_.back().timing) sorted_ = false;
    entries_.push_back({GameObjectRef(obj), note, dynamic_cast<MoveTouchHold*>(note), timing, false});
    return true;
}

void TouchJudge::Sort() {
    // In time order, chart order among equals, so the scan below can stop at the first note
    // too far ahead.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.timing < b.timing; });
    sorted_ = true;
}

// Looks a sensor up by tag once and keeps the pointer; a failed lookup stays null and is tried
// again on the next call.
const GameObject* TouchJudge::Sensor(int sensor) {
    const GameObject*& s = sensors_[sensor];
    if (!s) s = GameObject::FindWithTag(SensorLayout::SensorTag(sensor));
    return s;
}

void TouchJudge::Update(float clock, float judgeOffset, const Sound& sound) {
    if (!sorted_) Sort();
    auto closed = [](Entry& e) {
        if (!e.closed && (!e.ref || e.note->NoteCheck)) e.closed = true;
        return e.closed;
    };
    while (cursor_ < entries_.size() && closed(entries_[cursor_])) ++cursor_;
    for (std::size_t k = cursor_; k < entries_.size(); ++k) {
        Entry& e = entries_[k];
        const float ahead = e.timing - clock + judgeOffset;
        if (ahead > JudgeWindows::WIDEST) break;
        if (closed(e)) continue;
        const K kind = e.hold ? K::HOLD : K::TAP;
        const float widest = JudgeWindows::WidestWindow(kind);
        // Not open yet; one already over at the clock may still have been touched in time.
        if (!(ahead <= widest)) continue;
        const GameObject* sensor = Sensor(e.note->Sensor);
        if (!sensor) continue;
        // Touched since the finger came onto the sensor, or as the window opened for a finger
        // that rested there before (at its edge exactly).
        float touched = 0;
        if (InputManager::OnTouch(sensor)) {
            touched = PlayState::TimeSince(InputManager::LastTime(), clock);
        } else {
            // A finger on the sensor in this turn that has gone (lifted, slid off, swept across):
            // it counts when it was still there as the window opened.
            EventTime began, ended;
            if (!InputManager::LastContact(sensor, began, ended)) continue;
            if (!(e.timing - PlayState::TimeOf(ended, clock) + judgeOffset <= widest)) continue;
            touched = began.host == began.host ? PlayState::TimeOf(began, clock) : -INFINITY;
        }
        const float d = std::min(widest, e.timing - touched + judgeOffset);
        if (!(std::fabs(d) <= widest)) continue;
        const auto grade = JudgeWindows::GradeTouch(kind, d);
        if (!grade) continue;
        e.closed = true;
        sound(grade->se, e.hold != nullptr);
        if (!e.hold) {
            e.note->JudgeResult(grade->judgement);
            continue;
        }
        e.hold->Property_StartJudge = grade->judgement;
        e.hold->Property_JudgeTime = -d;
        e.hold->Property_IsPush = true;
        held_.push_back(k);
    }
    // Releases: the first frame in which no finger rests on the sensor of a held touch hold.
    for (std::size_t i = 0; i < held_.size();) {
        Entry& e = entries_[held_[i]];
        bool done = !e.ref || e.hold->NoteCheck;
        if (!done) {
            const GameObject* sensor = Sensor(e.note->Sensor);
            if (!sensor || !InputManager::OnTouch(sensor)) {
                const float left =
                    sensor ? PlayState::TimeSince(InputManager::LeftTime(sensor), clock) : clock;
                const float end = e.hold->Property_EndTiming - left + judgeOffset;
                if (const auto result = JudgeWindows::GradeHoldUp(e.hold->Property_StartJudge, end)) {
                    sound(result->se, true);
                    e.hold->JudgeResult(result->judgement);
                }
                done = true;
            }
        }
        if (done) {
            held_[i] = held_.back();
            held_.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace korvex
