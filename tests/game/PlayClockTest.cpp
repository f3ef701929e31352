// The game clock against the host clock: where an input that arrived at some host time falls on the
// game clock, frame by frame as the driver notes it, and the way back for scripted touches.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/headless/HeadlessHost.h"
#include "state/PlayClock.h"
#include "state/PlayState.h"

namespace korvex {
namespace {

TEST(PlayClockTest, AHostTimeFallsBetweenTheFramesAroundIt) {
    PlayClock c;
    EXPECT_EQ(c.GameTimeAt(5.0), 0.0);
    EXPECT_TRUE(std::isnan(c.HostTimeAt(1.0)));
    // Playing at normal speed, then a frame in which the clock jumped onto the music, then a pause
    // (held at 2.04), then practice speed 0.5.
    c.Note(10.00, 2.00, 1.0);
    c.Note(10.01, 2.01, 1.0);
    c.Note(10.02, 2.03, 1.0);  // caught up with the music by 10 ms
    c.Note(10.03, 2.04, 0.0);
    c.Note(10.13, 2.04, 0.0);
    c.Note(10.14, 2.04, 0.5);
    c.Note(10.16, 2.05, 0.5);
    struct Case {
        double host, game;
    };
    const Case cases[] = {
        {10.01, 2.01},    // a frame's own time: its clock exactly
        {10.005, 2.005},  // between two frames
        {10.015, 2.02},   // a jump is spread over its frame
        {10.08, 2.04},    // paused: the held value
        {10.15, 2.045},   // half speed
        {10.20, 2.07},    // after the last frame: on at its rate
        {9.0, 2.00},      // before the oldest frame kept: its value
    };
    for (const Case& k : cases) EXPECT_NEAR(c.GameTimeAt(k.host), k.game, 1e-12) << k.host;
    EXPECT_EQ(c.GameTimeAt(10.01), 2.01);
    EXPECT_EQ(c.GameTimeAt(NAN), 2.05);
    EXPECT_EQ(c.previousGameTime(), 2.04);

    // The way back: the latest moment the clock read a time; ahead of the last frame at its rate.
    EXPECT_NEAR(c.HostTimeAt(2.005), 10.005, 1e-12);
    EXPECT_NEAR(c.HostTimeAt(2.045), 10.15, 1e-12);
    EXPECT_NEAR(c.HostTimeAt(2.07), 10.20, 1e-12);
    c.Note(10.17, 2.05, 0.0);  // held again: a later time is never reached
    EXPECT_TRUE(std::isnan(c.HostTimeAt(2.1)));
}

TEST(PlayClockTest, ANoteAgainReplacesAnEarlierOneRestartsAndOldFramesGo) {
    PlayClock c;
    c.Note(1.0, 0.0, 1.0);
    c.Note(2.0, 1.0, 1.0);
    c.Note(2.0, 1.5, 1.0);  // the same frame again
    EXPECT_EQ(c.GameTimeAt(1.5), 0.75);
    c.Note(0.5, 7.0, 1.0);  // a host clock that went back: a new record
    EXPECT_EQ(c.GameTimeAt(0.0), 7.0);
    EXPECT_EQ(c.previousGameTime(), 7.0);
    c.Note(NAN, 1.0, 1.0);  // ignored
    c.Note(0.6, 7.1, NAN);  // a broken rate counts as held
    EXPECT_EQ(c.GameTimeAt(5.0), 7.1);
    for (int i = 0; i < 1000; ++i) c.Note(1.0 + i * 0.01, i * 0.01, 1.0);
    EXPECT_NEAR(c.GameTimeAt(0.0), (1000 - PlayClock::FRAMES) * 0.01, 1e-9);
    EXPECT_NEAR(c.GameTimeAt(10.995), 9.995, 1e-9);
}

TEST(PlayClockTest, AnInputTakesItsGameTimeOrItsHostTimeOnTheClockOfThisFrame) {
    HeadlessHost host(100, 100, 0.01);
    PlayState::Reset();
    host.RunFrames(10);
    const double now = host.hostTime();
    PlayState::nowTime = 3.0f;
    PlayState::clock.Note(now - 0.01, 2.99, 1.0);
    // Not noted in this frame: the clock as it is.
    EXPECT_EQ(PlayState::TimeOf({now - 0.005}), 3.0f);
    PlayState::clock.Note(now, 3.0, 1.0);
    EXPECT_FLOAT_EQ(PlayState::TimeOf({now - 0.005}), 2.995f);
    EXPECT_EQ(PlayState::TimeOf({now}), 3.0f);
    EXPECT_EQ(PlayState::TimeOf({0.05, 1.25}), 1.25f);  // its own game time
    EXPECT_EQ(PlayState::TimeOf({}), 3.0f);             // unknown
    EXPECT_EQ(PlayState::TimeOf({}, 4.0f), 4.0f);
    // A condition seen this frame began at its input when that came since the frame before, else
    // at the frame before (whatever game time the input had).
    EXPECT_FLOAT_EQ(PlayState::TimeSince({0.02}), 2.99f);
    EXPECT_FLOAT_EQ(PlayState::TimeSince({0.02, 1.5}), 2.99f);
    EXPECT_FLOAT_EQ(PlayState::TimeSince({now - 0.005}), 2.995f);
    EXPECT_FLOAT_EQ(PlayState::TimeSince({now - 0.01, 1.5}), 1.5f);
    // Someone set the clock by hand after it was noted: the clock as it is.
    PlayState::nowTime = 5.0f;
    EXPECT_EQ(PlayState::TimeOf({now - 0.005}), 5.0f);
    PlayState::Reset();
}

}  // namespace
}  // namespace korvex
