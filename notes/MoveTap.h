#pragma once
// The tap note: plain, EX and break taps and star taps without a path, alone or in a group. It
// waits, grows at its appear point, travels to its button and ends judged by the judge engine,
// judged by itself in auto play, or missed once its GOOD window has passed.
#include <array>
#include <memory>
#include <vector>

#include "core/Define.h"
#include "notes/NotesObject.h"

namespace korvex {

class AudioClip;
class SpriteRenderer;

class MoveTap : public NotesObject {
  public:
    MoveTap() = default;
    explicit MoveTap(const PlaySettings& settings, JudgementSink* judgements = nullptr)
        : NotesObject(settings, judgements) {}
    MoveTap(const MoveTap&) = default;

    // Auto-play sounds: 0 tap, 1 break, 2 EX.
    std::array<std::shared_ptr<AudioClip>, 3> SEClip{};
    // TAP, BREAK or EX_TAP: what this note is scored and sounds as.
    Define::JUDGENOTE_TYPE NoteType = Define::JUDGENOTE_TYPE::TAP;
    SpriteRenderer* srNote = nullptr;
    static constexpr float TAP_GOOD_FRAME = 0.13333334f;

    // `no` the button after mirror, random and turn; `timing` the hit time; the chart build's
    // stop lists themselves.
    void SetInit(int no, float timing, const std::vector<float>& stopT, const std::vector<float>& stopL);
    void JudgeResult(const Judgement& judgement) override;
    // Shape and line for this frame; `flg` while the note is in its appearance phase.
    void NoteFixed(bool flg);

    void Start() override;
    void Update() override;
    void RemapReferences(const CloneMap& map) override;
};

}  // namespace korvex
