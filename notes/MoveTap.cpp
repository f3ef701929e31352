/*
 * Runs a tap note from placement to retirement. SetInit puts it on its lane, Start picks its sound
 * and volume, and Update computes the position, lets NoteFixed shape it, judges and finally writes
 * the transform. NoteFixed may replace NotePos, so it must run before that last write. NoteCheck
 * means judged and NoteFinish means done on screen; the note retires only with both.
 */
#include "notes/MoveTap.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"

namespace korvex {

using K = Define::JUDGENOTE_TYPE;

void MoveTap::SetInit(int no, float timing, const std::vector<float>& stopT,
                      const std::vector<float>& stopL) {
    InitTravel(no, timing, stopT, stopL);
    if (srNote) srNote->enabled = false;
    const float clock = Clock();
    if (PracticeMode) {
        // A note whose time has passed gets both flags, so the first Update retires it without
        // scoring a miss.
        if (NoteTiming < clock) {
            if (srNote) srNote->enabled = false;
            NoteCheck = true;
            NoteFinish = true;
        }
        // Must precede the position below, which is computed from nowTime.
        nowTime = stops.CatchUp(clock, NoteArrivalTime);
    }
    NotePos = NoteMotion::Position(NoteNo, HiSpeed, NoteArrivalTime, nowTime);
    transform().SetPosition({NotePos.x, NotePos.y, 0});
    transform().SetLocalRotationZ(NoteMotion::LaneAngle(NoteNo));
}

void MoveTap::Start() {
    const PlaySettings& options = Settings();
    switch (NoteType) {
        case K::EX_TAP:
            FindReferences("NotesSE");
            SEVolume = options[ConfKeys::conf_volEx] * 0.1f;
            break;
        case K::BREAK:
            FindReferences("BreakSE");
            SEVolume = options[ConfKeys::conf_volBreak] * 0.1f;
            break;
        case K::TAP:
            FindReferences("NotesSE");
            SEVolume = options[ConfKeys::conf_volTap] * 0.1f;
            break;
        default:
            FindReferences(nullptr);
            break;
    }
}

void MoveTap::Update() {
    if (NoteFinish && NoteCheck) {
        Retire();
        return;
    }
    const float clock = Clock();
    nowTime = clock;
    // During a chart stop NotePos keeps its last value, so the note stands still while judging
    // goes on.
    if (!stops.StopFlg) NotePos = NoteMotion::Position(NoteNo, HiSpeed, NoteArrivalTime, clock);
    NoteFixed(NoteMotion::InAppearance(NoteNo, NotePos));

    if (!AutoMode) {
        // With NoteTiming 10 and JudgeTiming 0, the miss falls once the clock passes about 10.133.
        // Only NoteCheck is set, so the missed note flies on until the one-second limit below.
        if (!NoteCheck && NoteTiming - clock + JudgeTiming < -TAP_GOOD_FRAME) {
            AddScore(MissOf(NoteType == K::BREAK));
            NoteCheck = true;
        }
    } else if (!NoteCheck && NoteTiming - clock <= 0) {
        const int clip = NoteType == K::BREAK ? 1 : NoteType == K::EX_TAP ? 2 : 0;
        PlaySE(SEClip[clip], SEVolume);
        JudgeResult(Judgement::Auto(NoteType == K::BREAK ? Judgement::FAMILY::BREAK : Judgement::FAMILY::TAP,
                                    NoteNo));
    }

    if (NoteTiming - clock < -1) {
        if (srNote) srNote->enabled = false;
        NoteFinish = true;
        ShowLine(false);
    }
    stops.Step(clock, NoteArrivalTime);
    transform().SetPosition({NotePos.x, NotePos.y, 0});
}

void MoveTap::NoteFixed(bool flg) {
    const Vector2 appear = NoteMotion::NoteAppearPos[NoteMotion::Lane(NoteNo)];
    const float d = NoteMotion::Distance(NotePos, appear);
    if (flg) {
        // Grows as the note nears the appear point: distance 4 with d = 1 gives 0.75 of NoteSize.
        // At 0 or below nothing is shown yet.
        LerpTime = distance > 0 ? 1 - d / distance : 1;
        if (!(LerpTime > 0)) return;
        if (srNote) srNote->enabled = true;
        ShowLine(true);
        SetLineSize(2);
        if (!stops.StopFlg) {
            const float s = std::clamp(LerpTime, 0.0f, 1.0f) * NoteSize;
            transform().SetLocalScale({s, s, 1});
            // Pins the note to the appear point while it grows; Update recomputes NotePos next
            // frame.
            NotePos = appear;
        }
        return;
    }
    // Sets the full size once, on leaving the appearance phase, not every frame.
    if (LerpTime != 1) {
        LerpTime = 1;
        transform().SetLocalScale({NoteSize, NoteSize, 1});
        if (srNote) srNote->enabled = true;
    }
    if (NoteLine) {
        const float s = NoteMotion::LineSize(d, AppearEndDistance);
        SetLineSize(s);
        ShowLine(s < 9);
    }
}

void MoveTap::JudgeResult(const Judgement& judgement) {
    // The burst depends on what ScoreTap returns, but the note is hidden and finished either way.
    if (ScoreTap(judgement, Judgement::FAMILY::TAP, NoteNo)) Burst();
    if (srNote) srNote->enabled = false;
    NoteCheck = true;
    NoteFinish = true;
    ShowLine(false);
}

void MoveTap::RemapReferences(const CloneMap& map) {
    srNote = map(srNote);
}

}  // namespace korvex
