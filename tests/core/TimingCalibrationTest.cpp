// The calibration's rule: which click a press answers, the mean and spread, and the proposed
// judgement offset in the option's units.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "core/ConfKey.h"
#include "core/TimingCalibration.h"

namespace korvex {
namespace {

using TC = TimingCalibration;

TEST(TimingCalibrationTest, TheClicksAre120BpmFromOneSecond) {
    // Clicks are 60 / 120 = 0.5 s apart, so click 15 is at 1.0 + 15 * 0.5 = 8.5. The run ends half
    // a gap later, at 8.75.
    EXPECT_DOUBLE_EQ(TC::ClickTime(0), 1.0);
    EXPECT_DOUBLE_EQ(TC::ClickTime(1), 1.5);
    EXPECT_DOUBLE_EQ(TC::ClickTime(15), 8.5);
    EXPECT_DOUBLE_EQ(TC::End(), 8.75);
    // The answer is for the option the judges read, in tenths of a second.
    EXPECT_EQ(TC::KEY, ConfKeys::conf_JudgeTiming.Name());
}

TEST(TimingCalibrationTest, APressAnswersTheNearestClickOnce) {
    // Each click reaches 0.25 s to both sides, with the early edge included and the late edge
    // belonging to the next click. Clocks that are not finite answer none.
    struct Case {
        double clock;
        int click;  // -1: answers none
    };
    const Case cases[] = {
        {0.7499, -1},                                         // before the first click's reach
        {0.75, 0},    {1.0, 0},   {1.2499, 0},    {1.25, 1},  // exactly between two: the later
        {8.7499, 15}, {8.75, -1},                             // the run is over
        {-1, -1},     {NAN, -1},  {INFINITY, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        // A new object for each case, because a click that has been answered refuses further
        // presses.
        TC t;
        EXPECT_EQ(t.Press(c.clock), c.click);
        EXPECT_EQ(t.taps(), c.click >= 0 ? 1 : 0);
    }
    // The first press for a click counts; a second one, even nearer, does not.
    TC t;
    EXPECT_EQ(t.Press(1.2), 0);
    EXPECT_EQ(t.Press(1.01), -1);
    // An offset is press minus click: 1.2 - 1.0 = 0.2 is late, and 1.45 against the click at 1.5
    // is -0.05, early.
    EXPECT_NEAR(*t.offsets()[0], 0.2, 1e-12);
    EXPECT_EQ(t.Press(1.45), 1);
    EXPECT_NEAR(*t.offsets()[1], -0.05, 1e-12);
    t.Clear();
    EXPECT_EQ(t.taps(), 0);
    // Clearing frees the clicks again: the very press refused above is now accepted.
    EXPECT_EQ(t.Press(1.01), 0);
}

TEST(TimingCalibrationTest, MeanSpreadAndProposal) {
    // Offsets and figures are in seconds and the proposal in tenths of a second, so 0.03 s late
    // proposes 0.3.
    struct Case {
        const char* what;
        std::vector<double> offsets;  // one per click from the first
        std::optional<double> mean, spread;
        std::optional<float> proposal;
    };
    // Each value lies 0.01 from the mean of 0.03. Dividing by the count gives a spread of exactly
    // 0.01; dividing by one less would give about 0.0107 and fail.
    const std::vector<double> alternate = {0.02, 0.04, 0.02, 0.04, 0.02, 0.04, 0.02, 0.04};
    const Case cases[] = {
        {"no presses", {}, std::nullopt, std::nullopt, std::nullopt},
        {"30 ms late", std::vector<double>(16, 0.03), 0.03, 0.0, 0.3f},
        {"12 ms early", std::vector<double>(16, -0.012), -0.012, 0.0, -0.12f},
        {"too few to propose", std::vector<double>(7, 0.03), 0.03, 0.0, std::nullopt},
        {"just enough", std::vector<double>(8, 0.03), 0.03, 0.0, 0.3f},
        {"spread is the standard deviation", alternate, 0.03, 0.01, 0.3f},
        {"rounded to the option's three decimals", std::vector<double>(16, -0.0314159), -0.0314159, 0.0,
         -0.314f},
        {"a tiny mean is zero, not minus zero", std::vector<double>(16, -0.00004), -0.00004, 0.0, 0.0f},
        {"beyond the option's range: its end", std::vector<double>(16, 0.249), 0.249, 0.0, 2.0f},
        {"and the other end", std::vector<double>(16, -0.25), -0.25, 0.0, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TC t;
        // Stops at the first press that does not land on its own click, as the figures would then
        // rest on other offsets. Even the extremes fit: 0.249 stays below the late edge, and -0.25
        // lies on the early edge, which is included.
        for (std::size_t k = 0; k < c.offsets.size(); ++k)
            ASSERT_EQ(t.Press(TC::ClickTime(static_cast<int>(k)) + c.offsets[k]), static_cast<int>(k));
        EXPECT_EQ(t.taps(), static_cast<int>(c.offsets.size()));
        ASSERT_EQ(t.mean().has_value(), c.mean.has_value());
        if (c.mean) {
            EXPECT_NEAR(*t.mean(), *c.mean, 1e-9);
        }
        ASSERT_EQ(t.spread().has_value(), c.spread.has_value());
        if (c.spread) {
            EXPECT_NEAR(*t.spread(), *c.spread, 1e-9);
        }
        // Mean and spread exist from the first press, but a proposal needs eight.
        ASSERT_EQ(t.Proposal().has_value(), c.proposal.has_value());
        if (c.proposal) {
            EXPECT_FLOAT_EQ(*t.Proposal(), *c.proposal);
            // A mean of -0.00004 s is -0.0004 tenths and rounds to minus zero, which compares
            // equal to zero; only the sign bit shows the difference.
            EXPECT_FALSE(std::signbit(*t.Proposal()) && *t.Proposal() == 0);
        }
    }
}

TEST(TimingCalibrationTest, MissedClicksLeaveGapsOutOfTheFigures) {
    TC t;
    // Pressing every second click gives eight presses, just enough for a proposal. Were the gaps
    // counted as zero, the mean would be 0.025 instead of 0.05.
    for (int k = 0; k < TC::CLICKS; k += 2) t.Press(TC::ClickTime(k) + 0.05);
    EXPECT_EQ(t.taps(), 8);
    EXPECT_FALSE(t.offsets()[1].has_value());
    EXPECT_NEAR(*t.mean(), 0.05, 1e-12);
    EXPECT_FLOAT_EQ(*t.Proposal(), 0.5f);
}

}  // namespace
}  // namespace korvex
