#pragma once
// The one JSON writer of every command: commas and nesting are its business. Numbers are written
// as the shortest single-precision form (with ".0" on whole values), or as given through Raw.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

class JsonWriter {
  public:
    std::string out;

    void Number(double v) {
        Prefix();
        if (!std::isfinite(v)) {
            out += "null";
            return;
        }
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
        std::string s(buf, r.ptr);
        if (s.find_first_of(".eE") == std::string::npos) s += ".0";
        out += s;
    }
    void Int(long long v) {
        Prefix();
        out += std::to_string(v);
    }
    void Bool(bool b) {
        Prefix();
        out += b ? "true" : "false";
    }
    // A value already written as JSON (a number in a fixed form).
    void Raw(std::string_view json) {
        Prefix();
        out += json;
    }
    void Null() {
        Prefix();
        out += "null";
    }
    void String(std::string_view s) {
        Prefix();
        Quoted(s);
    }
    void Key(std::string_view k) {
        Item();
        Quoted(k);
        out += ": ";
        afterKey_ = true;
    }
    void Begin(char c) {
        Prefix();
        out += c;
        first_.push_back(true);
    }
    void End(char c) {
        out += c;
        first_.pop_back();
    }

  private:
    void Item() {
        if (first_.empty()) return;
        if (!first_.back()) out += ", ";
        first_.back() = false;
    }
    void Prefix() {
        if (afterKey_)
            afterKey_ = false;
        else
            Item();
    }
    void Quoted(std::string_view s) {
        out += '"';
        for (const char c : s) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (c == '"')
                out += "\\\"";
            else if (c == '\\')
                out += "\\\\";
            else if (c == '\n')
                out += "\\n";
            else if (u < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", u);
                out += buf;
            } else {
                out += c;
            }
        }
        out += '"';
    }

    std::vector<bool> first_;
    bool afterKey_ = false;
};

}  // namespace korvex
