#pragma once
// The note creators' scene side: every note the timeline build hands out becomes a scene object
// with its component, art and line, initialised with its button, time and the build's stop lists,
// and registered with the judge engine.
//
// Slide heads are made by `slideMaker` when set (the slide note). Without it a registered head is
// a star-shaped tap judged and scored as its kind (no paths, no stars), and a head-less slide
// makes nothing.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/NoteFactory.h"

namespace korvex {

class AudioClip;
class GameObject;
class JudgementSink;
class NoteManager;
class NotesObject;
class NoteWaker;
class PlaySettings;
class Scene;

class GameNoteFactory : public NoteFactory {
  public:
    struct NoteClips {
        std::array<std::shared_ptr<AudioClip>, 3> tap{};   // MoveTap::SEClip: tap, break, EX
        std::array<std::shared_ptr<AudioClip>, 4> hold{};  // MoveHold::SEClip: PERFECT, GREAT, GOOD, EX start
    };

    // Every object goes under `parent` (a root when null).
    GameNoteFactory(Scene& scene, NoteManager& manager, GameObject* parent = nullptr);
    GameNoteFactory(Scene& scene, NoteManager& manager, const std::vector<float>& StopTiming,
                    const std::vector<float>& StopLength, GameObject* parent = nullptr);

    // The build's own stop lists (TimelineBuilder::StopTiming, StopLength), which the notes keep
    // referring to during play: set them before the build. Until then the notes see no stops.
    void SetStopLists(const std::vector<float>& StopTiming, const std::vector<float>& StopLength);

    NoteClips clips;
    bool PracticeMode = false;
    // The play's options, given to every note (the catalogue defaults when not set).
    const PlaySettings* settings = nullptr;
    // Where every note sends its judgements (the score engine; nowhere when not set).
    JudgementSink* judgements = nullptr;
    // When set, every note sleeps there until it is needed (NoteWaker).
    NoteWaker* waker = nullptr;
    std::function<GameObject*(const NotePlan&)> slideMaker;

    void CreateNote(const NotePlan& note) override;

    // The note objects made, in creation order (lines not included).
    const std::vector<GameObject*>& notes() const { return notes_; }

  private:
    GameObject* MakeTap(const NotePlan& note);
    GameObject* MakeHold(const NotePlan& note);
    GameObject* MakeLine(const NotePlan& note);
    GameObject* MakeTouch(const NotePlan& note);

    Scene& scene_;
    NoteManager& manager_;
    const std::vector<float>* StopTiming;
    const std::vector<float>* StopLength;
    GameObject* parent_;
    std::vector<GameObject*> notes_;
};

}  // namespace korvex
