#pragma once
// The base of every note on the field (taps, holds, slide heads): its button and time, the travel
// from the appear point to the button by NoteMotion, the freeze during chart stops, the options
// every note reads and the references it finds. Each note kind derives and adds its own shape.
//
// Use: the creator makes the object, adding the component with the play's settings (the options
// every note reads; a note made without them reads the catalogue defaults) and the play's
// judgement sink (the score engine; a note made without one scores nowhere), sets PracticeMode,
// calls the kind's SetInit once, then sets Property_NoteLine and registers the object with the
// judge engine.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Define.h"
#include "core/NotePlan.h"
#include "notes/NoteMotion.h"
#include "platform/Component.h"
#include "state/Judgement.h"
#include "state/JudgementSink.h"
#include "state/PlaySettings.h"

namespace korvex {

class AudioClip;
class AudioSource;
class GameObject;
class Scene;
class SpriteRenderer;
class Texture;

class NotesObject : public Component {
  public:
    NotesObject() = default;
    explicit NotesObject(const PlaySettings& settings, JudgementSink* judgements = nullptr)
        : scrJudgements(judgements), settings_(&settings) {}
    NotesObject(const NotesObject&) = default;

    Vector2 NotePos{};
    int NoteNo = 0;
    float nowTime = 0;
    float NoteTiming = 0;
    float NoteArrivalTime = 0;
    float HiSpeed = 1;
    float NoteSize = 0.5f;
    float LerpTime = 0;
    float distance = 0;
    float AppearEndDistance = 0;
    bool NoteCheck = false;
    bool NoteFinish = false;
    // StopTiming, StopLength, StopCounter, StopFlg, isStopRange, StopRangeCnt, StopDif.
    NoteStops stops;
    GameObject* NoteLine = nullptr;
    SpriteRenderer* srLine = nullptr;
    AudioSource* SoundEffect = nullptr;
    // Where judgements go (the score engine), as the creator handed it.
    JudgementSink* scrJudgements = nullptr;
    bool AutoMode = false;
    float JudgeTiming = 0;
    float SEVolume = 0;
    // Practice mode: play starts at the clock of SetInit (SongChoice::practice).
    bool PracticeMode = false;
    // "f": judging the note sets off the firework over the field (the object tagged "Firework").
    bool firework = false;

    // A judgement by the judge engine (or the note itself in auto play): the grade the windows
    // gave and how late the touch was (its offset, negative: early). The note sets its family and
    // button.
    virtual void JudgeResult(const Judgement& judgement) = 0;

    GameObject* Property_NoteLine() const { return NoteLine; }
    void SetProperty_NoteLine(GameObject* line);
    int Property_NoteNo() const { return NoteNo; }
    void SetProperty_NoteNo(int no) { NoteNo = no; }
    bool Property_NoteCheck() const { return NoteCheck; }
    void SetProperty_NoteCheck(bool check) { NoteCheck = check; }

    void Awake() override;

    // Sleeping until needed. A note made inactive after SetInit is activated at WakeTime() (or
    // earlier) and then told Wake(clock): before that time it is neither drawn nor judged, so
    // its frame steps would change nothing but its share of the stops, which Wake catches up.
    // WakeTime is no later than the note's first growth on the lane (with its speed, and with
    // the stops that can only delay it) and than the opening of its judge windows.
    virtual float WakeTime() const;
    virtual void Wake(float clock);
    // Makes the pieces a note leaves unmade while it sleeps (a slide head's parts and stars); the
    // waker calls it before Wake, the creator at once for a note that does not sleep.
    virtual void BuildPieces();
    // A guide or each-line made only by BuildPieces (under `parent`), with the serials it would
    // have had if made now, so it draws as if it had been.
    void PlanLine(const ::korvex::NoteLine& line, GameObject* parent);
    // A note's line object (hidden), as the creators make it; nullptr for no line.
    static GameObject* MakeLine(Scene& scene, GameObject* parent, const ::korvex::NoteLine& line,
                                std::shared_ptr<Texture> picture = nullptr);
    // Seconds a note is woken before its wake time, so that it has started and taken frame steps
    // well before it is seen or judged, even after a long frame.
    static constexpr float WAKE_LEAD = 2.0f;
    // Off: every note stays on the field from its creation to the end of the play, as charts were
    // played before notes slept (tests compare the two).
    static inline bool Sleep = true;

    // The game clock (PlayState::nowTime).
    static float Clock();
    // The note's object and line, asleep or awake together.
    void SetAwake(bool awake);
    // The waker's SetAwake(false) at the build: the note sleeps until its wake time.
    void PutToSleep();
    // The options this note was made with.
    const PlaySettings& Settings() const { return *settings_; }

  protected:
    // Full drawn scale per unit of conf_NoteSize: 0.5 for taps and slide heads, 0.45 for holds.
    virtual float SizeFactor() const { return 0.5f; }
    // The state of a newly made note and the options; once per note.
    void Prepare();
    // SetInit steps shared by every kind: times, stop pre-pass, lane distances. A hold passes its
    // tail arrival time.
    void InitTravel(int no, float timing, const std::vector<float>& stopT, const std::vector<float>& stopL,
                    float* tail = nullptr);
    // The sound player tagged `tag` (nullptr: none).
    void FindReferences(const char* playerTag);
    void PlaySE(const std::shared_ptr<AudioClip>& clip, float volume) const;
    void AddScore(const Judgement& judgement) const;
    // A tap-shaped note's judgement as it scores: a break tier makes it a break, anything else is
    // of `family` on `button`. False, and nothing scored, for a MISS (such a note reports its
    // MISS itself) and a grade outside the enumeration.
    bool ScoreTap(const Judgement& judgement, Judgement::FAMILY family, int button) const;
    // The MISS a tap-shaped note reports itself when its GOOD window has passed unjudged.
    Judgement MissOf(bool isBreak) const;
    void ShowLine(bool shown) const;
    // Done for good (hidden, judged, nothing left to step): no more frame steps, and the object and
    // its line leave the field so they cost nothing to step or draw.
    void Retire();
    // The firework of a note written with "f"; nothing for the others.
    void Burst() const;
    void SetLineSize(float size) const;
    float confNoteSize_ = 1.0f;
    bool prepared_ = false;
    // Put to sleep by the waker (PutToSleep): its pieces go when it is done.
    bool slept_ = false;

  private:
    const PlaySettings* settings_ = &PlaySettings::Defaults();
    struct PendingLine {
        ::korvex::NoteLine line;
        GameObject* parent = nullptr;
        // Held from the build on, so every line of the play draws the same picture object.
        std::shared_ptr<Texture> picture;
        std::uint64_t firstSerial = 0;  // 0: none pending
    };
    PendingLine pendingLine_;
};

}  // namespace korvex
