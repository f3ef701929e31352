#include "core/NoteToken.h"

#include <cmath>

#include "core/ChartText.h"
#include "core/Define.h"

namespace korvex {
namespace {

// A character from this set ends the marks of a button note and starts its path. None of them is
// also a mark letter, so the scan in Read needs no look-ahead.
constexpr std::string_view kShapes = "-^v<>pqszVw";

bool IsShape(char c) {
    return kShapes.find(c) != std::string_view::npos;
}

// The text inside "[" ... "]" when `length` is exactly one bracketed group.
bool Inside(std::string_view length, std::string_view& body) {
    // "[4:1]" gives "4:1", a view into the caller's text. "[4:1][8:1]" passes the test of its two
    // ends but is refused for the brackets within.
    if (length.size() < 2 || length.front() != '[' || length.back() != ']') return false;
    body = length.substr(1, length.size() - 2);
    return body.find_first_of("[]") == std::string_view::npos;
}

bool Number(std::string_view text, float& v) {
    return ChartText::ParseFloat(text, v) && std::isfinite(v);
}

// a:b as two numbers.
bool Ratio(std::string_view text, float& a, float& b) {
    const size_t colon = text.find(':');
    return colon != std::string_view::npos && Number(text.substr(0, colon), a) &&
           Number(text.substr(colon + 1), b);
}

// (60 / tempo) * 4 / (a / b), 0 for a zero ratio and for anything not finite or negative (the
// rule of the build's MeasureLength).
float Measure(float tempo, float a, float b) {
    if (a == 0 || b == 0) return 0;
    // At tempo 120 a whole measure lasts 60 / 120 * 4 = 2 seconds, so "[4:1]" gives 2 / (4 / 1) =
    // 0.5 and "[8:3]" gives 0.75. A tempo of 0 makes the product infinite and ends as 0.
    const float length = (60.0f / tempo) * 4.0f / (a / b);
    return std::isfinite(length) && length > 0 ? length : 0.0f;
}

// Marks after a hold length ("1h[4:1]b") are read as if written before it.
bool TrailingMarks(std::string_view rest, NoteToken& n) {
    // Marks read before a bad character stay set in n, so a caller must discard the record when
    // this fails.
    for (char c : rest) {
        if (c == 'b')
            n.isBreak = true;
        else if (c == 'x')
            n.isEx = true;
        else if (c == 'f')
            n.firework = true;
        else
            return false;
    }
    return true;
}

// Splits "h" ... "[len]" ... marks at the first "[": the length and what follows its "]".
bool TakeLength(std::string_view t, size_t open, NoteToken& n) {
    const size_t close = t.find(']', open);
    if (close == std::string_view::npos) return false;
    n.length = std::string(t.substr(open, close - open + 1));
    std::string_view body;
    float seconds = 0;
    // The 120 is only there to test the text: whether a length reads does not depend on the tempo
    // passed in, and the seconds are thrown away.
    if (!Inside(n.length, body) || !NoteToken::HoldSeconds(n.length, 120.0f, seconds)) return false;
    return TrailingMarks(t.substr(close + 1), n);
}

NoteToken Unreadable() {
    return NoteToken{};
}

}  // namespace

bool NoteToken::HoldSeconds(std::string_view length, float bpm, float& seconds) {
    seconds = 0;
    if (length.empty()) return true;
    std::string_view body;
    if (!Inside(length, body)) return false;
    const size_t hash = body.find('#');
    if (hash == 0) {
        float s = 0;
        if (!Number(body.substr(1), s) || s < 0) return false;
        seconds = s;
        return true;
    }
    float a = 0, b = 0;
    if (hash != std::string_view::npos) {
        float tempo = 0;
        if (!Number(body.substr(0, hash), tempo)) return false;
        const std::string_view rest = body.substr(hash + 1);
        if (rest.find(':') == std::string_view::npos) {
            // "[X#S]": S seconds (the tempo only paces a slide's wait).
            float s = 0;
            if (!Number(rest, s) || s < 0) return false;
            seconds = s;
            return true;
        }
        if (!(tempo > 0) || !Ratio(rest, a, b)) return false;
        seconds = Measure(tempo, a, b);
        return true;
    }
    if (!Ratio(body, a, b)) return false;
    seconds = Measure(bpm, a, b);
    return true;
}

bool NoteToken::SecondsLength(std::string_view length) {
    std::string_view body;
    if (!Inside(length, body) || body.find(':') != std::string_view::npos) return false;
    float v = 0, w = 0;
    if (body.size() > 1 && body.front() == '#') return Number(body.substr(1), v);
    if (const size_t hashes = body.find("##"); hashes != std::string_view::npos)
        return Number(body.substr(0, hashes), w) && Number(body.substr(hashes + 2), v);
    // "[X#S]" (or "[SX#S]"): the wait is a beat of tempo X, the travel S seconds.
    const size_t hash = body.find('#');
    if (hash == std::string_view::npos) return false;
    std::string_view tempo = body.substr(0, hash);
    if (!tempo.empty() && tempo.front() == 'S') tempo.remove_prefix(1);
    return Number(tempo, w) && Number(body.substr(hash + 1), v);
}

NoteToken NoteToken::Read(std::string_view t) {
    NoteToken n;
    if (t.empty()) return n;
    const bool secondsLength =
        t.find("##") != std::string_view::npos || t.find("[#") != std::string_view::npos;

    if (t.front() == '#') {
        if (t.find_first_of("?!f`") != std::string_view::npos) return Unreadable();
        n.kind = SLIDE;
        n.sharp = true;
        n.path = std::string(t);
        // The creators look for a sharp slide only by its shapes, and need a head button.
        const size_t head = t.find_first_not_of("#A");
        n.legacy_ = !secondsLength && t.find_first_of(kShapes) != std::string_view::npos &&
                    head != std::string_view::npos && t[head] >= '1' && t[head] <= '8';
        return n;
    }

    // Touch notes: a sensor, then "f" and "h" with its length.
    if (t.front() >= 'A' && t.front() <= 'E') {
        size_t i = 1;
        if (t.front() == 'C') {
            if (i < t.size() && (t[i] == '1' || t[i] == '2')) ++i;
            n.sensor = Define::C;
        } else {
            n.sensor = t.size() >= 2 ? Define::SensorIndex(t.substr(0, 2)) : -1;
            if (n.sensor < 0) return Unreadable();
            i = 2;
        }
        bool hold = false;
        for (; i < t.size(); ++i) {
            const char c = t[i];
            if (c == 'f') {
                n.firework = true;
            } else if (c == 'x') {
                n.isEx = true;  // "Chx[4:1]": the EX mark on a touch note
            } else if (c == 'h') {
                hold = true;
            } else if (c == '[' && hold) {
                NoteToken copy = n;
                if (!TakeLength(t, i, copy) || copy.isBreak) return Unreadable();
                n = copy;
                break;
            } else {
                return Unreadable();
            }
        }
        n.kind = hold ? TOUCH_HOLD : TOUCH;
        return n;
    }

    // Button notes: marks may also stand before the digit ("x1", "b1").
    // A mark written twice ("5hh[8:1]", "1bb") means what it means once; the creators drop
    // most such tokens, so they are never theirs.
    bool doubled = false;
    auto mark = [&doubled](bool& flag) {
        doubled = doubled || flag;
        flag = true;
    };
    size_t i = 0;
    bool leading = false;
    for (; i < t.size() && (t[i] == 'x' || t[i] == 'b'); ++i) {
        mark(t[i] == 'x' ? n.isEx : n.isBreak);
        leading = true;
    }
    if (i >= t.size() || t[i] < '1' || t[i] > '8') return Unreadable();
    n.button = t[i] - '0';
    bool hold = false, question = false;
    for (++i; i < t.size(); ++i) {
        const char c = t[i];
        if (IsShape(c)) {
            n.kind = SLIDE;
            n.path = std::string(t.substr(i));
            break;
        }
        switch (c) {
            case 'b':
                mark(n.isBreak);
                continue;
            case 'x':
                mark(n.isEx);
                continue;
            case 'h':
                mark(hold);
                continue;
            case '$':
                mark(n.isStar);
                continue;
            case 'f':
                mark(n.firework);
                continue;
            case '?':
                question = true;
                continue;
            case '!':
                question = true;
                n.starOnStart = true;
                continue;
            case '[':
                if (!hold) return Unreadable();
                if (!TakeLength(t, i, n)) return Unreadable();
                i = t.size();
                break;
            default:
                return Unreadable();
        }
        break;
    }

    if (n.kind == SLIDE) {
        if (hold) return Unreadable();
        // Marks the creators have always looked for anywhere in a slide token.
        const bool pathMarks = n.path.find_first_of("bx$") != std::string::npos;
        const bool newMarks = n.path.find_first_of("f?!") != std::string::npos;
        for (char c : n.path) {
            if (c == 'b') n.isBreak = true;
            if (c == 'x') n.isEx = true;
            if (c == '$') n.isStar = true;
            if (c == 'f') n.firework = true;
            if (c == '?' || c == '!') question = true;
            if (c == '!') n.starOnStart = true;
        }
        for (char c : {'b', 'x', '$', 'f', '?', '!'}) std::erase(n.path, c);
        if (n.path.find_first_of("`h") != std::string::npos) return Unreadable();
        n.noHead = n.isStar || question;
        n.legacy_ = !leading && !doubled && !n.firework && !question &&
                    !(n.isBreak && (n.isEx || n.isStar)) && !secondsLength && !pathMarks && !newMarks;
        return n;
    }
    if (question) return Unreadable();
    if (hold) {
        if (n.isStar) return Unreadable();
        n.kind = HOLD;
        // The creators read only "[a:b]" for holds.
        n.legacy_ = !doubled && !n.isBreak && !n.firework && n.length.find('#') == std::string::npos;
        return n;
    }
    n.kind = TAP;
    n.legacy_ = !doubled && !n.firework && !(n.isBreak && n.isEx) && !(leading && n.isStar);
    return n;
}

}  // namespace korvex
