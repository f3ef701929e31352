/*
 * Runs one touch hold from frame to frame: Update draws the wedges, then the ring, and then
 * decides whether the hold ends in this frame. The press comes from outside through
 * Property_IsPush and Property_StartJudge. Whoever ends the hold does so through JudgeResult,
 * which sets NoteCheck and NoteFinish; the next Update sees both and retires the note.
 */
#include "notes/MoveTouchHold.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"

namespace korvex {

void MoveTouchHold::SetInit(int sensor, float timing, float length, const std::vector<float>& stopT,
                            const std::vector<float>& stopL, Vector2 at) {
    MoveTouch::SetInit(sensor, timing, stopT, stopL, at);
    // A negative, infinite or NaN length counts as zero, so the end never lies before the head:
    // timing 10 with length 2.5 ends at 12.5, with length -1 at 10.
    Property_EndTiming = timing + (std::isfinite(length) && length > 0 ? length : 0.0f);
    if (srRing) srRing->enabled = false;
}

void MoveTouchHold::Start() {
    FindReferences("NotesSE");
    SEVolume = Settings()[ConfKeys::conf_volHold] * 0.1f;
    HoldJudge = Settings()[ConfKeys::conf_HoldJudge];
}

void MoveTouchHold::PlayEndSound(const Judgement& head) const {
    PlaySE(HoldClip[head.IsPerfect() ? 0 : head.grade == Judgement::GRADE::GREAT ? 1 : 2], SEVolume);
}

void MoveTouchHold::Update() {
    if (NoteFinish && NoteCheck) {
        Hide();
        if (srRing) srRing->enabled = false;
        Retire();
        return;
    }
    const float clock = Clock();
    nowTime = clock;
    const float lane = AppearEndDistance > 0 ? AppearEndDistance : 1.0f;
    const float total = (1.0f + distance / lane) / (HiSpeed > 0 ? HiSpeed : 1.0f);
    // Approach falls from 1 to 0 over `total` seconds: with distance equal to lane and HiSpeed 2
    // that is 1 s, so 0.25 s before arrival gives 0.25. During a stop nothing is redrawn and the
    // wedges stay put.
    if (!stops.StopFlg) Draw(std::clamp((NoteArrivalTime - clock) / total, 0.0f, 1.0f));
    // From its time to its end the ring narrows round the sensor.
    if (srRing) {
        const float length = Property_EndTiming - NoteTiming;
        const bool on = NoteTiming - clock <= 0 && confNoteSize_ != 0;
        srRing->enabled = on;
        if (on) {
            const float left =
                length > 0 ? std::clamp((Property_EndTiming - clock) / length, 0.0f, 1.0f) : 0.0f;
            // Halfway through the hold the scale is 0.45 + 0.55 * 0.5 = 0.725 of the note size; at
            // the end it is still 0.45.
            const float s = confNoteSize_ * (0.45f + 0.55f * left);
            srRing->transform().SetLocalScale({s, s, 1});
            srRing->color.a = Property_IsPush || AutoMode ? 1.0f : 0.45f;
        }
    }

    if (!AutoMode) {
        if (Property_IsPush) {
            if (HoldJudge == 1) {
                if (Property_EndTiming - clock <= 0) {
                    PlayEndSound(Property_StartJudge);
                    JudgeResult(Property_StartJudge);
                }
            } else if (Property_EndTiming - clock < HOLD_MISS_FRAME) {
                // Still held more than 0.2 s past the end: the head's grade is dropped for a late
                // GOOD.
                PlaySE(HoldClip[2], SEVolume);
                JudgeResult(Judgement::Of(Judgement::GRADE::GOOD, Judgement::TIMING::LATE,
                                          Judgement::FAMILY::TOUCH_HOLD, 0));
            }
        } else if (HOLD_MISS_FRAME >= NoteTiming - clock) {
            JudgeResult(Judgement::Miss(Judgement::FAMILY::TOUCH_HOLD, 0));
        }
    } else {
        if (!started_ && NoteTiming - clock <= 0) {
            started_ = true;
            PlaySE(HoldClip[0], SEVolume);
        }
        if (Property_EndTiming - clock <= 0) {
            const Judgement perfect = Judgement::Auto(Judgement::FAMILY::TOUCH_HOLD, 0);
            PlayEndSound(perfect);
            Property_JudgeTime = 0;
            JudgeResult(perfect);
        }
    }
    stops.Step(clock, NoteArrivalTime);
}

void MoveTouchHold::JudgeResult(const Judgement& judgement) {
    // The first judgement counts; a later call must not score again.
    if (NoteCheck) return;
    if (judgement.grade < Judgement::GRADE::MAX && judgement.tier == Judgement::BREAK_TIER::NONE) {
        Judgement j = judgement;
        j.family = Judgement::FAMILY::TOUCH_HOLD;
        j.button = 0;
        j.offset = Property_JudgeTime;
        AddScore(j);
        if (!j.IsMiss()) Burst();
    }
    Hide();
    if (srRing) srRing->enabled = false;
    NoteCheck = true;
    NoteFinish = true;
}

void MoveTouchHold::RemapReferences(const CloneMap& map) {
    MoveTouch::RemapReferences(map);
    // The defaulted copy constructor copies the raw pointer, so without this a copy would drive
    // the original's ring.
    srRing = map(srRing);
}

}  // namespace korvex
