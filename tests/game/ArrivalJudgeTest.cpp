// Inputs are judged at the moment they arrived, whatever frame takes them: a press, a slide onto a
// button, a release and a touch on a touch note that came in during a long frame (or waited for the
// next one) count at their arrival, and the presses of one frame are judged in the order they came.
// The touches here are fed to the input with their arrival, as the window's event pump feeds them,
// and taken by a turn that ends later.
#include <gtest/gtest.h>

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

// Runs the scene to `from`, feeds `feed` (inputs that arrived before the turn that takes them), and
// takes them in one turn that ends at `to`.
template <typename F>
void TakeLate(NoteScene& scene, double from, double to, F feed) {
    scene.RunUntil(from);
    feed(scene.host.input());
    scene.host.Step(to - from);
}

TEST(ArrivalJudgeTest, APressCountsWhenItArrivedNotWhenItsFrameTookIt) {
    struct Case {
        double arrived, from, to;  // the press's arrival; the turn that takes it runs from..to
        Outcome expected;
    };
    const Case cases[] = {
        {1.00, 0.99, 1.06, {500, 1, 0, 0}},  // on time in a 70 ms frame: CRITICAL, not LATE PERFECT
        {0.97, 0.96, 1.03, {500, 1, 0, 1}},  // 30 ms early: FAST PERFECT, whatever the frame says
        {1.12, 1.11, 1.20, {250, 3, 0, 2}},  // late but in time, taken after the windows closed
        {1.00, 1.00, 1.00, {500, 1, 0, 0}},  // taken at once (the headless host's way)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "arrived " << c.arrived << ", taken at " << c.to);
        NoteScene scene;
        scene.Build(Chart("1"));
        TakeLate(scene, c.from, c.to, [&](Input& in) {
            in.FeedFingerDown(0, scene.Button(1), {c.arrived});
            in.FeedFingerUp(0, scene.Button(1), {c.arrived + 0.03});
        });
        scene.RunUntil(2.0);
        EXPECT_EQ(scene.Scored(), c.expected);
        EXPECT_EQ(scene.Judged(), 1);
    }
}

TEST(ArrivalJudgeTest, TheEntryOfASlideOntoAButtonCountsNotItsLastMove) {
    NoteScene scene;
    scene.Build(Chart("6"));
    scene.Down(0.5, 5);
    // Onto button 6 at 1.00 and on within it at 1.04, both taken by the turn at 1.05.
    const Vector2 six = scene.Button(6);
    TakeLate(scene, 0.99, 1.05, [&](Input& in) {
        in.FeedFingerMove(0, six, {1.00});
        in.FeedFingerMove(0, {six.x + 3, six.y + 3}, {1.04});
    });
    scene.Up(1.2, 6);
    scene.RunUntil(1.5);
    EXPECT_EQ(scene.Scored(), (Outcome{500, 1, 0, 0}));
}

TEST(ArrivalJudgeTest, AReleaseCountsWhenItArrived) {
    // A hold from 1.0 to 2.0 (KEEP): let go 0.3 s before its end, which a turn takes 0.15 s later.
    NoteScene scene([](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_HoldJudge, 1); });
    scene.Build(Chart("1h[2:1]"));
    scene.Down(1.0, 1);
    TakeLate(scene, 1.84, 1.85, [&](Input& in) { in.FeedFingerUp(0, scene.Button(1), {1.70}); });
    scene.RunUntil(2.5);
    EXPECT_EQ(scene.Scored(), (Outcome{500, 3, 1, 1}));  // FAST GOOD, not the head's CRITICAL kept
}

TEST(ArrivalJudgeTest, ThePressesOfOneFrameAreJudgedInTheOrderTheyCame) {
    NoteScene scene;
    scene.Build(Chart("2/5"));
    // Button 5 first, then button 2, both in one turn.
    TakeLate(scene, 0.99, 1.05, [&](Input& in) {
        in.FeedFingerDown(0, scene.Button(5), {1.00});
        in.FeedFingerDown(1, scene.Button(2), {1.02});
    });
    const std::vector<float>& offsets = scene.score->results().JudgeTime;
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_NEAR(offsets[0], 0.00, 1e-5);
    EXPECT_NEAR(offsets[1], 0.02, 1e-5);
}

TEST(ArrivalJudgeTest, ATouchNoteCountsWhenTheFingerCameOntoItsSensor) {
    NoteScene scene;
    scene.Build(Chart("C"));
    const Vector2 c = scene.SensorPoint(Define::C);
    TakeLate(scene, 0.99, 1.06, [&](Input& in) { in.FeedFingerDown(0, c, {1.00}); });
    scene.SensorUp(1.3, Define::C);
    scene.RunUntil(2.0);
    EXPECT_EQ(scene.Scored(), (Outcome{500, 1, 0, 0}));
}

// A finger that was on a touch note's sensor within its window counts even when it has gone by the
// frame that looks: lifted just after the window opened, or swept across between two frames.
TEST(ArrivalJudgeTest, AFingerGoneFromATouchNoteByTheNextFrameStillCounts) {
    {
        NoteScene scene;
        scene.Build(Chart("C"));
        scene.SensorDown(0.5, Define::C);
        // The window opens at 0.867; the frame before sees it shut, the next one the lift at 0.90.
        TakeLate(scene, 0.86, 0.95,
                 [&](Input& in) { in.FeedFingerUp(0, scene.SensorPoint(Define::C), {0.90}); });
        scene.RunUntil(2.0);
        EXPECT_EQ(scene.Scored(), (Outcome{250, 3, 0, 1}));  // FAST GOOD: there as the window opened
    }
    {
        NoteScene scene;
        scene.Build(Chart("C"));
        scene.Down(0.5, 1);
        TakeLate(scene, 0.99, 1.05, [&](Input& in) {
            in.FeedFingerMove(0, scene.SensorPoint(Define::C), {1.00});
            in.FeedFingerMove(0, scene.Button(5), {1.02});
        });
        scene.Up(1.2, 5);
        scene.RunUntil(2.0);
        EXPECT_EQ(scene.Scored(), (Outcome{500, 1, 0, 0}));  // crossed it on time
    }
}

}  // namespace
}  // namespace korvex
