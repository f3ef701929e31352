#include "ui/FieldPaint.h"

#include <algorithm>
#include <cmath>

namespace korvex::FieldPaint {
namespace {

constexpr float PI = 3.14159265f;
constexpr float GLOW_CUT = 0.06f;

// One box pass of half-width r along rows (horizontal) or columns.
void BoxPass(const std::vector<float>& in, std::vector<float>& out, int w, int h, int r, bool horizontal) {
    const int n = horizontal ? w : h, lines = horizontal ? h : w;
    const float k = 1.0f / static_cast<float>(2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        auto idx = [&](int i) {
            return horizontal ? static_cast<std::size_t>(line) * w + i
                              : static_cast<std::size_t>(i) * w + line;
        };
        float sum = 0;
        for (int i = -r; i <= r; ++i)
            if (i >= 0 && i < n) sum += in[idx(i)];
        for (int i = 0; i < n; ++i) {
            out[idx(i)] = sum * k;
            const int add = i + r + 1, drop = i - r;
            if (add < n) sum += in[idx(add)];
            if (drop >= 0) sum -= in[idx(drop)];
        }
    }
}

// ImageCanvas::Blend's "over" with cheaper rounding: shading visits every pixel of a picture
// several times, and it is made while a screen loads.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void OverAt(Image& image, int x, int y, const Color& color, float coverage) {
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    const float da = p[3] * (1.0f / 255.0f);
    const float outA = a + da * (1.0f - a);
    const float k = da * (1.0f - a) * (1.0f / 255.0f), inv = 1.0f / outA;
    p[0] = Byte((color.r * a + p[0] * k) * inv);
    p[1] = Byte((color.g * a + p[1] * k) * inv);
    p[2] = Byte((color.b * a + p[2] * k) * inv);
    p[3] = Byte(outA);
}

}  // namespace

void Over(Image& image, int x, int y, Color color, float coverage) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    OverAt(image, x, y, color, coverage);
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Lighter(Color c, float f) {
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
}

Color Darker(Color c, float f) {
    return {c.r * (1 - f), c.g * (1 - f), c.b * (1 - f), c.a};
}

Color WithAlpha(Color c, float a) {
    c.a = std::clamp(a, 0.0f, 1.0f);
    return c;
}

void MaskPen::Put(int x, int y, float coverage) {
    if (x < 0 || y < 0 || x >= m_.width || y >= m_.height || !(coverage > 0)) return;
    float& a = m_(x, y);
    a = std::max(a, std::min(coverage, 1.0f));
}

namespace {

// Distance from p to the segment ab.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

void MaskPen::FillCircle(float cx, float cy, float radius, Color) {
    Ring(cx, cy, radius, -1.0f);
}

void MaskPen::Ring(float cx, float cy, float outerRadius, float innerRadius, Color) {
    if (!(outerRadius > 0)) return;
    const int x0 = std::max(0, static_cast<int>(cx - outerRadius - 1)),
              x1 = std::min(m_.width - 1, static_cast<int>(cx + outerRadius + 1));
    const int y0 = std::max(0, static_cast<int>(cy - outerRadius - 1)),
              y1 = std::min(m_.height - 1, static_cast<int>(cy + outerRadius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy, d = std::sqrt(dx * dx + dy * dy);
            const float outer = std::clamp(outerRadius - d + 0.5f, 0.0f, 1.0f);
            const float inner = innerRadius < 0 ? 1.0f : std::clamp(d - innerRadius + 0.5f, 0.0f, 1.0f);
            Put(x, y, outer * inner);
        }
}

void MaskPen::Line(float x0, float y0, float x1, float y1, float thickness, Color) {
    const float h = thickness / 2;
    const int i0 = std::max(0, static_cast<int>(std::min(x0, x1) - h - 1)),
              i1 = std::min(m_.width - 1, static_cast<int>(std::max(x0, x1) + h + 1));
    const int j0 = std::max(0, static_cast<int>(std::min(y0, y1) - h - 1)),
              j1 = std::min(m_.height - 1, static_cast<int>(std::max(y0, y1) + h + 1));
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            Put(i, j, std::clamp(h - SegmentDistance(i + 0.5f, j + 0.5f, x0, y0, x1, y1) + 0.5f, 0.0f, 1.0f));
}

void MaskPen::FillRect(float x, float y, float w, float h, Color) {
    const int i0 = std::max(0, static_cast<int>(std::floor(x))),
              i1 = std::min(m_.width - 1, static_cast<int>(std::ceil(x + w)));
    const int j0 = std::max(0, static_cast<int>(std::floor(y))),
              j1 = std::min(m_.height - 1, static_cast<int>(std::ceil(y + h)));
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const float px = i + 0.5f, py = j + 0.5f;
            const float cx = std::clamp(std::min(px - x, x + w - px) + 0.5f, 0.0f, 1.0f);
            const float cy = std::clamp(std::min(py - y, y + h - py) + 0.5f, 0.0f, 1.0f);
            Put(i, j, cx * cy);
        }
}

void MaskPen::FillPolygon(const std::vector<Vector2>& pts, Color) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const auto& p : pts)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    const int i0 = std::max(0, static_cast<int>(std::floor(x0)) - 1),
              i1 = std::min(m_.width - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int j0 = std::max(0, static_cast<int>(std::floor(y0)) - 1),
              j1 = std::min(m_.height - 1, static_cast<int>(std::ceil(y1)) + 1);
    if (i1 < i0 || j1 < j0) return;
    const int bw = i1 - i0 + 1, bh = j1 - j0 + 1;
    // Inside or out by the crossings of each row; the distance to the edge only near the edges.
    std::vector<std::uint8_t> inside(static_cast<std::size_t>(bw) * bh, 0);
    std::vector<float> crossings;
    for (int j = j0; j <= j1; ++j) {
        const float y = j + 0.5f;
        crossings.clear();
        for (std::size_t a = 0, b = pts.size() - 1; a < pts.size(); b = a++) {
            const Vector2 &p = pts[a], &q = pts[b];
            if ((p.y > y) != (q.y > y)) crossings.push_back((q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x);
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
            for (int i = std::max(i0, static_cast<int>(std::ceil(crossings[k] - 0.5f)));
                 i <= i1 && i + 0.5f < crossings[k + 1]; ++i)
                inside[static_cast<std::size_t>(j - j0) * bw + (i - i0)] = 1;
    }
    std::vector<float> nearest(inside.size(), 2.0f);
    for (std::size_t a = 0, b = pts.size() - 1; a < pts.size(); b = a++) {
        const Vector2 &p = pts[a], &q = pts[b];
        const int ei0 = std::max(i0, static_cast<int>(std::min(p.x, q.x)) - 2),
                  ei1 = std::min(i1, static_cast<int>(std::max(p.x, q.x)) + 2);
        const int ej0 = std::max(j0, static_cast<int>(std::min(p.y, q.y)) - 2),
                  ej1 = std::min(j1, static_cast<int>(std::max(p.y, q.y)) + 2);
        for (int j = ej0; j <= ej1; ++j)
            for (int i = ei0; i <= ei1; ++i) {
                float& n = nearest[static_cast<std::size_t>(j - j0) * bw + (i - i0)];
                n = std::min(n, SegmentDistance(i + 0.5f, j + 0.5f, p.x, p.y, q.x, q.y));
            }
    }
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const std::size_t k = static_cast<std::size_t>(j - j0) * bw + (i - i0);
            const float n = nearest[k];
            Put(i, j, inside[k] ? std::clamp(n + 0.5f, 0.0f, 1.0f) : std::clamp(0.5f - n, 0.0f, 1.0f));
        }
}

PaintMask Shape(int w, int h, const std::function<void(MaskPen&)>& draw) {
    PaintMask m(std::max(w, 0), std::max(h, 0));
    MaskPen pen(m);
    draw(pen);
    return m;
}

PaintMask Blur(const PaintMask& m, float radius) {
    PaintMask out = m;
    const int r = std::max(1, static_cast<int>(std::lround(radius / 1.7f)));
    std::vector<float> tmp(m.a.size());
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(out.a, tmp, m.width, m.height, r, true);
        BoxPass(tmp, out.a, m.width, m.height, r, false);
    }
    return out;
}

PaintMask Grow(const PaintMask& m, float radius) {
    // Distance (in pixels, two-pass chamfer) to the nearest pixel at least half covered, then a
    // one-pixel soft edge at `radius`.
    const int w = m.width, h = m.height;
    constexpr float BIG = 1e9f, ORTHO = 1.0f, DIAG = 1.4142f;
    std::vector<float> d(m.a.size());
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = m.a[i] >= 0.5f ? 0.5f - m.a[i] : BIG;
    auto at = [&](int x, int y) -> float& { return d[static_cast<std::size_t>(y) * w + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float& v = at(x, y);
            if (x > 0) v = std::min(v, at(x - 1, y) + ORTHO);
            if (y > 0) {
                v = std::min(v, at(x, y - 1) + ORTHO);
                if (x > 0) v = std::min(v, at(x - 1, y - 1) + DIAG);
                if (x + 1 < w) v = std::min(v, at(x + 1, y - 1) + DIAG);
            }
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            float& v = at(x, y);
            if (x + 1 < w) v = std::min(v, at(x + 1, y) + ORTHO);
            if (y + 1 < h) {
                v = std::min(v, at(x, y + 1) + ORTHO);
                if (x + 1 < w) v = std::min(v, at(x + 1, y + 1) + DIAG);
                if (x > 0) v = std::min(v, at(x - 1, y + 1) + DIAG);
            }
        }
    PaintMask out(w, h);
    for (std::size_t i = 0; i < d.size(); ++i)
        out.a[i] = std::max(m.a[i], std::clamp(radius + 0.5f - d[i], 0.0f, 1.0f));
    return out;
}

PaintMask Minus(const PaintMask& m, const PaintMask& cut) {
    PaintMask out = m;
    for (std::size_t i = 0; i < out.a.size() && i < cut.a.size(); ++i) out.a[i] *= 1.0f - cut.a[i];
    return out;
}

void Fill(ImageCanvas& canvas, const PaintMask& m, const std::function<Color(float x, float y)>& colour) {
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const float c = m.a[static_cast<std::size_t>(y) * m.width + x];
            if (c > 0.0f) OverAt(canvas.image(), x, y, colour(x + 0.5f, y + 0.5f), c);
        }
}

void Fill(ImageCanvas& canvas, const PaintMask& m, Color colour) {
    Fill(canvas, m, [&](float, float) { return colour; });
}

void VerticalFill(ImageCanvas& canvas, const PaintMask& m, Color top, Color bottom, float y0, float y1) {
    const float span = y1 > y0 ? y1 - y0 : 1.0f;
    Fill(canvas, m,
         [&](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / span, 0.0f, 1.0f)); });
}

void RadialFill(ImageCanvas& canvas, const PaintMask& m, float cx, float cy, float r, Color inner,
                Color outer) {
    const float span = r > 0 ? r : 1.0f;
    Fill(canvas, m, [&](float x, float y) {
        return Mix(inner, outer, std::clamp(std::hypot(x - cx, y - cy) / span, 0.0f, 1.0f));
    });
}

void Relief(ImageCanvas& canvas, const PaintMask& m, float depth, float strength, float lx, float ly) {
    const PaintMask height = Blur(m, depth);
    const float ll = std::hypot(lx, ly);
    const float ux = ll > 0 ? lx / ll : 0.0f, uy = ll > 0 ? ly / ll : 0.0f;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const float c = m.a[static_cast<std::size_t>(y) * m.width + x];
            if (c <= 0.0f) continue;
            const float hgt = height.at(x, y);
            const float gx = (height.at(x + 1, y) - height.at(x - 1, y)) * 0.5f * depth;
            const float gy = (height.at(x, y + 1) - height.at(x, y - 1)) * 0.5f * depth;
            // The slope towards the light lifts, away from it shades; the ridge is brightest.
            const float facing = -(gx * ux + gy * uy);
            const float light = std::clamp(facing * 1.4f, -1.0f, 1.0f);
            const float ridge = std::clamp((hgt - 0.55f) * 2.2f, -1.0f, 1.0f);
            const float v = std::clamp(0.6f * light + 0.4f * ridge, -1.0f, 1.0f) * strength;
            if (v > 0)
                OverAt(canvas.image(), x, y, {1, 1, 1, 1}, c * v);
            else if (v < 0)
                OverAt(canvas.image(), x, y, {0, 0, 0, 1}, c * -v * 0.8f);
        }
}

void Glow(ImageCanvas& canvas, const PaintMask& m, float radius, Color colour, float gain) {
    const PaintMask soft = Blur(m, radius);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            // The faintest tail is cut: it would hardly show, yet every pixel it leaves is drawn.
            const float c = std::clamp(soft.a[static_cast<std::size_t>(y) * m.width + x] * gain, 0.0f, 1.0f);
            if (c > GLOW_CUT) OverAt(canvas.image(), x, y, colour, (c - GLOW_CUT) / (1.0f - GLOW_CUT));
        }
}

std::vector<Vector2> StarPoints(float cx, float cy, float outer, float inner, int points, float turnDeg) {
    std::vector<Vector2> out;
    for (int i = 0; i < 2 * points; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = PI / 2 - i * PI / points - turnDeg * PI / 180;
        out.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    }
    return out;
}

std::vector<Vector2> Rounded(const std::vector<Vector2>& corners, float radius, int steps) {
    std::vector<Vector2> out;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 p = corners[i], a = corners[(i + n - 1) % n], b = corners[(i + 1) % n];
        const float la = std::hypot(a.x - p.x, a.y - p.y), lb = std::hypot(b.x - p.x, b.y - p.y);
        const float r = std::min({radius, la / 2, lb / 2});
        if (!(la > 0 && lb > 0)) {
            out.push_back(p);
            continue;
        }
        const Vector2 from{p.x + (a.x - p.x) / la * r, p.y + (a.y - p.y) / la * r};
        const Vector2 to{p.x + (b.x - p.x) / lb * r, p.y + (b.y - p.y) / lb * r};
        // A quadratic curve through the corner stands in for the arc.
        for (int s = 0; s <= steps; ++s) {
            const float t = static_cast<float>(s) / steps, u = 1 - t;
            out.push_back({u * u * from.x + 2 * u * t * p.x + t * t * to.x,
                           u * u * from.y + 2 * u * t * p.y + t * t * to.y});
        }
    }
    return out;
}

}  // namespace korvex::FieldPaint
