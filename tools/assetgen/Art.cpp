/*
 * Breaks curved and soft shapes down into what the canvas draws: filled polygons, thick lines and
 * blended pixels. Ellipses, sparkles and rounded rectangles become point lists for FillPolygon,
 * while Arc and Glow work out a strength per pixel inside a box clamped to the canvas and hand it
 * to Blend. Nothing is kept between calls, and a helper paints over what is already there, so the
 * caller's order decides what lies on top.
 */
#include "Art.h"

#include <algorithm>
#include <cmath>

namespace korvex::assetgen {

std::vector<Vector2> EllipsePoints(float cx, float cy, float rx, float ry, float angle) {
    // Radii of 30 and 36 give 39 points. The floor of 24 keeps small ellipses round, and the cap
    // of 160 is reached once the radii add up to about 267.
    const int n = std::clamp(static_cast<int>((rx + ry) * 0.6f), 24, 160);
    std::vector<Vector2> pts;
    pts.reserve(static_cast<std::size_t>(n));
    const float ca = std::cos(angle), sa = std::sin(angle);
    for (int i = 0; i < n; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float x = rx * std::cos(t), y = ry * std::sin(t);
        // Turned about the origin first, then moved to the centre. With y pointing down, a
        // positive angle turns clockwise on screen.
        pts.push_back({cx + x * ca - y * sa, cy + x * sa + y * ca});
    }
    return pts;
}

void FillEllipse(ImageCanvas& c, float cx, float cy, float rx, float ry, Color color, float angle) {
    c.FillPolygon(EllipsePoints(cx, cy, rx, ry, angle), color);
}

void Arc(ImageCanvas& c, float cx, float cy, float rx, float ry, float a0, float a1, float thickness,
         Color color) {
    // A half circle of radius 100 gets 94 pieces, roughly 3 pixels long. fabs lets a1 lie before
    // a0.
    const int n = std::max(6, static_cast<int>(std::fabs(a1 - a0) * (rx + ry) * 0.15f));
    // Pieces overlap at the joints; drawing them into a mask first keeps the alpha even.
    ImageCanvas mask(c.width(), c.height());
    float px = cx + rx * std::cos(a0), py = cy + ry * std::sin(a0);
    for (int i = 1; i <= n; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
        const float x = cx + rx * std::cos(a), y = cy + ry * std::sin(a);
        mask.Line(px, py, x, y, thickness, Color{1, 1, 1, 1});
        px = x, py = y;
    }
    const auto& m = mask.image().rgba;
    // The box leaves room for the stroke and its soft edge. Clamping keeps the mask index in
    // range, and an arc wholly off the canvas leaves the loops empty.
    const int x0 = std::max(0, static_cast<int>(cx - rx - thickness - 2));
    const int x1 = std::min(c.width() - 1, static_cast<int>(cx + rx + thickness + 2));
    const int y0 = std::max(0, static_cast<int>(cy - ry - thickness - 2));
    const int y1 = std::min(c.height() - 1, static_cast<int>(cy + ry + thickness + 2));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const std::uint8_t a =
                m[(static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width()) + x) * 4 + 3];
            if (a) c.Blend(x, y, color, a / 255.0f);
        }
    }
}

void Glow(ImageCanvas& c, float cx, float cy, float radius, Color color) {
    // Written as a negation so that NaN is turned away along with zero, which would divide by zero
    // below.
    if (!(radius > 0)) return;
    const int x0 = std::max(0, static_cast<int>(cx - radius)),
              x1 = std::min(c.width() - 1, static_cast<int>(cx + radius));
    const int y0 = std::max(0, static_cast<int>(cy - radius)),
              y1 = std::min(c.height() - 1, static_cast<int>(cy + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d >= 1) continue;
            // The strength is 1 at the centre and flattens out towards the rim: halfway out k is
            // 0.25 and the result about 0.16.
            const float k = (1 - d) * (1 - d);
            c.Blend(x, y, color, k * k * (3 - 2 * k));
        }
    }
}

void Sparkle(ImageCanvas& c, float cx, float cy, float size, Color color) {
    const float w = size * 0.18f;
    c.FillPolygon({{cx, cy - size},
                   {cx + w, cy - w},
                   {cx + size, cy},
                   {cx + w, cy + w},
                   {cx, cy + size},
                   {cx - w, cy + w},
                   {cx - size, cy},
                   {cx - w, cy - w}},
                  color);
    Glow(c, cx, cy, size * 1.2f, WithAlpha(color, color.a * 0.5f));
}

void RoundRect(ImageCanvas& c, float x, float y, float w, float h, float r, Color color) {
    // A radius above half the shorter side would make the corner centres cross over.
    r = std::min({r, w / 2, h / 2});
    std::vector<Vector2> pts;
    const int n = 12;
    const float cxs[4] = {x + w - r, x + w - r, x + r, x + r};
    const float cys[4] = {y + r, y + h - r, y + h - r, y + r};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= n; ++i) {
            // Corner k sweeps a quarter turn clockwise from straight up, so the centres must stay
            // in the order top right, bottom right, bottom left, top left. The straight sides come
            // from the jump between one corner's last point and the next one's first.
            const float a = -1.5707963f + 1.5707963f * (k + static_cast<float>(i) / n);
            pts.push_back({cxs[k] + r * std::cos(a), cys[k] + r * std::sin(a)});
        }
    }
    c.FillPolygon(pts, color);
}

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

Color Mix(Color a, Color b, float t) {
    // t is not clamped, so values outside 0 to 1 run past the two colours.
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace korvex::assetgen
