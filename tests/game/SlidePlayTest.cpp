// Slides in play on a small game screen in the headless host: the chart build makes the heads,
// parts and stars through the game's factory and the slide maker, fingers trace the sensors at
// exact clock times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SlideScene.h"
#include "core/ConfKey.h"
#include "notes/SlideArt.h"
#include "platform/SpriteRenderer.h"

namespace korvex {
namespace {

using test::SlideScene;
using P = Define::POINT;

// One slide at 120 BPM with its head at 10.0 s: the star waits to 10.5 s and, for [4:1], arrives
// at 11.0 s; the judge moment of 1-5 (20 parts) is 10.95 s.
constexpr float HEAD_TIME = 10.0f;
std::string Slide(const std::string& cell) {
    return "(120){4}" + cell + ",E";
}

const std::vector<int> kRoute15 = {P::A1, P::B1, P::C, P::B5, P::A5};

TEST(SlidePlayTest, TheStraightSlideRouteAndItsTimes) {
    SlideScene scene;
    scene.Build(Slide("1-5[4:1]"), HEAD_TIME);
    ASSERT_TRUE(scene.result.ok) << scene.result.message;
    MoveSlideStar* star = scene.Star(0);
    EXPECT_EQ(star->routePoints, kRoute15);
    EXPECT_EQ(star->SensorInParts.size(), 4u);
    EXPECT_FLOAT_EQ(star->StartTime, 10.5f);
    EXPECT_FLOAT_EQ(star->FinishTime, 11.0f);
    EXPECT_NEAR(star->JudgeTiming, 10.95f, 1e-5);
    EXPECT_EQ(scene.Head(0)->AllSlideParts.at(0).size(), 20u);
    EXPECT_EQ(scene.manager->StorageNotes.size(), 1u);  // the head, registered by the factory
}

TEST(SlidePlayTest, TracedToTheEndLateIsLateGreatAndUntracedIsMissedAfterItsWindow) {
    {
        SlideScene scene;
        scene.Build(Slide("1-5[4:1]"), HEAD_TIME);
        scene.Trace(10.0, kRoute15, 0.3);  // A5 at 11.2 s
        scene.RunUntil(11.19);
        EXPECT_EQ(scene.SlideJudged(), 0);
        EXPECT_FALSE(scene.Head(0)->AllSlideParts[0].front()->activeSelf());  // passed parts hidden
        scene.RunUntil(12.0);
        EXPECT_EQ(scene.SlideCount(2), 1);
        EXPECT_EQ(scene.SlideJudged(), 1);
        EXPECT_EQ(scene.score->results().CriticalPerfectCnt[0], 1);  // the head, touched on time
        EXPECT_EQ(scene.score->results().LateCnt, 1);
        const auto sounds = scene.Sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "slide"), 1);
        MoveSlideStar* star = scene.Star(0);
        EXPECT_EQ(star->srJudge->texture,
                  SlideArt::JudgePicture(SlideArt::Variant::L, SlideArt::Judge::GREAT_LATE));
        EXPECT_NEAR(star->objJudge->transform().localEulerAngles().z, 67.5f, 0.01f);
    }
    {
        SlideScene scene;
        scene.Build(Slide("1-5[4:1]"), HEAD_TIME);
        scene.RunUntil(11.443);
        EXPECT_EQ(scene.SlideJudged(), 0);
        EXPECT_EQ(scene.score->results().MissCnt[0], 1);  // the head, untouched
        scene.RunUntil(11.46);
        EXPECT_EQ(scene.SlideCount(4), 1);
        EXPECT_TRUE(scene.Star(0)->objJudge->activeSelf());
        for (GameObject* part : scene.Head(0)->AllSlideParts[0]) EXPECT_FALSE(part->activeSelf());
    }
}

// A slide traced within one long frame passes every sensor its finger crossed, and is judged at the
// moment the finger reached the end, not at the frame that saw it (nor frames later, a sensor a
// frame).
TEST(SlidePlayTest, ATraceSweptWithinOneFrameCountsWhenItReachedTheEnd) {
    SlideScene scene;
    scene.Build(Slide("1-5[4:1]"), HEAD_TIME);  // judge moment 10.95 s
    scene.Down(10.0, P::A1 + 1);
    scene.RunUntil(11.0);
    // A1 to A5 from 11.00 to 11.16 (0.21 s after the judge moment: PERFECT), seen at 11.30.
    const std::vector<int> rest = {P::B1, P::C, P::B5, P::A5};
    scene.host.input().FeedFingerMove(0, scene.Sensor(P::A1), {11.0});
    for (std::size_t i = 0; i < rest.size(); ++i)
        scene.host.input().FeedFingerMove(0, scene.Sensor(rest[i]), {11.04 + 0.04 * static_cast<double>(i)});
    scene.host.Step(0.3);
    scene.Up(11.4, P::A5 + 1);
    scene.RunUntil(12.0);
    EXPECT_EQ(scene.SlideJudged(), 1);
    EXPECT_EQ(scene.SlideCount(1), 1);
}

struct TraceCase {
    const char* name;
    bool skip;                // conf_SlideSkip
    std::vector<int> points;  // sensors touched in turn from the head's time, the last at the judge moment
    int judge;                // slide grade: 1..3, 4 MISS
    bool late;                // judged LATE GOOD at the late judgement
};

TEST(SlidePlayTest, PartialTracesAndSlideSkip) {
    const TraceCase cases[] = {
        {"start and end only", false, {P::A1, P::A5}, 4, false},
        {"one sensor short", false, {P::A1, P::B1, P::C, P::B5}, 3, true},
        {"one sensor skipped, skip off", false, {P::A1, P::C, P::B5, P::A5}, 4, false},
        {"one sensor skipped", true, {P::A1, P::C, P::B5, P::A5}, 1, false},
        {"last inner sensor skipped", true, {P::A1, P::B1, P::C, P::A5}, 1, false},
        {"two sensors skipped", true, {P::A1, P::B5, P::A5}, 4, false},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SlideScene scene(
            [&c](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_SlideSkip, c.skip ? 1 : 0); });
        // [2:1] travels from 10.5 s to 11.5 s; its judge moment is 10.5 + 18 x 0.05 = 11.4 s.
        scene.Build(Slide("1-5[2:1]"), HEAD_TIME);
        scene.Trace(10.0, c.points, 1.4 / static_cast<double>(c.points.size() - 1));
        scene.RunUntil(11.5 + 0.43);
        if (c.late) {
            EXPECT_EQ(scene.SlideJudged(), 0);
        }
        scene.RunUntil(13.0);
        EXPECT_EQ(scene.SlideJudged(), 1);
        EXPECT_EQ(scene.SlideCount(c.judge), 1);
        if (c.late) {
            EXPECT_EQ(scene.score->keeper().fScore, 500 + 750);
        }
    }
}

TEST(SlidePlayTest, AFanScoresOnlyThroughItsMiddleStar) {
    SlideScene scene;
    scene.Build(Slide("1w5[4:1]"), HEAD_TIME);
    ASSERT_EQ(scene.Head(0)->objStar.size(), 3u);
    // Star 1 ends a button past the end, star 3 a button before it.
    const Vector3 ends[3] = {Define::posPOINTS[5], Define::posPOINTS[4], Define::posPOINTS[3]};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(scene.Star(0, i)->endpos.x, ends[i].x, 1e-4);
        EXPECT_NEAR(scene.Star(0, i)->endpos.y, ends[i].y, 1e-4);
        EXPECT_EQ(scene.Star(0, i)->haveScore, i == 1);
    }
    // Three fingers along the three routes; the fan is whole when the last sensors are passed.
    scene.Trace(10.0, {P::A1, P::B2, P::B3, P::A4}, 0.3, 0);
    scene.Trace(10.0, {P::A1, P::B1, P::C, P::B5}, 0.3, 1);
    scene.Trace(10.0, {P::A1, P::B8, P::B7, P::A6}, 0.3, 2);
    scene.RunUntil(13.0);
    EXPECT_EQ(scene.SlideJudged(), 1);
    EXPECT_EQ(scene.SlideCount(1), 1);  // 10.9 s against the judge moment 10.925 s
    for (GameObject* bar : scene.Head(0)->AllSlideParts[0]) EXPECT_FALSE(bar->activeSelf());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(scene.Star(0, i)->srNote->enabled);
}

TEST(SlidePlayTest, ASlideWithoutHeadHasNoHeadJudgementButItsPathPlays) {
    SlideScene scene;
    scene.Build(Slide("1$-5[4:1]"), HEAD_TIME);
    ASSERT_EQ(scene.factory->notes().size(), 1u);
    MoveSlide* head = scene.Head(0);
    EXPECT_TRUE(head->SlideOnly);
    EXPECT_TRUE(scene.manager->StorageNotes.empty());
    bool shown = false;
    float alphaBefore = -1;
    for (double t = 9.0; t < 10.0; t += 0.05) {
        scene.RunUntil(t);
        shown = shown || head->srNote->enabled;
        alphaBefore = head->AllSlideParts[0].front()->GetComponent<SpriteRenderer>()->color.a;
    }
    EXPECT_FALSE(shown);
    EXPECT_GT(alphaBefore, 0.5f);  // faded in by the invisible head
    EXPECT_FALSE(head->objStar[0]->activeSelf());
    scene.RunUntil(10.01);
    EXPECT_TRUE(head->objStar[0]->activeSelf());
    scene.Press(10.0 + 0.05, 1);  // a touch on its button judges nothing of a head
    scene.RunUntil(12.0);
    EXPECT_FALSE(head->srNote->enabled);
    EXPECT_EQ(scene.score->results().MissCnt[0], 0);
    EXPECT_EQ(scene.score->results().CriticalPerfectCnt[0] + scene.score->results().PerfectCnt[0], 0);
    EXPECT_EQ(scene.SlideCount(4), 1);  // the slide itself, never traced
}

// "?" and "!" are slides without a head as "$" is; with "!" the star also shows only when it
// starts to travel (one beat, 0.5 s, after the head's time), not while it waits.
TEST(SlidePlayTest, QuestionAndBangSlidesHaveNoHeadAndBangHidesTheWaitingStar) {
    for (const char* text : {"1?-5[4:1]", "1!-5[4:1]"}) {
        SCOPED_TRACE(text);
        const bool bang = text[1] == '!';
        SlideScene scene;
        scene.Build(Slide(text), HEAD_TIME);
        ASSERT_EQ(scene.factory->notes().size(), 1u);
        EXPECT_TRUE(scene.Head(0)->SlideOnly);
        EXPECT_TRUE(scene.manager->StorageNotes.empty());
        scene.RunUntil(10.3);
        MoveSlideStar* star = scene.Star(0);
        EXPECT_EQ(star->srNote->color.a > 0.01f, !bang);  // the wait fades a star in
        scene.RunUntil(10.52);
        EXPECT_FLOAT_EQ(star->srNote->color.a, 1.0f);
    }
}

TEST(SlidePlayTest, AHeadHitEarlyReleasesItsStarsAtOnce) {
    SlideScene scene;
    scene.Build(Slide("1-5[4:1]"), HEAD_TIME);
    scene.Press(9.91, 1, 0.02);  // inside the GREAT window (0.1 s on the float clock is at its edge)
    scene.RunUntil(9.93);
    MoveSlide* head = scene.Head(0);
    EXPECT_TRUE(head->NoteCheck);
    EXPECT_TRUE(head->objStar[0]->activeSelf());
    EXPECT_EQ(head->AllSlideParts[0].back()->GetComponent<SpriteRenderer>()->color.a, 1.0f);
    EXPECT_EQ(scene.Scored(), (test::Outcome{400, 2, 0, 1}));
    // The star still waits for its own start.
    scene.RunUntil(10.4);
    const Vector3 at = head->objStar[0]->transform().position();
    EXPECT_NEAR(at.x, Define::posPOINTS[0].x, 1e-4);
    EXPECT_NEAR(at.y, Define::posPOINTS[0].y, 1e-4);
}

TEST(SlidePlayTest, TheHeadTurnsOnlyWithTheOption) {
    for (int rote : {0, 1}) {
        SlideScene scene([rote](Preferences& p) { GameConfig::Set(p, ConfKeys::conf_StarRote, rote); });
        scene.Build(Slide("1-5[4:1]"), HEAD_TIME);
        scene.RunUntil(9.5);
        const float lane = NoteMotion::LaneAngle(1);
        const float z = scene.Head(0)->transform().localEulerAngles().z;
        if (rote)
            EXPECT_GT(std::fabs(z - lane), 1.0f);
        else
            EXPECT_FLOAT_EQ(z, lane);
    }
}

TEST(SlidePlayTest, TheStarWaitsFadingInThenTravelsPointToPoint) {
    SlideScene scene;
    scene.Build(Slide("1-5[4:1]"), HEAD_TIME);
    MoveSlideStar* star = scene.Star(0);
    scene.RunUntil(10.25);
    EXPECT_NEAR(star->srNote->color.a, 0.5f, 0.03f);
    // Points are 0.025 s apart: at 10.5 + 0.0375 the star is half way from point 1 to point 2.
    scene.RunUntil(10.5375);
    const auto& pts = star->PartsPos;
    const Vector3 at = star->transform().position();
    EXPECT_NEAR(at.x, (pts[1].x + pts[2].x) / 2, 0.02f);
    EXPECT_NEAR(at.y, (pts[1].y + pts[2].y) / 2, 0.02f);
}

TEST(SlidePlayTest, AutoPlayMakesEverySlidePerfect) {
    const std::vector<std::string> cells = {
        "1-5[4:1]",         "1^3[4:1]",  "1>3[4:1]",    "4>2[4:1]",  "1<1[4:1]",
        "1v3[4:1]",         "1p5[4:1]",  "1q5[4:1]",    "1pp5[4:1]", "1qq5[4:1]",
        "1s5[4:1]",         "1z5[4:1]",  "1V35[4:1]",   "1w5[4:1]",  "#A1-B5[4:1]",
        "1-5[4:1]*-3[4:1]", "1b-5[4:1]", "1x-4q7[4:1]", "1$-5[4:1]", "2-6[4:1]/6-2[4:1]",
    };
    std::string stream = "(120){1}";  // 2 s per cell
    for (const std::string& c : cells) stream += c + ",";
    stream += "E";
    for (int hide : {0, 1}) {
        SCOPED_TRACE(hide);
        SlideScene scene([hide](Preferences& p) {
            GameConfig::Set(p, ConfKeys::conf_Auto, 1);
            GameConfig::Set(p, ConfKeys::conf_AutoHideSlide, hide);
        });
        scene.Build(stream, 1.0f);
        ASSERT_TRUE(scene.result.ok) << scene.result.message;
        int scoring = 0;
        for (GameObject* obj : scene.factory->notes()) {
            for (GameObject* s : obj->GetComponent<MoveSlide>()->objStar)
                scoring += s->GetComponent<MoveSlideStar>()->haveScore;
        }
        EXPECT_EQ(scoring, 22);
        scene.RunUntil(1.0 + 2.0 * static_cast<double>(cells.size()) + 2.0);
        EXPECT_EQ(scene.SlideCount(1), scoring);
        EXPECT_EQ(scene.SlideJudged(), scoring);
        const ScoreResults& r = scene.score->results();
        EXPECT_EQ(r.MissCnt[0] + r.MissCnt[3] + r.GreatCnt[0] + r.GoodCnt[0], 0);
        for (GameObject* obj : scene.factory->notes()) {
            for (const auto& parts : obj->GetComponent<MoveSlide>()->AllSlideParts)
                for (GameObject* p : parts) EXPECT_FALSE(p->activeSelf());
        }
    }
}

TEST(SlidePlayTest, PerfectSlidesShowNoPictureWithShowJudgeTwo) {
    for (int show : {1, 2}) {
        SlideScene scene([show](Preferences& p) {
            GameConfig::Set(p, ConfKeys::conf_Auto, 1);
            GameConfig::Set(p, ConfKeys::conf_ShowJudge, show);
        });
        scene.Build(Slide("5-1[4:1]"), HEAD_TIME);
        scene.RunUntil(11.1);
        MoveSlideStar* star = scene.Star(0);
        EXPECT_EQ(scene.SlideCount(1), 1);
        EXPECT_EQ(star->objJudge->activeSelf(), show == 1);
        if (show == 1) {
            EXPECT_TRUE(star->isRight);
            EXPECT_EQ(star->srJudge->texture,
                      SlideArt::JudgePicture(SlideArt::Variant::R, SlideArt::Judge::PERFECT));
        }
        scene.RunUntil(11.6);
        EXPECT_FALSE(star->objJudge->activeSelf());  // shown for half a second
        EXPECT_TRUE(star->CheckFinish);
    }
}

}  // namespace
}  // namespace korvex
