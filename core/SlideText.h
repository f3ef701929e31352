#pragma once
// Small text helpers shared by the slide rules and the chart checker: decimal numbers as the
// chart format writes them (point as separator, optional sign and exponent, white space around).
#include <string_view>

namespace korvex {

// The length of a slide, "[a:b]", "[X#a:b]" or "[SX#a:b]", or in seconds "[X#D]" (wait a beat
// of tempo X, travel D s), "[W##D]" (wait W s, travel D s) and "[W##a:b]" (wait W s, travel a:b
// at the chart tempo), cut into its texts (not yet numbers).
struct SlideLengthText {
    bool found = false;          // the text has a "["
    bool tempo = false;          // a "#" form: X is the tempo of the wait
    bool sForm = false;          // "[S" X "#": the travel uses the chart tempo
    bool seconds = false;        // a "##" form: x is the wait in seconds
    bool travelSeconds = false;  // "[W##D]", "[X#D]": a is the travel in seconds (b is empty)
    std::string_view x;          // the tempo text of the "#" forms, the wait of the "##" forms
    std::string_view a;          // up to ":"
    std::string_view b;          // between ":" and "]"
};

class SlideText {
  public:
    static SlideLengthText ReadLength(std::string_view slide);
    // The chart's number reader (ChartText::ParseFloat), so slides and checker agree with the build.
    static bool ParseFloat(std::string_view text, float& out);
    // 1..8 for a button digit character, else 0.
    static int ButtonDigit(char c) { return c >= '1' && c <= '8' ? c - '0' : 0; }
    // Wraps any button number into 1..8 (k + 8 is the same button as k).
    static int Wrap(int k) { return ((k - 1) % 8 + 8) % 8 + 1; }
};

}  // namespace korvex
