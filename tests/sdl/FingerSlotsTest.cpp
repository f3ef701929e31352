#include <gtest/gtest.h>

#include "platform/sdl/FingerSlots.h"

namespace korvex {
namespace {

TEST(FingerSlotsTest, LowestFreeSlotStableAndFreedOnlyAfterTheTurn) {
    FingerSlots s;
    EXPECT_EQ(s.Down(0x7fff0001), 0);
    EXPECT_EQ(s.Down(0x7fff0002), 1);
    EXPECT_EQ(s.Down(0x7fff0003), 2);
    EXPECT_EQ(s.Down(0x7fff0002), 1);  // repeated down keeps its slot
    EXPECT_EQ(s.Find(0x7fff0003), 2);
    EXPECT_EQ(s.Up(0x7fff0002), 1);
    EXPECT_EQ(s.Find(0x7fff0002), std::nullopt);
    EXPECT_EQ(s.Down(0x7fff0004), 3);  // slot 1 is ending this turn
    s.EndTurn();
    EXPECT_EQ(s.Down(0x7fff0005), 1);
    EXPECT_EQ(s.Down(0x7fff0002), 4);  // an old id coming back is a new finger
    EXPECT_EQ(s.down(), 5);
    EXPECT_EQ(s.Up(12345), std::nullopt);  // unknown finger
}

TEST(FingerSlotsTest, EleventhFingerIsIgnoredUntilItLifts) {
    FingerSlots s;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.Down(100 + i), i);
    EXPECT_EQ(s.Down(999), std::nullopt);
    EXPECT_EQ(s.ignored(), 1);
    s.Up(103);
    s.EndTurn();
    EXPECT_EQ(s.Find(999), std::nullopt);  // does not take the freed slot mid-touch
    EXPECT_EQ(s.Up(999), std::nullopt);
    EXPECT_EQ(s.ignored(), 0);
    EXPECT_EQ(s.Down(999), 3);  // a fresh touch gets it
}

TEST(FingerSlotsTest, MouseHoldingZeroPushesFingersUpAndReleaseAllForgets) {
    FingerSlots s;
    s.SetMouseHoldsZero(true);
    EXPECT_EQ(s.Down(1), 1);
    s.SetMouseHoldsZero(false);
    EXPECT_EQ(s.Down(2), 0);
    EXPECT_EQ(s.ReleaseAll(), (std::vector<int>{0, 1}));
    EXPECT_EQ(s.down(), 0);
    EXPECT_EQ(s.Find(1), std::nullopt);
}

}  // namespace
}  // namespace korvex
