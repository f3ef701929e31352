#pragma once
// The lettering of the play field: the judgement words, FAST and LATE, the break scores and the
// slide banners, drawn by code in our own rounded, slanted capitals and digits (A-Z, 0-9 and
// + - . , : % /), so they read as art rather than as a label. A word is shaded once into a
// picture: a gradient in its colour, a dark inner outline, a light outer one and a glow.
#include <string_view>

#include "core/Define.h"
#include "platform/Image.h"

namespace korvex {

class FieldLettering {
  public:
    struct Style {
        Color colour{1, 1, 1, 1};
        float lineHeight = 64;  // pixels from the top of a capital to its foot
        float slant = 0.12f;    // x shift per unit of height
        float weight = 1.0f;    // stroke thickness, 1 = regular
        bool outerRim = true;   // the light outer outline (the ink one is always there)
        float glow = 1.0f;      // 0: none
    };

    // `text` may hold "\n" between lines; lines are centred. Characters without a glyph take a
    // space. The picture has room for the outlines and the glow.
    static Image Word(std::string_view text, const Style& style);
    // How many pixels of margin Word keeps round the letters for `style` (each side).
    static float Margin(const Style& style);
    static bool HasGlyph(char c);
    // Layout, in pixels of a picture made with `style`: how far the pen moves after `c`, the
    // width of its letter, the extra width the slant takes, the distance between lines, and where
    // a line's first letter starts in a picture of that line (from its left edge).
    static float Advance(char c, const Style& style);
    static float GlyphWidth(char c, const Style& style);
    static float SlantRoom(const Style& style);
    static float LinePitch(const Style& style);
    static float LineStart(const Style& style);
};

}  // namespace korvex
