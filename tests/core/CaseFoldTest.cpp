// Simple case folding over the blocks it covers, and substring search with it.
#include <gtest/gtest.h>

#include <string>

#include "core/CaseFold.h"

namespace korvex {
namespace {

TEST(CaseFoldTest, FoldsEachCoveredBlockAndLeavesTheRest) {
    struct Case {
        char32_t from, to;
    } cases[] = {
        {U'A', U'a'},       {U'Z', U'z'},       {U'a', U'a'},       {U'@', U'@'},       {U'[', U'['},
        {U'É', U'é'},       {U'Þ', U'þ'},       {U'×', U'×'},       {U'ß', U'ß'},       {U'µ', U'μ'},
        {U'Ā', U'ā'},       {U'ā', U'ā'},       {U'Ĺ', U'ĺ'},       {U'ĺ', U'ĺ'},       {U'Ÿ', U'ÿ'},
        {U'Ž', U'ž'},       {U'ſ', U's'},       {U'İ', U'İ'},       {U'ŉ', U'ŉ'},       {U'Ǆ', U'Ǆ'},
        {U'Α', U'α'},       {U'Ω', U'ω'},       {U'Σ', U'σ'},       {U'ς', U'σ'},       {U'Ά', U'ά'},
        {U'Ώ', U'ώ'},       {U'ϐ', U'β'},       {U'Ϣ', U'ϣ'},       {U'ϴ', U'θ'},       {U'Ͽ', U'ͽ'},
        {U'Ё', U'ё'},       {U'Ѐ', U'ѐ'},       {U'Д', U'д'},       {U'Я', U'я'},       {U'Ѣ', U'ѣ'},
        {U'Ӏ', U'ӏ'},       {U'Ӂ', U'ӂ'},       {U'Ԯ', U'ԯ'},       {U'ԯ', U'ԯ'},       {U'\u212A', U'k'},
        {U'\u2126', U'ω'},  {U'Ａ', U'ａ'},     {U'Ｋ', U'ｋ'},     {U'Ｚ', U'ｚ'},     {U'ｋ', U'ｋ'},
        {U'あ', U'あ'},     {U'\U0001F3B5', U'\U0001F3B5'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<unsigned>(CaseFold::Simple(c.from)), static_cast<unsigned>(c.to))
            << std::hex << static_cast<unsigned>(c.from);
}

TEST(CaseFoldTest, ContainsComparesFoldedCharacters) {
    struct Case {
        const char* haystack;
        const char* needle;
        bool found;
    } cases[] = {
        {"CAFÉ", "é", true},
        {"café", "É", true},
        {"ＫＯＲＶＥＸ", "ｋｏｒ", true},
        {"ＫＯＲＶＥＸ", "kor", false},  // full-width and ASCII letters stay apart
        {"ΟΔΥΣΣΕΥΣ", "οδυσσευς", true},
        {"Straße", "STRASSE", false},  // no foldings into two characters
        {"abc", "", true},
        {"", "a", false},
        {"ab", "abc", false},
        // Bytes that are not UTF-8 match only themselves and never part of a character.
        {"a\xff" "b", "\xff", true},
        {"a\xff" "b", "A\xff" "B", true},
        {"\xc3", "é", false},
        {"é", "\xc3", false},
        {"\xe0\x80\x80", "\xe0", true},  // an overlong form is three stray bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaseFold::Contains(c.haystack, c.needle), c.found) << c.haystack << " / " << c.needle;
}

}  // namespace
}  // namespace korvex
