#include <gtest/gtest.h>

#include "platform/sdl/TouchTracker.h"

namespace korvex {
namespace {

using T = TouchTracker;

std::vector<std::pair<int, int>> SlotsAndPhases(const std::vector<T::Sample>& s) {
    std::vector<std::pair<int, int>> out;
    for (const auto& x : s) out.emplace_back(x.slot, x.phase);
    return out;
}
using SP = std::vector<std::pair<int, int>>;

TEST(TouchTrackerTest, PhasesOverAFingersLife) {
    T t;
    t.FingerDown(7777, 10, 20);
    t.FingerMove(7777, 11, 21);  // moving in the frame it began is still Began
    auto f = t.Frame();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].slot, 0);
    EXPECT_EQ(f[0].phase, T::kBegan);
    EXPECT_EQ(f[0].x, 11);
    EXPECT_EQ(SlotsAndPhases(t.Frame()), (SP{{0, T::kStationary}}));
    t.FingerMove(7777, 11, 21);  // same place: not a move
    EXPECT_EQ(SlotsAndPhases(t.Frame()), (SP{{0, T::kStationary}}));
    t.FingerMove(7777, 30, 40);
    EXPECT_EQ(SlotsAndPhases(t.Frame()), (SP{{0, T::kMoved}}));
    t.FingerUp(7777, 31, 41);
    f = t.Frame();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].phase, T::kEnded);
    EXPECT_EQ(f[0].x, 31);
    EXPECT_TRUE(t.Frame().empty());
}

TEST(TouchTrackerTest, TapWithinOneFrameIsBeganThenEnded) {
    T t;
    t.FingerDown(5, 1, 1);
    t.FingerUp(5, 1, 1);
    EXPECT_EQ(SlotsAndPhases(t.Frame()), (SP{{0, T::kBegan}}));
    EXPECT_EQ(SlotsAndPhases(t.Frame()), (SP{{0, T::kEnded}}));
    EXPECT_TRUE(t.Frame().empty());
}

TEST(TouchTrackerTest, SlotsAreStableAndReusedOnlyAfterTheEndedFrame) {
    T t;
    t.FingerDown(100, 0, 0);
    t.FingerDown(200, 0, 0);
    t.FingerDown(300, 0, 0);
    EXPECT_EQ(SlotsAndPhases(t.Frame()), (SP{{0, 0}, {1, 0}, {2, 0}}));
    t.FingerUp(200, 0, 0);
    t.FingerDown(400, 0, 0);  // slot 1 is still ending this frame
    EXPECT_EQ(SlotsAndPhases(t.Frame()), (SP{{0, 2}, {1, 3}, {2, 2}, {3, 0}}));
    t.FingerDown(500, 0, 0);  // now slot 1 is free again
    EXPECT_EQ(SlotsAndPhases(t.Frame()), (SP{{0, 2}, {1, 0}, {2, 2}, {3, 2}}));
    t.FingerMove(300, 5, 5);
    EXPECT_EQ(SlotsAndPhases(t.Frame()), (SP{{0, 2}, {1, 2}, {2, 1}, {3, 2}}));
}

TEST(TouchTrackerTest, EleventhFingerIsIgnoredForItsWholeLife) {
    T t;
    for (int i = 0; i < 10; ++i) t.FingerDown(1000 + i, 0, 0);
    t.FingerDown(9999, 50, 50);
    EXPECT_EQ(t.Frame().size(), 10u);
    EXPECT_EQ(t.ignoredFingers(), 1);
    t.FingerUp(1003, 0, 0);  // a slot frees up while the extra finger is still down
    t.Frame();
    t.FingerMove(9999, 60, 60);  // it does not take the slot mid-touch
    t.FingerUp(9999, 60, 60);
    auto f = t.Frame();
    EXPECT_EQ(f.size(), 9u);
    for (const auto& s : f) EXPECT_EQ(s.phase, T::kStationary);
    EXPECT_EQ(t.ignoredFingers(), 0);
}

TEST(TouchTrackerTest, MouseIsFingerZeroOnlyWithoutRealTouches) {
    T t;
    t.MouseDown(5, 5);
    t.FingerDown(42, 9, 9);  // a real finger meanwhile takes the next slot
    EXPECT_EQ(SlotsAndPhases(t.Frame()), (SP{{0, T::kBegan}, {1, T::kBegan}}));
    t.MouseMove(6, 6);
    t.MouseUp(6, 6);
    EXPECT_EQ(SlotsAndPhases(t.Frame()), (SP{{0, T::kEnded}, {1, T::kStationary}}));
    t.MouseDown(7, 7);  // ignored: a real finger is down
    EXPECT_EQ(SlotsAndPhases(t.Frame()), (SP{{1, T::kStationary}}));
    t.MouseUp(7, 7);
    t.FingerUp(42, 9, 9);
    t.Frame();
    t.MouseDown(8, 8);
    auto f = t.Frame();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].slot, 0);
    EXPECT_EQ(f[0].phase, T::kBegan);
}

TEST(TouchTrackerTest, CancelAllEndsEveryTouchAsCanceled) {
    T t;
    t.FingerDown(1, 0, 0);
    t.MouseDown(0, 0);  // refused: finger 1 is down
    t.Frame();
    t.FingerDown(2, 0, 0);
    t.CancelAll();  // finger 2 was never reported: it simply vanishes
    EXPECT_EQ(SlotsAndPhases(t.Frame()), (SP{{0, T::kCanceled}}));
    t.FingerUp(1, 0, 0);  // the late up of a canceled finger is harmless
    EXPECT_TRUE(t.Frame().empty());
}

}  // namespace
}  // namespace korvex
