#include "ui/FieldLettering.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ImageCanvas.h"
#include "ui/FieldPaint.h"

namespace korvex {
namespace {

namespace P = FieldPaint::Palette;
using Stroke = std::vector<Vector2>;

constexpr float PI = 3.14159265f;

// Points of an elliptic arc on the glyph grid (x 0..4 right, y 0..6 down), from `from` to `to`
// degrees (0 right, 90 down).
Stroke ArcPoints(float cx, float cy, float rx, float ry, float from, float to) {
    Stroke s;
    const int n = std::max(3, static_cast<int>(std::fabs(to - from) / 12.0f));
    for (int i = 0; i <= n; ++i) {
        const float a = (from + (to - from) * i / n) * PI / 180;
        s.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return s;
}

Stroke Then(Stroke a, const Stroke& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Glyph {
    float width = 4;
    std::vector<Stroke> strokes;
};

Glyph Make(char c) {
    switch (c) {
        case 'A':
            return {4, {{{0, 6}, {2, 0}, {4, 6}}, {{0.75f, 4}, {3.25f, 4}}}};
        case 'B':
            return {4,
                    {Then(Then({{0, 3}, {2.5f, 3}}, ArcPoints(2.5f, 1.5f, 1.3f, 1.5f, 90, -90)),
                          Then(Then({{0, 0}, {0, 6}, {2.6f, 6}}, ArcPoints(2.6f, 4.5f, 1.4f, 1.5f, 90, -90)),
                               {{0, 3}}))}};
        case 'C':
            return {4, {ArcPoints(2.1f, 3, 2.1f, 3, -42, -318)}};
        case 'D':
            return {
                4, {Then(Then({{0, 0}, {0, 6}, {1.6f, 6}}, ArcPoints(1.6f, 3, 2.4f, 3, 90, -90)), {{0, 0}})}};
        case 'E':
            return {3.6f, {{{3.6f, 0}, {0, 0}, {0, 6}, {3.6f, 6}}, {{0, 3}, {3, 3}}}};
        case 'F':
            return {3.6f, {{{3.6f, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}};
        case 'G':
            return {
                4.2f,
                {Then(ArcPoints(2.1f, 3, 2.1f, 3, -42, -360), {{4.2f, 6}}), {{4.2f, 3.4f}, {2.4f, 3.4f}}}};
        case 'H':
            return {4, {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}};
        case 'I':
            return {0, {{{0, 0}, {0, 6}}}};
        case 'J':
            return {3.6f, {Then({{3.6f, 0}, {3.6f, 4.2f}}, ArcPoints(1.8f, 4.2f, 1.8f, 1.8f, 0, 170))}};
        case 'K':
            return {4, {{{0, 0}, {0, 6}}, {{4, 0}, {0, 3.8f}}, {{1.4f, 2.5f}, {4, 6}}}};
        case 'L':
            return {3.4f, {{{0, 0}, {0, 6}, {3.4f, 6}}}};
        case 'M':
            return {5, {{{0, 6}, {0, 0}, {2.5f, 3.8f}, {5, 0}, {5, 6}}}};
        case 'N':
            return {4, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}};
        case 'O':
            return {4.4f, {ArcPoints(2.2f, 3, 2.2f, 3, 0, 360)}};
        case 'P':
            return {4,
                    {Then(Then({{0, 6}, {0, 0}, {2.4f, 0}}, ArcPoints(2.4f, 1.65f, 1.6f, 1.65f, -90, 90)),
                          {{0, 3.3f}})}};
        case 'Q':
            return {4.4f, {ArcPoints(2.2f, 3, 2.2f, 3, 0, 360), {{2.7f, 4.3f}, {4.5f, 6.3f}}}};
        case 'R':
            return {4,
                    {Then(Then({{0, 6}, {0, 0}, {2.4f, 0}}, ArcPoints(2.4f, 1.65f, 1.6f, 1.65f, -90, 90)),
                          {{0, 3.3f}}),
                     {{2.1f, 3.3f}, {4, 6}}}};
        case 'S':
            return {
                4,
                {Then(ArcPoints(2, 1.55f, 1.9f, 1.55f, -25, -270), ArcPoints(2, 4.5f, 2, 1.5f, -90, 155))}};
        case 'T':
            return {4, {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}};
        case 'U':
            return {4, {Then(Then({{0, 0}, {0, 4}}, ArcPoints(2, 4, 2, 2, 180, 0)), {{4, 0}})}};
        case 'V':
            return {4.2f, {{{0, 0}, {2.1f, 6}, {4.2f, 0}}}};
        case 'W':
            return {5.6f, {{{0, 0}, {1.3f, 6}, {2.8f, 1.8f}, {4.3f, 6}, {5.6f, 0}}}};
        case 'X':
            return {4, {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}}};
        case 'Y':
            return {4, {{{0, 0}, {2, 3.2f}, {4, 0}}, {{2, 3.2f}, {2, 6}}}};
        case 'Z':
            return {4, {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}}};
        case '0':
            return {3.6f, {ArcPoints(1.8f, 3, 1.8f, 3, 0, 360)}};
        case '1':
            return {2.2f, {{{0, 1.3f}, {1.6f, 0}, {1.6f, 6}}}};
        case '2':
            return {3.6f, {Then(ArcPoints(1.8f, 1.8f, 1.8f, 1.8f, -165, 25), {{0, 6}, {3.6f, 6}})}};
        case '3':
            return {3.6f,
                    {Then(ArcPoints(1.7f, 1.5f, 1.8f, 1.5f, -160, 90),
                          ArcPoints(1.7f, 4.45f, 1.9f, 1.55f, -90, 160))}};
        case '4':
            return {3.8f, {{{2.8f, 6}, {2.8f, 0}, {0, 4.2f}, {3.8f, 4.2f}}}};
        case '5':
            return {3.6f,
                    {Then({{3.4f, 0}, {0.4f, 0}, {0.15f, 2.9f}},
                          ArcPoints(1.8f, 4.15f, 1.8f, 1.85f, -135, 155))}};
        case '6':
            return {3.6f,
                    {Then({{3.0f, 0.1f}, {1.5f, 0.8f}, {0.45f, 2.3f}},
                          ArcPoints(1.8f, 4.2f, 1.8f, 1.8f, 200, 560))}};
        case '7':
            return {3.6f, {{{0, 0}, {3.6f, 0}, {1.2f, 6}}}};
        case '8':
            return {3.6f,
                    {ArcPoints(1.8f, 1.5f, 1.5f, 1.5f, 0, 360), ArcPoints(1.8f, 4.4f, 1.8f, 1.6f, 0, 360)}};
        case '9':
            return {
                3.6f,
                {Then(ArcPoints(1.8f, 1.8f, 1.8f, 1.8f, 20, 380), {{3.15f, 3.7f}, {2.1f, 5.2f}, {0.6f, 6}})}};
        case '+':
            return {3.6f, {{{0.2f, 3.2f}, {3.4f, 3.2f}}, {{1.8f, 1.6f}, {1.8f, 4.8f}}}};
        case '-':
            return {2.6f, {{{0.2f, 3.4f}, {2.4f, 3.4f}}}};
        case '.':
            return {0.4f, {{{0.2f, 5.8f}, {0.2f, 5.8f}}}};
        case ',':
            return {0.6f, {{{0.5f, 5.6f}, {0, 6.9f}}}};
        case ':':
            return {0.4f, {{{0.2f, 2.3f}, {0.2f, 2.3f}}, {{0.2f, 5.8f}, {0.2f, 5.8f}}}};
        case '/':
            return {3, {{{3, 0}, {0, 6}}}};
        case '%':
            return {4.6f,
                    {{{4.2f, 0}, {0.4f, 6}},
                     ArcPoints(1, 1.2f, 0.9f, 1.1f, 0, 360),
                     ArcPoints(3.6f, 4.8f, 0.9f, 1.1f, 0, 360)}};
        default:
            return {};
    }
}

const Glyph& GlyphOf(char c) {
    static const std::vector<Glyph> table = [] {
        std::vector<Glyph> t(128);
        for (int i = 0; i < 128; ++i) t[i] = Make(static_cast<char>(i));
        return t;
    }();
    static const Glyph none;
    const unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
    return u < 128 ? table[u] : none;
}

constexpr float SPACE = 2.6f, GAP = 2.1f, LINE_PITCH = 8.6f;

float LineWidth(std::string_view line) {
    float w = 0;
    for (char ch : line) {
        const Glyph& g = GlyphOf(ch);
        w += g.strokes.empty() ? SPACE : g.width + GAP;
    }
    return std::max(0.0f, w - GAP);
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t nl = text.find('\n', from);
        lines.push_back(text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from));
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    return lines;
}

}  // namespace

float FieldLettering::Advance(char c, const Style& style) {
    const Glyph& g = GlyphOf(c);
    return (g.strokes.empty() ? SPACE : g.width + GAP) * std::max(1.0f, style.lineHeight) / 6.0f;
}

float FieldLettering::GlyphWidth(char c, const Style& style) {
    return GlyphOf(c).width * std::max(1.0f, style.lineHeight) / 6.0f;
}

float FieldLettering::SlantRoom(const Style& style) {
    return std::fabs(style.slant) * std::max(1.0f, style.lineHeight);
}

float FieldLettering::LinePitch(const Style& style) {
    return LINE_PITCH * std::max(1.0f, style.lineHeight) / 6.0f;
}

float FieldLettering::LineStart(const Style& style) {
    const float u = std::max(1.0f, style.lineHeight) / 6.0f;
    return Margin(style) + 1.3f * u * std::max(0.2f, style.weight) / 2;
}

bool FieldLettering::HasGlyph(char c) {
    return c == ' ' || !GlyphOf(c).strokes.empty();
}

float FieldLettering::Margin(const Style& style) {
    const float u = style.lineHeight / 6.0f;
    return std::ceil(u * (0.7f * style.weight + 0.45f + (style.outerRim ? 0.35f : 0.0f)) +
                     u * 1.1f * style.glow + 2);
}

Image FieldLettering::Word(std::string_view text, const Style& style) {
    const float u = std::max(1.0f, style.lineHeight) / 6.0f;
    const float stroke = 1.3f * u * std::max(0.2f, style.weight);
    const float ink = 0.45f * u, outer = style.outerRim ? 0.35f * u : 0.0f;
    const float margin = Margin(style);
    const std::vector<std::string_view> lines = Lines(text);
    float widest = 0;
    for (std::string_view l : lines) widest = std::max(widest, LineWidth(l));
    const float slantRoom = std::fabs(style.slant) * 6.0f;
    const int w = static_cast<int>(std::ceil((widest + slantRoom) * u + stroke + 2 * margin));
    const int h =
        static_cast<int>(std::ceil(((lines.size() - 1) * LINE_PITCH + 6.0f) * u + stroke + 2 * margin));

    // Each stroke drawn at three thicknesses: the letter, its ink outline and the light rim.
    auto strokes = [&](float thickness) {
        return FieldPaint::Shape(w, h, [&](FieldPaint::MaskPen& c) {
            for (std::size_t li = 0; li < lines.size(); ++li) {
                float x = (w - (LineWidth(lines[li]) + slantRoom) * u) / 2.0f;
                const float y0 = margin + stroke / 2 + li * LINE_PITCH * u;
                for (char ch : lines[li]) {
                    const Glyph& g = GlyphOf(ch);
                    if (g.strokes.empty()) {
                        x += SPACE * u;
                        continue;
                    }
                    auto px = [&](Vector2 p) {
                        return Vector2{x + (p.x + style.slant * (6.0f - p.y)) * u, y0 + p.y * u};
                    };
                    for (const Stroke& s : g.strokes) {
                        if (s.size() == 1) {
                            const Vector2 p = px(s[0]);
                            c.FillCircle(p.x, p.y, thickness / 2, P::WHITE);
                        }
                        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
                            const Vector2 a = px(s[i]), b = px(s[i + 1]);
                            c.Line(a.x, a.y, b.x, b.y, thickness, P::WHITE);
                        }
                    }
                    x += (g.width + GAP) * u;
                }
            }
        });
    };
    const PaintMask body = strokes(stroke);
    const PaintMask inked = strokes(stroke + 2 * ink);
    const Color colour = FieldPaint::WithAlpha(style.colour, 1);
    ImageCanvas canvas(w, h);
    if (style.outerRim) {
        const PaintMask rim = strokes(stroke + 2 * ink + 2 * outer);
        if (style.glow > 0)
            FieldPaint::Glow(canvas, rim, u * 1.1f * style.glow, FieldPaint::WithAlpha(colour, 0.55f), 1.2f);
        FieldPaint::Fill(canvas, rim, FieldPaint::WithAlpha(FieldPaint::Lighter(colour, 0.82f), 0.95f));
    } else if (style.glow > 0) {
        FieldPaint::Glow(canvas, inked, u * 1.1f * style.glow, FieldPaint::WithAlpha(colour, 0.6f), 1.2f);
    }
    FieldPaint::Fill(canvas, inked, P::INK);
    // Light at the top of each line, the colour itself through the middle, deeper at the foot,
    // with a glassy band across the upper part.
    const Color top = FieldPaint::Lighter(colour, 0.7f), foot = FieldPaint::Darker(colour, 0.3f);
    FieldPaint::Fill(canvas, body, [&](float, float y) {
        const float line = std::floor((y - margin) / (LINE_PITCH * u));
        const float t = std::clamp((y - margin - line * LINE_PITCH * u) / (6.0f * u + stroke), 0.0f, 1.0f);
        Color c = t < 0.5f ? FieldPaint::Mix(top, colour, t / 0.5f)
                           : FieldPaint::Mix(colour, foot, (t - 0.5f) / 0.5f);
        if (t > 0.12f && t < 0.3f) c = FieldPaint::Mix(c, P::WHITE, 0.25f);
        return c;
    });
    FieldPaint::Relief(canvas, body, std::max(1.5f, stroke * 0.35f), 0.35f, -0.3f, -1);
    return canvas.Take();
}

}  // namespace korvex
