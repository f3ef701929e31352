#pragma once
// Letter case ignored the way Unicode's simple case folding does it: every code point maps to at
// most one other, so a folded text keeps its length in code points and a match stays a match of
// whole characters.
//
// Covered: ASCII, Latin-1 Supplement, Latin Extended-A, Greek and Coptic (U+0370..U+03FF, with the
// combining ypogegrammeni U+0345), Cyrillic and Cyrillic Supplement (U+0400..U+052F), the
// letterlike Ohm, Kelvin, Angstrom and turned F signs, and the full-width Latin letters
// (U+FF21..U+FF3A). Everything else, Latin Extended-B and the Greek Extended block among it,
// folds to itself. The full foldings that need more than one code point ("ß" to "ss") and the
// Turkic dotted and dotless i are not applied: "ß" and "İ" fold to themselves.
#include <string>
#include <string_view>

namespace korvex {

class CaseFold {
  public:
    // The simple case folding of one code point (itself when it has none in the covered blocks).
    static char32_t Simple(char32_t c);
    // Whether `needle` occurs in `haystack`, both UTF-8, with every code point folded. Bytes that
    // are not UTF-8 compare as themselves and never equal a character. An empty needle occurs.
    static bool Contains(std::string_view haystack, std::string_view needle);
    // The folded code points of UTF-8 `text`; a byte that is not UTF-8 becomes a value past the
    // last code point, which no character equals. Contains(h, n) is whether Fold(n) occurs in
    // Fold(h): a text searched often can be folded once.
    static std::u32string Fold(std::string_view text);
};

}  // namespace korvex
