/*
 * Runs a hold note that travels along its lane as a head, a tail and a stretched centre piece.
 * SetInit sets the times and first positions; Update then recomputes both ends from the clock,
 * lets HoldFixed pin them where they must wait, judges the note and places the pieces. Judgement
 * times and travel times are kept apart, since scroll stops act on the arrival times. JudgeResult
 * ends the note by setting NoteCheck, and the next Update retires it.
 */
#include "notes/MoveHold.h"

#include <algorithm>
#include <string>

#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "state/JudgeDisplay.h"

namespace korvex {

using K = Define::JUDGENOTE_TYPE;

namespace {

void Place(GameObject* piece, Vector2 p) {
    if (piece) piece->transform().SetPosition({p.x, p.y, 0});
}

}  // namespace

// EndTiming is a length, not a moment: timing 10 with EndTiming 2 ends at 12. Property_EndTiming
// keeps that moment for judging, while EndHoldArrivalTime is handed to the stop handling by
// address and may shift.
void MoveHold::SetInit(int no, float timing, float EndTiming, const std::vector<float>& stopT,
                       const std::vector<float>& stopL) {
    if (!prepared_) Prepare();
    Property_IsPush = false;
    HoldJudge = Settings()[ConfKeys::conf_HoldJudge];
    ShowPieces(false);
    EndHoldArrivalTime = Property_EndTiming = timing + EndTiming;
    InitTravel(no, timing, stopT, stopL, &EndHoldArrivalTime);
    const float clock = Clock();
    if (PracticeMode) {
        // A practice start behind this note's time marks it as done, so the first Update retires
        // it without a score.
        if (NoteTiming < clock) {
            ShowPieces(false);
            NoteCheck = true;
        }
        // Has to come before the positions below, which use both the returned time and the arrival
        // times.
        nowTime = stops.CatchUp(clock, NoteArrivalTime, &EndHoldArrivalTime);
    }
    NotePos = NoteMotion::Position(NoteNo, HiSpeed, NoteArrivalTime, nowTime);
    EndHoldPos = NoteMotion::Position(NoteNo, HiSpeed, EndHoldArrivalTime, nowTime);
    CenterHoldPos = {(NotePos.x + EndHoldPos.x) / 2, (NotePos.y + EndHoldPos.y) / 2};
    transform().SetLocalRotationZ(NoteMotion::LaneAngle(NoteNo));
    Place(objStartHold, NotePos);
    Place(objEndHold, EndHoldPos);
    Place(objCenterHold, CenterHoldPos);
}

void MoveHold::Start() {
    const PlaySettings& options = Settings();
    FindReferences("NotesSE");
    // Settings count in tenths: 7 gives a volume of 0.7.
    holdVolume_ = options[ConfKeys::conf_volHold] * 0.1f;
    SEVolume = NoteType == K::EX_HOLD ? options[ConfKeys::conf_volEx] * 0.1f : holdVolume_;
}

// The head's grade picks the clip: 0 for perfect, 1 for great, 2 for the rest. An EX hold with a
// perfect head ends at the plain hold volume, not the EX volume.
void MoveHold::PlayEndSound(const Judgement& head) const {
    if (NoteType == K::EX_HOLD && head.IsPerfect()) {
        PlaySE(SEClip[0], holdVolume_);
        return;
    }
    PlaySE(SEClip[head.IsPerfect() ? 0 : head.grade == Judgement::GRADE::GREAT ? 1 : 2], SEVolume);
}

// The returned time is dropped because Update sets nowTime itself.
void MoveHold::Wake(float clock) {
    stops.CatchUp(clock, NoteArrivalTime, &EndHoldArrivalTime);
}

void MoveHold::Update() {
    if (NoteCheck) {
        Retire();
        return;
    }
    const float clock = Clock();
    nowTime = clock;
    // During a stop both ends keep their last positions, while the judging below still follows the
    // clock.
    if (!stops.StopFlg) {
        NotePos = NoteMotion::Position(NoteNo, HiSpeed, NoteArrivalTime, clock);
        EndHoldPos = NoteMotion::Position(NoteNo, HiSpeed, EndHoldArrivalTime, clock);
    }
    // Needs the fresh positions, and may replace them before the centre piece is measured.
    HoldFixed(NoteMotion::InAppearance(NoteNo, NotePos), NoteMotion::InAppearance(NoteNo, EndHoldPos));

    CenterHoldPos = {(NotePos.x + EndHoldPos.x) / 2, (NotePos.y + EndHoldPos.y) / 2};
    // The fallback of 1 avoids dividing by zero. With the ends half a lane apart, m is 0.5 and a
    // sizeX of 5 gives a length of 1 + 4 * 0.5 = 3; with the ends together it is 1.
    const float lane = AppearEndDistance > 0 ? AppearEndDistance : 1.0f;
    const float m = std::min(NoteMotion::Distance(NotePos, EndHoldPos) / lane, 1.0f);
    if (srCenterHold) srCenterHold->size = {1 + (sizeX - 1) * m, 2.56f};

    const Vector2 button = NoteMotion::NoteEndPos[NoteMotion::Lane(NoteNo)];
    if (!AutoMode) {
        if (Property_IsPush) {
            // HoldFixed pins the head only from NoteTiming on, so a head pressed early is put on
            // the button here.
            NotePos = Property_EndTiming - clock > 0 ? button : EndHoldPos;
            // In this mode the end time alone finishes a pushed hold, with the head's judgement.
            // Otherwise a hold still pushed once the remaining time drops below HOLD_MISS_FRAME
            // ends as a late GOOD.
            if (HoldJudge == 1) {
                if (Property_EndTiming - clock <= 0) {
                    PlayEndSound(Property_StartJudge);
                    JudgeResult(Property_StartJudge);
                }
            } else if (Property_EndTiming - clock < HOLD_MISS_FRAME) {
                PlaySE(SEClip[2], SEVolume);
                JudgeResult(Judgement::Of(Judgement::GRADE::GOOD, Judgement::TIMING::LATE,
                                          Judgement::FAMILY::HOLD, NoteNo));
            }
        } else if (HOLD_MISS_FRAME >= NoteTiming - clock) {
            JudgeResult(Judgement::Miss(Judgement::FAMILY::HOLD, NoteNo));
        }
    } else if (Property_EndTiming - clock <= 0) {
        const Judgement perfect = Judgement::Auto(Judgement::FAMILY::HOLD, NoteNo);
        PlayEndSound(perfect);
        // JudgeResult copies this into the judgement's offset, so it has to be cleared first.
        Property_JudgeTime = 0;
        JudgeResult(perfect);
    }

    // Runs after the positions are worked out, so a change to the arrival times shows from the
    // next frame.
    stops.Step(clock, NoteArrivalTime, &EndHoldArrivalTime);
    Place(objStartHold, NotePos);
    Place(objEndHold, EndHoldPos);
    Place(objCenterHold, CenterHoldPos);
}

// flg and flg2 say whether head and tail are still in their appearance phase. The head grows in
// place first, then travels while the tail waits at the appear point.
void MoveHold::HoldFixed(bool flg, bool flg2) {
    const float clock = Clock();
    const Vector2 appear = NoteMotion::NoteAppearPos[NoteMotion::Lane(NoteNo)];
    const float d = NoteMotion::Distance(NotePos, appear);
    if (flg) {
        // Growth runs from 0 to 1 as the head's computed position nears the appear point: with d a
        // quarter of distance it is 0.75. At 0 or below nothing is shown yet.
        LerpTime = distance > 0 ? 1 - d / distance : 1;
        if (!(LerpTime > 0)) return;
        if (srStartHold && !srStartHold->enabled) ShowPieces(true);
        ShowLine(true);
        SetLineSize(2);
        if (!stops.StopFlg) {
            ScalePieces(std::clamp(LerpTime, 0.0f, 1.0f));
            NotePos = appear;
            EndHoldPos = appear;
        }
        return;
    }
    // Runs once, on the first frame after the growth, to settle the scale at exactly full size.
    if (LerpTime != 1) {
        LerpTime = 1;
        ScalePieces(1);
        // Also for a hold that starts past its appear point (practice, a speed too high to
        // catch the growth).
        ShowPieces(true);
    }
    if (NoteLine) SetLineSize(NoteMotion::LineSize(d, AppearEndDistance));
    if (flg2) EndHoldPos = appear;
    if (NoteTiming - clock <= 0 && Property_EndTiming - clock > 0) {
        NotePos = NoteMotion::NoteEndPos[NoteMotion::Lane(NoteNo)];
        // JudgeOnce keeps the head's sound and mark from repeating on each frame of the hold.
        if (AutoMode && !JudgeOnce) {
            PlaySE(SEClip[NoteType == K::EX_HOLD ? 3 : 0], SEVolume);
            const std::string tag = "Judge_A" + std::to_string(NoteNo);
            if (GameObject* circle = GameObject::FindWithTag(tag)) {
                if (auto* display = circle->GetComponent<JudgeDisplay>())
                    display->SetJudge(JudgeDisplay::MARK::HOLD_START,
                                      Judgement::Auto(Judgement::FAMILY::HOLD, NoteNo), true);
            }
            JudgeOnce = true;
        }
    } else if (Property_EndTiming - clock <= 0) {
        // Past the end the head joins the tail, so the centre piece shrinks to its shortest.
        NotePos = EndHoldPos;
    }
}

// Carries the hold's grade over to a fixed break tier, for example GREAT to GR2000; grades outside
// the four cases, such as a miss, get NONE.
Judgement MoveHold::AsBreak(const Judgement& hold) {
    using B = Judgement::BREAK_TIER;
    Judgement j = hold;
    j.family = Judgement::FAMILY::BREAK;
    switch (hold.grade) {
        case Judgement::GRADE::CRITICAL_PERFECT:
            j.tier = B::PE2600;
            break;
        case Judgement::GRADE::PERFECT:
            j.tier = B::PE2550;
            break;
        case Judgement::GRADE::GREAT:
            j.tier = B::GR2000;
            break;
        case Judgement::GRADE::GOOD:
            j.tier = B::GD1000;
            break;
        default:
            j.tier = B::NONE;
            break;
    }
    return j;
}

void MoveHold::JudgeResult(const Judgement& judgement) {
    // Keeps a note from being scored twice.
    if (NoteCheck) return;
    // A hold grade only (the windows give holds no break tier).
    if (judgement.grade < Judgement::GRADE::MAX && judgement.tier == Judgement::BREAK_TIER::NONE) {
        Judgement j = judgement;
        j.family = Judgement::FAMILY::HOLD;
        j.button = NoteNo;
        j.offset = Property_JudgeTime;
        // Must follow the tier check above, which accepts only judgements without a break tier.
        if (isBreak) j = AsBreak(j);
        AddScore(j);
        if (!j.IsMiss()) Burst();
    }
    // Also reached by a judgement the check refused: the note still ends, without score or burst.
    ShowPieces(false);
    NoteCheck = true;
    NoteFinish = true;
    ShowLine(false);
}

void MoveHold::ShowPieces(bool shown) const {
    for (SpriteRenderer* sr : {srStartHold, srCenterHold, srEndHold}) {
        if (sr) sr->enabled = shown;
    }
}

void MoveHold::ScalePieces(float lerp) const {
    const float s = lerp * NoteSize;
    if (objStartHold) objStartHold->transform().SetLocalScale({s, s, 1});
    if (objEndHold) objEndHold->transform().SetLocalScale({s, s, 1});
    // The centre's length ignores NoteSize because it spans the gap between the ends; only its
    // thickness follows the note size.
    if (objCenterHold) objCenterHold->transform().SetLocalScale({0.5f * lerp, s, 1});
}

// Points a cloned note at its own pieces instead of the original's. A new piece pointer needs a
// line here too.
void MoveHold::RemapReferences(const CloneMap& map) {
    objStartHold = map(objStartHold);
    objCenterHold = map(objCenterHold);
    objEndHold = map(objEndHold);
    srStartHold = map(srStartHold);
    srCenterHold = map(srCenterHold);
    srEndHold = map(srEndHold);
}

}  // namespace korvex
