#pragma once
// Where the timeline build hands its notes. The game's factory turns each record into scene
// objects and registers them with the judge engine; the chart inspector's keeps the records
// (TimelineRecorder).
#include "core/NotePlan.h"

namespace korvex {

class NoteFactory {
  public:
    virtual ~NoteFactory() = default;
    // Called once per note in creation order; no note is made after the build.
    virtual void CreateNote(const NotePlan& note) = 0;
};

}  // namespace korvex
