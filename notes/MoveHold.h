#pragma once
// The hold note: a head touched at its time, a tail that marks when it may be let go, and a
// stretched body between them. The judge engine grades the head and the release; the hold pins
// its head to the button while held, completes itself at its end (KEEP) or when held too long
// (RELEASE), reports the MISS of an untouched head and plays itself in auto play.
#include <array>
#include <memory>
#include <vector>

#include "core/Define.h"
#include "notes/NotesObject.h"

namespace korvex {

class AudioClip;
class GameObject;
class SpriteRenderer;

class MoveHold : public NotesObject {
  public:
    MoveHold() = default;
    explicit MoveHold(const PlaySettings& settings, JudgementSink* judgements = nullptr)
        : NotesObject(settings, judgements) {}
    MoveHold(const MoveHold&) = default;

    GameObject* objStartHold = nullptr;
    GameObject* objCenterHold = nullptr;
    GameObject* objEndHold = nullptr;
    // 0 PERFECT, 1 GREAT, 2 GOOD, 3 EX start.
    std::array<std::shared_ptr<AudioClip>, 4> SEClip{};
    // HOLD or EX_HOLD.
    Define::JUDGENOTE_TYPE NoteType = Define::JUDGENOTE_TYPE::HOLD;
    Vector2 CenterHoldPos{};
    Vector2 EndHoldPos{};
    SpriteRenderer* srStartHold = nullptr;
    SpriteRenderer* srCenterHold = nullptr;
    SpriteRenderer* srEndHold = nullptr;
    bool JudgeOnce = false;
    float EndHoldArrivalTime = 0;
    static constexpr float sizeX = 7.0f;
    static constexpr float HOLD_MISS_FRAME = -0.2f;
    // conf_HoldJudge: 1 KEEP, 0 RELEASE.
    int HoldJudge = 0;
    // A break hold ("bh"): graded as a hold, scored as the break of that grade.
    bool isBreak = false;

    float Property_EndTiming = 0;
    bool Property_IsPush = false;
    Judgement Property_StartJudge;  // the head's judgement, set by the judge engine
    float Property_JudgeTime = 0;

    // `EndTiming` is the hold's length in seconds (0 for a hold written without one).
    void SetInit(int no, float timing, float EndTiming, const std::vector<float>& stopT,
                 const std::vector<float>& stopL);
    // Scores once (nothing when already done) the hold's judgement of the grade and timing given,
    // at the head's time, and finishes the hold.
    void JudgeResult(const Judgement& judgement) override;
    // How a break hold scores a hold judgement: as the break of its grade. PERFECT is the 2600
    // (2550 outside the critical window), GREAT 2000, GOOD 1000, a MISS the break's MISS.
    static Judgement AsBreak(const Judgement& hold);
    // Shape for this frame; `flg` the head, `flg2` the tail is in its appearance phase.
    void HoldFixed(bool flg, bool flg2);

    void Start() override;
    void Update() override;
    void Wake(float clock) override;
    void RemapReferences(const CloneMap& map) override;

  protected:
    float SizeFactor() const override { return 0.45f; }

  private:
    void ShowPieces(bool shown) const;
    void ScalePieces(float lerp) const;
    // The sound of a head grade at the hold's end (KEEP mode, auto play).
    void PlayEndSound(const Judgement& head) const;
    float holdVolume_ = 0;  // conf_volHold * 0.1: the PERFECT end of an EX hold sounds at it
};

}  // namespace korvex
