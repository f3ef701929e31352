/*
 * Parse scans the text once, keeping the open colours on a stack. At each recognised tag it hands
 * the pending text to Append in the colour on top, and only then pushes or pops. Strip joins the
 * texts of Parse's runs, so both agree on what counts as markup. SplitLines works on finished runs
 * and copies their colour to each piece.
 */
#include "platform/RichText.h"

#include <optional>

namespace korvex {
namespace {

struct Rgb {
    std::uint8_t r, g, b, a;
};

// Returns -1 for a character that is no hex digit, which makes OpenTag reject the whole tag.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "<color=#rrggbb>" (also "#rrggbbaa" and "#rgb") at the start of s;
// returns the colour and the tag's length.
std::optional<std::pair<Rgb, size_t>> OpenTag(std::string_view s) {
    constexpr std::string_view kOpen = "<color=#";
    if (s.substr(0, kOpen.size()) != kOpen) return std::nullopt;
    const size_t close = s.find('>', kOpen.size());
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view hex = s.substr(kOpen.size(), close - kOpen.size());
    if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    int v[8] = {};
    for (size_t i = 0; i < hex.size(); ++i) {
        v[i] = HexDigit(hex[i]);
        if (v[i] < 0) return std::nullopt;
    }
    Rgb c{};
    if (hex.size() == 3) {
        // Multiplying by 17 doubles a digit, as 15 * 17 = 255: "#f80" gives 255, 136, 0.
        c = {static_cast<std::uint8_t>(v[0] * 17), static_cast<std::uint8_t>(v[1] * 17),
             static_cast<std::uint8_t>(v[2] * 17), 255};
    } else {
        c = {static_cast<std::uint8_t>(v[0] * 16 + v[1]), static_cast<std::uint8_t>(v[2] * 16 + v[3]),
             static_cast<std::uint8_t>(v[4] * 16 + v[5]), 255};
        if (hex.size() == 8) c.a = static_cast<std::uint8_t>(v[6] * 16 + v[7]);
    }
    // close is an index into s, so the length is one more: "<color=#f00>" has its '>' at 11 and is
    // 12 long.
    return std::make_pair(c, close + 1);
}

// Adds text in the innermost open colour, extending the last run when the colours match. Comparing
// hasColor too keeps uncoloured text apart from an explicit opaque black, whose r, g, b and a
// equal the defaults.
void Append(std::vector<RichTextRun>& runs, std::string_view text, const std::vector<Rgb>& stack) {
    if (text.empty()) return;
    RichTextRun run;
    if (!stack.empty()) {
        run.hasColor = true;
        run.r = stack.back().r;
        run.g = stack.back().g;
        run.b = stack.back().b;
        run.a = stack.back().a;
    }
    if (!runs.empty()) {
        RichTextRun& last = runs.back();
        if (last.hasColor == run.hasColor && last.r == run.r && last.g == run.g && last.b == run.b &&
            last.a == run.a) {
            last.text.append(text);
            return;
        }
    }
    run.text.assign(text);
    runs.push_back(std::move(run));
}

}  // namespace

std::vector<RichTextRun> RichText::Parse(std::string_view text) {
    constexpr std::string_view kClose = "</color>";
    std::vector<RichTextRun> runs;
    std::vector<Rgb> stack;  // spans nest; a close tag ends the innermost
    size_t start = 0;        // start of the pending plain text
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        std::string_view rest = text.substr(i);
        if (auto open = OpenTag(rest)) {
            // The text before the tag belongs to the outer colour, so it is added before the push.
            Append(runs, text.substr(start, i - start), stack);
            stack.push_back(open->first);
            i += open->second;
            start = i;
        } else if (rest.substr(0, kClose.size()) == kClose && !stack.empty()) {
            Append(runs, text.substr(start, i - start), stack);
            stack.pop_back();
            i += kClose.size();
            start = i;
        } else {
            ++i;  // a stray '<' or an unmatched close tag is text
        }
    }
    // Adds what follows the last tag, still coloured if a span was left open. start may equal
    // text.size(), which gives an empty view that Append drops.
    Append(runs, text.substr(start), stack);
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    for (const RichTextRun& run : Parse(text)) out += run.text;
    return out;
}

std::vector<std::vector<RichTextRun>> RichText::SplitLines(const std::vector<RichTextRun>& runs) {
    // Starts with one line, so lines.back() is valid from the first piece on.
    std::vector<std::vector<RichTextRun>> lines(1);
    for (const RichTextRun& run : runs) {
        size_t from = 0;
        while (true) {
            const size_t nl = run.text.find('\n', from);
            const size_t end = nl == std::string::npos ? run.text.size() : nl;
            if (end > from) {
                RichTextRun piece = run;
                piece.text = run.text.substr(from, end - from);
                // Drops the '\r' of a "\r\n" pair. The end of a run counts too, since the '\n' may
                // open the next run.
                if (!piece.text.empty() && piece.text.back() == '\r') piece.text.pop_back();
                if (!piece.text.empty()) lines.back().push_back(std::move(piece));
            }
            if (nl == std::string::npos) break;
            // A newline opens a line even when nothing follows: "a\n" gives two lines, the second
            // empty.
            lines.emplace_back();
            from = nl + 1;
        }
    }
    return lines;
}

}  // namespace korvex
