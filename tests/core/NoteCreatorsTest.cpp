/*
 * Feeds single cells through the timeline builder and checks the note plans left in the recorder:
 * template, guide line, counts, judge kind, length, slide paths and final button. Cell wraps the
 * text in a fixed tempo and start time, so expected times can be worked out by hand, and Notes and
 * Lines turn the plans into short strings that a table can hold. The last tests cover the button
 * placement that is applied while notes are built, including its random table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"

namespace korvex {
namespace {

using J = Define::JUDGENOTE_TYPE;
using T = NotePlan;

// rec comes first because tb is constructed from it.
struct Built {
    TimelineRecorder rec;
    TimelineBuilder tb{rec, rec};
};

// One cell at 120 BPM, divisor 4, at time 10.
std::unique_ptr<Built> Cell(const std::string& cell, const ButtonPlacement& placement = {}) {
    // Kept on the heap so that the recorder tb writes to does not move when the result is
    // returned.
    auto b = std::make_unique<Built>();
    TimelineOptions o;
    o.placement = placement;
    const TimelineResult r = b->tb.Run("(120){4}" + cell + ",E", 10.0f, o);
    EXPECT_TRUE(r.ok) << cell << ": " << r.message;
    return b;
}

// "TEMPLATE:button" for every note, in creation order.
std::string Notes(const TimelineRecorder& rec) {
    std::string s;
    for (const NotePlan& n : rec.notes) {
        if (!s.empty()) s += " ";
        s += std::string(NotePlan::TemplateName(n.Template)) + ":" + std::to_string(n.button);
        // An unregistered note is a slide written with "$" before its path: the path is built, but
        // no head is counted.
        if (!n.registered) s += "(unregistered)";
    }
    return s;
}

// Gives one word for each note, in the same order as Notes, so the two strings of a table row can
// be read side by side.
std::string Lines(const TimelineRecorder& rec) {
    std::string s;
    for (const NotePlan& n : rec.notes) {
        if (!s.empty()) s += " ";
        switch (n.line.Template) {
            case NoteLine::NONE:
                s += "-";
                break;
            case NoteLine::NOTE_LINE:
                s += "note";
                break;
            case NoteLine::HOLD_EACH_LINE:
                s += "holdeach";
                break;
            case NoteLine::STAR_LINE:
                s += "star";
                break;
            case NoteLine::BREAK_LINE:
                s += "break";
                break;
            case NoteLine::EACH_LINE:
                // eachIndex is the shorter way round the ring between the buttons, less one. 1/5
                // are four apart and give 3. 2/8 are six apart one way but two the other, and give
                // 1. 1/1 has no distance and gets no line.
                s += "each" + std::to_string(n.line.eachIndex);
                break;
            default:
                // No expected string contains "?", so a line template missing from this switch
                // fails its row.
                s += "?";
        }
    }
    return s;
}

TEST(NoteCreatorsTest, KindsLinesAndCounts) {
    // Notes are created by kind, not in written order: "1b/2" makes the tap on 2 before the break
    // on 1, and "1h[4:1]/5" makes the tap before the hold. In a group of taps the line goes on the
    // last note: "135" puts each3, the distance from 1 to 5, on the 5. A "*" part adds to the
    // slide count but not to the tap count.
    struct Case {
        const char* cell;
        const char* notes;
        const char* lines;
        int tap, hold, slide, brk;
    } cases[] = {
        {"1", "objTap:1", "note", 1, 0, 0, 0},
        {"1x", "objExTap:1", "note", 1, 0, 0, 0},
        {"12", "objEach:1 objEach:2", "- each0", 2, 0, 0, 0},
        {"1/2", "objEach:1 objEach:2", "- each0", 2, 0, 0, 0},
        {"1/5", "objEach:1 objEach:5", "- each3", 2, 0, 0, 0},
        {"1/3", "objEach:1 objEach:3", "- each1", 2, 0, 0, 0},
        {"2/8", "objEach:2 objEach:8", "- each1", 2, 0, 0, 0},
        {"1/4", "objEach:1 objEach:4", "- each2", 2, 0, 0, 0},
        {"1/1", "objEach:1 objEach:1", "- -", 2, 0, 0, 0},
        {"135", "objEach:1 objEach:3 objEach:5", "- - each3", 3, 0, 0, 0},
        {"1x/2", "objExEach:1 objEach:2", "- each0", 2, 0, 0, 0},
        {"1b", "objBreak:1", "break", 0, 0, 0, 1},
        {"b1", "objBreak:1", "break", 0, 0, 0, 1},
        {"1b/2", "objEach:2 objBreak:1", "each0 each0", 1, 0, 0, 1},
        {"1h", "objHold:1", "note", 0, 1, 0, 0},
        {"1xh[4:1]", "objExHold:1", "note", 0, 1, 0, 0},
        {"1h[4:1]/5h[4:1]", "objHoldEach:1 objHoldEach:5", "holdeach each3", 0, 2, 0, 0},
        {"1h[4:1]/5", "objEach:5 objHoldEach:1", "each3 holdeach", 1, 1, 0, 0},
        {"1h[4]", "", "", 0, 0, 0, 0},
        {"1h[a:1]", "", "", 0, 0, 0, 0},
        {"1$", "objSlideTapOnly:1", "star", 1, 0, 0, 0},
        {"1$x", "objExSlideTapOnly:1", "star", 1, 0, 0, 0},
        {"1$b", "objSlideTapOnlyBreak:1", "break", 0, 0, 0, 1},
        {"1$x/2$", "objExSlideTapOnlyEach:1 objSlideTapOnlyEach:2", "- each0", 2, 0, 0, 0},
        {"1-5[4:1]", "objSlide:1", "star", 1, 0, 1, 0},
        {"1x-5[4:1]", "objExSlide:1", "star", 1, 0, 1, 0},
        {"1b-5[4:1]", "objBreakSlide:1", "break", 0, 0, 1, 1},
        {"1$-5[4:1]", "objSlide:1(unregistered)", "-", 0, 0, 1, 0},
        {"1-5[4:1]*-3[4:1]", "objSlide2:1", "star", 1, 0, 2, 0},
        {"1b-5[4:1]*-3[4:1]", "objBreakSlide2:1", "break", 0, 0, 2, 1},
        {"1$-5[4:1]*-3[4:1]", "objSlide:1(unregistered)", "-", 0, 0, 2, 0},
        {"1w5[4:1]", "objSlide:1", "star", 1, 0, 1, 0},
        {"1-5[4:1]/3-7[4:1]", "objSlideEach:1 objSlideEach:3", "- each1", 2, 0, 2, 0},
        {"1-5[4:1]/3", "objEach:3 objSlideEach:1", "each1 each1", 2, 0, 1, 0},
        {"1x-5[4:1]*-3[4:1]/8", "objEach:8 objExSlideEach2:1", "each0 each0", 2, 0, 2, 0},
        // tokens the grammar does not know make nothing and raise no error
        {"0", "", "", 0, 0, 0, 0},
        {"9", "", "", 0, 0, 0, 0},
        {"19", "objEach:1", "-", 1, 0, 0, 0},
        {"1//2", "objEach:1 objEach:2", "- each0", 2, 0, 0, 0},
        {"1v5[4:1]", "objSlide:1", "star", 1, 0, 0, 0},  // "v" between opposite buttons: no path, no star
    };
    for (const auto& c : cases) {
        // A new builder and recorder for each row keep the counts from adding up across cells.
        auto b = Cell(c.cell);
        EXPECT_EQ(Notes(b->rec), c.notes) << c.cell;
        EXPECT_EQ(Lines(b->rec), c.lines) << c.cell;
        EXPECT_EQ(b->rec.maxTap, c.tap) << c.cell;
        EXPECT_EQ(b->rec.maxHold, c.hold) << c.cell;
        EXPECT_EQ(b->rec.maxSlide, c.slide) << c.cell;
        EXPECT_EQ(b->rec.maxBreak, c.brk) << c.cell;
    }
}

TEST(NoteCreatorsTest, JudgeKindsAndFlags) {
    auto b = Cell("1x/2$/3h[4:1]/4b/5-1[4:1]/6$-2[4:1]");
    std::map<int, const NotePlan*> byButton;
    // Creation order follows the kind of note, so the notes are looked up by button. The pointers
    // lead into rec.notes and stay good while b is neither run again nor replaced.
    for (const NotePlan& n : b->rec.notes) byButton[n.button] = &n;
    // Six parts on six different buttons: a lost note, or two on one button, would leave fewer
    // entries and make the lookups below insert null pointers.
    ASSERT_EQ(byButton.size(), 6u);
    EXPECT_EQ(byButton[2]->Template, T::SLIDE_TAP_ONLY_EACH);
    EXPECT_EQ(byButton[2]->judgeType, J::TAP);
    EXPECT_TRUE(byButton[2]->isStar);
    EXPECT_EQ(byButton[1]->judgeType, J::EX_TAP);
    EXPECT_TRUE(byButton[1]->isEx);
    EXPECT_EQ(byButton[3]->judgeType, J::HOLD);
    EXPECT_FLOAT_EQ(byButton[3]->holdLength, 0.5f);
    EXPECT_EQ(byButton[4]->judgeType, J::BREAK);
    EXPECT_TRUE(byButton[4]->isBreak);
    EXPECT_EQ(byButton[5]->judgeType, J::STAR);
    EXPECT_TRUE(byButton[5]->isEach);  // two slide parts: each templates and colours
    EXPECT_FALSE(byButton[6]->registered);
    for (const auto& [button, n] : byButton) {
        EXPECT_FLOAT_EQ(n->time, 10.0f);
        EXPECT_EQ(n->cell, 0);
    }
}

TEST(NoteCreatorsTest, HoldsAndSlidesExtendTheChart) {
    auto b = Cell("1h[4:1]");
    EXPECT_FLOAT_EQ(b->rec.notes[0].holdLength, 0.5f);
    // A hold adds both its head and its end: 10, then 10 plus the 0.5 s of [4:1].
    EXPECT_EQ(b->tb.StorageTiming, (std::vector<float>{10.0f, 10.5f}));
    // A zero count, a zero divisor and a missing length all have to give a hold of length 0. The
    // zero divisor must not reach the time as a division by zero.
    for (const char* cell : {"5h[4:0]", "5h[0:4]", "5h"}) {
        b = Cell(cell);
        ASSERT_EQ(b->rec.notes.size(), 1u) << cell;
        EXPECT_EQ(b->rec.notes[0].holdLength, 0.0f) << cell;
        EXPECT_EQ(b->tb.StorageTiming, (std::vector<float>{10.0f})) << cell;  // start and end collapse
    }
    b = Cell("1h[1:1]");
    // [1:1] is a whole bar of four beats, 2 s at 120 BPM, so the hold's end and not the "E" sets
    // the last time.
    EXPECT_FLOAT_EQ(b->tb.LastTiming, 12.0f);

    // A slide waits one beat and travels its length: 1-5[4:1] at 120 BPM ends 1.0 s after its head.
    b = Cell("1-5[1:1]");
    ASSERT_EQ(b->rec.notes.size(), 1u);
    const NotePlan& s = b->rec.notes[0];
    ASSERT_EQ(s.paths.size(), 1u);
    EXPECT_EQ(s.paths[0].SlideType, "1-5[1:1]");
    EXPECT_TRUE(s.paths[0].path.built);
    EXPECT_EQ(s.paths[0].path.parts.size(), 20u);
    ASSERT_EQ(s.paths[0].stars.size(), 1u);
    // The one-beat wait of 0.5 s ends at 10.5, and the [1:1] travel of 2 s then ends at 12.5.
    EXPECT_FLOAT_EQ(s.paths[0].stars[0].init.StartTime, 10.5f);
    EXPECT_FLOAT_EQ(s.paths[0].stars[0].init.FinishTime, 12.5f);
    EXPECT_FLOAT_EQ(b->tb.LastTiming, 12.5f);

    b = Cell("1-5[4:1]*-3[4:1]");
    const NotePlan& m = b->rec.notes[0];
    ASSERT_EQ(m.paths.size(), 2u);
    // The part after "*" is written without a button, so the head's is put before it: "-3[4:1]"
    // becomes "1-3[4:1]". A "$" on the head is carried along too, as the last case of this test
    // shows.
    EXPECT_EQ(m.paths[1].SlideType, "1-3[4:1]");
    EXPECT_EQ(m.paths[0].slideNum, 0);
    EXPECT_EQ(m.paths[1].slideNum, 1);
    for (const auto& p : m.paths) EXPECT_EQ(p.stars[0].Template, SlideStarPlan::SLIDE_EACH_STAR);

    b = Cell("1w5[4:1]");
    // One "w" path carries three stars, numbered by Slide_w_Cnt, where other shapes have one.
    ASSERT_EQ(b->rec.notes[0].paths[0].stars.size(), 3u);
    EXPECT_EQ(b->rec.notes[0].paths[0].stars[2].Slide_w_Cnt, 3);

    b = Cell("1$-5[4:1]*-3[4:1]");
    EXPECT_EQ(b->rec.notes[0].paths[1].SlideType, "1$-3[4:1]");
    EXPECT_TRUE(b->tb.StorageTiming.empty());  // no head, no answer sound
}

TEST(NoteCreatorsTest, PlacementWithMirrorTurnAndRandom) {
    ButtonPlacement mirror;
    mirror.isMirror = true;
    ButtonPlacement turn3;
    turn3.Turn = 3;
    // Mirroring takes button n to 9 - n, so 1 becomes 8. A turn adds its amount and wraps after 8:
    // 7 turned by 3 is 10, which becomes 2.
    EXPECT_EQ(Cell("1", mirror)->rec.notes[0].button, 8);
    EXPECT_EQ(Cell("1", turn3)->rec.notes[0].button, 4);
    EXPECT_EQ(Cell("7", turn3)->rec.notes[0].button, 2);
    EXPECT_EQ(Cell("4b", mirror)->rec.notes[0].button, 5);

    // Slides: mirror and turn on the head here, the random table is left to the slide note.
    ButtonPlacement random;
    random.isRandom = true;
    random.RandomPos = {3, 1, 2, 6, 4, 8, 5, 7};
    // The table is indexed by button less one, so button 1 takes the first entry, 3.
    EXPECT_EQ(Cell("1", random)->rec.notes[0].button, 3);
    auto s = Cell("2-6[4:1]", random);
    // setInitButton keeps the head before the random table is applied, while button already has
    // it: entry 1 of the table is 1. Mirroring, in contrast, does show in setInitButton, where 2
    // becomes 7.
    EXPECT_EQ(s->rec.notes[0].setInitButton, 2);
    EXPECT_EQ(s->rec.notes[0].button, 1);
    s = Cell("2-6[4:1]", mirror);
    EXPECT_EQ(s->rec.notes[0].setInitButton, 7);

    // The each-line distance is taken after placement.
    ButtonPlacement turn1;
    turn1.Turn = 1;
    EXPECT_EQ(Lines(Cell("4/8", turn1)->rec), "- each3");
    // As written, 1 and 2 are neighbours and would give each0. The random table moves them to 3
    // and 1, two apart, which gives each1.
    EXPECT_EQ(Lines(Cell("1/2", random)->rec), "- each1");  // 3 and 1
}

TEST(NoteCreatorsTest, LinesAreTurnedToTheirButtons) {
    auto b = Cell("3");
    const Vector3 p = Define::posPOINTS[2];
    // Button 3 is entry 2 of the table. The line's angle is in degrees, counter-clockwise from the
    // x axis, unlike the clockwise button order.
    EXPECT_FLOAT_EQ(b->rec.notes[0].line.angle, std::atan2(p.y, p.x) * 180.0f / static_cast<float>(M_PI));
    b = Cell("1/2");
    EXPECT_NEAR(b->rec.notes[1].line.angle, 45.0f, 0.05f);  // the midpoint of A1 and A2
    // The midpoint of two opposite buttons is the centre, which has no direction, so the angle
    // stays 0.
    EXPECT_EQ(Cell("1/5")->rec.notes[1].line.angle, 0.0f);
}

TEST(NoteCreatorsTest, RandomTableIsAPermutationReproducedBySeed) {
    auto shuffle = [](unsigned seed) {
        std::mt19937 rng(seed);
        // The callback answers from lo up to but not including hi. Each call of shuffle seeds its
        // own generator, so equal seeds replay the same draws.
        return ButtonPlacement::FromOptions(
            2, 5, [&](int lo, int hi) { return lo + static_cast<int>(rng() % (hi - lo)); });
    };
    const ButtonPlacement a = shuffle(7), b = shuffle(7);
    EXPECT_EQ(a.RandomPos, b.RandomPos);
    EXPECT_TRUE(a.isRandom);
    EXPECT_EQ(a.Turn, 0);  // random and turn never combine
    std::array<int, 8> sorted = a.RandomPos;
    std::sort(sorted.begin(), sorted.end());
    // Comparing the sorted copy shows that every button occurs exactly once, whatever order the
    // draws gave; a repeated entry would put two written buttons on one.
    EXPECT_EQ(sorted, (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    // A source that answers out of range cannot push the table off its eight entries.
    const ButtonPlacement bad = ButtonPlacement::FromOptions(2, 0, [](int, int) { return 99; });
    std::array<int, 8> s2 = bad.RandomPos;
    std::sort(s2.begin(), s2.end());
    EXPECT_EQ(s2, (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace korvex
