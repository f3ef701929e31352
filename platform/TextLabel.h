#pragma once
// A UTF-8 text drawn at its object. fontSize is the line height in hundredths of a world unit
// (fontSize 50 = half a unit) before the object's world scale. With richText, "<color=#rrggbb>"
// (or #rrggbbaa) ... "</color>" spans colour their text; other text is drawn in `color`. The
// alignment places the text box's anchor at the object's position and aligns its lines. A width
// above 0 wraps lines at that many world units (at spaces, or anywhere in CJK text); 0 never wraps.
// Explicit "\n" starts a new line. A maxWidth above 0 (world units, like width) keeps an unwrapped
// label inside that width: a line that would be wider is drawn cut short with "…" (the colour
// markup of a cut line is dropped); `text` itself is left as it is. An outline of outlineWidth
// world units (0: none) is drawn around every glyph in outlineColor, whose alpha is multiplied by
// the label's, so a label stays readable over a picture or a mask of its own colour.
#include <string>

#include "core/Define.h"
#include "platform/Renderer.h"

namespace korvex {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class TextLabel : public Renderer {
  public:
    TextLabel() : Renderer(Kind::Text) {}
    explicit TextLabel(std::string t) : Renderer(Kind::Text), text(std::move(t)) {}
    TextLabel(const TextLabel&) = default;

    std::string text;
    int fontSize = 50;
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool richText = true;
    float width = 0.0f;
    float maxWidth = 0.0f;
    float lineSpacing = 1.0f;
    float outlineWidth = 0.0f;
    Color outlineColor{0, 0, 0, 1};
};

}  // namespace korvex
