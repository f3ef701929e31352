/*
 * Judges button input against the registered notes. Notes enter through SetNotes into parallel
 * vectors that share one index, plus a list of indices for each button. Each frame Update gathers
 * the presses and releases, and Judge sends a press to CheckJudge and a release to PushUp. A
 * graded hold head is parked in objHold and HoldStartJudge until PushUp grades its release from
 * them. Public calls number buttons from 1 for a press but from 0 for a release, so take care when
 * passing one on.
 */
#include "judging/NoteManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "input/InputManager.h"
#include "notes/MoveHold.h"
#include "notes/NotesObject.h"
#include "platform/AudioSource.h"
#include "state/JudgeDisplay.h"
#include "state/PlayState.h"
#include "state/ScoreResults.h"

namespace korvex {

using K = Define::JUDGENOTE_TYPE;

namespace {

bool IsHold(K kind) {
    return kind == K::HOLD || kind == K::EX_HOLD;
}

}  // namespace

void NoteManager::Awake() {
    const PlaySettings& options = PlaySettings::OrDefaults(settings);
    isPush.fill(false);
    for (auto& hold : objHold) hold = GameObjectRef();
    HoldStartJudge.fill(Judgement{});
    // Added to each time difference before grading, so a positive value makes every press and
    // release count as earlier.
    JudgeTiming = options[ConfKeys::conf_JudgeTiming] / 10.0f;
    isAuto = options[ConfKeys::conf_Auto] != 0;
    TapVolume = options[ConfKeys::conf_volTap] * 0.1f;
    ExVolume = options[ConfKeys::conf_volEx] * 0.1f;
    HoldVolume = options[ConfKeys::conf_volHold] * 0.1f;
    BreakVolume = options[ConfKeys::conf_volBreak] * 0.1f;
    FindSensors();
}

// Slots without a child stay null, and TakeInputs skips them; children past the eighth are
// ignored.
void NoteManager::FindSensors() {
    const int type = PlaySettings::OrDefaults(settings)[ConfKeys::conf_SensorType] != 0 ? 1 : 0;
    objSensor.fill(nullptr);
    GameObject* parent = objParentSensor[type];
    if (!parent) return;
    const auto& children = parent->transform().children();
    for (std::size_t i = 0; i < children.size() && i < objSensor.size(); ++i)
        objSensor[i] = &children[i]->gameObject();
}

void NoteManager::Start() {
    // The design may set the sensor parents after this component was made.
    if (!objSensor[0]) FindSensors();
    if (GameObject* o = GameObject::FindWithTag("NotesSE")) SoundNotes = o->GetComponent<AudioSource>();
    if (GameObject* o = GameObject::FindWithTag("BreakSE")) SoundBreak = o->GetComponent<AudioSource>();
}

// All checks come before the first push_back. A refusal halfway would leave the vectors with
// different lengths, and one index would no longer mean the same note in each.
bool NoteManager::SetNotes(GameObject* obj, Define::JUDGENOTE_TYPE type, float timing) {
    if (!obj) return false;
    auto* note = obj->GetComponent<NotesObject>();
    if (!note) return false;
    MoveHold* hold = nullptr;
    if (IsHold(type)) {
        hold = dynamic_cast<MoveHold*>(note);
        if (!hold) return false;
    }
    const int index = static_cast<int>(StorageNotes.size());
    StorageNotes.push_back(obj);
    NotesType.push_back(type);
    bufTiming.push_back(timing);
    NotesIsCheck.push_back(false);
    notes_.push_back(note);
    holds_.push_back(hold);
    refs_.emplace_back(obj);
    // A note with another button number is stored but joins no list, so a press cannot reach it.
    // The number is read once, here: changing NoteNo later would not move the note to another
    // list.
    if (note->NoteNo >= 1 && note->NoteNo <= 8) buttonNotes_[note->NoteNo - 1].push_back(index);
    dirty_ = true;
    return true;
}

// Fills each button's running minimum from the back: times 3.0, 1.0, 2.0 give 1.0, 1.0, 2.0.
// Registration need not follow time order, so the next note's own time would not be enough to end
// a scan. Cursors are kept, because notes are only appended and closed ones stay closed.
void NoteManager::Rebuild() {
    dirty_ = false;
    for (int b = 0; b < 8; ++b) {
        const auto& list = buttonNotes_[b];
        auto& ahead = aheadMin_[b];
        ahead.assign(list.size(), 0);
        float low = std::numeric_limits<float>::infinity();
        for (std::size_t k = list.size(); k-- > 0;) {
            const float t = bufTiming[list[k]];
            if (t < low) low = t;  // NaN times are never in reach: left out
            ahead[k] = low;
        }
    }
}

// Closing is one-way: once NotesIsCheck is set the note is not looked at again. The reference is
// tested before notes_[i] is followed, since that raw pointer is only good while the object
// exists.
bool NoteManager::Closed(int i) {
    if (NotesIsCheck[i]) return true;
    if (!refs_[i] || notes_[i]->NoteCheck) {
        NotesIsCheck[i] = true;
        return true;
    }
    return false;
}

float NoteManager::nowClock() {
    return PlayState::nowTime;
}

int NoteManager::FindOpenNoteLinear(int no, float clock) {
    for (int i = 0; i < static_cast<int>(StorageNotes.size()); ++i) {
        if (NotesIsCheck[i]) continue;
        if (Closed(i)) continue;
        if (notes_[i]->NoteNo != no) continue;
        const float d = bufTiming[i] - clock + JudgeTiming;
        // Registration order decides, not closeness. With taps at 1.00 and 1.10 and no offset, a
        // press at 1.08 takes the first, 0.08 s late, although the second is only 0.02 s away.
        if (!(std::fabs(d) <= JudgeWindows::WidestWindow(NotesType[i]))) continue;
        return i;
    }
    return -1;
}

int NoteManager::FindOpenNote(int no, float clock) {
    if (no < 1 || no > 8) return -1;
    if (dirty_) Rebuild();
    const auto& list = buttonNotes_[no - 1];
    const auto& ahead = aheadMin_[no - 1];
    std::size_t& cursor = cursor_[no - 1];
    while (cursor < list.size() && Closed(list[cursor])) ++cursor;
    // With the clock at 10.0, no offset and a smallest time ahead of 10.5, the difference of 0.5
    // is beyond 0.1333 and the scan ends. A note already too late is stepped over instead, as one
    // behind it may still be in reach.
    for (std::size_t k = cursor; k < list.size(); ++k) {
        // Float arithmetic is monotonic, so the smallest time ahead gives the smallest d.
        if (ahead[k] - clock + JudgeTiming > JudgeWindows::WIDEST) break;
        const int i = list[k];
        if (Closed(i)) continue;
        const float d = bufTiming[i] - clock + JudgeTiming;
        if (!(std::fabs(d) <= JudgeWindows::WidestWindow(NotesType[i]))) continue;
        return i;
    }
    return -1;
}

JudgeDisplay* NoteManager::Display(int button) const {
    if (button < 1 || button > 8 || !objJudgeCircles[button - 1]) return nullptr;
    return objJudgeCircles[button - 1]->GetComponent<JudgeDisplay>();
}

// A missing player or clip just means silence. SE::MAX is a count, not a sound, and would index
// past the end of SEClips.
void NoteManager::Play(AudioSource* player, SE se, float volume) const {
    const auto& clip = SEClips[static_cast<int>(se)];
    if (player && clip) player->player().PlayOneShot(clip, volume);
}

void NoteManager::Update() {
    // While any of these hold, no input is taken and isPush stays as it was. JudgeStart is not
    // among them: before it, presses still go through Judge but find no note.
    if (isAuto || PlayState::isPause || (results && results->isFailed) || !PlayState::MusicLoaded) return;
    for (const ButtonInput& input : TakeInputs()) Judge(input);
    if (PlayState::JudgeStart && touch.size() > 0) {
        touch.Update(PlayState::nowTime, JudgeTiming,
                     [this](SE se, bool hold) { Play(SoundNotes, se, hold ? HoldVolume : TapVolume); });
    }
}

// The result is a member buffer that the next call clears, so nothing run from the loop in Update
// may call this again.
const std::vector<NoteManager::ButtonInput>& NoteManager::TakeInputs() {
    inputs_.clear();
    for (int b = 1; b <= 8; ++b) {
        const GameObject* s = objSensor[b - 1];
        if (!s) continue;
        const bool pressed = InputManager::OnTouchDown(s) || InputManager::OnTouchMoved(s);
        if (pressed)
            inputs_.push_back({ButtonInput::Kind::PRESS, b, PlayState::GameTimeOf(InputManager::LastTime())});
        // isPush is only set later, in Judge, so `pressed` is needed to accept a tap that begins
        // and ends within one frame.
        if ((InputManager::OnTouchMovedUp(s) || InputManager::OnTouchUp(s)) && (pressed || isPush[b - 1]))
            inputs_.push_back(
                {ButtonInput::Kind::RELEASE, b, PlayState::GameTimeOf(InputManager::LastTime())});
    }
    // In arrival order; the order of the buttons (a press before its release) among equal times.
    // A handful at most: an insertion sort, which keeps that order and needs no memory.
    for (std::size_t i = 1; i < inputs_.size(); ++i) {
        // The strict < leaves equal times in place. Press 1 at 5.01, release 1 at 5.03 and press 2
        // at 5.02 come out as press 1, press 2, release 1.
        for (std::size_t k = i; k > 0 && inputs_[k].time < inputs_[k - 1].time; --k)
            std::swap(inputs_[k], inputs_[k - 1]);
    }
    return inputs_;
}

void NoteManager::Judge(const ButtonInput& input) {
    const int b = input.button;
    if (b < 1 || b > 8) return;
    const auto time = static_cast<float>(input.time);
    if (input.kind == ButtonInput::Kind::PRESS) {
        CheckJudge(b, time);
        // Set even when the press hit no note, so that its release is accepted later.
        isPush[b - 1] = true;
    } else if (isPush[b - 1]) {
        PushUp(b - 1, time);
    }
}

void NoteManager::CheckJudge(int no) {
    CheckJudge(no, PlayState::nowTime);
}

void NoteManager::CheckJudge(int no, float time) {
    const int i =
        PlayState::JudgeStart ? (linearScan ? FindOpenNoteLinear(no, time) : FindOpenNote(no, time)) : -1;
    // A press that finds nothing only shows the touch mark; no sound plays and no note changes.
    if (i < 0) {
        if (JudgeDisplay* display = Display(no)) display->SetJudge(JudgeDisplay::MARK::TOUCH, {}, false);
        return;
    }
    const K kind = NotesType[i];
    const float d = bufTiming[i] - time + JudgeTiming;
    const auto grade = JudgeWindows::GradeTouch(kind, d);
    if (!grade) return;  // unreachable: the scan checked the window
    // Closed before the note is told, so one press uses up one note and the next press moves on to
    // another.
    NotesIsCheck[i] = true;

    switch (kind) {
        case K::TAP:
        case K::STAR:
            Play(SoundNotes, grade->se, TapVolume);
            break;
        case K::BREAK:
        case K::STARBREAK:
            Play(SoundBreak, grade->se, BreakVolume);
            break;
        case K::HOLD:
            Play(SoundNotes, grade->se, HoldVolume);
            break;
        // The EX kinds end up here, EX_HOLD included: its head plays at ExVolume, while its
        // release plays at HoldVolume.
        default:
            Play(SoundNotes, grade->se, ExVolume);
            break;
    }

    if (!IsHold(kind)) {
        notes_[i]->JudgeResult(grade->judgement);
        return;
    }
    // A hold head only starts the hold; it is scored at its end or release.
    MoveHold* hold = holds_[i];
    const Judgement& head = grade->judgement;
    // Kept for the release, which is graded from this head. SetNotes refuses a hold kind without a
    // MoveHold, so `hold` is not null here.
    HoldStartJudge[no - 1] = head;
    hold->Property_StartJudge = head;
    objHold[no - 1] = GameObjectRef(StorageNotes[i]);
    hold->Property_IsPush = true;
    hold->Property_JudgeTime = head.offset;
    if (JudgeDisplay* display = Display(no))
        display->SetJudge(JudgeDisplay::MARK::HOLD_START, JudgeWindows::HoldStartDisplay(head), true);
}

void NoteManager::PushUp(int no) {
    PushUp(no, PlayState::nowTime);
}

void NoteManager::PushUp(int no, float time) {
    if (no < 0 || no >= 8) return;
    isPush[no] = false;
    GameObject* hold = objHold[no].get();
    if (hold && hold->activeInHierarchy()) {
        // Must run before the two slots are cleared, because it reads both the hold and its head
        // judgement from them.
        CheckHoldUpJudge(no, time);
        objHold[no] = GameObjectRef();
        HoldStartJudge[no] = Judgement{};
    }
}

void NoteManager::CheckHoldUpJudge(int no) {
    CheckHoldUpJudge(no, PlayState::nowTime);
}

void NoteManager::CheckHoldUpJudge(int no, float time) {
    if (no < 0 || no >= 8) return;
    GameObject* obj = objHold[no].get();
    if (!obj || !obj->activeInHierarchy()) return;
    auto* hold = obj->GetComponent<MoveHold>();
    // A hold that already reports itself done is not scored a second time by a late release.
    if (!hold || hold->NoteCheck) return;
    // Positive when let go early: an end at 12.0 released at 11.9 with no offset gives 0.1, inside
    // 0.2222, so a perfect or GREAT head keeps its grade.
    const float e = hold->Property_EndTiming - time + JudgeTiming;
    const auto result = JudgeWindows::GradeHoldUp(HoldStartJudge[no], e);
    if (!result) return;
    Play(SoundNotes, result->se, HoldVolume);
    hold->JudgeResult(result->judgement);
    if (JudgeDisplay* display = Display(no + 1)) {
        // Built fresh rather than copied from the result, so the head's offset and FAST or LATE do
        // not reach the display.
        Judgement shown;
        shown.grade = result->display;
        shown.family = Judgement::FAMILY::HOLD;
        shown.button = no + 1;
        display->SetJudge(JudgeDisplay::MARK::JUDGEMENT, shown, false);
    }
}

}  // namespace korvex
