// Touch notes, touch holds, break holds and the firework on a small game screen: built by the
// timeline build through the game's factory, judged from touches on the sensors.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "NoteScene.h"
#include "core/ConfKey.h"
#include "input/SensorLayout.h"

namespace korvex {
namespace {

using test::NoteScene;
using test::Outcome;

std::string Chart(const std::string& cells) {
    return "(120){4}" + cells + ",E";  // the first cell at 1.0 s, 0.5 s a cell
}

TEST(TouchNoteTest, TouchNotesAreJudgedOnTheirSensorByTheTapWindows) {
    struct Case {
        const char* cell;
        int sensor;
        double offset;  // touch time - note time
        Outcome expected;
    };
    const Case cases[] = {
        {"B3", Define::B3, 0.0, {500, 1, 0, 0}},        {"B3", Define::B3, -0.05, {500, 1, 0, 1}},
        {"C", Define::C, 0.09, {400, 2, 0, 2}},         {"E5", Define::SENSOR_E1 + 4, -0.12, {250, 3, 0, 1}},
        {"D1", Define::SENSOR_D1, 0.0, {500, 1, 0, 0}}, {"A2", Define::A2, 0.02, {500, 1, 0, 0}},
        {"B3", Define::B3, 0.2, {0, 4, 0, 0}},  // too late: its own MISS
    };
    // Areas that are apart in the "ORIGINAL" set (the "CIRCLE" circles overlap their neighbours).
    const Case apart[] = {
        {"B3", Define::B4, 0.0, {0, 4, 0, 0}},
        {"E1", Define::SENSOR_D1, 0.0, {0, 4, 0, 0}},
        {"D2", Define::A1, 0.0, {0, 4, 0, 0}},
    };
    for (int layout = 0; layout <= 1; ++layout) {
        std::vector<Case> all(std::begin(cases), std::end(cases));
        if (layout == 0) all.insert(all.end(), std::begin(apart), std::end(apart));
        for (const Case& c : all) {
            SCOPED_TRACE(testing::Message() << c.cell << " at " << c.offset << " layout " << layout);
            NoteScene scene([&](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_SensorType, layout); });
            scene.Build(Chart(c.cell));
            ASSERT_TRUE(scene.result.ok) << scene.result.message;
            ASSERT_EQ(scene.manager->touch.size(), 1u);
            EXPECT_TRUE(scene.manager->StorageNotes.empty());  // not a button's note
            scene.SensorDown(1.0 + c.offset, c.sensor);
            scene.SensorUp(1.3, c.sensor);
            scene.RunUntil(2.0);
            EXPECT_EQ(scene.Scored(), c.expected);
            EXPECT_EQ(scene.Judged(), 1);
        }
    }
}

TEST(TouchNoteTest, AFingerAlreadyOnTheSensorJudgesAsTheWindowOpens) {
    NoteScene scene;
    scene.Build(Chart("B3"));
    scene.SensorDown(0.5, Define::B3);
    scene.RunUntil(2.0);
    EXPECT_EQ(scene.Scored(), (Outcome{250, 3, 0, 1}));  // FAST GOOD: on the sensor 0.133 s early
}

TEST(TouchNoteTest, TouchHoldsAreHeldOnTheirSensorAndGradedAsHolds) {
    struct Case {
        int holdJudge;    // 1 KEEP, 0 RELEASE
        double down, up;  // the note is at 1.0, its end at 1.5
        Outcome expected;
    };
    const Case cases[] = {
        {1, 1.0, 2.0, {1000, 1, 1, 0}},  // KEEP: held past the end, the head's grade
        {1, 1.1, 2.0, {800, 2, 1, 2}},   // a late head stays late
        {1, 1.0, 1.2, {500, 3, 1, 1}},   // let go early: FAST GOOD
        {0, 1.0, 1.5, {1000, 1, 1, 0}},  // RELEASE: let go at the end
        {0, 1.0, 2.0, {500, 3, 1, 2}},   // held too long
        {1, 5.0, 5.1, {0, 4, 1, 0}},     // never touched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.holdJudge << " " << c.down << ".." << c.up);
        NoteScene scene([&](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_HoldJudge, c.holdJudge); });
        scene.Build(Chart("Ch[4:1]"));
        ASSERT_EQ(scene.manager->touch.size(), 1u);
        scene.SensorDown(c.down, Define::C);
        scene.SensorUp(c.up, Define::C);
        scene.RunUntil(6.0);
        EXPECT_EQ(scene.Scored(), c.expected);
        EXPECT_EQ(scene.Judged(), 1);
    }
}

TEST(TouchNoteTest, BreakHoldsAndBreakExTapsScoreAsBreaks) {
    NoteScene scene([](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_HoldJudge, 1); });
    scene.Build(Chart("1bh[4:1]"));
    scene.Down(1.0, 1);
    scene.Up(2.0, 1);
    scene.RunUntil(2.5);
    EXPECT_EQ(scene.Scored(), (Outcome{2600, 1, 3, 0}));

    NoteScene ex;
    ex.Build(Chart("1bx"));
    ex.Press(1.03, 1);
    ex.RunUntil(2.0);
    EXPECT_EQ(ex.Scored(), (Outcome{2550, 1, 3, 2}));  // judged by the break windows
}

TEST(TouchNoteTest, AFireworkBurstsWhenItsNoteIsJudged) {
    NoteScene scene;
    scene.Build(Chart("Cf,,B1,,1f"));  // 1.0, 2.0, 3.0 s
    ASSERT_NE(scene.firework, nullptr);
    scene.SensorDown(1.0, Define::C);
    scene.SensorUp(1.1, Define::C);
    scene.RunUntil(1.2);
    EXPECT_EQ(scene.firework->fired(), 1);
    EXPECT_GT(scene.firework->Progress(), 0.0f);
    scene.RunUntil(1.7);
    EXPECT_LT(scene.firework->Progress(), 0.0f);  // over after its 0.6 s
    scene.SensorDown(2.0, Define::B1);
    scene.SensorUp(2.1, Define::B1);
    scene.RunUntil(2.5);
    EXPECT_EQ(scene.firework->fired(), 1);  // no mark, no burst
    scene.RunUntil(3.5);                    // "1f" is missed: a MISS sets off nothing
    EXPECT_EQ(scene.Judged(), 3);
    EXPECT_EQ(scene.firework->fired(), 1);
}

TEST(TouchNoteTest, AutoPlayGivesCriticalPerfectOnEveryNewKind) {
    NoteScene scene([](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_Auto, 1); });
    scene.Build(Chart("B3,Ch[4:1],1bx,2bh[4:1],E5f/D2,3xh[4:1],4`5`6"));
    ASSERT_TRUE(scene.result.ok);
    scene.RunUntil(8.0);
    const ScoreResults& r = scene.score->results();
    EXPECT_EQ(scene.Judged(), 10);
    EXPECT_EQ(r.CriticalPerfectCnt, (std::array<int, 4>{6, 2, 0, 2}));
    EXPECT_EQ(r.MissCnt, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(scene.firework->fired(), 1);
}

TEST(TouchNoteTest, ATouchNoteIsAwakeBeforeItShows) {
    for (const char* tags : {"", "<HS*4>", "<HS*0.5>"}) {
        SCOPED_TRACE(tags);
        NoteScene scene;
        scene.Build(std::string("(120){4}") + tags + ",,,,,,,,B3,E");
        auto* touch = scene.factory->notes().at(0)->GetComponent<MoveTouch>();
        ASSERT_NE(touch, nullptr);
        const float wake = touch->WakeTime();
        double shown = -1;
        for (double t = 0; t < 6 && shown < 0; t += 1.0 / 120) {
            scene.RunUntil(t);
            if (touch->Shown()) shown = t;
        }
        ASSERT_GT(shown, 0);
        EXPECT_LE(wake, shown);
        EXPECT_LE(wake, touch->NoteTiming - JudgeWindows::WIDEST);
    }
}

TEST(TouchNoteTest, BothLayoutsHoldTheDAndERings) {
    for (int layout = 0; layout <= 1; ++layout) {
        SCOPED_TRACE(layout);
        NoteScene scene([&](Preferences& p) {
            GameConfig::Set(p, ConfKeys::conf_SensorType, layout);
            GameConfig::Set(p, ConfKeys::conf_TouchRad, 0.2f);  // a fingertip, to tell the rings apart
        });
        scene.Build(Chart("1"));
        for (int s = Define::SENSOR_D1; s < Define::TOUCH_SENSOR_MAX; ++s) {
            const GameObject* sensor = GameObject::FindWithTag(SensorLayout::SensorTag(s));
            ASSERT_NE(sensor, nullptr) << Define::SensorName(s);
            scene.SensorDown(scene.host.time().realtimeSinceStartup + 0.01, s);
            scene.RunUntil(scene.host.time().realtimeSinceStartup + 0.02);
            EXPECT_TRUE(InputManager::OnTouch(sensor)) << Define::SensorName(s);
            // D sits between two buttons, E between two B areas: in the "ORIGINAL" set neither is
            // the other ring (the "CIRCLE" circles overlap, as the A and B circles do).
            const int other = s < Define::SENSOR_E1 ? s + 8 : s - 8;
            if (layout == 0) {
                EXPECT_FALSE(InputManager::OnTouch(GameObject::FindWithTag(SensorLayout::SensorTag(other))))
                    << Define::SensorName(s);
            }
            scene.SensorUp(scene.host.time().realtimeSinceStartup + 0.01, s);
            scene.RunUntil(scene.host.time().realtimeSinceStartup + 0.02);
        }
    }
}

}  // namespace
}  // namespace korvex
