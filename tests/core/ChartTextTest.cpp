/*
 * Runs fixed strings through the static ChartText calls to pin which number texts are accepted,
 * what value they give, and how trimming and replacing treat multi-byte spaces and repeated
 * matches.
 */
#include <gtest/gtest.h>

#include "core/ChartText.h"

namespace korvex {
namespace {

TEST(ChartTextTest, NumbersReadLikeTheChartFormatWritesThem) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"120", true, 120},    {"222.222", true, 222.222f},
        {" 1.5 ", true, 1.5f}, {"+2", true, 2},
        {"-0.5", true, -0.5f}, {".5", true, 0.5f},
        {"4.", true, 4},       {"1e2", true, 100},
        {"1e-50", true, 0},    {"", false, 0},
        {".", false, 0},       {"1,5", false, 0},
        {"inf", false, 0},     {"nan", false, 0},
        {"1e999", false, 0},   {"0x10", false, 0},
        {"12a", false, 0},     {"1e", false, 0},
        {"--1", false, 0},     {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        // No accepted row expects -1, so a parse that returns true without storing a value still
        // fails.
        float v = -1;
        EXPECT_EQ(ChartText::ParseFloat(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(v, c.value) << c.text;
        }
    }
    int n = 0;
    EXPECT_TRUE(ChartText::ParseInt(" -5 ", n));
    EXPECT_EQ(n, -5);
    EXPECT_FALSE(ChartText::ParseInt("1.0", n));
    // One above the largest 32-bit int: it has to be refused, not wrapped or clamped.
    EXPECT_FALSE(ChartText::ParseInt("2147483648", n));
    EXPECT_FALSE(ChartText::ParseInt("+", n));
}

TEST(ChartTextTest, TrimAndReplace) {
    EXPECT_EQ(ChartText::Trim("\xC2\xA0 a b\t\xE3\x80\x80"), "a b");
    EXPECT_EQ(ChartText::Trim("\xE3\x80"), "\xE3\x80");  // a cut-off sequence is not a space
    EXPECT_EQ(ChartText::ReplaceAll("aaa", "aa", ""), "a");
    // The inserted text contains the searched "\n", so the search has to go on after it or it
    // would match its own output again.
    EXPECT_EQ(ChartText::ReplaceAll("a\nb\n", "\n", "\r\n"), "a\r\nb\r\n");
}

}  // namespace
}  // namespace korvex
