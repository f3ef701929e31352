#pragma once
// Keeps the notes of a chart asleep until they are needed, so a frame costs what is on the field
// rather than what is in the chart. The note factory makes every note object inactive after its
// SetInit and hands it here; each frame the waker activates, in order of their wake times, the
// notes due within NotesObject::WAKE_LEAD seconds of the game clock and tells them Wake. A note
// that is done stops taking frame steps by itself.
//
// It also counts the star heads' turning steps (SpinClock), which the heads would each have
// counted from the play's first frame.
#include <cstddef>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace korvex {

class NotesObject;

class NoteWaker : public Component {
  public:
    // The turning count back to the start of a play.
    static void Reset();

    NoteWaker() = default;
    NoteWaker(const NoteWaker&) = delete;

    // Takes an initialised note: its object goes inactive until the note's wake time.
    void Add(GameObject* object, NotesObject* note);
    // After the build: the notes in order of wake time (creation order among equals).
    void Seal();

    void Start() override;
    void Update() override;

    // Set by the driver: the star heads' rotation option.
    bool StarRotation = false;

    std::size_t sleeping() const { return entries_.size() - next_; }

  private:
    struct Entry {
        float wake;
        GameObjectRef object;
        NotesObject* note;
    };
    void WakeDue(float clock);

    std::vector<Entry> entries_;
    std::size_t next_ = 0;
    bool sealed_ = false;
};

}  // namespace korvex
