/*
 * Three independent, stateless formatters for score numbers. None of them can print "nan" or
 * "inf", because non-finite input is replaced or clamped before formatting.
 */
#include "scoring/ScoreText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace korvex {

std::string ScoreText::Grouped(double value) {
    if (std::isnan(value)) return "0";
    // Far beyond any score; keeps llround defined.
    constexpr double LIMIT = 9.0e18;
    const std::int64_t n = std::llround(std::fmax(-LIMIT, std::fmin(LIMIT, value)));
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    const int len = static_cast<int>(digits.size());
    for (int i = 0; i < len; ++i) {
        // A comma goes in where a multiple of three digits is still to come: for 12345, len is 5
        // and only i = 2 qualifies, giving 12,345.
        if (i > 0 && (len - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

std::string ScoreText::TwoDecimals(double value) {
    if (!std::isfinite(value)) value = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    std::string s = buf;
    // A tiny negative such as -0.001 rounds to "-0.00" and loses its sign here.
    if (s == "-0.00") s = "0.00";
    return s;
}

std::string ScoreText::Plain(float value) {
    if (!std::isfinite(value)) return "0";
    if (value == 0) return "0";
    // Below 1e15 the cast to a 64-bit integer is exact.
    if (std::fabs(value) < 1.0e15f && std::trunc(value) == value)
        return std::to_string(static_cast<std::int64_t>(value));
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

}  // namespace korvex
