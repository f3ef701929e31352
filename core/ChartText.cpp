/*
 * Applies the chart text rules byte by byte to UTF-8 strings. The number readers trim ASCII white
 * space, take off the sign, check the remaining characters themselves and only then convert; they
 * write to out only on success, so a caller's earlier value survives bad input. NormaliseLineEnds
 * has to run before SplitLines, which breaks at CR LF alone. Nothing is kept between calls, and
 * the view that Trim returns points into the caller's text.
 */
#include "core/ChartText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace korvex {
namespace {

bool IsAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Length of a Unicode space encoded at the start (or, with `back`, the end) of s; 0 if none.
size_t UnicodeSpaceAt(std::string_view s, bool back) {
    // At the back the whole sequence is compared, not its last byte: "à" is C3 A0 and shares its
    // A0 with the no-break space C2 A0, but does not match it.
    auto match = [&](std::string_view seq) {
        if (s.size() < seq.size()) return false;
        return back ? s.substr(s.size() - seq.size()) == seq : s.substr(0, seq.size()) == seq;
    };
    if (s.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(back ? s.back() : s.front());
    if (IsAsciiSpace(c)) return 1;
    static constexpr std::string_view kSpaces[] = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
        "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
        "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
        "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
    };
    for (std::string_view seq : kSpaces) {
        if (match(seq)) return seq.size();
    }
    return 0;
}

// The number readers use this and not Trim, so a no-break space beside a number makes it
// unreadable.
std::string_view TrimAscii(std::string_view s) {
    while (!s.empty() && IsAsciiSpace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && IsAsciiSpace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Each pass takes off one space of one to three bytes. UnicodeSpaceAt gives 0 for an empty view,
// which ends both loops on a text of nothing but spaces.
std::string_view ChartText::Trim(std::string_view s) {
    while (size_t n = UnicodeSpaceAt(s, false)) s.remove_prefix(n);
    while (size_t n = UnicodeSpaceAt(s, true)) s.remove_suffix(n);
    return s;
}

bool ChartText::ParseFloat(std::string_view s, float& out) {
    // For " -1.5e2 " the sign is set aside and "1.5e2" is left: two digits are counted, i stops at
    // the "e", the exponent takes it to the end, and out becomes -150.
    s = TrimAscii(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Validate the shape ourselves: from_chars also reads "inf", "nan" and hex forms.
    size_t i = 0, digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, while "." and an empty
    // text stop here.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const size_t expStart = j;
        while (j < s.size() && IsDigit(s[j])) ++j;
        if (j == expStart) return false;
        i = j;
    }
    if (i != s.size()) return false;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too small to represent reads as zero; too large is not a usable number.
        const size_t e = s.find_first_of("eE");
        if (e == std::string_view::npos || s.substr(e + 1, 1) != "-") return false;
        value = 0;
    } else if (ec != std::errc() || ptr != s.data() + s.size()) {
        return false;
    }
    const float f = static_cast<float>(negative ? -value : value);
    // The value was read as a double, so "1e39" gets this far; it is beyond a float, turns
    // infinite in the cast and is refused.
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

bool ChartText::ParseInt(std::string_view s, int& out) {
    s = TrimAscii(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    for (char c : s) {
        if (!IsDigit(c)) return false;
    }
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    // Negating in the wider type lets "-2147483648" through, whose positive half does not fit an
    // int.
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

bool ChartText::IsRecordNumber(std::string_view s, bool negativeAllowed) {
    auto digits = [](std::string_view d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (negativeAllowed && s.starts_with('-')) s.remove_prefix(1);
    const size_t point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    if (!digits(whole)) return false;
    if (point != std::string_view::npos && !digits(s.substr(point + 1))) return false;
    // Leading zeros do not count towards the length. For "000" the search finds nothing, min turns
    // npos into the size, and the empty rest passes as zero.
    const std::string_view significant = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    // Two digit strings of equal length sort as their numbers do, so no conversion is needed:
    // "2147483648" fails at its last digit.
    return significant.size() < 10 || (significant.size() == 10 && significant <= "2147483647");
}

std::string ChartText::ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // An empty pattern is found at every position without moving pos on, so the loop below would
    // not end.
    if (from.empty()) return std::string(s);
    std::string result;
    result.reserve(s.size());
    size_t pos = 0;
    for (size_t hit; (hit = s.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        result.append(s.substr(pos, hit - pos));
        result.append(to);
    }
    result.append(s.substr(pos));
    return result;
}

void ChartText::RemoveAll(std::string& s, char c) {
    std::erase(s, c);
}

void ChartText::NormaliseLineEnds(std::string& text) {
    if (Contains(text, "\r\n")) return;
    // One branch only: turning LF into CR LF and then also replacing CR would make CR LF LF of
    // each line end.
    if (Contains(text, '\n')) {
        text = ReplaceAll(text, "\n", "\r\n");
    } else if (Contains(text, '\r')) {
        text = ReplaceAll(text, "\r", "\r\n");
    }
}

std::vector<std::string> ChartText::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    for (size_t hit; (hit = text.find("\r\n", pos)) != std::string_view::npos; pos = hit + 2) {
        lines.emplace_back(text.substr(pos, hit - pos));
    }
    // The rest after the last break is a line too, so "a\r\n" gives "a" and "", and an empty text
    // gives one empty line.
    lines.emplace_back(text.substr(pos));
    return lines;
}

void ChartText::RemoveByteOrderMark(std::string& text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
}

}  // namespace korvex
