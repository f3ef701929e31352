#include "notes/MoveTouch.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"

namespace korvex {

namespace {
// The four wedges sit above, right, below and left of the centre, each turned to point at it
// (the picture points to -y).
constexpr std::array<Vector2, 4> kDirections = {{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
constexpr std::array<float, 4> kRotations = {0, 270, 180, 90};
}  // namespace

void MoveTouch::SetInit(int sensor, float timing, const std::vector<float>& stopT,
                        const std::vector<float>& stopL, Vector2 at) {
    // The lane tables of button 1 give the approach its length; the note itself has no button.
    InitTravel(1, timing, stopT, stopL);
    NoteNo = 0;
    Sensor = sensor;
    centre = at;
    transform().SetPosition({centre.x, centre.y, 0});
    const float clock = Clock();
    if (PracticeMode) {
        if (NoteTiming < clock) {
            NoteCheck = true;
            NoteFinish = true;
        }
        nowTime = stops.CatchUp(clock, NoteArrivalTime);
    }
    Hide();
}

void MoveTouch::Start() {
    FindReferences("NotesSE");
    SEVolume = Settings()[ConfKeys::conf_volTap] * 0.1f;
}

bool MoveTouch::Shown() const {
    return srCentre && srCentre->enabled;
}

void MoveTouch::Hide() {
    for (SpriteRenderer* sr : srPieces) {
        if (sr) sr->enabled = false;
    }
    if (srCentre) srCentre->enabled = false;
}

void MoveTouch::Draw(float approach) {
    approach_ = approach;
    if (!(approach < 1.0f) || confNoteSize_ == 0) {
        Hide();
        return;
    }
    // The wedges fade in over the first quarter of the approach.
    const float alpha = std::clamp((1.0f - approach) * 4.0f, 0.0f, 1.0f);
    const float r = PIECE_NEAR + (PIECE_FAR - PIECE_NEAR) * std::max(approach, 0.0f);
    const float size = confNoteSize_;
    for (int i = 0; i < 4; ++i) {
        SpriteRenderer* sr = srPieces[i];
        if (!sr) continue;
        sr->enabled = true;
        sr->color.a = alpha;
        Transform& t = sr->transform();
        t.SetPosition({centre.x + kDirections[i].x * r * size, centre.y + kDirections[i].y * r * size, 0});
        t.SetLocalRotationZ(kRotations[i]);
        t.SetLocalScale({size * 0.6f, size * 0.6f, 1});
    }
    if (srCentre) {
        srCentre->enabled = true;
        srCentre->color.a = alpha;
        srCentre->transform().SetLocalScale({size, size, 1});
    }
}

void MoveTouch::Update() {
    if (NoteFinish && NoteCheck) {
        Hide();
        Retire();
        return;
    }
    const float clock = Clock();
    nowTime = clock;
    // The approach runs on the motion clock, so a chart stop holds it as it holds a tap.
    const float lane = AppearEndDistance > 0 ? AppearEndDistance : 1.0f;
    const float total = (1.0f + distance / lane) / (HiSpeed > 0 ? HiSpeed : 1.0f);
    if (!stops.StopFlg && !NoteCheck) Draw(std::min((NoteArrivalTime - clock) / total, 1.0f));

    if (!AutoMode) {
        if (!NoteCheck && NoteTiming - clock + JudgeTiming < -TAP_GOOD_FRAME) {
            AddScore(Judgement::Miss(Judgement::FAMILY::TOUCH, 0));
            NoteCheck = true;
            NoteFinish = true;
            Hide();
        }
    } else if (!NoteCheck && NoteTiming - clock <= 0) {
        PlaySE(SEClip, SEVolume);
        JudgeResult(Judgement::Auto(Judgement::FAMILY::TOUCH, 0));
    }
    stops.Step(clock, NoteArrivalTime);
}

void MoveTouch::JudgeResult(const Judgement& judgement) {
    if (NoteCheck) return;
    if (ScoreTap(judgement, Judgement::FAMILY::TOUCH, 0)) Burst();
    Hide();
    NoteCheck = true;
    NoteFinish = true;
}

void MoveTouch::RemapReferences(const CloneMap& map) {
    for (SpriteRenderer*& sr : srPieces) sr = map(sr);
    srCentre = map(srCentre);
}

}  // namespace korvex
