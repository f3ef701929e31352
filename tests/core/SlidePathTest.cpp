/*
 * Checks the list of parts that SlidePath::CreateSlide lays along a slide written as text, such as
 * "1-5[4:1]". Helpers recompute the expected positions and angles from the field's points, and
 * Build passes a text and an optional placement to the builder. The tests then compare part
 * counts, end points, rotations and sizes for plain shapes, loops, fans and "#" paths between
 * named sensors. Mirrored, turned and randomised paths are compared part by part with the plain
 * path moved by the same transformation, so those tests rely on the plain shapes being right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/SlidePath.h"

namespace korvex {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Position of outer button k, from 1 to 8. The index (k + 7) % 8 equals k - 1 in that range, so
// A(1) reads entry 0 and A(8) entry 7.
Vector2 A(int k) {
    return {Define::posPOINTS[(k + 7) % 8].x, Define::posPOINTS[(k + 7) % 8].y};
}
// The point a fraction f of the way from p to q, worked out in double and narrowed only at the end
// so that little rounding error reaches the comparison.
Vector2 Lerp(Vector2 p, Vector2 q, double f) {
    return {static_cast<float>(p.x + f * (q.x - p.x)), static_cast<float>(p.y + f * (q.y - p.y))};
}
// Angles run counter-clockwise from the positive x axis. Button 1 lies at 67.5 degrees and each
// next button 45 lower, so button 2 is at 22.5 and button 8 at 112.5.
Vector2 Polar(double r, double deg) {
    return {static_cast<float>(r * std::cos(deg * kPi / 180)),
            static_cast<float>(r * std::sin(deg * kPi / 180))};
}
// Direction of travel in degrees. A part's rotation is this plus 90, which can leave the range of
// atan2; AngleGap therefore does the comparing.
double Deg(Vector2 from, Vector2 to) {
    return std::atan2(to.y - from.y, to.x - from.x) * 180 / kPi;
}
// Radius of the outer ring, about 3.972, taken from the coordinates of one button.
const double R = std::hypot(1.52, 3.67);

// Difference of two angles in degrees, folded into [0, 180].
double AngleGap(double a, double b) {
    // Whole turns are removed first, then the shorter way round is taken: 350 against 10 gives 340
    // and so 20.
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// A macro so that a failure is reported at the line of the test using it. The do-while wrapper
// makes it one statement, which the unbraced for loops below need. Both arguments are evaluated
// twice, so they must have no side effects.
#define EXPECT_AT(part, expected)                             \
    do {                                                      \
        EXPECT_NEAR((part).pos.x, (expected).x, 2e-3) << "x"; \
        EXPECT_NEAR((part).pos.y, (expected).y, 2e-3) << "y"; \
    } while (0)

// Takes the head button from the first character and falls back to 1 for texts such as "#A1-B5" or
// "9-5". An empty text is fine too, since reading index 0 of an empty std::string yields a zero
// character.
SlidePathData Build(const std::string& text, SlidePlacement pl = {}) {
    int head = text[0] >= '1' && text[0] <= '8' ? text[0] - '0' : 1;
    return SlidePath::CreateSlide(text, head, pl);
}

// Expected ends of one path. The parts begin on the start point but stop one gap short of the
// target, so the 20 parts of "1-5" have their last at 19/20 of the line.
struct ShapeCase {
    const char* text;
    size_t count;
    Vector2 first;
    double firstRotation;
    Vector2 last;
    double lastRotation;
};

// Expected first and last parts worked out from the field geometry, not from the builder.
TEST(SlidePathTest, EveryShapeHasItsPartCountAndEnds) {
    // Arcs carry seven parts per button, about 6.43 degrees apart. "1>3" spans two buttons, so it
    // has 14 parts and ends 13 steps on. Clockwise arcs have a rotation equal to their polar angle
    // and counter-clockwise ones 180 more. The sign ">" runs clockwise from button 1 but
    // counter-clockwise from button 4, as the rows show.
    const double step = 45.0 / 7;
    const ShapeCase cases[] = {
        {"1-5[4:1]", 20, A(1), Deg(A(1), A(5)) + 90, Lerp(A(1), A(5), 19.0 / 20), Deg(A(1), A(5)) + 90},
        {"1-3[4:1]", 14, A(1), Deg(A(1), A(3)) + 90, Lerp(A(1), A(3), 13.0 / 14), Deg(A(1), A(3)) + 90},
        {"1-4[4:1]", 18, A(1), Deg(A(1), A(4)) + 90, Lerp(A(1), A(4), 17.0 / 18), Deg(A(1), A(4)) + 90},
        {"1-2[4:1]", 20, A(1), Deg(A(1), A(2)) + 90, Lerp(A(1), A(2), 19.0 / 20), Deg(A(1), A(2)) + 90},
        {"2-8[4:1]", 14, A(2), Deg(A(2), A(8)) + 90, Lerp(A(2), A(8), 13.0 / 14), Deg(A(2), A(8)) + 90},
        {"1^4[4:1]", 21, A(1), 67.5, Polar(R, 67.5 - 20 * step), 67.5 - 20 * step},
        {"1^6[4:1]", 21, A(1), 247.5, Polar(R, 67.5 + 20 * step), 247.5 + 20 * step},
        {"8^1[4:1]", 7, A(8), 112.5, Polar(R, 112.5 - 6 * step), 112.5 - 6 * step},
        {"1>3[4:1]", 14, A(1), 67.5, Polar(R, 67.5 - 13 * step), 67.5 - 13 * step},
        {"4>2[4:1]", 14, A(4), 112.5, Polar(R, -67.5 + 13 * step), 112.5 + 13 * step},
        {"1<1[4:1]", 56, A(1), 247.5, Polar(R, 67.5 + 55 * step), 247.5 + 55 * step},
        {"5<7[4:1]", 14, A(5), -112.5, Polar(R, -112.5 - 13 * step), -112.5 - 13 * step},
        {"1v3[4:1]", 20, A(1), Deg(A(1), A(5)) + 90, Lerp(A(7), A(3), 0.95), Deg(A(7), A(3)) + 90},
        {"1p1[4:1]", 33, A(1), Deg(A(1), A(6)) + 90, Lerp(A(4), A(1), 17.0 / 18), 180},
        {"1p5[4:1]", 21, A(1), Deg(A(1), A(6)) + 90, Lerp(A(8), A(5), 17.0 / 18), Deg(A(8), A(5)) + 90},
        {"1q5[4:1]", 21, A(1), Deg(A(1), A(4)) + 90, Lerp(A(2), A(5), 17.0 / 18), Deg(A(2), A(5)) + 90},
        {"1q1[4:1]", 33, A(1), Deg(A(1), A(4)) + 90, Lerp(A(6), A(1), 17.0 / 18), Deg(A(6), A(1)) + 90},
        {"1s5[4:1]", 30, A(1), Deg(A(1), A(6)) + 90, Lerp(A(2), A(5), 18.0 / 19), Deg(A(2), A(5)) + 90},
        {"1z5[4:1]", 30, A(1), Deg(A(1), A(4)) + 90, Lerp(A(8), A(5), 18.0 / 19), Deg(A(8), A(5)) + 90},
        {"1V35[4:1]", 28, A(1), Deg(A(1), A(3)) + 90, Lerp(A(3), A(5), 13.0 / 14), Deg(A(3), A(5)) + 90},
        {"1V74[4:1]", 32, A(1), Deg(A(1), A(7)) + 90, Lerp(A(7), A(4), 17.0 / 18), Deg(A(7), A(4)) + 90},
        {"1-4q7[4:1]", 18 + 9 + 24 + 9, A(1), Deg(A(1), A(4)) + 90, Lerp(A(4), A(7), 17.0 / 18),
         Deg(A(4), A(7)) + 90},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.text);
        const SlidePathData d = Build(c.text);
        ASSERT_TRUE(d.built);
        // Fatal, because front() and back() on an empty list would be undefined.
        ASSERT_EQ(d.parts.size(), c.count);
        EXPECT_AT(d.parts.front(), c.first);
        EXPECT_AT(d.parts.back(), c.last);
        // Expected angles are not folded: the last part of "1<1" is written as 247.5 plus 55
        // steps, about 601 degrees, and must match its equivalent within one turn.
        EXPECT_LT(AngleGap(d.parts.front().rotation, c.firstRotation), 0.05);
        EXPECT_LT(AngleGap(d.parts.back().rotation, c.lastRotation), 0.05);
        EXPECT_FALSE(d.fan);
        for (const SlidePart& p : d.parts) {
            EXPECT_FALSE(p.bar);
            EXPECT_FLOAT_EQ(p.scale.x, 0.175f);
            EXPECT_FLOAT_EQ(p.scale.y, 0.175f);
        }
    }
}

TEST(SlidePathTest, LoopsJoinTheirChordsSmoothly) {
    // In along a tangent, around, out along a tangent: no part jumps by more than a part's gap,
    // and the arc begins where the chord's midpoint is.
    for (const char* text : {"1p1[4:1]", "3p6[4:1]", "1q5[4:1]", "8q2[4:1]", "1pp5[4:1]", "1qq5[4:1]",
                             "2pp2[4:1]", "7qq3[4:1]"}) {
        SCOPED_TRACE(text);
        const SlidePathData d = Build(text);
        ASSERT_GT(d.parts.size(), 20u);
        for (size_t i = 1; i < d.parts.size(); ++i) {
            const double gap =
                std::hypot(d.parts[i].pos.x - d.parts[i - 1].pos.x, d.parts[i].pos.y - d.parts[i - 1].pos.y);
            // The limit sits just above the normal spacing: a chord across three buttons is about
            // 7.34 long and split into 18 gaps of 0.41. A part missing at a join would double the
            // gap and fail.
            EXPECT_LT(gap, 0.45) << i;
            EXPECT_LT(AngleGap(d.parts[i].rotation, d.parts[i - 1].rotation), 40) << i;
        }
    }
    const SlidePathData p = Build("1p1[4:1]");
    // Parts 0 to 8 cover the first half of the chord from button 1 to button 6, so part 9 is the
    // first on the arc and lies at the chord's midpoint.
    EXPECT_AT(p.parts[9], Lerp(A(1), A(6), 0.5));
    EXPECT_EQ(Build("1pp5[4:1]").parts.size(), 51u);
    EXPECT_EQ(Build("1qq5[4:1]").parts.size(), 51u);
    EXPECT_EQ(Build("1pp1[4:1]").parts.size(), 9u + 19 + 9);
    EXPECT_EQ(Build("1qq4[4:1]").parts.size(), 9u + 27 + 14);
}

// A fan is two sides of 11 bars, stored one side after the other. The first heads between buttons
// 5 and 6, the second, flipped, between 5 and 4.
TEST(SlidePathTest, FanIsTwentyTwoGrowingBars) {
    const SlidePathData d = Build("1w5[4:1]");
    ASSERT_TRUE(d.built);
    EXPECT_TRUE(d.fan);
    ASSERT_EQ(d.parts.size(), 22u);
    for (int i = 0; i < 22; ++i) {
        const SlidePart& p = d.parts[i];
        EXPECT_TRUE(p.bar);
        EXPECT_EQ(p.flipX, i >= 11);
        // The width grows evenly within each side, from 10.1 / 11, about 0.92, up to the full
        // 10.1, and starts again at index 11.
        EXPECT_NEAR(p.size.x, 10.1 * (i % 11 + 1) / 11, 1e-4);
        EXPECT_FLOAT_EQ(p.size.y, 0.64f);
        EXPECT_FLOAT_EQ(p.scale.x, 1.0f);  // bars keep their template scale
    }
    // Unlike arrows, the bars skip the start and reach the end: bar 0 lies 1/11 of the way along
    // and bar 10 on the end point itself.
    EXPECT_AT(d.parts[10], Lerp(A(5), A(6), 0.5));
    EXPECT_AT(d.parts[21], Lerp(A(5), A(4), 0.5));
    EXPECT_AT(d.parts[0], Lerp(A(1), Lerp(A(5), A(6), 0.5), 1.0 / 11));
    // A side travels to a midpoint between two buttons, but its bars are rotated as if heading for
    // the outer button, 6 on one side and 4 on the other.
    EXPECT_LT(AngleGap(d.parts[0].rotation, Deg(A(1), A(6)) + 90), 0.05);
    EXPECT_LT(AngleGap(d.parts[11].rotation, Deg(A(1), A(4)) + 90), 0.05);
}

// Separates two outcomes that both leave an empty list: a shape whose buttons break its rule,
// reported as a fault with built false, and a path that is accepted but has nothing to draw.
TEST(SlidePathTest, ShapesThatCannotBeBuiltLeaveNoList) {
    struct Case {
        const char* text;
        SlidePathFault fault;
    };
    const Case cases[] = {
        {"1v5[4:1]", SlidePathFault::V_OPPOSITE},     {"1s4[4:1]", SlidePathFault::S_NOT_OPPOSITE},
        {"1z3[4:1]", SlidePathFault::Z_NOT_OPPOSITE}, {"1w4[4:1]", SlidePathFault::W_NOT_OPPOSITE},
        {"1-5v1[4:1]", SlidePathFault::V_OPPOSITE},   {"9-5[4:1]", SlidePathFault::NO_HEAD},
        {"0-5[4:1]", SlidePathFault::NO_HEAD},        {"", SlidePathFault::NO_HEAD},
    };
    // In "1-5v1" the first segment could be drawn, yet the fault in the second discards
    // everything: the list must be empty and not hold half a path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SlidePathData d = Build(c.text);
        EXPECT_FALSE(d.built);
        EXPECT_EQ(d.fault, c.fault);
        EXPECT_TRUE(d.parts.empty());
    }
    // Equal or opposite buttons give "^" no path of its own, but the path is still listed.
    for (const char* text : {"1^5[4:1]", "1^1[4:1]"}) {
        const SlidePathData d = Build(text);
        EXPECT_TRUE(d.built) << text;
        EXPECT_TRUE(d.parts.empty()) << text;
    }
    // "3^7" joins opposite buttons and adds nothing, while the 14 parts of "1-3" before it remain.
    EXPECT_EQ(Build("1-3^7[4:1]").parts.size(), 14u);
    // A walk stops at anything that is not a segment, keeping what it built.
    EXPECT_EQ(Build("1-3").parts.size(), 14u);
    // The second "-" has no button after it, so the walk ends there with the first segment kept.
    EXPECT_EQ(Build("1-3-[4:1]").parts.size(), 14u);
    EXPECT_EQ(Build("1?3[4:1]").parts.size(), 0u);
}

TEST(SlidePathTest, MarksAndLengthAreRead) {
    // The marks between head and shape take no part in the path, which has the same 20 parts as
    // "1-5". rotSpeed is the bracket's first number divided by its second, here 8 / 3.
    const SlidePathData d = Build("1b$-5[8:3]");
    EXPECT_TRUE(d.slideOnly);
    EXPECT_EQ(d.parts.size(), 20u);
    EXPECT_FLOAT_EQ(d.rotSpeed, 8.0f / 3.0f);
    // A number in front of "#" is left out of the ratio, so "160#8:2" gives 8 / 2. A zero divisor,
    // or a bracket without a ratio, gives 0.
    EXPECT_FLOAT_EQ(Build("1-5[160#8:2]").rotSpeed, 4.0f);
    EXPECT_FLOAT_EQ(Build("1-5[S160#4:1]").rotSpeed, 4.0f);
    EXPECT_FLOAT_EQ(Build("1-5[4:0]").rotSpeed, 0.0f);
    EXPECT_FLOAT_EQ(Build("1-5[0.4##0.13]").rotSpeed, 0.0f);
    EXPECT_FALSE(Build("1-5[4:1]").slideOnly);

    SlidePlacement small;
    small.slideSize = 2.0f;
    // The size multiplies the arrows' normal scale of 0.175, so 2 gives 0.35.
    EXPECT_FLOAT_EQ(Build("1-5[4:1]", small).parts[0].scale.x, 0.35f);
    SlidePlacement hidden;
    hidden.slideSize = 0.0f;
    // Size 0 still yields a list, with each part scaled to nothing. The fan is tried as well
    // because its bars otherwise keep a scale of 1 and don't follow the arrows' factor.
    for (const char* text : {"1-5[4:1]", "1w5[4:1]"}) {
        for (const SlidePart& p : Build(text, hidden).parts) {
            EXPECT_EQ(p.scale.x, 0.0f);
            EXPECT_EQ(p.scale.y, 0.0f);
        }
    }
}

// A mirrored path is the reflection of the written one in the vertical axis; a turned or
// randomised one is the written path turned clockwise by 45 degrees per button.
Vector2 Reflect(Vector2 p) {
    return {-p.x, p.y};
}
// The angle is negative because polar angles grow counter-clockwise: one step takes button 1 at
// 67.5 degrees to button 2 at 22.5.
Vector2 Turn(Vector2 p, int c) {
    const double a = -45.0 * c * kPi / 180;
    return {static_cast<float>(p.x * std::cos(a) - p.y * std::sin(a)),
            static_cast<float>(p.x * std::sin(a) + p.y * std::cos(a))};
}

// Shapes compared index by index with their moved copies. The fan is kept out, since mirroring
// swaps the order of its two sides. Each text must begin with a button digit, which the turning
// test reads as the head.
const char* const kAllShapes[] = {
    "1-5[4:1]",  "2-7[4:1]",   "1^4[4:1]",   "3^8[4:1]",   "1>3[4:1]",  "1<3[4:1]", "4>2[4:1]",
    "5<7[4:1]",  "6>6[4:1]",   "1v3[4:1]",   "1p1[4:1]",   "4p7[4:1]",  "1q5[4:1]", "8q3[4:1]",
    "1pp5[4:1]", "6pp2[4:1]",  "1qq5[4:1]",  "3qq8[4:1]",  "1s5[4:1]",  "6z2[4:1]", "1V35[4:1]",
    "2V86[4:1]", "1-4q7[4:1]", "7>1<4[4:1]", "3<6-2[4:1]", "2>5^7[4:1]"};

TEST(SlidePathTest, MirrorIsTheReflection) {
    SlidePlacement mirror;
    mirror.mirror = 1;
    for (const char* text : kAllShapes) {
        SCOPED_TRACE(text);
        const SlidePathData plain = Build(text);
        const SlidePathData mirrored = Build(text, mirror);
        ASSERT_EQ(plain.parts.size(), mirrored.parts.size());
        for (size_t i = 0; i < plain.parts.size(); ++i) {
            EXPECT_AT(mirrored.parts[i], Reflect(plain.parts[i].pos));
            // Reflection turns a direction d into 180 - d. With the 90 added for a part, d + 90
            // becomes 270 - d, which is the negated rotation up to a full turn.
            EXPECT_LT(AngleGap(mirrored.parts[i].rotation, -plain.parts[i].rotation), 0.05) << i;
        }
    }
    // 1>3 becomes 8<6: counter-clockwise from A8.
    const SlidePathData m = Build("1>3[4:1]", mirror);
    EXPECT_AT(m.parts[0], A(8));
    EXPECT_AT(m.parts[13], Polar(R, 112.5 + 13 * 45.0 / 7));
    // The fan's two sides swap over.
    const SlidePathData fan = Build("1w5[4:1]"), fanM = Build("1w5[4:1]", mirror);
    // The shift by 11 pairs each bar with the opposite side: bar 0 of the plain fan is matched
    // with bar 11 of the mirrored one.
    for (int i = 0; i < 22; ++i) EXPECT_AT(fanM.parts[(i + 11) % 22], Reflect(fan.parts[i].pos));
}

TEST(SlidePathTest, TurnAndRandomTurnThePathClockwise) {
    for (int c = 1; c < 8; ++c) {
        SlidePlacement turn;
        turn.turn = c;
        for (const char* text : kAllShapes) {
            SCOPED_TRACE(std::string(text) + " turn " + std::to_string(c));
            const SlidePathData plain = Build(text);
            const SlidePathData turned = Build(text, turn);
            // Random mode: the table sends the head c buttons on; the path follows it.
            SlidePlacement random;
            random.mirror = 2;
            random.turn = 5;  // ignored in random mode
            const int head = text[0] - '0';
            // Only the head's entry is set, because the rest of the path moves by the same number
            // of buttons as the head. The sum wraps within 1 to 8: head 7 sent on by 3 gives 9 % 8
            // + 1 = 2.
            random.randomPos[head - 1] = (head + c - 1) % 8 + 1;
            const SlidePathData randomised = SlidePath::CreateSlide(text, head, random);
            ASSERT_EQ(plain.parts.size(), turned.parts.size());
            ASSERT_EQ(plain.parts.size(), randomised.parts.size());
            for (size_t i = 0; i < plain.parts.size(); ++i) {
                EXPECT_AT(turned.parts[i], Turn(plain.parts[i].pos, c));
                EXPECT_AT(randomised.parts[i], Turn(plain.parts[i].pos, c));
                EXPECT_LT(AngleGap(turned.parts[i].rotation, plain.parts[i].rotation - 45.0 * c), 0.05) << i;
            }
        }
    }
    // Turn 2: 1>3 becomes 3<5 and still runs clockwise.
    SlidePlacement two;
    two.turn = 2;
    const SlidePathData d = Build("1>3[4:1]", two);
    EXPECT_AT(d.parts[0], A(3));
    EXPECT_AT(d.parts[13], Polar(R, -22.5 - 13 * 45.0 / 7));
}

TEST(SlidePathTest, SharpPathsConnectNamedSensors) {
    // Position of any named sensor by its enumerator, which also reaches the B ring and C; A(k)
    // covers the outer buttons alone.
    auto P = [](int i) { return Vector2{Define::posPOINTS[i].x, Define::posPOINTS[i].y}; };
    struct Case {
        const char* text;
        size_t count;
    };
    // Counts depend on the sensors joined. An unknown name such as X3 ends the walk, keeping the 7
    // parts of "A1-B2", and "^" between different rings adds none. Arcs on the B ring carry seven
    // parts per button as on the outer one, so "B1^B3" has 14.
    const Case cases[] = {
        {"#A1-B5[4:1]", 15},      {"#C-A3[4:1]", 10},     {"#1-B1[4:1]", 5},     {"#A1-A2[4:1]", 8},
        {"#A1-A5[4:1]", 20},      {"#B1-B2[4:1]", 4},     {"#B3-B6[4:1]", 9},    {"#B2-C[4:1]", 5},
        {"#A1-A1[4:1]", 0},       {"#A1-B5-B5[4:1]", 30}, {"#A1^A4[4:1]", 21},   {"#B1^B3[4:1]", 14},
        {"#A1-B2-X3-A4[4:1]", 7}, {"#A1^B2[4:1]", 0},     {"#A1-C-A5[4:1]", 20}, {"#A1[4:1]", 0},
        {"#$A1-B5b[4:1]", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SlidePathData d = Build(c.text);
        EXPECT_TRUE(d.sharp);
        // Even a path that ends up with no parts counts as built here; emptiness alone is no
        // fault.
        EXPECT_TRUE(d.built);
        EXPECT_EQ(d.parts.size(), c.count);
    }
    const SlidePathData ab = Build("#A1-B5[4:1]");
    EXPECT_AT(ab.parts[0], P(Define::A1));
    EXPECT_AT(ab.parts[14], Lerp(P(Define::A1), P(Define::B5), 14.0 / 15));
    EXPECT_LT(AngleGap(ab.parts[0].rotation, Deg(P(Define::A1), P(Define::B5)) + 90), 0.05);
    // B to B "^" steps to the A ring, so it always runs counter-clockwise, on the B circle.
    const SlidePathData bb = Build("#B3^B1[4:1]");
    ASSERT_EQ(bb.parts.size(), 14u);
    EXPECT_AT(bb.parts[13], Polar(std::hypot(0.765, 1.83), -22.5 + 13 * 45.0 / 7));
    // Mirror reflects; turn moves A and B within their rings and never C.
    SlidePlacement mirror;
    mirror.mirror = 1;
    const SlidePathData m = Build("#A1-B5-C[4:1]", mirror);
    const SlidePathData plain = Build("#A1-B5-C[4:1]");
    ASSERT_EQ(m.parts.size(), plain.parts.size());
    // C lies on the axis and maps to itself, so the reflection holds on the last segment as well.
    for (size_t i = 0; i < m.parts.size(); ++i) EXPECT_AT(m.parts[i], Reflect(plain.parts[i].pos));
    SlidePlacement turn;
    turn.turn = 3;
    const SlidePathData t = Build("#A1-B5-C[4:1]", turn);
    // Turning by 3 takes A1 to A4 and B5 to B8 and leaves C, so the turned path must equal this
    // one written out by hand.
    const SlidePathData written = Build("#A4-B8-C[4:1]");
    ASSERT_EQ(t.parts.size(), written.parts.size());
    for (size_t i = 0; i < t.parts.size(); ++i) EXPECT_AT(t.parts[i], written.parts[i].pos);
    // The segment from B8 to C has five parts, which puts the last at 4/5 of the way.
    EXPECT_AT(t.parts.back(), Lerp(P(Define::B8), P(Define::C), 4.0 / 5));
}

TEST(SlidePathTest, ChangeMirror) {
    // Mirrored buttons add up to 9, so 1 swaps with 8 and 4 with 5, and mirroring twice gives the
    // first button back.
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(SlidePath::ChangeMirror(n), 9 - n);
    // Numbers outside 1 to 8 give 0. Plain subtraction would turn 0 into 9, which is no button.
    EXPECT_EQ(SlidePath::ChangeMirror(0), 0);
    EXPECT_EQ(SlidePath::ChangeMirror(9), 0);
}

}  // namespace
}  // namespace korvex
