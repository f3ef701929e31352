#include "core/SlideText.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace korvex {

bool SlideText::ParseFloat(std::string_view text, float& out) {
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan"; a chart number is digits only.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return false;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    const float f = static_cast<float>(negative ? -value : value);
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

SlideLengthText SlideText::ReadLength(std::string_view slide) {
    SlideLengthText t;
    const size_t open = slide.find('[');
    if (open == std::string_view::npos) return t;
    t.found = true;
    std::string_view body = slide.substr(open + 1);
    if (const size_t close = body.find(']'); close != std::string_view::npos) body = body.substr(0, close);
    if (const size_t hash = body.find('#'); hash != std::string_view::npos) {
        t.tempo = true;
        std::string_view x = body.substr(0, hash);
        if (!x.empty() && x.front() == 'S') {
            t.sForm = true;
            x.remove_prefix(1);
        }
        t.x = x;
        body = body.substr(hash + 1);
    }
    const size_t colon = body.find(':');
    if (colon == std::string_view::npos) {
        t.a = body;
    } else {
        t.a = body.substr(0, colon);
        t.b = body.substr(colon + 1);
    }
    return t;
}

}  // namespace korvex
