#pragma once
// A small game screen for the note and judge tests: the field with its sensors and finger
// circles, the judge engine, the score engine, the sound players, eight recording judgement
// displays and the notes of a chart string, made by the game's factory through the timeline
// build. The game clock is the host clock (so a touch scripted at t lands at nowTime t).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfKey.h"
#include "core/TimelineBuilder.h"
#include "gameplay/CreateNotes.h"
#include "gameplay/GameNoteFactory.h"
#include "input/InputManager.h"
#include "judging/NoteManager.h"
#include "notes/FireworkBurst.h"
#include "notes/MoveHold.h"
#include "notes/MoveTap.h"
#include "notes/MoveTouchHold.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/headless/HeadlessAudioSystem.h"
#include "platform/headless/HeadlessHost.h"
#include "scoring/ScoreManager.h"
#include "state/GameConfig.h"
#include "state/JudgeDisplay.h"
#include "state/PlayState.h"
#include "ui/GameField.h"

namespace korvex::test {

struct DisplayCall {
    JudgeDisplay::MARK mark;
    Judgement judgement;
    bool showTime;
    double at;  // game clock
};

class RecordingDisplay : public Component, public JudgeDisplay {
  public:
    RecordingDisplay() = default;
    RecordingDisplay(const RecordingDisplay&) = default;
    void SetJudge(MARK mark, const Judgement& judgement, bool showTime) override {
        calls.push_back({mark, judgement, showTime, PlayState::nowTime});
    }
    std::vector<DisplayCall> calls;
};

// Stands in for the driver's clock: runs first in every frame, and notes the frame's clock
// against the host clock as the driver does (so inputs are judged at their arrival).
class SongClock : public Component {
  public:
    SongClock() = default;
    SongClock(const SongClock&) = default;
    void Update() override {
        const double host = Host::Current().time().realtimeSinceStartup;
        PlayState::nowTime = static_cast<float>(host);
        PlayState::MusicLoaded = true;
        PlayState::JudgeStart = judgeStart;
        PlayState::clock.Note(host, PlayState::nowTime, 1.0);
    }
    bool judgeStart = true;
};

class ScoreSink : public TimelineSink {
  public:
    ScoreManager* score = nullptr;
    void SetFadeTimer(bool, float, float, float) override {}
    void SetJudgeLineTimer(bool, float) override {}
    void SetTimer(float time, int life) override { score->SetTimer(time, life); }
    void SetMaxScore(int tap, int hold, int slide, int brk) override {
        score->SetMaxScore(tap, hold, slide, brk);
    }
    void SetInit() override { score->SetInit(); }
    void ShowError(const std::string& message) override { error = message; }
    std::string error;
};

// What one judged note sent to the score engine, read back from its results.
struct Outcome {
    int score = 0;
    int judge = 0;  // 1..4, 0 when nothing was scored
    int note = 0;
    int timing = 0;
    bool operator==(const Outcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << "{" << o.score << ", judge " << o.judge << ", note " << o.note << ", timing " << o.timing
              << "}";
}

class NoteScene {
  public:
    // Options are set before the screen is built, as stored preferences.
    explicit NoteScene(const std::function<void(Preferences&)>& options = {}) {
        CreateNotes::Reset();
        if (options) options(host.preferences());
        for (int i = 0; i < NoteManager::SE_MAX; ++i) seClips[i] = Clip("se" + std::to_string(i));
        clips.tap = {Clip("auto_tap"), Clip("auto_break"), Clip("auto_ex")};
        clips.hold = {Clip("hold_perfect"), Clip("hold_great"), Clip("hold_good"), Clip("hold_ex")};
    }
    ~NoteScene() { CreateNotes::Reset(); }

    static std::shared_ptr<AudioClip> Clip(const std::string& name) {
        return AudioClip::FromPcm(name, 44100, 2, std::vector<std::int16_t>(200, 0));
    }

    // Builds the screen with the notes of `stream` (cells from `first` seconds on).
    void Build(const std::string& stream, float first = 1.0f) {
        host.scenes().Register("Notes", [this, stream, first](Scene& s) { Design(s, stream, first); });
        ASSERT_TRUE(host.LoadScene("Notes").ok());
        host.RunFrames(1);
    }

    void Design(Scene& s, const std::string& stream, float first) {
        // The play's options, read once from the host's preferences as the game screen's driver does.
        settings = GameConfig::ReadPlaySettings(host.preferences());
        GameObject* cam = s.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->orthographicSize = 8.0f;
        GameObject* driver = s.CreateGameObject("CreateNotes");
        clock = driver->AddComponent<SongClock>();
        manager = driver->AddComponent<NoteManager>();
        field = GameField::Build(s, 0, InputManager::SCENE::GAME);
        SensorLayout::Apply(field.sensors, host.preferences());
        manager->objParentSensor = {field.sensors.original, field.sensors.circle};
        manager->SEClips = seClips;
        manager->settings = &settings;

        GameObject* achievement = s.CreateGameObject("Achievement");
        achievement->SetTag("Achievement");
        score = achievement->AddComponent<ScoreManager>();
        manager->results = &score->results();
        score->songClock = [] { return PlayState::nowTime; };
        score->settings = &settings;
        for (const char* tag : {"NotesSE", "BreakSE"}) {
            GameObject* player = s.CreateGameObject(tag);
            player->SetTag(tag);
            player->AddComponent<AudioSource>();
        }
        for (int b = 1; b <= 8; ++b) {
            GameObject* circle = s.CreateGameObject("Judge_A" + std::to_string(b));
            circle->SetTag("Judge_A" + std::to_string(b));
            displays[b - 1] = circle->AddComponent<RecordingDisplay>();
            manager->objJudgeCircles[b - 1] = circle;
            score->objJudgeCircles[b - 1] = circle;
        }

        firework = FireworkBurst::Create(s);
        GameObject* notesParent = s.CreateGameObject("Notes");
        factory = std::make_unique<GameNoteFactory>(s, *manager, notesParent);
        factory->clips = clips;
        factory->PracticeMode = practice;
        factory->settings = &settings;
        factory->judgements = score;
        sink.score = score;
        builder = std::make_unique<TimelineBuilder>(*factory, sink);
        factory->SetStopLists(builder->StopTiming, builder->StopLength);
        TimelineOptions options;
        options.DefaultSpeed = settings[ConfKeys::conf_Hispeed] * 0.5f;
        options.PracticeMode = practice;
        options.PracticeStartTime = practiceStart;
        result = builder->Run(stream, first, options);
    }

    // The field position of a button, in screen pixels.
    Vector2 Button(int no) const {
        const Vector3 p = Define::posPOINTS[no - 1];
        return host.WorldToScreen({p.x, p.y});
    }
    void Down(double t, int button, int finger = 0) { host.TouchDown(t, finger, Button(button)); }
    void Move(double t, int button, int finger = 0) { host.TouchMove(t, finger, Button(button)); }
    void Up(double t, int button, int finger = 0) { host.TouchUp(t, finger, Button(button)); }
    void Press(double t, int button, double hold = 0.03, int finger = 0) {
        host.Tap(t, finger, Button(button), hold);
    }
    void RunUntil(double t) { host.RunUntilTime(t); }

    // Touches on a sensor's centre (any of the 33) in the layout being played.
    Vector2 SensorPoint(int sensor) const {
        const bool circle = settings[ConfKeys::conf_SensorType] != 0;
        return host.WorldToScreen(SensorLayout::Centre(sensor, circle));
    }
    void SensorDown(double t, int sensor, int finger = 0) { host.TouchDown(t, finger, SensorPoint(sensor)); }
    void SensorUp(double t, int sensor, int finger = 0) { host.TouchUp(t, finger, SensorPoint(sensor)); }

    // The note objects' components, in creation order.
    NotesObject* Note(int i) const { return factory->notes().at(i)->GetComponent<NotesObject>(); }
    MoveTap* Tap(int i) const { return factory->notes().at(i)->GetComponent<MoveTap>(); }
    MoveHold* Hold(int i) const { return factory->notes().at(i)->GetComponent<MoveHold>(); }

    // The one judgement scored so far (the tests that use it judge one note at a time).
    Outcome Scored() const {
        const ScoreResults& r = score->results();
        Outcome o;
        o.score = static_cast<int>(score->keeper().fScore);
        o.timing = r.FastCnt > 0 ? 1 : r.LateCnt > 0 ? 2 : 0;
        const std::array<const std::array<int, 4>*, 5> counts = {&r.CriticalPerfectCnt, &r.PerfectCnt,
                                                                 &r.GreatCnt, &r.GoodCnt, &r.MissCnt};
        for (int j = 0; j < 5; ++j) {
            for (int f = 0; f < 4; ++f) {
                if ((*counts[j])[f] == 0) continue;
                o.judge = j == 0 ? 1 : j;
                o.note = f;
            }
        }
        return o;
    }
    int Judged() const { return score->keeper().FinNote; }

    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        for (const auto& p : const_cast<HeadlessHost&>(host).headlessAudio().plays()) out.push_back(p.clip);
        return out;
    }

    bool practice = false;
    float practiceStart = 0;

    HeadlessHost host{600, 960, 1.0 / 120.0};
    PlaySettings settings;
    std::array<std::shared_ptr<AudioClip>, NoteManager::SE_MAX> seClips{};
    GameNoteFactory::NoteClips clips;
    ScoreSink sink;
    std::unique_ptr<GameNoteFactory> factory;
    std::unique_ptr<TimelineBuilder> builder;
    TimelineResult result;
    GameField::Parts field;
    SongClock* clock = nullptr;
    NoteManager* manager = nullptr;
    ScoreManager* score = nullptr;
    std::array<RecordingDisplay*, 8> displays{};
    FireworkBurst* firework = nullptr;
};

}  // namespace korvex::test
