/*
 * Cuts the bracketed length of a slide into its tempo or wait text and its travel texts, and
 * passes number reading on to ChartText. The pieces are views into the caller's text, which must
 * outlive them.
 */
#include "core/SlideText.h"

#include "core/ChartText.h"

namespace korvex {

bool SlideText::ParseFloat(std::string_view text, float& out) {
    return ChartText::ParseFloat(text, out);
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
        // The search stopped at the first "#", so a "##" form shows its second one at the front
        // here. "[3##1.5]" gives x "3" and a "1.5" with travelSeconds set, while "[3##4:1]" gives
        // a "4" and b "1".
        if (!t.sForm && !body.empty() && body.front() == '#') {
            t.tempo = false;
            t.seconds = true;
            body.remove_prefix(1);
            t.travelSeconds = body.find(':') == std::string_view::npos;
        }
    }
    const size_t colon = body.find(':');
    // "[X#D]": a beat of tempo X, then D seconds of travel.
    if (t.tempo && colon == std::string_view::npos) t.travelSeconds = true;
    if (colon == std::string_view::npos) {
        t.a = body;
    } else {
        t.a = body.substr(0, colon);
        t.b = body.substr(colon + 1);
    }
    return t;
}

}  // namespace korvex
