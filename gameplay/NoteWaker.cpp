#include "gameplay/NoteWaker.h"

#include <algorithm>

#include "notes/MoveSlide.h"
#include "notes/NotesObject.h"
#include "platform/Host.h"
#include "state/PlayState.h"

namespace korvex {

void NoteWaker::Reset() {
    SpinClock::Reset();
}

void NoteWaker::Add(GameObject* object, NotesObject* note) {
    if (!object || !note) return;
    // Notes needed from the first frames stay awake, so they take every frame step they always took.
    if (!(note->WakeTime() > PlayState::nowTime + NotesObject::WAKE_LEAD)) return;
    note->PutToSleep();
    entries_.push_back({note->WakeTime(), GameObjectRef(object), note});
    sealed_ = false;
}

void NoteWaker::Seal() {
    std::stable_sort(entries_.begin() + static_cast<std::ptrdiff_t>(next_), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.wake < b.wake; });
    sealed_ = true;
}

void NoteWaker::Start() {
    // The heads count their turning from their first frame, which is this one.
    SpinClock::Reset();
}

void NoteWaker::Update() {
    if (StarRotation && !PlayState::isPause) SpinClock::Step(Host::Current().time().unscaledDeltaTime);
    if (!sealed_) Seal();
    WakeDue(PlayState::nowTime);
}

void NoteWaker::WakeDue(float clock) {
    const float horizon = clock + NotesObject::WAKE_LEAD;
    while (next_ < entries_.size() && !(entries_[next_].wake > horizon)) {
        Entry& e = entries_[next_++];
        if (!e.object.get()) continue;
        e.note->BuildPieces();
        e.note->SetAwake(true);
        e.note->Wake(clock);
    }
}

}  // namespace korvex
