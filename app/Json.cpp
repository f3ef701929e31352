/*
 * Builds JSON text piece by piece in one growing string. Each value goes through Prefix and each
 * key through Item, which decide from two pieces of state whether a comma is due: first_ holds one
 * flag per open object or array, and afterKey_ says that a key is waiting for its value.
 * Begin('{'), Key("a"), Int(1), Key("b"), Int(2), End('}') gives {"a": 1, "b": 2}. Calls must nest
 * properly, since nothing checks that a key has a value or that End matches Begin.
 */
#include "app/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace korvex {

size_t Utf8Length(std::string_view s) {
    const unsigned char b0 = static_cast<unsigned char>(s[0]);
    size_t len = 0;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        // A smaller second byte would spell a value below U+0800, which fits in two bytes; after
        // ED a larger one would reach the surrogates.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return 0;
    }
    return len;
}

bool IsUtf8(std::string_view s) {
    while (!s.empty()) {
        const size_t len = Utf8Length(s);
        if (len == 0) return false;
        s.remove_prefix(len);
    }
    return true;
}

void Json::Number(double v) {
    Prefix();
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    // The cast to float keeps the digits short: 0.1f held in a double prints as 0.1, not
    // 0.10000000149011612. A 3 comes out as "3" and gets its ".0" below.
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    std::string s(buf, r.ptr);
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    out += s;
}

void Json::Int(long long v) {
    Prefix();
    out += std::to_string(v);
}

void Json::Bool(bool b) {
    Prefix();
    out += b ? "true" : "false";
}

void Json::Raw(std::string_view json) {
    Prefix();
    out += json;
}

void Json::Null() {
    Prefix();
    out += "null";
}

void Json::String(std::string_view s) {
    Prefix();
    Quoted(s);
}

void Json::Key(std::string_view k) {
    Item();
    Quoted(k);
    out += ": ";
    afterKey_ = true;
}

void Json::Begin(char c) {
    Prefix();
    out += c;
    first_.push_back(true);
}

void Json::End(char c) {
    out += c;
    first_.pop_back();
}

void Json::Item() {
    if (first_.empty()) return;
    if (!first_.back()) out += ", ";
    first_.back() = false;
}

void Json::Prefix() {
    if (afterKey_)
        afterKey_ = false;
    else
        Item();
}

void Json::Quoted(std::string_view s) {
    out += '"';
    while (!s.empty()) {
        const char c = s[0];
        const unsigned char u = static_cast<unsigned char>(c);
        const size_t len = Utf8Length(s);
        if (len == 0) {
            // One byte is replaced at a time, so a cut-off E2 82 at the end gives two replacement
            // characters.
            out += "\xEF\xBF\xBD";
            s.remove_prefix(1);
            continue;
        }
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out.append(s.substr(0, len));
        }
        s.remove_prefix(len);
    }
    out += '"';
}

}  // namespace korvex
