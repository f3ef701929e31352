#pragma once
// Labels carry inline colour spans: "Score <color=#ff0000>MISS</color>". This splits such a text
// into runs of one colour, so the renderer never sees the markup. Anything that is not a
// well-formed colour tag stays as text; a missing close tag runs to the end.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

struct RichTextRun {
    std::string text;       // UTF-8, markup removed; may contain '\n'
    bool hasColor = false;  // false: the label's own colour
    std::uint8_t r = 0, g = 0, b = 0;
    std::uint8_t a = 255;  // from "#rrggbbaa"; multiplies the label's alpha

    bool operator==(const RichTextRun&) const = default;
};

class RichText {
  public:
    // Runs in text order; adjacent runs of the same colour are merged, empty runs dropped.
    static std::vector<RichTextRun> Parse(std::string_view text);

    // The text with all colour markup removed.
    static std::string Strip(std::string_view text);

    // Splits runs at '\n' into lines (each a list of runs); an empty text gives one empty line.
    static std::vector<std::vector<RichTextRun>> SplitLines(const std::vector<RichTextRun>& runs);
};

}  // namespace korvex
