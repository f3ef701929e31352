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
#include "ui/SceneObject.h"
#include "state/PlaySettings.h"
#include "state/PlayState.h"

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
class SpriteRenderer;
class TextLabel;
class Texture;
class VideoPlayer;

class CreateNotes : public Component {
  public:
    // The play state the notes and the judge read (state/PlayState.h), under the driver's names.
    static inline float& nowTime = PlayState::nowTime;
    static inline float& HiSpeed = PlayState::HiSpeed;
    static inline bool& MusicLoaded = PlayState::MusicLoaded;
    static inline bool& JudgeStart = PlayState::JudgeStart;
    static inline bool& isPause = PlayState::isPause;

    // A chart played from outside the library (the command line): the chart file and the folder
    // of its music and pictures. Empty: the browser's selection is played.
    static inline std::string ExternalChart;
    static inline std::string ExternalMedia;
    // The command line ends the run on an automatic retry instead of reloading the screen.
    static inline bool RetryEndsPlay = false;
    // The command line ends a practice run where the stretch would start again.
    static inline bool PracticeEndsPlay = false;
    // Set when the play ended: 1 end of chart, 2 production finished, 3 chart error, 4 music error,
    // 5 the practice stretch is over (the screen reloads, or the command line ends the run), 6 quit
    // from the pause screen, 7 restarted from the pause screen.
    static inline int EndReason = 0;

    static constexpr float SETTLE_TIME = 0.25f;
    static constexpr float END_DELAY = 2.0f;
    // Keeping the clock on the music: gaps under the tolerance are left alone, others are closed
    // at once (never backwards).
    static constexpr double SYNC_TOLERANCE = 0.0005;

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
    void Restart(int reason);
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
    bool ShowBg = false, ShowMv = false, bImageLoaded = false;
    bool MusicOnce = false, MusicStart = false, MvStart = false;
    float PauseTime = 0;
    // Practice mode: the stretch (song seconds), the song time played in it, the speed, and
    // whether play starts straight at the stretch rather than after the count-in.
    float PracticeStartTime = 0, PracticeLength = 0, PracticeTime = 0, PracticeTimeScale = 1;
    bool PracticeWaitFlg = false;
    int Difficulty = 0;
    bool loadFailed = false;

    // Set by the screen's design.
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
    AudioSource* AnswerSound = nullptr;
    std::shared_ptr<AudioClip> SeClip;

    // Found when created.
    AudioSource* asMusic = nullptr;
    std::unique_ptr<VideoPlayer> vpBgImage;

    Readmaidata chart;
    std::unique_ptr<TimelineBuilder> timeline;
    std::unique_ptr<GameNoteFactory> factory;
    GameTimelineSink sink;

  private:
    // The builder needs its factory when made, and the game's factory needs the builder's stop
    // lists: the builder gets this forwarder, which reaches the factory once it exists.
    struct FactoryForward : NoteFactory {
        NoteFactory* target = nullptr;
        void CreateNote(const NotePlan& note) override {
            if (target) target->CreateNote(note);
        }
    };

    bool ReadChart();
    void GetOptions();
    bool PrepareBackground(const std::string& mediaFolder);
    void ShowPicture(const std::string& path, bool builtIn);
    void UpdateMovieTexture();
    void FollowMusic(float previous);
    void StartPracticeMusic();
    static Host& host();
    void GoTo(const SceneObject& scene, int reason);
    std::string MediaFolder() const;

    FactoryForward forward_;
    NoteWaker* waker_ = nullptr;
    // The engine's scaled clock at game time 0: the game clock is measured from it rather than
    // summed frame by frame, so it does not gather rounding errors over a long song.
    double clockBase_ = 0;
    std::shared_ptr<Texture> movieTexture_;
    std::uint64_t movieSerial_ = 0;
    bool musicErrorShown_ = false;
    bool leaving_ = false;
};

}  // namespace korvex
