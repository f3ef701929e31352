/*
 * Runs short note streams through TimelineBuilder and compares the outcome with values worked out
 * by hand. Build ties a builder to a recorder, which collects the notes, fades, judge line
 * changes, life changes and errors the builder reports, while times and counters are read from the
 * builder itself. A stream is a row of cells separated by commas; tempo, divisor and tags in a
 * cell take effect from that cell on. A chart error ends the run at its cell, and what was
 * recorded before it remains.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"

namespace korvex {
namespace {

using J = Define::JUDGENOTE_TYPE;

// The builder works on this very recorder, so rec must be declared before tb to be constructed
// first and destroyed last. Build returns the struct through a pointer, which keeps its address
// fixed.
struct Built {
    TimelineRecorder rec;
    TimelineBuilder tb{rec, rec};
    TimelineResult result;
};

std::unique_ptr<Built> Build(const std::string& stream, float first = 0, TimelineOptions options = {}) {
    auto b = std::make_unique<Built>();
    b->result = b->tb.Run(stream, first, options);
    return b;
}

// Gives the times in the order the notes were recorded. The tests compare them exactly, which
// works because steps such as 0.5 and 0.25 have an exact float form.
std::vector<float> Times(const TimelineRecorder& rec) {
    std::vector<float> t;
    for (const NotePlan& n : rec.notes) t.push_back(n.time);
    return t;
}

TEST(TimelineBuilderTest, CellTimesAndTheEndMarker) {
    auto b = Build("(120){4}1,2,3,4,E", 1.0f);
    ASSERT_TRUE(b->result.ok);
    // At tempo 120 a quarter lasts 60 / 120 = 0.5 s, so four cells from 1.0 end at 2.5 and the end
    // marker falls on 3.0.
    EXPECT_EQ(Times(b->rec), (std::vector<float>{1.0f, 1.5f, 2.0f, 2.5f}));
    EXPECT_TRUE(b->tb.DataEndFlg);
    EXPECT_FLOAT_EQ(b->tb.LastTiming, 3.0f);
    EXPECT_EQ(b->rec.maxTap, 4);
    EXPECT_TRUE(b->rec.initialised);

    b = Build("(120){4}1,,,E");
    EXPECT_EQ(b->rec.notes.size(), 1u);
    // Empty cells still take time: the marker comes after three cells of 0.5 s.
    EXPECT_FLOAT_EQ(b->tb.LastTiming, 1.5f);

    // Before the first divisor a cell is one whole measure; a group counts for its own cell.
    b = Build("(120)1,2,{8}3,(60)4,5");
    // A whole measure at 120 is 2 s, giving 0, 2 and 4. The third cell already uses {8}, so it
    // lasts 0.25 s; the fourth is an eighth at tempo 60 and lasts 0.5 s, which puts the last note
    // at 4.75.
    EXPECT_EQ(Times(b->rec), (std::vector<float>{0.0f, 2.0f, 4.0f, 4.25f, 4.75f}));
    EXPECT_FALSE(b->tb.DataEndFlg);
    EXPECT_FLOAT_EQ(b->tb.LastTiming, 0.0f);  // nothing but hold and slide ends without "E"

    // Nothing after the end marker is read; a comment cell passes time but makes nothing.
    b = Build("(120){4}1,||2,3>>,4,E,5");
    // Either comment mark silences its cell wherever it stands, before or after the number.
    EXPECT_EQ(Times(b->rec), (std::vector<float>{0.0f, 1.5f}));
    EXPECT_EQ(b->rec.notes[1].button, 4);
}

TEST(TimelineBuilderTest, StopsSpeedsFadesJudgeLineAndLife) {
    TimelineOptions o;
    o.DefaultSpeed = 3.0f;
    auto b = Build(
        "(120){4}<STOP=4:1>1,2,<HS*2>3,<HS=2>4,<HS1.5>5,<FadeIn=4:1>,<FadeOut=2:1_0.5>,"
        "<JudgeLine=OFF>,<JudgeLine=ON>,<JudgeLine=MAYBE>6,<LIFE=-5>,E",
        0, o);
    ASSERT_TRUE(b->result.ok) << b->result.message;
    EXPECT_EQ(b->tb.StopTiming, (std::vector<float>{0.0f}));
    // "4:1" means one quarter, 0.5 s at this tempo.
    EXPECT_EQ(b->tb.StopLength, (std::vector<float>{0.5f}));
    EXPECT_EQ(Times(b->rec),
              (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 4.5f}));  // the stop moves nothing
    std::vector<float> speeds;
    for (const NotePlan& n : b->rec.notes) speeds.push_back(n.HiSpeed);
    // A factor applies to the default speed of 3.0 and not to the one in force: <HS1.5> gives 4.5
    // although the cell before it has 1.0. The form with "=" gives 1.0 here whatever its number. A
    // speed holds until the next tag, so the last note has 4.5 too.
    EXPECT_EQ(speeds, (std::vector<float>{3.0f, 3.0f, 6.0f, 1.0f, 4.5f, 4.5f}));
    EXPECT_EQ(b->tb.HiSpeed, 4.5f);
    ASSERT_EQ(b->rec.fades.size(), 2u);
    EXPECT_TRUE(b->rec.fades[0].FadeIn);
    EXPECT_FLOAT_EQ(b->rec.fades[0].start, 2.5f);
    EXPECT_FLOAT_EQ(b->rec.fades[0].time, 0.5f);
    // Without the part after "_" the alpha is 0.
    EXPECT_FLOAT_EQ(b->rec.fades[0].alpha, 0.0f);
    EXPECT_FALSE(b->rec.fades[1].FadeIn);
    EXPECT_FLOAT_EQ(b->rec.fades[1].time, 1.0f);
    EXPECT_FLOAT_EQ(b->rec.fades[1].alpha, 0.5f);
    // The unknown word MAYBE adds no change and is no error. Its tag is still taken out of the
    // cell, since note 6 is among the times above.
    ASSERT_EQ(b->rec.judgeLines.size(), 2u);
    EXPECT_FALSE(b->rec.judgeLines[0].ON);
    EXPECT_FLOAT_EQ(b->rec.judgeLines[0].time, 3.5f);
    EXPECT_TRUE(b->rec.judgeLines[1].ON);
    ASSERT_EQ(b->rec.lifeChanges.size(), 1u);
    EXPECT_EQ(b->rec.lifeChanges[0].life, -5);
    EXPECT_FLOAT_EQ(b->rec.lifeChanges[0].time, 5.0f);
}

// Cells count from 0, and each cell before the failing one holds one note, so the same number also
// tells how many notes must have been recorded.
TEST(TimelineBuilderTest, ChartErrorsStopAtTheFailingCell) {
    struct Case {
        const char* stream;
        Msg message;
        int cell;
    } cases[] = {
        {"1,2,E", TimelineBuilder::MSG_BPM, 0},
        {"(abc)1,E", TimelineBuilder::MSG_BPM, 0},
        {"(0)1,E", TimelineBuilder::MSG_BPM, 0},  // no earlier tempo to keep
        {"(120)1,(x)2,E", TimelineBuilder::MSG_BPM, 1},
        {"(120)1,(1502,E", TimelineBuilder::MSG_BPM, 1},
        {"(120)1,)2(,E", TimelineBuilder::MSG_BPM, 1},
        {"(120)1,{a}2,E", TimelineBuilder::MSG_DIVISOR, 1},
        {"(120)1,{4,E", TimelineBuilder::MSG_DIVISOR, 1},
        {"(120)1,<STOP=4>2,E", TimelineBuilder::MSG_STOP, 1},
        {"(120)1,<STOP=a:1>2,E", TimelineBuilder::MSG_STOP, 1},
        {"(120)1,<STOP=4:1,E", TimelineBuilder::MSG_STOP, 1},
        {"(120)1,<HS*fast>2,E", TimelineBuilder::MSG_HISPEED, 1},
        {"(120)1,<HSinf>2,E", TimelineBuilder::MSG_HISPEED, 1},
        {"(120)1,<FadeIn=4>2,E", TimelineBuilder::MSG_FADEIN, 1},
        {"(120)1,<FadeIn=4:1_x>2,E", TimelineBuilder::MSG_FADEIN, 1},
        {"(120)1,<FadeOut=a:b>2,E", TimelineBuilder::MSG_FADEOUT, 1},
        {"(120)1,<LIFE=1.5>2,E", TimelineBuilder::MSG_LIFE, 1},
        {"(120)1,<LIFE=99999999999>2,E", TimelineBuilder::MSG_LIFE, 1},
    };
    for (const Case& c : cases) {
        auto b = Build(c.stream);
        EXPECT_FALSE(b->result.ok) << c.stream;
        EXPECT_EQ(b->result.message, Tr(c.message)) << c.stream;
        EXPECT_EQ(b->result.cell, c.cell) << c.stream;
        // The error is reported exactly once, with the same text as in the result.
        EXPECT_EQ(b->rec.errors, (std::vector<std::string>{Tr(c.message)})) << c.stream;
        EXPECT_EQ(b->rec.notes.size(), static_cast<size_t>(c.cell)) << c.stream;  // earlier notes stay
        EXPECT_FALSE(b->rec.initialised) << c.stream;                             // no post-processing
        EXPECT_EQ(b->rec.maxTap, -1) << c.stream;
    }
}

TEST(TimelineBuilderTest, ZeroOrNegativeTempoAndDivisorKeepTheValueInForce) {
    // Three tempos and two divisors are ignored, and each cell keeps its 0.5 s. 1e-40 is above
    // zero but too small for a normal float, and counts as ignored as well.
    auto b = Build("(120){4}1,(0)2,{0}3,{-2}4,(-60)5,(1e-40)6,E");
    ASSERT_TRUE(b->result.ok);
    EXPECT_EQ(Times(b->rec), (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f}));
    EXPECT_EQ(b->tb.IgnoredTempo, 3);
    EXPECT_EQ(b->tb.IgnoredDivisor, 2);
    EXPECT_FLOAT_EQ(b->tb.LastTiming, 3.0f);
    // The first stream puts zeros wherever a length is divided. In the second, a cell would last
    // 240 / (1e-30 * 1e-7) = 2.4e39 s, more than a float can hold, and the times must still be
    // finite.
    for (const char* stream :
         {"(120){0}1h[0:1],2-5[0:0],<STOP=0:1>3,<FadeIn=0:0>4,E", "(1e-30){1e-7}1,2,E"}) {
        b = Build(stream);
        ASSERT_TRUE(b->result.ok) << stream;
        EXPECT_TRUE(std::isfinite(b->tb.LastTiming)) << stream;
        EXPECT_TRUE(std::isfinite(b->tb.nextTiming)) << stream;
        for (float t : b->tb.StorageTiming) EXPECT_TRUE(std::isfinite(t)) << stream;
        for (float t : b->tb.StopLength) EXPECT_EQ(t, 0.0f) << stream;
        for (const auto& f : b->rec.fades) EXPECT_EQ(f.time, 0.0f) << stream;
    }
}

TEST(TimelineBuilderTest, AnswerTimesAreSortedUniqueAndShifted) {
    auto b = Build("(120){4}1/2,1h,3h[4:1],E");
    // The pair 1/2 shares one answer at 0. The hold with a length adds its end, 1.0 + 0.5 = 1.5;
    // the one without adds only its start.
    EXPECT_EQ(b->tb.StorageTiming, (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f}));
    TimelineOptions o;
    o.AnswerOffset = 5;  // tenths of a second
    o.PracticeMode = true;
    o.PracticeStartTime = 1.0f;
    b = Build("(120){4}1,2,3,4,E", 0, o);
    EXPECT_EQ(b->tb.StorageTiming, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f}));
    // Index 2 is the answer of the third note, whose own time of 1.0 is the practice start; the
    // two before it are skipped.
    EXPECT_EQ(b->tb.AnswerCnt, 2);
}

TEST(TimelineBuilderTest, SecondTagOfAKindIsLeftInTheCell) {
    // Only the first tag of each kind is read; the rest stays as note text and makes nothing.
    auto b = Build("(120){4}<HS*2><HS*3>1,E");
    ASSERT_TRUE(b->result.ok);
    // The 1 is lost too, because it is read together with the leftover tag, yet the run still
    // counts as good.
    EXPECT_TRUE(b->rec.notes.empty());
}

}  // namespace
}  // namespace korvex
