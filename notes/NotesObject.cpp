/*
 * Holds the steps the note kinds share: taking the options, working out travel and wake time,
 * passing judgements and sounds on, and switching a note's line object together with the note.
 * Prepare runs once, from Awake or InitTravel, whichever comes first, and InitTravel fills the
 * times, speed and lane distances that WakeTime reads. A sleeping note can carry a planned line,
 * which BuildPieces turns into an object before the note wakes; Retire ends the note's steps.
 */
#include "notes/NotesObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "notes/FireworkBurst.h"
#include "notes/NoteArt.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "state/PlayState.h"

namespace korvex {

float NotesObject::Clock() {
    return PlayState::nowTime;
}

// InitTravel may already have prepared the note; a second Prepare would wipe the stops it attached
// and the clock it read.
void NotesObject::Awake() {
    if (!prepared_) Prepare();
}

void NotesObject::Prepare() {
    prepared_ = true;
    const PlaySettings& options = Settings();
    LerpTime = 0;
    nowTime = 0;
    stops = NoteStops{};
    NoteCheck = false;
    NoteFinish = false;
    confNoteSize_ = options[ConfKeys::conf_NoteSize];
    // SizeFactor is virtual, so this has to run after construction for a derived kind's factor to
    // count. A setting of 1 gives 0.5 with the base factor.
    NoteSize = confNoteSize_ * SizeFactor();
    JudgeTiming = options[ConfKeys::conf_JudgeTiming] / 10.0f;
    AutoMode = options[ConfKeys::conf_Auto] == 1;
}

void NotesObject::InitTravel(int no, float timing, const std::vector<float>& stopT,
                             const std::vector<float>& stopL, float* tail) {
    if (!prepared_) Prepare();
    NoteTiming = NoteArrivalTime = timing;
    stops.Attach(&stopT, &stopL);
    NoteNo = no;
    nowTime = Clock();
    HiSpeed = PlayState::HiSpeed;
    // A speed that is not a number would put the note nowhere.
    if (!std::isfinite(HiSpeed)) HiSpeed = 1.0f;
    stops.PrePass(NoteTiming, NoteArrivalTime, tail);
    distance = NoteMotion::GrowthDistance(NoteNo);
    AppearEndDistance = NoteMotion::AppearEndDistance(NoteNo);
}

// Takes the earlier of first growth and judge opening. With arrival and timing 10, no offset, lane
// 4 and distance 1, growth is 1.25: at speed 2 the note appears at 9.375, so the judge opening at
// 9 wins; at speed 0.5 it appears at 7.5 and that wins. Negative infinity, the answer when no
// finite time comes out, is earlier than any clock, so the note need not wait.
float NotesObject::WakeTime() const {
    // Judge windows open at most this long before a note's time (plus the judgement offset).
    constexpr float JUDGE_OPEN = 1.0f;
    const float judgeOpen = NoteTiming - std::fabs(JudgeTiming) - JUDGE_OPEN;
    // The note starts to grow at the appear point when its travel k = HiSpeed x (arrival - clock)
    // comes down to 1 + growth / lane length; the stops still ahead only move its arrival later.
    if (!(HiSpeed > 0) || !std::isfinite(HiSpeed) || !std::isfinite(NoteArrivalTime))
        return -std::numeric_limits<float>::infinity();
    const float lane = AppearEndDistance > 0 ? AppearEndDistance : 1.0f;
    const float growth = 1.0f + distance / lane;
    const float appear = NoteArrivalTime - growth / HiSpeed;
    const float wake = std::min(appear, judgeOpen);
    return std::isfinite(wake) ? wake : -std::numeric_limits<float>::infinity();
}

void NotesObject::Wake(float clock) {
    // The stops that ended while the note slept, in order, as its frame steps would have taken them.
    stops.CatchUp(clock, NoteArrivalTime);
}

void NotesObject::FindReferences(const char* playerTag) {
    SoundEffect = nullptr;
    if (playerTag) {
        if (GameObject* player = GameObject::FindWithTag(playerTag))
            SoundEffect = player->GetComponent<AudioSource>();
    }
}

void NotesObject::PlaySE(const std::shared_ptr<AudioClip>& clip, float volume) const {
    if (SoundEffect && clip) SoundEffect->player().PlayOneShot(clip, volume);
}

void NotesObject::AddScore(const Judgement& judgement) const {
    if (scrJudgements) scrJudgements->AddScore(judgement);
}

bool NotesObject::ScoreTap(const Judgement& judgement, Judgement::FAMILY family, int button) const {
    if (judgement.IsMiss() || judgement.grade >= Judgement::GRADE::MAX) return false;
    Judgement j = judgement;
    j.family = j.tier != Judgement::BREAK_TIER::NONE ? Judgement::FAMILY::BREAK : family;
    j.button = button;
    AddScore(j);
    return true;
}

Judgement NotesObject::MissOf(bool isBreak) const {
    return Judgement::Miss(isBreak ? Judgement::FAMILY::BREAK : Judgement::FAMILY::TAP, NoteNo);
}

// slept_ stays set after the note wakes, since Retire reads it to decide whether the line is
// destroyed.
void NotesObject::PutToSleep() {
    slept_ = true;
    SetAwake(false);
}

// The line is a separate object and is switched explicitly; it is null while a planned line is
// still unbuilt.
void NotesObject::SetAwake(bool awake) {
    if (NoteLine) NoteLine->SetActive(awake);
    gameObject().SetActive(awake);
}

void NotesObject::Retire() {
    StopUpdates();
    if (Sleep) SetAwake(false);
    // A note that slept made its line when it woke, and the line goes with it.
    if (Sleep && slept_ && NoteLine) {
        // srLine points into the destroyed object, so both pointers are cleared; ShowLine and
        // SetLineSize then do nothing.
        GameObject::Destroy(NoteLine);
        NoteLine = nullptr;
        srLine = nullptr;
    }
}

// Takes the picture and two serials now, matching the one object and one component MakeLine
// creates; another component there needs a larger reservation. A refused template leaves
// firstSerial at 0, so BuildPieces makes no line.
void NotesObject::PlanLine(const ::korvex::NoteLine& line, GameObject* parent) {
    if (line.Template == ::korvex::NoteLine::NONE || line.Template >= ::korvex::NoteLine::MAX) return;
    pendingLine_.line = line;
    pendingLine_.parent = parent;
    pendingLine_.picture = NoteArt::Line(line.Template, line.eachIndex);
    // The line's object and its renderer.
    pendingLine_.firstSerial = engine().ReserveSerials(2);
}

void NotesObject::BuildPieces() {
    if (pendingLine_.firstSerial == 0) return;
    GameObject* line = nullptr;
    {
        // The inner block ends the replay's lifetime before the line is attached to the note.
        Engine::SerialReplay replay(engine(), pendingLine_.firstSerial);
        line = MakeLine(gameObject().scene(), pendingLine_.parent, pendingLine_.line,
                        std::move(pendingLine_.picture));
    }
    // Clearing the plan makes a second call return at the top.
    pendingLine_ = {};
    SetProperty_NoteLine(line);
}

GameObject* NotesObject::MakeLine(Scene& scene, GameObject* parent, const ::korvex::NoteLine& plan,
                                  std::shared_ptr<Texture> picture) {
    if (plan.Template == ::korvex::NoteLine::NONE || plan.Template >= ::korvex::NoteLine::MAX) return nullptr;
    GameObject* line = scene.CreateGameObject("NoteLine", parent);
    if (!picture) picture = NoteArt::Line(plan.Template, plan.eachIndex);
    auto* sr = line->AddComponent<SpriteRenderer>(std::move(picture));
    sr->pixelsPerUnit = NoteArt::PIXELS_PER_UNIT;
    sr->SetSortingLayerName("Notes");
    sr->sortingOrder = 0;
    sr->enabled = false;
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->size = {2, 2};
    line->transform().SetLocalRotationZ(plan.angle);
    return line;
}

void NotesObject::Burst() const {
    if (!firework) return;
    if (GameObject* o = GameObject::FindWithTag(FireworkBurst::TAG)) {
        if (auto* burst = o->GetComponent<FireworkBurst>()) burst->Fire();
    }
}

void NotesObject::ShowLine(bool shown) const {
    if (srLine) srLine->enabled = shown;
}

void NotesObject::SetLineSize(float size) const {
    if (srLine) srLine->size = {size, size};
}

// Needs confNoteSize_ from Prepare and, in practice mode, NotePos, NoteNo and AppearEndDistance,
// so it comes after the note's setup. A null line clears both pointers.
void NotesObject::SetProperty_NoteLine(GameObject* line) {
    NoteLine = line;
    srLine = line ? line->GetComponent<SpriteRenderer>() : nullptr;
    if (!line) return;
    if (PracticeMode) {
        const float size = NoteMotion::LineSize(
            NoteMotion::Distance(NotePos, NoteMotion::NoteAppearPos[NoteMotion::Lane(NoteNo)]),
            AppearEndDistance);
        SetLineSize(size);
        // Size 2 is what MakeLine starts with; a line beyond it is hidden rather than drawn
        // larger.
        if (size > 2) ShowLine(false);
    }
    // Notes set to invisible take their lines with them.
    if (confNoteSize_ == 0) line->transform().SetLocalScale({0, 0, 1});
}

}  // namespace korvex
