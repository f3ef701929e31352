/*
 * Checks how text with colour tags is parsed into runs, stripped of its tags and split into lines.
 * Parsing yields runs that each carry text and an optional colour, and line splitting works on
 * those runs, so a colour can continue past a line break. Tags that are not well formed are
 * expected to survive as ordinary text.
 */
#include <gtest/gtest.h>

#include "platform/RichText.h"

namespace korvex {
namespace {

// The false flag is what sets this apart from Col with 0, 0, 0, which is an explicit black.
RichTextRun Plain(std::string t) {
    return {std::move(t), false, 0, 0, 0, 255};
}
RichTextRun Col(std::string t, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return {std::move(t), true, r, g, b, a};
}

TEST(RichTextTest, ParsesColourSpans) {
    struct Case {
        const char* text;
        std::vector<RichTextRun> runs;
    };
    // Three digits are doubled, so #f00 becomes ff0000; a fourth pair is alpha, and without it
    // alpha is 255.
    const Case cases[] = {
        {"", {}},
        {"plain", {Plain("plain")}},
        {"a<color=#ff0080>b</color>c", {Plain("a"), Col("b", 255, 0, 128), Plain("c")}},
        {"<color=#FFaa00>判定</color>", {Col("判定", 255, 170, 0)}},
        {"<color=#f00>x</color>", {Col("x", 255, 0, 0)}},
        {"<color=#11223344>x</color>", {Col("x", 0x11, 0x22, 0x33, 0x44)}},
        // nesting: the inner span wins, the outer one resumes after it
        {"<color=#010203>a<color=#040506>b</color>c</color>d",
         {Col("a", 1, 2, 3), Col("b", 4, 5, 6), Col("c", 1, 2, 3), Plain("d")}},
        // unclosed span runs to the end
        {"x<color=#000000>y", {Plain("x"), Col("y", 0, 0, 0)}},
        // malformed tags and stray markup stay visible as text
        {"<color=#12345>x</color>", {Plain("<color=#12345>x</color>")}},
        {"<color=#gg0000>x", {Plain("<color=#gg0000>x")}},
        {"<color=#ff0000", {Plain("<color=#ff0000")}},
        {"a < b </color> c", {Plain("a < b </color> c")}},
        {"<b>x</b>", {Plain("<b>x</b>")}},
        // empty spans vanish; same-coloured neighbours merge
        {"a<color=#ff0000></color>b", {Plain("ab")}},
        {"<color=#ff0000>a</color><color=#ff0000>b</color>", {Col("ab", 255, 0, 0)}},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::Parse(c.text), c.runs) << c.text;
}

TEST(RichTextTest, StripRemovesOnlyWellFormedMarkup) {
    EXPECT_EQ(RichText::Strip("A<color=#ffffff>B</color>C"), "ABC");
    EXPECT_EQ(RichText::Strip("1 < 2"), "1 < 2");
}

TEST(RichTextTest, SplitsLinesKeepingColoursAcrossBreaks) {
    // "\r\n" counts as one break and "\n\n" leaves an empty line between, which makes four lines:
    // ab, c, nothing, d. The red span opens on the first and still colours the second.
    auto lines = RichText::SplitLines(RichText::Parse("a<color=#ff0000>b\r\nc</color>\n\nd"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (std::vector<RichTextRun>{Plain("a"), Col("b", 255, 0, 0)}));
    EXPECT_EQ(lines[1], (std::vector<RichTextRun>{Col("c", 255, 0, 0)}));
    EXPECT_TRUE(lines[2].empty());
    EXPECT_EQ(lines[3], (std::vector<RichTextRun>{Plain("d")}));
    // No runs at all still make one line.
    EXPECT_EQ(RichText::SplitLines({}).size(), 1u);
}

}  // namespace
}  // namespace korvex
