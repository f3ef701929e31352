#include "app/TerminalText.h"

#include <cstdio>

#include "app/Json.h"

namespace korvex {

std::string TerminalText(std::string_view s, bool escapeBackslash) {
    std::string out;
    out.reserve(s.size());
    char buf[8];
    while (!s.empty()) {
        const unsigned char u = static_cast<unsigned char>(s[0]);
        const size_t len = Utf8Length(s);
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

}  // namespace korvex
