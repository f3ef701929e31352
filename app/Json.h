#pragma once
// A small writer for the JSON the commands print; commas and nesting are its business. Text that
// is not valid UTF-8 (names from outside files) is written with U+FFFD in place of the bad bytes,
// so the output always parses.
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

// Length of the valid UTF-8 sequence at the start of `s` (not empty), or 0: no overlong forms, no
// surrogates, nothing above U+10FFFF.
size_t Utf8Length(std::string_view s);
bool IsUtf8(std::string_view s);

class Json {
  public:
    std::string out;

    void Number(double v);  // null when not finite
    void Int(long long v);
    void Bool(bool b);
    void Null();
    // A value already written as JSON (a number in a fixed form).
    void Raw(std::string_view json);
    void String(std::string_view s);
    void Key(std::string_view k);
    void Begin(char c);  // '{' or '['
    void End(char c);

  private:
    void Item();
    void Prefix();
    void Quoted(std::string_view s);

    std::vector<bool> first_;
    bool afterKey_ = false;
};

}  // namespace korvex
