// What the plain-text output lets through to a terminal.
#include <gtest/gtest.h>

#include <string>

#include "app/TerminalText.h"

namespace korvex {
namespace {

TEST(TerminalTextTest, WritesOutWhatATerminalActsOnAndNothingElse) {
    struct Case {
        std::string in;
        const char* out;
    } cases[] = {
        {"Plain title (Remix) 100%", "Plain title (Remix) 100%"},
        {"ガンマ　とても長い曲名 ─ Ωmega 🎵", "ガンマ　とても長い曲名 ─ Ωmega 🎵"},  // any script unchanged
        {"\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},                               // window title
        {"a\x1b[2Jb", "a\\x1B[2Jb"},                                              // clear screen
        {"line\nbreak\ttab\rreturn", "line\\nbreak\\ttab\\rreturn"},
        {std::string("nul\0in", 6), "nul\\x00in"},
        {"del\x7f", "del\\x7F"},
        {"c1 \xc2\x9b" "31m \xc2\x85 \xc2\xa0", "c1 \\u009B31m \\u0085 \xc2\xa0"},  // C1 out, NBSP stays
        {"latin1 caf\xe9 \x9b", "latin1 caf\\xE9 \\x9B"},                            // not UTF-8
        {"cut \xe3\x81", "cut \\xE3\\x81"},                                          // a sequence cut short
        {"over\xc0\xaf", "over\\xC0\\xAF"},                                          // overlong '/'
        {"back\\slash", "back\\slash"},
    };
    for (const Case& c : cases) EXPECT_EQ(TerminalText(c.in), c.out) << c.in;
    // With the flag set a backslash is doubled, so a typed backslash and n cannot be mistaken for
    // an escaped line break.
    EXPECT_EQ(TerminalText("back\\slash\n", true), "back\\\\slash\\n");
}

TEST(TerminalTextTest, PrintfKeepsLineBreaksAndTabsAndEscapesTheRest) {
    char* buf = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buf, &size);
    ASSERT_NE(f, nullptr);
    // Padding is applied before escaping: the bell plus five spaces fills the six columns, then
    // grows to nine characters as \x07.
    TerminalPrintf(f, "%s\t%d\n  %-6s|\n", "a\x1b[2J", 7, "\x07");
    // Closing flushes the stream; buf and size are valid only after that, and the buffer is the
    // caller's to free.
    std::fclose(f);
    EXPECT_EQ(std::string(buf, size), "a\\x1B[2J\t7\n  \\x07     |\n");
    std::free(buf);
}

}  // namespace
}  // namespace korvex
