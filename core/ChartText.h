#pragma once
// Small text rules shared by the chart reader and the timeline build: trimming, the number
// readers every chart value goes through, and whole-text replacement.
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

class ChartText {
  public:
    // Strips white space at both ends: ASCII white space and the Unicode spaces that chart
    // authors type by accident (no-break space, ideographic space and the like).
    static std::string_view Trim(std::string_view s);

    // A decimal number with a point as separator: optional sign, digits, optional fraction and
    // exponent, ASCII white space around it allowed. Infinity, NaN and values out of range are
    // not numbers, so nothing read from a chart is ever non-finite.
    static bool ParseFloat(std::string_view s, float& out);
    // An integer: optional sign and digits, ASCII white space around it allowed; out of range
    // is not a number.
    static bool ParseInt(std::string_view s, int& out);
    // A record value as the game writes numbers: digits, optionally a point and more digits, a
    // minus in front only when `negativeAllowed`; no spaces, sign "+" or exponent. Its whole
    // part is at most 2^31 - 1, as every reader of a record takes it as an int.
    static bool IsRecordNumber(std::string_view s, bool negativeAllowed);

    static bool Contains(std::string_view s, std::string_view what) {
        return s.find(what) != std::string_view::npos;
    }
    static bool Contains(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

    // Every non-overlapping occurrence of `from`, left to right, replaced in one pass.
    static std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
    static void RemoveAll(std::string& s, char c);

    // Line ends of the game's text files (charts, records, courses): a text without CR LF has its
    // LF or, failing that, its CR turned into CR LF. A text that has CR LF is left alone.
    static void NormaliseLineEnds(std::string& text);
    // The lines between CR LF; a text without any is one line.
    static std::vector<std::string> SplitLines(std::string_view text);
    // Drops a leading UTF-8 byte-order mark.
    static void RemoveByteOrderMark(std::string& text);
};

}  // namespace korvex
