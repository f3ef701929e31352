// The practice panel's steps, limits, hold repeat and stored values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gameplay/PracticeManager.h"
#include "platform/Preferences.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessHost.h"

namespace korvex {
namespace {

using P = PracticeManager;

// Each row gives a song length, a start and a stretch length in seconds, presses one button
// through Step, and checks the panel and the stored values. Step takes no preferences, yet the
// host's own hold the result, so the host has to exist before the panel is used.
TEST(PracticeManagerTest, StepsKeepTheStretchInsideTheSongAndStoreIt) {
    HeadlessHost host(600, 960, 1.0 / 60.0);
    struct Case {
        float m;
        int start, length, button, wantStart, wantLength;
    };
    // Two limits meet here: start + length stays within the song, and length stays at 5 or more.
    // From 90 + 30 = 120, a start of 91 leaves 29; from 115 + 5, a start of 116 would leave 4, so
    // nothing moves. With no song length, the minimum of 5 wins.
    const Case cases[] = {
        {120, 90, 30, P::START_UP, 91, 29},    // the end stays at the song's end
        {120, 115, 5, P::START_UP, 115, 5},    // no room left
        {120, 10, 20, P::START_UP, 11, 20},    // plain step
        {120, 0, 20, P::START_DOWN, 0, 20},    // never below 0
        {120, 100, 20, P::LENGTH_UP, 99, 21},  // the start gives way
        {120, 0, 120, P::LENGTH_UP, 0, 120},   // never longer than the song
        {120, 10, 5, P::LENGTH_DOWN, 10, 5},   // never shorter than 5
        {3599, 3590, 9, P::LENGTH_UP, 3589, 10},
        {0, 0, 5, P::START_UP, 0, 5},  // a song of no length: no negative values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m << " " << c.start << " " << c.length << " " << c.button);
        P panel;
        panel.MusicLength = c.m;
        panel.StartTime = c.start;
        panel.LengthTime = c.length;
        panel.Step(c.button);
        EXPECT_EQ(panel.StartTime, c.wantStart);
        EXPECT_EQ(panel.LengthTime, c.wantLength);
        // No row expects -1, so a key that was never written fails here.
        EXPECT_EQ(host.preferences().GetInt(P::KEY_START, -1), c.wantStart);
        EXPECT_EQ(host.preferences().GetInt(P::KEY_LENGTH, -1), c.wantLength);
    }
}

TEST(PracticeManagerTest, SpeedStaysOnTheScaleAndIsStoredEachTime) {
    HeadlessHost host(600, 960, 1.0 / 60.0);
    TextLabel label;
    P panel;
    panel.txtScale = &label;
    panel.MusicTimeScale = 2.0f;
    // Stored as 1 while the panel is at 2: reading 2 afterwards shows that Step writes even when
    // the limit leaves the speed unchanged.
    host.preferences().SetFloat(P::KEY_SCALE, 1.0f);
    panel.Step(P::SCALE_UP);
    EXPECT_EQ(panel.MusicTimeScale, 2.0f);
    EXPECT_EQ(host.preferences().GetFloat(P::KEY_SCALE, 0), 2.0f);
    EXPECT_EQ(label.text, "x2.00");
    panel.MusicTimeScale = 0.5f;
    panel.Step(P::SCALE_DOWN);
    EXPECT_EQ(panel.MusicTimeScale, 0.5f);
    EXPECT_EQ(label.text, "x0.50");
    // One step is 0.25, and quarters are exact in binary floating point, so these speeds can be
    // compared with plain equality.
    panel.Step(P::SCALE_UP);
    EXPECT_EQ(label.text, "x0.75");
    EXPECT_EQ(host.preferences().GetFloat(P::KEY_SCALE, 0), 0.75f);
}

TEST(PracticeManagerTest, HoldingRepeatsEveryFrameAfterHalfASecondOfRealTime) {
    HeadlessHost host(600, 960, 1.0 / 60.0);
    P panel;
    panel.MusicLength = 3599;
    panel.StartTime = 0;
    panel.LengthTime = 60;
    // 90 frames are 1.5 s. The first call steps at once, and about 60 frames follow the
    // half-second mark. The tolerance of 1 allows for the summed 1/60 s reaching 0.5 a frame early
    // or late.
    for (int frame = 0; frame < 90; ++frame) panel.Hold(P::START_UP, true, 1.0f / 60.0f);
    // One at once, then one a frame from 0.5 s on: about 61 in 1.5 s.
    EXPECT_NEAR(panel.StartTime, 61, 1);
    panel.Hold(P::START_UP, false, 1.0f / 60.0f);
    EXPECT_FALSE(panel.isPush[P::START_UP]);
    EXPECT_EQ(panel.PushTime[P::START_UP], 0.0f);
    // A new press steps once.
    const int before = panel.StartTime;
    panel.Hold(P::START_UP, true, 1.0f / 60.0f);
    // The second frame of the same press adds nothing, because its held time is far below 0.5 s.
    panel.Hold(P::START_UP, true, 1.0f / 60.0f);
    EXPECT_EQ(panel.StartTime, before + 1);
}

TEST(PracticeManagerTest, StoredValuesShowAsTheyAreUntilTheFirstChange) {
    HeadlessHost host(600, 960, 1.0 / 60.0);
    Preferences& prefs = host.preferences();
    prefs.SetInt(P::KEY_START, 83);
    // A length of 0 is below the minimum. Load shows it unchanged, and the first Step raises it to
    // 5 even though the button pressed was for the start.
    prefs.SetInt(P::KEY_LENGTH, 0);
    TextLabel start, length, scale;
    P panel;
    panel.txtStartTime = &start;
    panel.txtLengthTime = &length;
    panel.txtScale = &scale;
    panel.Load(prefs);
    EXPECT_EQ(start.text, "1:23");
    EXPECT_EQ(length.text, "0:00");
    EXPECT_EQ(scale.text, "x1.00");
    EXPECT_TRUE(prefs.HasKey(P::KEY_SCALE)) << "1 is written when absent";
    panel.Step(P::START_DOWN);
    EXPECT_EQ(start.text, "1:22");
    EXPECT_EQ(length.text, "0:05");
}

TEST(PracticeManagerTest, AStoredSpeedOffTheScaleReadsAsAPlayableOne) {
    HeadlessHost host(600, 960, 1.0 / 60.0);
    Preferences& prefs = host.preferences();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Positive values go to the nearest quarter between 0.5 and 2, so 0.8 reads as 0.75 and 7 as
    // 2. Zero, negative values and NaN have no nearest speed and read as 1.
    const std::pair<float, float> cases[] = {{1.25f, 1.25f}, {0.8f, 0.75f}, {7.0f, 2.0f}, {0.1f, 0.5f},
                                             {0.0f, 1.0f},   {-2.0f, 1.0f}, {nan, 1.0f}};
    for (const auto& [stored, read] : cases) {
        prefs.SetFloat(P::KEY_SCALE, stored);
        EXPECT_EQ(P::ReadTimeScale(prefs), read) << stored;
    }
    EXPECT_TRUE(P::ValidTimeScale(0.75f));
    EXPECT_FALSE(P::ValidTimeScale(0.6f));
    EXPECT_FALSE(P::ValidTimeScale(nan));
    EXPECT_EQ(P::Clock(0), "0:00");
    EXPECT_EQ(P::Clock(3599), "59:59");
}

}  // namespace
}  // namespace korvex
