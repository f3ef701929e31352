// Scripted touches name any sensor the game has, the touch notes' D and E rings included.
#include <gtest/gtest.h>

#include "app/TouchScript.h"
#include "input/SensorLayout.h"

namespace korvex {
namespace {

TEST(TouchScriptTest, SensorsAndFieldPositions) {
    auto parsed =
        ParseTouchScript("# a comment\n0.5 1 down E5\n0.6 1 up D1\n0.7 2 down C\n0.8 2 move 0.25 -1.5\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const auto& t = *parsed;
    ASSERT_EQ(t.size(), 4u);
    // Sensors of a ring are numbered in a row, so E5 is four past E1.
    const Vector2 e5 = SensorLayout::Centre(Define::SENSOR_E1 + 4, false);
    const Vector2 d1 = SensorLayout::Centre(Define::SENSOR_D1, false);
    EXPECT_FLOAT_EQ(t[0].field.x, e5.x);
    EXPECT_FLOAT_EQ(t[0].field.y, e5.y);
    EXPECT_FLOAT_EQ(t[1].field.x, d1.x);
    EXPECT_FLOAT_EQ(t[1].field.y, d1.y);
    EXPECT_EQ(t[1].action, ScriptedTouch::Action::Up);
    // C is the middle of the field, hence x 0. A move can also give field coordinates directly, as
    // the last line does.
    EXPECT_FLOAT_EQ(t[2].field.x, 0.0f);
    EXPECT_FLOAT_EQ(t[3].field.y, -1.5f);

    // In turn: a ring that doesn't exist, a sensor past the eighth, a time that isn't a number,
    // and an unknown action.
    for (const char* bad : {"0.5 1 down F1\n", "0.5 1 down E9\n", "x 1 down A1\n", "0.5 1 hover A1\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseTouchScript(bad).ok());
    }
}

}  // namespace
}  // namespace korvex
