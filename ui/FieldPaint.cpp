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

}  // namespace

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

PaintMask Shape(int w, int h, const std::function<void(ImageCanvas&)>& draw) {
    ImageCanvas canvas(w, h);
    draw(canvas);
    PaintMask m(w, h);
    const Image& image = canvas.image();
    for (std::size_t i = 0; i < m.a.size(); ++i) m.a[i] = image.rgba[i * 4 + 3] / 255.0f;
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
            if (c > 0.0f) canvas.Blend(x, y, colour(x + 0.5f, y + 0.5f), c);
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
                canvas.Blend(x, y, {1, 1, 1, 1}, c * v);
            else if (v < 0)
                canvas.Blend(x, y, {0, 0, 0, 1}, c * -v * 0.8f);
        }
}

void Glow(ImageCanvas& canvas, const PaintMask& m, float radius, Color colour, float gain) {
    const PaintMask soft = Blur(m, radius);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            // The faintest tail is cut: it would hardly show, yet every pixel it leaves is drawn.
            const float c = std::clamp(soft.a[static_cast<std::size_t>(y) * m.width + x] * gain, 0.0f, 1.0f);
            if (c > GLOW_CUT) canvas.Blend(x, y, colour, (c - GLOW_CUT) / (1.0f - GLOW_CUT));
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
