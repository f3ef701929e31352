#pragma once
// The judge engine of the eight buttons. Every note that can be hit on a button is registered
// when the chart is built. Each frame a press of (or a slide onto) a button's sensor judges the
// first registered, still open note of that button whose window holds the present moment; the
// grade's sound plays and the note is told (JudgeResult). Holds are graded again on release.
// In auto play the engine does nothing: the notes judge themselves.
//
// When: every press and release is judged at the moment it arrived (InputManager::LastTime put on
// the game clock by PlayState::TimeOf), not at the frame that takes it. Each frame the engine
// gathers the presses and releases of the eight buttons (TakeInputs) and judges them in the order
// they arrived (Judge): the one place where the judge takes button input.
//
// Finding that note: the notes of each button are kept in registration order with a cursor past
// the closed ones at their front, and the scan stops where no later note can be in reach (the
// smallest time still ahead is too far). The result is the plain scan from the first registered
// note (FindOpenNoteLinear, kept as the reference), at a cost that does not grow with the chart.
#include <array>
#include <memory>
#include <vector>

#include "core/Define.h"
#include "judging/JudgeWindows.h"
#include "judging/TouchJudge.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "state/Judgement.h"
#include "state/PlaySettings.h"
#include "state/ScoreResults.h"

namespace korvex {

class AudioClip;
class AudioSource;
class JudgeDisplay;
class MoveHold;
class NotesObject;

class NoteManager : public Component {
  public:
    using SE = JudgeWindows::SE;
    static constexpr int SE_MAX = static_cast<int>(SE::MAX);

    static constexpr float TAP_PERFECT_FRAME = JudgeWindows::TAP_PERFECT_FRAME;
    static constexpr float TAP_GREAT_FRAME = JudgeWindows::TAP_GREAT_FRAME;
    static constexpr float TAP_GOOD_FRAME = JudgeWindows::TAP_GOOD_FRAME;
    static constexpr float HOLD_PERFECT_FRAME = JudgeWindows::HOLD_PERFECT_FRAME;
    static constexpr float HOLD_GREAT_FRAME = JudgeWindows::HOLD_GREAT_FRAME;
    static constexpr float HOLD_GOOD_FRAME = JudgeWindows::HOLD_GOOD_FRAME;
    static constexpr float HOLDUP_PERFECT_FRAME = JudgeWindows::HOLDUP_PERFECT_FRAME;
    static constexpr float BREAK_PE2600_FRAME = JudgeWindows::BREAK_PE2600_FRAME;

    NoteManager() = default;
    NoteManager(const NoteManager&) = default;

    // Set by the screen's design.
    std::array<std::shared_ptr<AudioClip>, SE_MAX> SEClips{};
    std::array<GameObject*, 8> objJudgeCircles{};  // each carries a JudgeDisplay; index = button - 1
    std::array<GameObject*, 2> objParentSensor{};  // by conf_SensorType; A1..A8 are the first children
    // The play's options (the catalogue defaults when not set).
    const PlaySettings* settings = nullptr;
    // The play's results, set by the design: nothing is judged after a failure.
    const ScoreResults* results = nullptr;

    // Found when starting: the players tagged "NotesSE" and "BreakSE".
    AudioSource* SoundNotes = nullptr;
    AudioSource* SoundBreak = nullptr;

    // Registered notes, in registration order.
    std::vector<GameObject*> StorageNotes;
    std::vector<Define::JUDGENOTE_TYPE> NotesType;
    std::vector<float> bufTiming;
    std::vector<bool> NotesIsCheck;

    bool isAuto = false;
    std::array<GameObject*, 8> objSensor{};
    std::array<bool, 8> isPush{};
    std::array<GameObjectRef, 8> objHold{};
    std::array<Judgement, 8> HoldStartJudge{};  // the head judgement of the hold held on each button
    float JudgeTiming = 0;
    float TapVolume = 0, ExVolume = 0, HoldVolume = 0, BreakVolume = 0;

    // The plain scan from the first registered note on every press (the reference rule).
    bool linearScan = false;

    // Registers a note: `obj` must carry the component of its kind (a NotesObject; MoveHold for the
    // hold kinds) with its button set by SetInit. False, and nothing registered, otherwise.
    bool SetNotes(GameObject* obj, Define::JUDGENOTE_TYPE type, float timing);
    // Registers a touch note or touch hold: judged on its sensor by `touch`, after the buttons.
    bool SetTouchNote(GameObject* obj, float timing) { return touch.Add(obj, timing); }
    TouchJudge touch;

    // A press or release of a button as the judge takes it: the button (1..8) and the moment on the
    // game clock it arrived at (seconds; judged in the clock's single precision).
    struct ButtonInput {
        enum class Kind { PRESS, RELEASE };
        Kind kind = Kind::PRESS;
        int button = 0;
        double time = 0;
    };
    // This frame's presses (or slides onto a button) and releases, in the order they arrived
    // (presses before releases and buttons in order among equal times). A release is taken for a
    // button pressed before or in this frame whose sensor no finger rests on any more.
    const std::vector<ButtonInput>& TakeInputs();
    // Judges one: a press judges the button's note (CheckJudge) and marks it pressed, a release of a
    // pressed button lets it go (PushUp).
    void Judge(const ButtonInput& input);

    // A press of button `no` (1..8) at game time `time` (the clock when not given).
    void CheckJudge(int no);
    void CheckJudge(int no, float time);
    // Release of button `no` (0..7) at game time `time` (the clock when not given).
    void PushUp(int no);
    void PushUp(int no, float time);
    // The end of the hold held on button `no` (0..7), let go at game time `time`.
    void CheckHoldUpJudge(int no);
    void CheckHoldUpJudge(int no, float time);

    // The note a press of button `no` (1..8) at game time `time` judges, or -1; closes the notes
    // found done on the way. The first is the fast path, the second the plain scan; both give the
    // same answer.
    int FindOpenNote(int no) { return FindOpenNote(no, nowClock()); }
    int FindOpenNote(int no, float time);
    int FindOpenNoteLinear(int no) { return FindOpenNoteLinear(no, nowClock()); }
    int FindOpenNoteLinear(int no, float time);

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    static float nowClock();
    // A registered note is closed once graded here or once it reports itself done.
    bool Closed(int i);
    std::vector<ButtonInput> inputs_;
    void Rebuild();
    JudgeDisplay* Display(int button) const;
    void Play(AudioSource* player, SE se, float volume) const;
    void FindSensors();

    std::vector<NotesObject*> notes_;
    std::vector<MoveHold*> holds_;
    std::vector<GameObjectRef> refs_;
    std::array<std::vector<int>, 8> buttonNotes_;
    std::array<std::vector<float>, 8> aheadMin_;  // smallest time from each list entry on
    std::array<std::size_t, 8> cursor_{};
    bool dirty_ = false;
};

}  // namespace korvex
