/*
 * Makes text harmless to print by writing out control characters and broken UTF-8 as visible
 * escapes. One scanner does the work for both public functions, which differ in whether line
 * breaks and tabs stay and whether backslashes can be doubled.
 */
#include "app/TerminalText.h"

#include <cstdarg>
#include <cstdio>

#include "app/Json.h"

namespace korvex {

namespace {

std::string Escaped(std::string_view s, bool escapeBackslash, bool keepLines) {
    std::string out;
    out.reserve(s.size());
    char buf[8];
    while (!s.empty()) {
        const unsigned char u = static_cast<unsigned char>(s[0]);
        const size_t len = Utf8Length(s);
        if (keepLines && (u == '\n' || u == '\t')) {
            out += static_cast<char>(u);
            s.remove_prefix(1);
            continue;
        }
        // Only one byte is dropped here, so scanning resumes at the very next byte after a bad
        // one.
        if (len == 0 || u < 0x20 || u == 0x7F) {
            if (u == '\n') {
                out += "\\n";
            } else if (u == '\r') {
                out += "\\r";
            } else if (u == '\t') {
                out += "\\t";
            } else {
                std::snprintf(buf, sizeof buf, "\\x%02X", u);
                out += buf;
            }
            s.remove_prefix(1);
            continue;
        }
        if (len == 2 && u == 0xC2 && static_cast<unsigned char>(s[1]) < 0xA0) {
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned char>(s[1]));
            out += buf;
        } else if (u == '\\' && escapeBackslash) {
            out += "\\\\";
        } else {
            out.append(s.substr(0, len));
        }
        s.remove_prefix(len);
    }
    return out;
}

}  // namespace

std::string TerminalText(std::string_view s, bool escapeBackslash) {
    return Escaped(s, escapeBackslash, false);
}

void TerminalPrintf(std::FILE* out, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    // The measuring pass uses up args, so the formatting pass needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    // The extra byte is for vsnprintf's terminating null, cut off again before escaping.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(static_cast<size_t>(n));
    const std::string shown = Escaped(text, false, true);
    std::fwrite(shown.data(), 1, shown.size(), out);
}

}  // namespace korvex
