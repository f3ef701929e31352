#pragma once
// Where the notes send what they judged: the score engine of the play. The game screen hands it
// to the notes together with their play settings; a note made without one scores nowhere.
#include "state/Judgement.h"

namespace korvex {

class JudgementSink {
  public:
    virtual ~JudgementSink() = default;

    virtual void AddScore(const Judgement& judgement) = 0;
    // The play has ended early (failed, or an automatic retry began): slides stop judging.
    virtual bool PlayStopped() const = 0;
};

}  // namespace korvex
