#pragma once
// The touch hold: a touch note that must be held on its sensor until its end. Its wedges close
// in as a touch note's do; from its time on a ring round the sensor narrows until the end. The
// touch judge grades the touch (hold windows) and the release; the hold completes itself at
// its end (KEEP) or when held too long (RELEASE), reports the MISS of a head never touched, and
// plays itself in auto play, as the holds of the buttons do. It counts and scores as a hold.
#include <array>
#include <memory>

#include "notes/MoveTouch.h"

namespace korvex {

class MoveTouchHold : public MoveTouch {
  public:
    MoveTouchHold() = default;
    explicit MoveTouchHold(const PlaySettings& settings, JudgementSink* judgements = nullptr)
        : MoveTouch(settings, judgements) {}
    MoveTouchHold(const MoveTouchHold&) = default;

    static constexpr float HOLD_MISS_FRAME = -0.2f;
    // 0 PERFECT, 1 GREAT, 2 GOOD (the hold's end sounds; the first also starts it in auto play).
    std::array<std::shared_ptr<AudioClip>, 3> HoldClip{};
    SpriteRenderer* srRing = nullptr;
    int HoldJudge = 0;  // conf_HoldJudge: 1 KEEP, 0 RELEASE

    float Property_EndTiming = 0;
    bool Property_IsPush = false;
    Judgement Property_StartJudge;  // the head's judgement, set by the touch judge
    float Property_JudgeTime = 0;

    void SetInit(int sensor, float timing, float length, const std::vector<float>& stopT,
                 const std::vector<float>& stopL, Vector2 centre);
    // Scores once (a touch hold's judgement of the grade and timing given, at the head's time)
    // and finishes the hold.
    void JudgeResult(const Judgement& judgement) override;

    void Start() override;
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

  private:
    void PlayEndSound(const Judgement& head) const;
    bool started_ = false;
};

}  // namespace korvex
