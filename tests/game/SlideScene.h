/*
 * Turns a chart string into a playable screen and gives tests short ways to touch its slides and
 * count their judgements. Build loads a scene whose design step wires clock, note manager,
 * sensors, score and sounds together and then runs the timeline builder, which makes the notes
 * through the factory. Tests queue finger movements, advance the clock and read the shared score
 * results, so Build has to come before the other helpers.
 */
#pragma once
// The note test screen with slides made by the slide maker: the parts container and the slide
// sound player join the screen of NoteScene, and the factory gets the slide maker before the build.
#include <memory>
#include <string>
#include <vector>

#include "NoteScene.h"
#include "notes/MoveSlide.h"
#include "notes/MoveSlideStar.h"
#include "notes/SlideNoteMaker.h"
#include "state/PlayState.h"

namespace korvex::test {

class SlideScene : public NoteScene {
  public:
    explicit SlideScene(const std::function<void(Preferences&)>& options = {}) : NoteScene(options) {}

    // The stored lambda keeps its own copies of the arguments but points back to this object,
    // which must stay in place while the scene can be loaded. ASSERT_TRUE leaves only this
    // function, so a test goes on after a failed load unless it checks for itself.
    void Build(const std::string& stream, float first = 1.0f) {
        host.scenes().Register("Slides", [this, stream, first](Scene& s) { SlideDesign(s, stream, first); });
        ASSERT_TRUE(host.LoadScene("Slides").ok());
        host.RunFrames(1);
    }

    void SlideDesign(Scene& s, const std::string& stream, float first) {
        // Read first because the manager, score, factory and slide maker are all given the address
        // of this one member.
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
        // The manager and the score share one results object, which is also where SlideCount
        // reads.
        manager->results = &score->results();
        score->songClock = [] { return PlayState::nowTime; };
        score->settings = &settings;
        for (const char* tag : {"NotesSE", "BreakSE", "SlideSE"}) {
            GameObject* player = s.CreateGameObject(tag);
            player->SetTag(tag);
            auto* source = player->AddComponent<AudioSource>();
            if (std::string(tag) == "SlideSE") slideSE = source;
        }
        slideSE->player().SetClip(Clip("slide"));
        // Tags count from 1 and the arrays from 0, so Judge_A1 sits in slot 0 everywhere.
        for (int b = 1; b <= 8; ++b) {
            GameObject* circle = s.CreateGameObject("Judge_A" + std::to_string(b));
            circle->SetTag("Judge_A" + std::to_string(b));
            displays[b - 1] = circle->AddComponent<RecordingDisplay>();
            manager->objJudgeCircles[b - 1] = circle;
            score->objJudgeCircles[b - 1] = circle;
        }
        hanger = s.CreateGameObject("SlidePartsHanger");
        hanger->SetTag("SlidePartsHanger");

        GameObject* notesParent = s.CreateGameObject("Notes");
        factory = std::make_unique<GameNoteFactory>(s, *manager, notesParent);
        factory->clips = clips;
        factory->PracticeMode = practice;
        factory->settings = &settings;
        factory->judgements = score;
        sink.score = score;
        builder = std::make_unique<TimelineBuilder>(*factory, sink);
        // The builder needs the factory at construction and the factory needs lists the builder
        // owns, so they are handed over in this second step.
        factory->SetStopLists(builder->StopTiming, builder->StopLength);
        SlideNoteMaker maker(s, notesParent, builder->StopTiming, builder->StopLength, hanger);
        maker.SEClip = clips.tap;
        maker.PracticeMode = practice;
        maker.settings = &settings;
        maker.judgements = score;
        // Handed over with its fields already set, and before Run, which creates the slides.
        factory->slideMaker = maker;
        TimelineOptions options;
        options.DefaultSpeed = settings[ConfKeys::conf_Hispeed] * 0.5f;
        options.SlideSize = settings[ConfKeys::conf_SlideSize];
        options.PracticeMode = practice;
        options.PracticeStartTime = practiceStart;
        result = builder->Run(stream, first, options);
    }

    MoveSlide* Head(int i) const { return factory->notes().at(i)->GetComponent<MoveSlide>(); }
    // The note must be a slide. Stars count from 0, so the scoring middle star of a fan is
    // Star(note, 1).
    MoveSlideStar* Star(int note, int star = 0) const {
        return Head(note)->objStar.at(star)->GetComponent<MoveSlideStar>();
    }

    // A finger at a sensor's centre (the circle layout's centres are the sensors' own).
    Vector2 Sensor(int point) const {
        // A1 to A8 are points 0 to 7 and B1 to B8 are 8 to 15; from 16 up, as for C, the field's
        // centre is used.
        const Vector2 at = point < 16 ? Define::posSENSORS[point] : Vector2{0, 0};
        return host.WorldToScreen(at);
    }
    // Finger `finger` down on the first sensor at t0, then on each next one `step` seconds apart;
    // lifted `step` after the last.
    void Trace(double t0, const std::vector<int>& points, double step, int finger = 0) {
        // Five sensors from 10.0 with step 0.3 are touched at 10.0, 10.3, 10.6, 10.9 and 11.2, and
        // the finger lifts at 11.5. The list must not be empty, since the lift uses its last
        // sensor.
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double t = t0 + step * static_cast<double>(i);
            if (i == 0)
                host.TouchDown(t, finger, Sensor(points[i]));
            else
                host.TouchMove(t, finger, Sensor(points[i]));
        }
        host.TouchUp(t0 + step * static_cast<double>(points.size()), finger, Sensor(points.back()));
    }

    // Slide judgements so far: counts by grade (1..4) of the slide family.
    int SlideCount(int judge) const {
        const ScoreResults& r = score->results();
        switch (judge) {
            case 1:
                // Both perfect grades count as 1, so the four counts do not overlap and
                // SlideJudged can add them up.
                return r.CriticalPerfectCnt[2] + r.PerfectCnt[2];
            case 2:
                return r.GreatCnt[2];
            case 3:
                return r.GoodCnt[2];
            default:
                return r.MissCnt[2];
        }
    }
    int SlideJudged() const { return SlideCount(1) + SlideCount(2) + SlideCount(3) + SlideCount(4); }

    // Both are set by SlideDesign and stay null until Build has loaded the scene.
    GameObject* hanger = nullptr;
    AudioSource* slideSE = nullptr;
};

}  // namespace korvex::test
