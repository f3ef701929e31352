/*
 * Each test feeds slide text and a placement to SlidePath and SlideStarSetup, then compares the
 * star's times, end numbers, points and judge picture with hand-worked values. Most go through
 * Star, which builds the path first, because SetInit needs its parts. The timing test calls Times
 * directly, since lengths depend only on the text, tempo and tap time. Later tests cover the
 * placement changes, the three-star fan and paths that have no parts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/SlideStarSetup.h"

namespace korvex {
namespace {

// The index is zero-based, while startNo and endNo count from one, so callers subtract one: endNo
// 13 is B5, at index 12. Constants such as Define::A5 are already indices.
Vector2 P(int index) {
    return {Define::posPOINTS[index].x, Define::posPOINTS[index].y};
}

// The text must begin with a digit or '#', as the first character becomes the head button; a sharp
// path gets 1. The same placement goes to both calls, otherwise the path and the star's numbers
// would disagree.
SlideStarInit Star(const char* text, float bpm, float timing, SlidePlacement pl = {}, int wCnt = 0) {
    const int head = text[0] == '#' ? 1 : text[0] - '0';
    const SlidePathData path = SlidePath::CreateSlide(text, head, pl);
    return SlideStarSetup::SetInit(text, path.parts, wCnt, bpm, timing, pl);
}

TEST(SlideStarSetupTest, TimesOfEveryLengthForm) {
    struct Case {
        const char* text;
        float bpm;
        float timing;
        float start;
        float finish;
    };
    // At tempo 120 the wait is one beat, 60/120 = 0.5, and [4:1] travels 240/120/4 = 0.5.
    // [160#8:3] uses 160 for both: wait 0.375, travel 1.5 * 3/8 = 0.5625. With the S prefix only
    // the wait uses 160, so travel is 2 * 3/8 = 0.75.
    const Case cases[] = {
        {"1-5[4:1]", 120, 10.0f, 10.5f, 11.0f},
        {"1-5[8:3]", 120, 0.0f, 0.5f, 0.5f + 2.0f * 3 / 8},
        {"1-5[160#8:3]", 120, 1.0f, 1.375f, 1.375f + 0.5625f},
        {"1-5[160#8:3]", 60, 1.0f, 1.375f, 1.375f + 0.5625f},
        {"1-5[S160#8:3]", 120, 1.0f, 1.375f, 1.375f + 0.75f},
        // Unreadable, zero or negative lengths do not travel; odd tempos do not wait.
        {"1-5[4:0]", 120, 2.0f, 2.5f, 2.5f},
        {"1-5[0:4]", 120, 2.0f, 2.5f, 2.5f},
        {"1-5[x:1]", 120, 2.0f, 2.5f, 2.5f},
        {"1-5[4]", 120, 2.0f, 2.5f, 2.5f},
        {"1-5", 120, 2.0f, 2.5f, 2.5f},
        {"1-5[4:1]", 0, 2.0f, 2.0f, 2.0f},
        {"1-5[4:1]", -60, 2.0f, 2.0f, 2.0f},
        {"1-5[0#4:1]", 120, 2.0f, 2.0f, 2.0f},
        // Seconds: wait W and travel D, or travel a:b at the chart tempo.
        {"1-5[0##0.1485]", 120, 2.0f, 2.0f, 2.1485f},
        {"1-5[0.4##0.13]", 120, 2.0f, 2.4f, 2.53f},
        {"1-5[0.25##4:1]", 120, 2.0f, 2.25f, 2.75f},
        {"1-5[-1##x]", 120, 2.0f, 2.0f, 2.0f},
        {"1-5[S0#4:1]", 120, 2.0f, 2.0f, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SlideStarTimes t = SlideStarSetup::Times(c.text, c.bpm, c.timing);
        EXPECT_FLOAT_EQ(t.StartTime, c.start);
        EXPECT_FLOAT_EQ(t.FinishTime, c.finish);
        EXPECT_TRUE(std::isfinite(t.StartTime) && std::isfinite(t.FinishTime));
    }
}

TEST(SlideStarSetupTest, StraightSlideStepsAndJudgeMoment) {
    const SlideStarInit st = Star("1-5[4:1]", 120, 10.0f);
    EXPECT_EQ(st.startNo, 1);
    EXPECT_EQ(st.endNo, 5);
    EXPECT_EQ(st.type, '-');
    EXPECT_TRUE(st.haveScore);
    EXPECT_FLOAT_EQ(st.StarTapTiming, 10.0f);
    EXPECT_FLOAT_EQ(st.StartTime, 10.5f);
    EXPECT_FLOAT_EQ(st.FinishTime, 11.0f);
    ASSERT_EQ(st.PartsPos.size(), 21u);  // 20 parts and the end
    EXPECT_FLOAT_EQ(st.PartsPos.back().x, P(Define::A5).x);
    EXPECT_FLOAT_EQ(st.PartsPos.back().y, P(Define::A5).y);
    // The travel time of 0.5 is divided by the 20 parts, not by the 21 points.
    EXPECT_NEAR(st.onepartstime, 0.025f, 1e-6);
    // The judge moment is 18 part times after the start: 10.5 + 18 * 0.025 = 10.95, two part times
    // before the finish.
    EXPECT_NEAR(st.JudgeTiming, 10.95f, 1e-5);
    // The chord runs down-left: the left-reading picture, turned back by 180 degrees.
    EXPECT_FALSE(st.isRight);
    EXPECT_NEAR(st.judgeRotation, -112.5f + 180.0f, 0.05);
    EXPECT_FLOAT_EQ(st.judgePos.x, P(Define::A5).x);
    const SlideStarInit back = Star("5-1[4:1]", 120, 0.0f);
    EXPECT_TRUE(back.isRight);
    // Both directions of the chord end up at 67.5 degrees; only isRight tells the two pictures
    // apart.
    EXPECT_NEAR(back.judgeRotation, 67.5f, 0.05);
}

TEST(SlideStarSetupTest, StartAndEndFollowMirrorTurnAndRandom) {
    struct Case {
        const char* text;
        int mirror;
        int turn;
        int randomShift;
        int start;
        int end;
    };
    // Mirroring maps n to 9 - n and comes before the turn: 1-3 becomes 8-6, then a turn of 2 gives
    // 2-8. Turning first would give 6-4. In the random case the turn of 3 has no effect: 2-6
    // becomes 6-2 by the table alone.
    const Case cases[] = {
        {"1-3[4:1]", 1, 0, 0, 8, 6},     {"1-3[4:1]", 0, 2, 0, 3, 5},     {"1-3[4:1]", 1, 2, 0, 2, 8},
        {"7-2[4:1]", 0, 3, 0, 2, 5},     {"2-6[4:1]", 2, 3, 4, 6, 2},     {"1b$-5[4:1]", 0, 0, 0, 1, 5},
        {"#A1-B5[4:1]", 0, 0, 0, 1, 13}, {"#A1-B5[4:1]", 1, 0, 0, 8, 12}, {"#A3-C[4:1]", 0, 1, 0, 4, 17},
        {"#1-A7[4:1]", 0, 2, 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SlidePlacement pl;
        pl.mirror = c.mirror;
        pl.turn = c.turn;
        if (c.mirror == 2) {
            // The table is a plain rotation that wraps at 8, so a shift of 4 sends 2 to 6 and 6 to
            // 2.
            for (int n = 1; n <= 8; ++n) pl.randomPos[n - 1] = (n + c.randomShift - 1) % 8 + 1;
        }
        const SlideStarInit st = Star(c.text, 120, 0.0f, pl);
        EXPECT_EQ(st.startNo, c.start);
        EXPECT_EQ(st.endNo, c.end);
        EXPECT_FLOAT_EQ(st.startpos.x, P(c.start - 1).x);
        EXPECT_FLOAT_EQ(st.PartsPos.back().x, P(c.end - 1).x);
        EXPECT_FLOAT_EQ(st.PartsPos.back().y, P(c.end - 1).y);
        // The star travels its own path: the first point is the path's first part.
        EXPECT_NEAR(st.PartsPos.front().x, st.startpos.x, 1e-4);
        EXPECT_NEAR(st.PartsPos.front().y, st.startpos.y, 1e-4);
    }
}

TEST(SlideStarSetupTest, SharpStarWaitsWhereItsPathBegins) {
    const SlideStarInit st = Star("#C-A3[4:1]", 120, 0.0f);
    EXPECT_EQ(st.endNo, 3);
    // The star waits at the centre although Star passes head 1, so a sharp path's own first point
    // decides the position.
    EXPECT_FLOAT_EQ(st.startpos.x, 0.0f);
    EXPECT_FLOAT_EQ(st.startpos.y, 0.0f);
    EXPECT_EQ(st.PartsPos.size(), 11u);
}

TEST(SlideStarSetupTest, FanHasThreeStarsAndOneScores) {
    // Index 0 is a filler, because w counts from 1.
    const int ends[4] = {0, 6, 5, 4};
    for (int w = 1; w <= 3; ++w) {
        const SlideStarInit st = Star("1w5[4:1]", 120, 10.0f, {}, w);
        EXPECT_EQ(st.haveScore, w == 2);
        // endNo stays 5 for all three stars; only endpos spreads out to 6, 5 and 4.
        EXPECT_EQ(st.endNo, 5);
        ASSERT_EQ(st.PartsPos.size(), 1u);
        EXPECT_FLOAT_EQ(st.endpos.x, P(ends[w] - 1).x);
        EXPECT_FLOAT_EQ(st.endpos.y, P(ends[w] - 1).y);
        // A fan star has a single point, yet its travel is still divided into 20 steps. Judging
        // falls after 17 of them, at 10.925, not after 18 as on the straight slide.
        EXPECT_NEAR(st.onepartstime, 0.5f / 20, 1e-6);
        EXPECT_NEAR(st.JudgeTiming, 10.5f + 17 * 0.025f, 1e-5);
    }
    const SlideStarInit mid = Star("1w5[4:1]", 120, 10.0f, {}, 2);
    using D = Define;
    // The rows run opposite to the star numbers: the first leads to A4, where star 3 ends, and the
    // last to A6, where star 1 ends.
    const std::array<std::array<int, 4>, 3> routes = {
        {{D::A1, D::B2, D::B3, D::A4}, {D::A1, D::B1, D::C, D::B5}, {D::A1, D::B8, D::B7, D::A6}}};
    EXPECT_EQ(mid.PassSensor_W, routes);
    EXPECT_TRUE(mid.isUp);  // ends in the lower half
    EXPECT_FLOAT_EQ(mid.judgeRotation, -22.5f);
    const SlideStarInit down = Star("6w2[4:1]", 120, 0.0f, {}, 2);
    EXPECT_FALSE(down.isUp);
    EXPECT_FLOAT_EQ(down.judgeRotation, -67.5f);
}

TEST(SlideStarSetupTest, PathWithoutPartsStaysFinite) {
    for (const char* text : {"1^5[4:1]", "1v5[4:1]", "#A1[4:1]", "", "x"}) {
        SCOPED_TRACE(text);
        const SlidePathData path = SlidePath::CreateSlide(text, 1, {});
        // SetInit is called directly with head 1, because Star would turn the first character of
        // an empty text into a negative head.
        const SlideStarInit st = SlideStarSetup::SetInit(text, path.parts, 0, 120, 1.0f, {});
        EXPECT_TRUE(std::isfinite(st.onepartstime));
        EXPECT_TRUE(std::isfinite(st.JudgeTiming));
        // With no parts there is no count to divide by, so the judge moment must still land
        // between start and finish, and PartsPos must keep at least one point for callers that
        // read its front or back.
        EXPECT_LE(st.JudgeTiming, st.FinishTime);
        EXPECT_GE(st.JudgeTiming, st.StartTime);
        EXPECT_FALSE(st.PartsPos.empty());
    }
}

}  // namespace
}  // namespace korvex
