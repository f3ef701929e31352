// The grammar beyond the seven creators: touch notes and holds, fireworks, marks in any order
// and combination, lengths in seconds, the backtick, and the warning for what is passed over.
#include <gtest/gtest.h>

#include <cmath>

#include "core/MaidataChecker.h"
#include "core/NoteToken.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"

namespace korvex {
namespace {

// Members are initialised in declaration order, so rec has to stand before tb, which is built from
// it and takes it for both of its arguments.
struct Built {
    TimelineRecorder rec;
    TimelineBuilder tb{rec, rec};
};

// Runs a whole stream from time 10. The pair is returned by pointer so that rec keeps its address,
// since tb goes on writing to it. A failed run is reported here but still returned, so callers
// check the note count before they index.
std::unique_ptr<Built> Stream(const std::string& stream, const ButtonPlacement& placement = {}) {
    auto b = std::make_unique<Built>();
    TimelineOptions o;
    o.placement = placement;
    const TimelineResult r = b->tb.Run(stream, 10.0f, o);
    EXPECT_TRUE(r.ok) << stream << ": " << r.message;
    return b;
}

// "TEMPLATE:button|sensor" with marks, for every note in creation order.
std::string Describe(const TimelineRecorder& rec) {
    std::string s;
    for (const NotePlan& n : rec.notes) {
        if (!s.empty()) s += " ";
        s += NotePlan::TemplateName(n.Template);
        // A sensor of 0 or more marks a note on a touch sensor, which is named by that sensor;
        // other notes show their button number.
        s += ":" + (n.sensor >= 0 ? std::string(Define::SensorName(n.sensor)) : std::to_string(n.button));
        if (!n.registered) s += "(nohead)";
        // Marks are added in a fixed order whatever order the cell used, so "1bx" and "1xb" both
        // have to read "+b+x".
        if (n.isBreak) s += "+b";
        if (n.isEx) s += "+x";
        if (n.firework) s += "+f";
        if (n.starOnStart) s += "+!";
    }
    return s;
}

TEST(NotationTest, EveryWrittenNoteBuildsAsWhatItSays) {
    struct Case {
        const char* cell;
        const char* notes;
        int tap, hold, slide, brk, touch, touchHold;
    };
    const Case cases[] = {
        {"B3", "objTouch:B3", 1, 0, 0, 0, 1, 0},
        {"C", "objTouch:C", 1, 0, 0, 0, 1, 0},
        {"C1", "objTouch:C", 1, 0, 0, 0, 1, 0},
        {"C2f", "objTouch:C+f", 1, 0, 0, 0, 1, 0},
        {"E5", "objTouch:E5", 1, 0, 0, 0, 1, 0},
        {"D2", "objTouch:D2", 1, 0, 0, 0, 1, 0},
        {"A1f", "objTouch:A1+f", 1, 0, 0, 0, 1, 0},
        {"Ch[4:1]", "objTouchHold:C", 0, 1, 0, 0, 0, 1},
        {"E7h[2:1]", "objTouchHold:E7", 0, 1, 0, 0, 0, 1},
        {"Chf[4:1]", "objTouchHold:C+f", 0, 1, 0, 0, 0, 1},
        {"B2f/1", "objTouch:B2+f objEach:1", 2, 0, 0, 0, 1, 0},
        {"1f", "objTap:1+f", 1, 0, 0, 0, 0, 0},
        {"1bx", "objBreak:1+b+x", 0, 0, 0, 1, 0, 0},
        {"1xb", "objBreak:1+b+x", 0, 0, 0, 1, 0, 0},
        {"1bx/2", "objBreak:1+b+x objEach:2", 1, 0, 0, 1, 0, 0},
        {"2bh[4:1]", "objHold:2+b", 0, 0, 0, 1, 0, 0},
        {"2hb[4:1]", "objHold:2+b", 0, 0, 0, 1, 0, 0},
        {"3xh[4:1]", "objExHold:3+x", 0, 1, 0, 0, 0, 0},
        {"4bxh[4:1]", "objExHold:4+b+x", 0, 0, 0, 1, 0, 0},
        {"1b-5[8:1]", "objBreakSlide:1+b", 0, 0, 1, 1, 0, 0},
        {"1bx-5[8:1]", "objBreakSlide:1+b+x", 0, 0, 1, 1, 0, 0},
        {"1?-5[8:1]", "objSlide:1(nohead)", 0, 0, 1, 0, 0, 0},
        {"1!-5[8:1]", "objSlide:1(nohead)+!", 0, 0, 1, 0, 0, 0},
        {"1$bx", "objSlideTapOnlyBreak:1+b+x", 0, 0, 0, 1, 0, 0},
        {"1-5f[8:1]", "objSlide:1+f", 1, 0, 1, 0, 0, 0},
        {"1-5[0.5##1]", "objSlide:1", 1, 0, 1, 0, 0, 0},
        {"1`2`3", "objEach:1 objEach:2 objEach:3", 3, 0, 0, 0, 0, 0},
        // Marks written twice mean what they mean once.
        {"5hh[8:1]", "objHold:5", 0, 1, 0, 0, 0, 0},
        {"7hh[4:1]/2", "objHoldEach:7 objEach:2", 1, 1, 0, 0, 0, 0},
        {"1hh", "objHold:1", 0, 1, 0, 0, 0, 0},
        {"1bb", "objBreak:1+b", 0, 0, 0, 1, 0, 0},
        {"bb1", "objBreak:1+b", 0, 0, 0, 1, 0, 0},
        {"x1x", "objExTap:1+x", 1, 0, 0, 0, 0, 0},
        {"1$$", "objSlideTapOnly:1", 1, 0, 0, 0, 0, 0},
        {"1bb-5[8:1]", "objBreakSlide:1+b", 0, 0, 1, 1, 0, 0},
        // The EX mark on touch notes.
        {"Chx[4:15]", "objTouchHold:C+x", 0, 1, 0, 0, 0, 1},
        {"E4hx[2:1]", "objTouchHold:E4+x", 0, 1, 0, 0, 0, 1},
        {"Cx", "objTouch:C+x", 1, 0, 0, 0, 1, 0},
        {"71`Cf", "objEach:7 objEach:1 objTouch:C+f", 3, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        auto b = Stream(std::string("(120){4}") + c.cell + ",E");
        EXPECT_EQ(Describe(b->rec), c.notes);
        EXPECT_EQ(b->rec.maxTap, c.tap);
        EXPECT_EQ(b->rec.maxHold, c.hold);
        EXPECT_EQ(b->rec.maxSlide, c.slide);
        EXPECT_EQ(b->rec.maxBreak, c.brk);
        EXPECT_EQ(b->tb.TouchNum, c.touch);
        EXPECT_EQ(b->tb.TouchHoldNum, c.touchHold);
        EXPECT_TRUE(b->tb.Warnings.empty()) << b->tb.Warnings.front();
    }
}

TEST(NotationTest, LengthsInSecondsAndTheBacktickStep) {
    // [#S], [B#x:y] at tempo B, [x:y] at the chart tempo.
    auto b = Stream("(120){4}1h[#1.5],2h[60#4:1],3h[4:1],Ch[#0.25],E");
    ASSERT_EQ(b->rec.notes.size(), 4u);
    EXPECT_FLOAT_EQ(b->rec.notes[0].holdLength, 1.5f);
    EXPECT_FLOAT_EQ(b->rec.notes[1].holdLength, 1.0f);
    EXPECT_FLOAT_EQ(b->rec.notes[2].holdLength, 0.5f);
    EXPECT_FLOAT_EQ(b->rec.notes[3].holdLength, 0.25f);
    EXPECT_FLOAT_EQ(b->tb.LastTiming, 12.0f);  // the "E"; the touch hold ends at 11.75

    // A mark written twice: "5hh[8:1]" is an eighth-measure hold like "5h[8:1]".
    b = Stream("(120){4}5hh[8:1],E");
    ASSERT_EQ(b->rec.notes.size(), 1u);
    EXPECT_FLOAT_EQ(b->rec.notes[0].holdLength, 0.25f);

    // [X#S]: a slide waits one beat of tempo X and travels S seconds; a hold lasts S seconds.
    b = Stream("(120){4}3>4[142#0.972],1h[142#0.5],E");
    ASSERT_EQ(b->rec.notes.size(), 2u);
    EXPECT_FLOAT_EQ(b->rec.notes[0].paths[0].stars[0].init.StartTime, 10.0f + 60.0f / 142.0f);
    EXPECT_FLOAT_EQ(b->rec.notes[0].paths[0].stars[0].init.FinishTime, 10.0f + 60.0f / 142.0f + 0.972f);
    EXPECT_EQ(b->rec.maxSlide, 1);
    EXPECT_FLOAT_EQ(b->rec.notes[1].holdLength, 0.5f);

    // A slide that waits W seconds and travels D seconds, or x:y at the tempo in force.
    b = Stream("(120){4}1-5[0.5##1],2-6[0.25##4:1],E");
    ASSERT_EQ(b->rec.notes.size(), 2u);
    EXPECT_FLOAT_EQ(b->rec.notes[0].paths[0].stars[0].init.StartTime, 10.5f);
    EXPECT_FLOAT_EQ(b->rec.notes[0].paths[0].stars[0].init.FinishTime, 11.5f);
    EXPECT_FLOAT_EQ(b->rec.notes[1].paths[0].stars[0].init.StartTime, 10.75f);
    EXPECT_FLOAT_EQ(b->rec.notes[1].paths[0].stars[0].init.FinishTime, 11.25f);

    // {#S}: each cell lasts S seconds until the next divisor.
    b = Stream("(120){#0.1}1,2,{4}3,4,E");
    ASSERT_EQ(b->rec.notes.size(), 4u);
    EXPECT_FLOAT_EQ(b->rec.notes[1].time, 10.1f);
    EXPECT_FLOAT_EQ(b->rec.notes[2].time, 10.2f);
    EXPECT_FLOAT_EQ(b->rec.notes[3].time, 10.7f);

    // The backtick: each note a fixed step after the one before.
    b = Stream("(120){4}1`2/3`B1,E");
    ASSERT_EQ(b->rec.notes.size(), 4u);
    EXPECT_FLOAT_EQ(b->rec.notes[0].time, 10.0f);
    EXPECT_FLOAT_EQ(b->rec.notes[1].time, 10.0f + TimelineBuilder::BACKTICK_STEP);
    EXPECT_FLOAT_EQ(b->rec.notes[2].time, 10.0f + TimelineBuilder::BACKTICK_STEP);
    EXPECT_FLOAT_EQ(b->rec.notes[3].time, 10.0f + 2 * TimelineBuilder::BACKTICK_STEP);
    // The pair written together keeps its each-line.
    EXPECT_EQ(b->rec.notes[2].line.Template, NoteLine::EACH_LINE);
}

TEST(NotationTest, SensorsFollowMirrorAndTurn) {
    ButtonPlacement mirror;
    mirror.isMirror = true;
    ButtonPlacement turn;
    turn.Turn = 2;
    struct Case {
        const char* cell;
        const ButtonPlacement* placement;
        const char* sensor;
    };
    // Mirroring takes A and B sensors from n to 9 - n (B3 to B6), but D and E sensors to 10 - n,
    // with 1 staying 1 (D2 to D8, E5 to E5). A turn of 2 adds 2 and wraps after 8, so A7 becomes
    // A1. C stays put under both.
    const Case cases[] = {
        {"A1", &mirror, "A8"}, {"B3", &mirror, "B6"}, {"D1", &mirror, "D1"}, {"D2", &mirror, "D8"},
        {"E5", &mirror, "E5"}, {"C", &mirror, "C"},   {"A7", &turn, "A1"},   {"D8", &turn, "D2"},
        {"E1", &turn, "E3"},   {"C", &turn, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        auto b = Stream(std::string("(120){4}") + c.cell + ",E", *c.placement);
        ASSERT_EQ(b->rec.notes.size(), 1u);
        EXPECT_STREQ(Define::SensorName(b->rec.notes[0].sensor), c.sensor);
    }
}

TEST(NotationTest, UnreadableTokensAreWarnedAndTheRestPlays) {
    // The third non-empty cell holds "F3"; the empty cell is not counted. The creators still
    // make a slide of "1-5[8:1]h", as they always have, so that one is not warned about; a
    // group's run of digits with a 0 in it is.
    auto b = Stream("(120){4}1,,2,F3/4,9,1-5[8:1]h,10/3,E");
    EXPECT_EQ(b->rec.notes.size(), 6u);
    ASSERT_EQ(b->tb.Warnings.size(), 3u);
    EXPECT_EQ(b->tb.Warnings[0], "エラー検知: 3ノーツ目\n読み取れない記述「F3」は演奏されません。");
    EXPECT_EQ(b->tb.Warnings[1], TimelineBuilder::SkipWarning(4, "9"));
    EXPECT_EQ(b->tb.Warnings[2], TimelineBuilder::SkipWarning(6, "0"));
    EXPECT_EQ(b->tb.WarningCells, (std::vector<int>{3, 4, 6}));  // cell indices

    std::array<std::string, Readmaidata::MAX> info{};
    info[Readmaidata::INOTE_1] = "(120){4}1,,2,F3/4,9,E";
    EXPECT_EQ(MaidataChecker::Check(info, 0), "");  // a warning, not a refusal
    EXPECT_EQ(MaidataChecker::Warning(info, 0), b->tb.Warnings[0]);
    info[Readmaidata::INOTE_1] = "(120){4}1,B3,Ch[4:1],E";
    EXPECT_EQ(MaidataChecker::Warning(info, 0), "");
}

TEST(NotationTest, CellsThatBuildNothingKeepTheirAnswerTimes) {
    // The creators give a break's cell and a hold's cell their answer time whether or not a
    // note comes of them; the warning stays. With the whole grammar in the cell they do not.
    auto b = Stream("(120){4}1,0b,<STOP=4:1>2h[4],3,B1/0b,E");
    EXPECT_EQ(Describe(b->rec), "objTap:1 objTap:3 objTouch:B1");
    EXPECT_EQ(b->tb.StorageTiming, (std::vector<float>{10.0f, 10.5f, 11.0f, 11.5f, 12.0f}));
    EXPECT_EQ(b->tb.Warnings, (std::vector<std::string>{TimelineBuilder::SkipWarning(2, "0b"),
                                                        TimelineBuilder::SkipWarning(3, "2h[4]"),
                                                        TimelineBuilder::SkipWarning(5, "0b")}));
    b = Stream("(120){4}0b/1-9[4:1],E");
    EXPECT_EQ(b->tb.StorageTiming, (std::vector<float>{10.0f}));
    // A judge-line tag without its ">" takes the rest of its cell: that is warned about too.
    b = Stream("(120){4}<JudgeLine=ON1/2,3,E");
    EXPECT_EQ(Describe(b->rec), "objTap:3");
    EXPECT_EQ(b->tb.Warnings,
              (std::vector<std::string>{TimelineBuilder::SkipWarning(1, "<JudgeLine=ON1/2")}));
}

TEST(NotationTest, TheLaterGroupOfAKindHolds) {
    // "{1}{24}": the cell lasts a 24th of a measure and holds a tap.
    auto b = Stream("(158){1}{24}4,1,(120)(240){4}2,3,E");
    EXPECT_EQ(Describe(b->rec), "objTap:4 objTap:1 objTap:2 objTap:3");
    const float cell = 240.0f / 158.0f / 24.0f;
    EXPECT_FLOAT_EQ(b->rec.notes[1].time, 10.0f + cell);
    EXPECT_FLOAT_EQ(b->rec.notes[3].time, 10.0f + 2 * cell + 0.25f);
    EXPECT_TRUE(b->tb.Warnings.empty()) << b->tb.Warnings.front();
    // A later group that does not read stays in the cell and is passed over as a note.
    b = Stream("(120){4}{x}1,E");
    EXPECT_TRUE(b->rec.notes.empty());
    EXPECT_EQ(b->tb.Warnings, (std::vector<std::string>{TimelineBuilder::SkipWarning(1, "{x}1")}));
}

TEST(NotationTest, CellsWithoutTheNewGrammarKeepTheCreatorsReading) {
    // Tokens the creators read are Legacy; the marks beyond them are not.
    for (const char* t : {"1", "1x", "x1", "1b", "b1", "1$", "1$x", "1$b", "1h", "1h[4:1]", "1xh[4:1]",
                          "1-5[4:1]", "1b-5[4:1]", "1$-5[4:1]", "1x-5[4:1]*-3[4:1]", "1-5[160#8:3]"}) {
        EXPECT_TRUE(NoteToken::Read(t).Legacy()) << t;
    }
    for (const char* t :
         {"1bx", "1xb", "1f", "1bh[4:1]", "1h[#1]", "1h[120#1]", "1?-5[4:1]", "1-5[0##1]", "x1-5[4:1]", "B3",
          "C", "Ch[4:1]", "Chx[4:1]", "5hh[8:1]", "1bb", "bb1", "1xx", "1$$", "1xx-5[4:1]"}) {
        const NoteToken n = NoteToken::Read(t);
        EXPECT_NE(n.kind, NoteToken::UNREADABLE) << t;
        EXPECT_FALSE(n.Legacy()) << t;
    }
    for (const char* t : {"9", "0", "F1", "D9", "B", "1h[4]", "Cb", "1?", "1$h"}) {
        EXPECT_EQ(NoteToken::Read(t).kind, NoteToken::UNREADABLE) << t;
    }
}

}  // namespace
}  // namespace korvex
