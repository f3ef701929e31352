#include "core/CaseFold.h"

#include <algorithm>
#include <array>
#include <string>

namespace korvex {
namespace {

// A run of code points that fold by the same offset: all of them (every 1), or the capitals of
// alternating capital / small pairs (every 2: first, first + 2, ...). Sorted, not overlapping.
struct Run {
    char32_t first, last;
    int delta;
    int every;
};

constexpr std::array<Run, 48> kRuns = {{
    {0x0041, 0x005A, 32, 1},               // A..Z
    {0x00B5, 0x00B5, 0x03BC - 0x00B5, 1},  // micro sign → μ
    {0x00C0, 0x00D6, 32, 1},               // À..Ö
    {0x00D8, 0x00DE, 32, 1},               // Ø..Þ
    {0x0100, 0x012E, 1, 2},                // Ā..Į
    {0x0132, 0x0136, 1, 2},                // Ĳ..Ķ
    {0x0139, 0x0147, 1, 2},                // Ĺ..Ň
    {0x014A, 0x0176, 1, 2},                // Ŋ..Ŷ
    {0x0178, 0x0178, 0x00FF - 0x0178, 1},  // Ÿ → ÿ
    {0x0179, 0x017D, 1, 2},                // Ź..Ž
    {0x017F, 0x017F, 0x0073 - 0x017F, 1},  // long s → s
    {0x0345, 0x0345, 0x03B9 - 0x0345, 1},  // ypogegrammeni → ι
    {0x0370, 0x0372, 1, 2},                // Ͱ, Ͳ
    {0x0376, 0x0376, 1, 1},                // Ͷ
    {0x037F, 0x037F, 0x03F3 - 0x037F, 1},  // Ϳ → ϳ
    {0x0386, 0x0386, 0x03AC - 0x0386, 1},  // Ά
    {0x0388, 0x038A, 37, 1},               // Έ..Ί
    {0x038C, 0x038C, 64, 1},               // Ό
    {0x038E, 0x038F, 63, 1},               // Ύ, Ώ
    {0x0391, 0x03A1, 32, 1},               // Α..Ρ
    {0x03A3, 0x03AB, 32, 1},               // Σ..Ϋ
    {0x03C2, 0x03C2, 1, 1},                // final ς → σ
    {0x03CF, 0x03CF, 0x03D7 - 0x03CF, 1},  // Ϗ
    {0x03D0, 0x03D0, 0x03B2 - 0x03D0, 1},  // ϐ → β
    {0x03D1, 0x03D1, 0x03B8 - 0x03D1, 1},  // ϑ → θ
    {0x03D5, 0x03D5, 0x03C6 - 0x03D5, 1},  // ϕ → φ
    {0x03D6, 0x03D6, 0x03C0 - 0x03D6, 1},  // ϖ → π
    {0x03D8, 0x03EE, 1, 2},                // Ϙ..Ϯ
    {0x03F0, 0x03F0, 0x03BA - 0x03F0, 1},  // ϰ → κ
    {0x03F1, 0x03F1, 0x03C1 - 0x03F1, 1},  // ϱ → ρ
    {0x03F4, 0x03F4, 0x03B8 - 0x03F4, 1},  // ϴ → θ
    {0x03F5, 0x03F5, 0x03B5 - 0x03F5, 1},  // ϵ → ε
    {0x03F7, 0x03F7, 1, 1},                // Ϸ
    {0x03F9, 0x03F9, 0x03F2 - 0x03F9, 1},  // Ϲ → ϲ
    {0x03FA, 0x03FA, 1, 1},                // Ϻ
    {0x03FD, 0x03FF, -130, 1},             // Ͻ..Ͽ → ͻ..ͽ
    {0x0400, 0x040F, 80, 1},               // Ѐ..Џ
    {0x0410, 0x042F, 32, 1},               // А..Я
    {0x0460, 0x0480, 1, 2},                // Ѡ..Ҁ
    {0x048A, 0x04BE, 1, 2},                // Ҋ..Ҿ
    {0x04C0, 0x04C0, 15, 1},               // Ӏ → ӏ
    {0x04C1, 0x04CD, 1, 2},                // Ӂ..Ӎ
    {0x04D0, 0x052E, 1, 2},                // Ӑ..Ԯ
    {0x2126, 0x2126, 0x03C9 - 0x2126, 1},  // Ohm sign → ω
    {0x212A, 0x212A, 0x006B - 0x212A, 1},  // Kelvin sign → k
    {0x212B, 0x212B, 0x00E5 - 0x212B, 1},  // Angstrom sign → å
    {0x2132, 0x2132, 0x214E - 0x2132, 1},  // Ⅎ → ⅎ
    {0xFF21, 0xFF3A, 32, 1},               // Ａ..Ｚ
}};

consteval bool RunsAreSorted() {
    for (size_t i = 0; i < kRuns.size(); ++i) {
        if (kRuns[i].first > kRuns[i].last || (kRuns[i].last - kRuns[i].first) % kRuns[i].every != 0)
            return false;
        if (i > 0 && kRuns[i].first <= kRuns[i - 1].last) return false;
    }
    return true;
}
static_assert(RunsAreSorted());

// Past every code point: a byte that is not UTF-8 becomes NOT_UTF8 + the byte.
constexpr char32_t NOT_UTF8 = 0x110000;

// The text as folded code points.
std::u32string Folded(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        char32_t c = 0;
        if (b < 0x80) {
            n = 1, c = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            n = 2, c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3, c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4, c = b & 0x07;
        }
        bool ok = n > 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            ok = (t & 0xC0) == 0x80;
            c = (c << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (ok && ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
                   (c >= 0xD800 && c <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out.push_back(NOT_UTF8 + b);
            ++i;
            continue;
        }
        out.push_back(CaseFold::Simple(c));
        i += n;
    }
    return out;
}

}  // namespace

char32_t CaseFold::Simple(char32_t c) {
    const auto* run =
        std::upper_bound(kRuns.begin(), kRuns.end(), c, [](char32_t v, const Run& r) { return v < r.first; });
    if (run == kRuns.begin()) return c;
    --run;
    if (c > run->last || (c - run->first) % static_cast<char32_t>(run->every) != 0) return c;
    return static_cast<char32_t>(static_cast<int>(c) + run->delta);
}

bool CaseFold::Contains(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    return Folded(haystack).find(Folded(needle)) != std::u32string::npos;
}

std::u32string CaseFold::Fold(std::string_view text) {
    return Folded(text);
}

}  // namespace korvex
