#pragma once
// The touch note: a note on one of the 33 touch sensors (A1..E8 and C) instead of a button. It
// appears at its sensor as four wedges that close in on the sensor's centre over the note's
// approach time (the time a tap of the same speed takes from its first growth to its button),
// meeting it at the note's time. It is judged by the touch judge when a finger is on its sensor
// within the tap windows, judges itself in auto play, and reports its MISS once its GOOD window
// has passed. It counts and scores as a tap.
#include <array>
#include <memory>
#include <vector>

#include "core/Define.h"
#include "notes/NotesObject.h"

namespace korvex {

class AudioClip;
class SpriteRenderer;

class MoveTouch : public NotesObject {
  public:
    MoveTouch() = default;
    explicit MoveTouch(const PlaySettings& settings, JudgementSink* judgements = nullptr)
        : NotesObject(settings, judgements) {}
    MoveTouch(const MoveTouch&) = default;

    // How far out the wedges start (world units from the centre) and where they stop.
    static constexpr float PIECE_FAR = 1.6f;
    static constexpr float PIECE_NEAR = 0.42f;
    static constexpr float TAP_GOOD_FRAME = 0.13333334f;

    int Sensor = -1;   // Define sensor index
    Vector2 centre{};  // the sensor's centre in the field
    // Auto-play sound: the tap's.
    std::shared_ptr<AudioClip> SEClip;
    std::array<SpriteRenderer*, 4> srPieces{};
    SpriteRenderer* srCentre = nullptr;

    // `sensor` after mirror and turn, `timing` the hit time, the build's stop lists, and the
    // centre of the sensor in the layout being played.
    void SetInit(int sensor, float timing, const std::vector<float>& stopT, const std::vector<float>& stopL,
                 Vector2 centre);
    void JudgeResult(const Judgement& judgement) override;

    void Start() override;
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

    // 1 while the note is still out of sight, 0 at its time: how far the wedges are out.
    float Approach() const { return approach_; }
    bool Shown() const;

  protected:
    // The wedges and dot for this frame at `approach`.
    void Draw(float approach);
    void Hide();
    float approach_ = 1;
};

}  // namespace korvex
