#pragma once
// The game screen's driver. When the screen starts it reads the chart, builds the whole timeline
// and prepares the background; then, frame by frame, it waits for everything to load, counts in
// the chart's clicks (four unless it says), starts the music, runs the game clock that every
// note, the judge engine and the effects read, plays the answer sound at note times, starts the
// background movie at its offset, and leaves for the result screen when the chart is over.
#include <array>
#include <memory>
#include <string>

#include "core/NoteFactory.h"
#include "core/Readmaidata.h"
#include "core/TimelineBuilder.h"
#include "gameplay/GameTimelineSink.h"
#include "input/SensorLayout.h"
#include "platform/Component.h"
#include "state/GameSession.h"
#include "state/PlaySettings.h"
#include "state/PlayState.h"
#include "ui/SceneObject.h"

namespace korvex {

class AudioClip;
class Host;
class AudioSource;
class EffectManager;
class GameNoteFactory;
class GameObject;
class NoteManager;
class NoteWaker;
class Preferences;
class ScoreManager;
struct ScreenContext;
class SpriteRenderer;
class TextLabel;
class Texture;
class VideoPlayer;

class CreateNotes : public Component {
  public:
    static constexpr float SETTLE_TIME = 0.25f;
    static constexpr float END_DELAY = 2.0f;
    // Keeping the clock on the music: gaps under the tolerance are left alone, others are closed
    // at once (never backwards).
    static constexpr double SYNC_TOLERANCE = 0.0005;

    // The driver's phases, in the order a play goes through them. Every frame runs the step of
    // the phase it is in; a step that moves on may let the next phase run in the same frame.
    //   Loading       until the screen is set up (a chart error stays here) and a movie prepared.
    //   Settling      SETTLE_TIME of real time before the play may start.
    //   Ready         waits for the music clip, then sets the play up (practice or not).
    //   CountIn       the chart's clicks (four unless it says) at the first tempo; the music
    //                 and judging start on the last.
    //   PracticeStart practice straight at the stretch instead of the count-in.
    //   Playing       the game clock runs: the movie, the practice loop, the answer sound, the end.
    //   MusicError    the music could not be loaded; the dialog takes the player back.
    //   Leaving       the screen is on its way out (result, reload or song selection).
    // Pausing holds CountIn, PracticeStart and Playing where they are.
    enum class Phase { Loading, Settling, Ready, CountIn, PracticeStart, Playing, MusicError, Leaving };
    static const char* PhaseName(Phase phase);

    CreateNotes();
    ~CreateNotes() override;
    CreateNotes(const CreateNotes&) = delete;

    // Back to the values before any game screen (tests).
    static void Reset();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The pause screen's call: pause (true) or resume (false); `time` is not used.
    void SetPause(bool pause, float time);
    // The pause screen's restart and quit: reload this screen, or go to the song selection.
    void Restart(EndReason reason);
    void Quit();

    // The options of this play, read once while the screen is built; the notes, the judge engine,
    // the judgement displays and the score engine are handed `settings` by reference. In course
    // mode auto play is off for every one of them.
    void ReadSettings(const Preferences& prefs);
    PlaySettings settings;

    // Timeline state (the build's fields live in `timeline`).
    float First = 0, Wait = 0, Seek = 0, MvWait = 0, MvSeek = 0;
    float GameWaitTime = 0;
    float MetronomeRingTime = 0, MetronomeTime = 0;
    int MetronomeCnt = 0;
    int AnswerCnt = 0;
    float AnswerOffset = 0;
    bool isPlayAnswerSound = false;
    bool isMirror = false, isRandom = false;
    int Turn = 0;
    std::array<int, 8> RandomPos{1, 2, 3, 4, 5, 6, 7, 8};
    int ShowBgNo = 0;
    bool ShowBg = false, ShowMv = false;
    // The movie has started (true from the start when there is none); it starts once the clock
    // reaches MvWait.
    bool MvStart = false;
    float PauseTime = 0;
    // Practice mode: the stretch (song seconds), the song time played in it and the speed.
    float PracticeStartTime = 0, PracticeLength = 0, PracticeTime = 0, PracticeTimeScale = 1;
    int Difficulty = 0;
    bool loadFailed = false;

    // Set by the screen's design: the song choice it plays and where the play's outcome goes.
    ScreenContext* context = nullptr;
    SceneObject objScene[2] = {SceneObject("Result"), SceneObject("SelectMusic")};
    TextLabel* txtLoading = nullptr;
    TextLabel* txtLevel = nullptr;
    TextLabel* txtAuto = nullptr;
    TextLabel* txtPractice = nullptr;
    SpriteRenderer* srLevelPlate = nullptr;
    std::array<SpriteRenderer*, 2> srJudgeRings{};
    SensorLayout::Sets sensors;
    EffectManager* scrEffect = nullptr;
    ScoreManager* scrScore = nullptr;
    NoteManager* scrNotes = nullptr;
    GameObject* objNotes = nullptr;  // parent of every note object
    SpriteRenderer* srBgImage = nullptr;
    // The field's disc: its see-through glass while a background picture or movie is shown.
    SpriteRenderer* srFieldDisc = nullptr;
    AudioSource* AnswerSound = nullptr;
    std::shared_ptr<AudioClip> SeClip;

    // Found when created.
    AudioSource* asMusic = nullptr;
    std::unique_ptr<VideoPlayer> vpBgImage;

    Readmaidata chart;
    std::unique_ptr<TimelineBuilder> timeline;
    std::unique_ptr<GameNoteFactory> factory;
    GameTimelineSink sink;

    Phase phase() const { return phase_; }

  private:
    // The builder needs its factory when made, and the game's factory needs the builder's stop
    // lists: the builder gets this forwarder, which reaches the factory once it exists.
    struct FactoryForward : NoteFactory {
        NoteFactory* target = nullptr;
        void CreateNote(const NotePlan& note) override {
            if (target) target->CreateNote(note);
        }
    };

    // One step per phase; true when the phase moved on and the next one runs in this frame.
    bool Load();
    bool Settle();
    bool GetReady();
    bool CountIn();
    bool StartPractice();
    void Play();

    bool ReadChart();
    void GetOptions();
    bool PrepareBackground(const std::string& mediaFolder);
    void ShowPicture(const std::string& path, bool builtIn);
    void UpdateMovieTexture();
    void FollowMusic(float previous);
    void StartPracticeMusic();
    static Host& host();
    void GoTo(const SceneObject& scene, EndReason reason);
    GameSession& session() const;
    const SongChoice& song() const;
    std::string MediaFolder() const;

    FactoryForward forward_;
    NoteWaker* waker_ = nullptr;
    std::shared_ptr<Texture> movieTexture_;
    std::uint64_t movieSerial_ = 0;
    Phase phase_ = Phase::Loading;
};

}  // namespace korvex
