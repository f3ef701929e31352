#pragma once
// Text from outside (song, course and player names, file names, stored values) on the command
// line's plain-text output, where a terminal would act on control characters: an escape sequence
// in a song title could retitle the window, move the cursor or hide the lines after it. JSON output
// needs none of this (app/Json escapes its strings).
#include <cstdio>
#include <string>
#include <string_view>

namespace korvex {

// `s` with everything a terminal acts on written out: line breaks and tabs as \n, \r and \t,
// other control bytes and bytes that are not UTF-8 as \xNN, the C1 controls (U+0080 to U+009F)
// as \u0080 to \u009F. With `escapeBackslash` a backslash becomes \\, so the result can be read
// back unambiguously. Printable text, any script, comes out unchanged.
std::string TerminalText(std::string_view s, bool escapeBackslash = false);

// printf for the plain-text output: the whole formatted text through TerminalText, except that its
// line breaks and tabs stay (the format's own, and a name's).
[[gnu::format(printf, 2, 3)]] void TerminalPrintf(std::FILE* out, const char* format, ...);

}  // namespace korvex
