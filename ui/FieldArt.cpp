#include "ui/FieldArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "core/Define.h"
#include "platform/ImageCanvas.h"
#include "platform/Texture.h"
#include "ui/FieldPaint.h"

namespace korvex {
namespace {

namespace P = FieldPaint::Palette;
using FieldPaint::Darker;
using FieldPaint::Lighter;
using FieldPaint::Mix;
using FieldPaint::WithAlpha;

constexpr float PI = 3.14159265f;

std::shared_ptr<Texture> Cached(std::weak_ptr<Texture>& slot, const std::function<Image()>& draw) {
    if (auto t = slot.lock()) return t;
    auto t = Texture::Create(draw());
    slot = t;
    return t;
}

int Pixels(float units) {
    return static_cast<int>(std::ceil(units * FieldArt::PIXELS_PER_UNIT));
}

float SmoothStep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// An engraved ring: a dark groove with a lit lower lip (light from above, y down).
void Engrave(ImageCanvas& canvas, float cx, float cy, float r, float width, float strength) {
    canvas.Ring(cx, cy + 1.2f, r + width / 2, r - width / 2,
                WithAlpha({0.55f, 0.65f, 0.95f, 1}, 0.22f * strength));
    canvas.Ring(cx, cy - 1.2f, r + width / 2, r - width / 2, WithAlpha(P::INK, 0.55f * strength));
}

}  // namespace

std::shared_ptr<Texture> FieldArt::FieldDisc(bool seeThrough) {
    static std::weak_ptr<Texture> slots[2];
    return Cached(slots[seeThrough ? 1 : 0], [seeThrough] {
        const int size = Pixels(2 * FIELD_RADIUS);
        const float c = size / 2.0f, r = FIELD_RADIUS * PIXELS_PER_UNIT, u = PIXELS_PER_UNIT;
        ImageCanvas canvas(size, size);
        // Dark glass, deepest in the middle, a little lighter and bluer towards the rim; its edge
        // fades out instead of ending in a line.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float px = x + 0.5f - c, py = y + 0.5f - c;
                if (px * px + py * py > r * r) continue;
                const float d = std::sqrt(px * px + py * py) / r;
                const float edge = 1.0f - SmoothStep(0.93f, 1.0f, d);
                const Color deep{0.035f, 0.045f, 0.1f, seeThrough ? 0.5f : 1.0f};
                const Color rim{0.07f, 0.09f, 0.2f, seeThrough ? 0.32f : 1.0f};
                Color col = Mix(deep, rim, SmoothStep(0.2f, 0.95f, d));
                FieldPaint::Over(canvas.image(), x, y, col, edge);
            }
        // The sensor rings engraved in the glass: the inner ring of B sensors, the centre, and
        // the way in from each button.
        const float rB = std::hypot(0.68f, 1.635f) * u;
        Engrave(canvas, c, c, rB, 3.0f, 1.0f);
        Engrave(canvas, c, c, 0.62f * u, 3.0f, 1.0f);
        Engrave(canvas, c, c, 3.25f * u, 2.0f, 0.6f);
        for (int k = 0; k < 8; ++k) {
            const Vector3& b = Define::posPOINTS[8 + k];
            Engrave(canvas, c + b.x * u, c - b.y * u, 0.42f * u, 2.5f, 0.8f);
            const float a = (22.5f + 45.0f * k) * PI / 180.0f;
            const float x0 = c + std::sin(a) * (rB + 0.5f * u), y0 = c - std::cos(a) * (rB + 0.5f * u);
            const float x1 = c + std::sin(a) * r * 0.86f, y1 = c - std::cos(a) * r * 0.86f;
            canvas.Line(x0, y0 + 1, x1, y1 + 1, 2.0f, WithAlpha({0.55f, 0.65f, 0.95f, 1}, 0.12f));
            canvas.Line(x0, y0, x1, y1, 2.0f, WithAlpha(P::INK, 0.4f));
        }
        // A soft sheen across the upper part of the glass.
        // (Only over the box the sheen can reach: |dy| * 1.6 < 1.)
        const int sy0 = std::max(0, static_cast<int>(c - 0.55f * r - r / 1.6f)),
                  sy1 = std::min(size, static_cast<int>(c - 0.55f * r + r / 1.6f) + 1);
        for (int y = sy0; y < sy1; ++y)
            for (int x = 0; x < size; ++x) {
                const float dx = (x + 0.5f - c) / r, dy = (y + 0.5f - c + 0.55f * r) / r;
                const float d2 = dx * dx * 0.64f + dy * dy * 2.56f;
                const float px = x + 0.5f - c, py = y + 0.5f - c;
                if (d2 < 1.0f && px * px + py * py < r * r * 0.8836f) {
                    const float d = std::sqrt(d2);
                    FieldPaint::Over(canvas.image(), x, y, {0.6f, 0.7f, 1.0f, 1}, 0.05f * (1 - d) * (1 - d));
                }
            }
        return canvas.Take();
    });
}

std::shared_ptr<Texture> FieldArt::JudgeRing() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        const int size = Pixels(2 * RING_RADIUS + 0.3f);
        const float c = size / 2.0f, r = RING_RADIUS * PIXELS_PER_UNIT;
        ImageCanvas canvas(size, size);
        // A rounded band in grey tones (the tint gives the colour): a glow either side, dark
        // edges, a bright crest and a highlight on the upper half.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float px = x + 0.5f - c, py = y + 0.5f - c;
                const float rr = px * px + py * py;
                if (rr < (r - 15) * (r - 15) || rr > (r + 15) * (r + 15)) continue;
                const float d = std::sqrt(rr) - r;
                const float ad = std::fabs(d);
                if (ad > 14.0f) continue;
                if (ad > 6.0f) {
                    const float g = (14.0f - ad) / 8.0f;
                    FieldPaint::Over(canvas.image(), x, y, P::WHITE, 0.28f * g * g);
                    continue;
                }
                const float cover = std::clamp(6.5f - ad, 0.0f, 1.0f);
                const float crest = 1.0f - ad / 6.0f;  // 1 on the middle line
                const float upper = std::clamp(-py / r, 0.0f, 1.0f);
                float v = 0.45f + 0.5f * crest * crest + 0.12f * upper * crest;
                if (ad > 4.5f) v = 0.3f;
                FieldPaint::Over(canvas.image(), x, y,
                                 {std::min(v, 1.0f), std::min(v, 1.0f), std::min(v, 1.0f), 1}, cover);
            }
        return canvas.Take();
    });
}

std::shared_ptr<Texture> FieldArt::Button() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        // Image up is the button's outward side once it is turned; lit from the field's centre.
        const int size = Pixels(2 * BUTTON_RADIUS + 0.16f);
        const float c = size / 2.0f, r = BUTTON_RADIUS * PIXELS_PER_UNIT;
        ImageCanvas canvas(size, size);
        const PaintMask disc =
            FieldPaint::Shape(size, size, [&](FieldPaint::MaskPen& cv) { cv.FillCircle(c, c, r, P::WHITE); });
        FieldPaint::Glow(canvas, disc, 5.0f, WithAlpha({0.7f, 0.8f, 1.0f, 1}, 0.5f), 1.2f);
        FieldPaint::Fill(canvas, FieldPaint::Grow(disc, 2.0f), P::INK);
        // A metal bezel, brighter on the side towards the centre (image bottom).
        FieldPaint::VerticalFill(canvas, disc, {0.55f, 0.6f, 0.72f, 1}, {0.95f, 0.97f, 1.0f, 1}, c - r,
                                 c + r);
        const PaintMask well = FieldPaint::Shape(
            size, size, [&](FieldPaint::MaskPen& cv) { cv.FillCircle(c, c, r * 0.74f, P::WHITE); });
        FieldPaint::Fill(canvas, FieldPaint::Grow(well, 1.5f), WithAlpha(P::INK, 0.9f));
        FieldPaint::RadialFill(canvas, well, c, c + r * 0.3f, r * 0.9f, {0.3f, 0.36f, 0.55f, 1},
                               {0.1f, 0.12f, 0.22f, 1});
        // A lit rim inside the well and a glass highlight.
        canvas.Ring(c, c, r * 0.52f, r * 0.44f, WithAlpha({0.75f, 0.85f, 1.0f, 1}, 0.75f));
        const PaintMask shine = FieldPaint::Shape(size, size, [&](FieldPaint::MaskPen& cv) {
            cv.FillPolygon(FieldPaint::Rounded({{c - r * 0.5f, c + r * 0.18f},
                                                {c + r * 0.5f, c + r * 0.18f},
                                                {c + r * 0.3f, c + r * 0.6f},
                                                {c - r * 0.3f, c + r * 0.6f}},
                                               r * 0.2f, 4),
                           P::WHITE);
        });
        FieldPaint::Fill(canvas, shine, WithAlpha(P::WHITE, 0.22f));
        FieldPaint::Relief(canvas, disc, 4.0f, 0.35f, 0, 1);
        return canvas.Take();
    });
}

std::shared_ptr<Texture> FieldArt::FingerDisc() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        const int size = Pixels(2.0f);
        const float c = size / 2.0f, r = PIXELS_PER_UNIT;
        ImageCanvas canvas(size, size);
        canvas.FillCircle(c, c, r, {1, 1, 1, 0.35f});
        canvas.Ring(c, c, r, r - 4.0f, {1, 1, 1, 0.9f});
        return canvas.Take();
    });
}

std::shared_ptr<Texture> FieldArt::Panel(float width, float height) {
    static std::map<std::pair<int, int>, std::weak_ptr<Texture>> slots;
    const int w = std::clamp(Pixels(width), 32, 2048), h = std::clamp(Pixels(height), 32, 2048);
    return Cached(slots[{w, h}], [w, h] {
        constexpr float corner = 22.0f;
        ImageCanvas canvas(w, h);
        const auto box = [&](float inset, float radius) {
            return FieldPaint::Shape(w, h, [&](FieldPaint::MaskPen& c) {
                c.FillPolygon(
                    FieldPaint::Rounded(
                        {{inset, inset}, {w - inset, inset}, {w - inset, h - inset}, {inset, h - inset}},
                        radius, 6),
                    P::WHITE);
            });
        };
        const PaintMask outer = box(4, corner), inner = box(6.5f, corner - 2.5f);
        FieldPaint::Glow(canvas, outer, 4.0f, WithAlpha({0.35f, 0.5f, 1.0f, 1}, 0.35f), 1.0f);
        FieldPaint::VerticalFill(canvas, outer, WithAlpha({0.65f, 0.78f, 1.0f, 1}, 0.75f),
                                 WithAlpha({0.3f, 0.38f, 0.7f, 1}, 0.55f), 4, h - 4.0f);
        // Dark glass, a little lighter at the top, with a faint line of light under its top edge.
        FieldPaint::VerticalFill(canvas, inner, {0.09f, 0.11f, 0.22f, 0.85f}, {0.025f, 0.03f, 0.07f, 0.85f},
                                 6, h - 6.0f);
        canvas.FillRect(corner, 9, w - 2 * corner, 1.5f, WithAlpha(P::WHITE, 0.2f));
        return canvas.Take();
    });
}

std::shared_ptr<Texture> FieldArt::LevelPlate() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        const int w = 220, h = 120;
        ImageCanvas canvas(w, h);
        const auto pill = [&](float inset) {
            return FieldPaint::Shape(w, h, [&](FieldPaint::MaskPen& c) {
                const float r = 56 - inset;
                c.FillCircle(60, 60, r, P::WHITE);
                c.FillCircle(160, 60, r, P::WHITE);
                c.FillRect(60, 4 + inset, 100, 112 - 2 * inset, P::WHITE);
            });
        };
        const PaintMask body = pill(4);
        FieldPaint::Fill(canvas, pill(0), WithAlpha(P::INK, 0.9f));
        // Greys, so the difficulty's tint gives the colour: light at the top, deeper below, a
        // gloss across the upper half.
        FieldPaint::VerticalFill(canvas, body, {1, 1, 1, 1}, {0.62f, 0.62f, 0.62f, 1}, 8, 112);
        FieldPaint::Relief(canvas, body, 6.0f, 0.5f, 0, -1);
        const PaintMask gloss = FieldPaint::Shape(w, h, [&](FieldPaint::MaskPen& c) {
            c.FillPolygon(FieldPaint::Rounded({{30, 14}, {190, 14}, {176, 52}, {44, 52}}, 16, 6), P::WHITE);
        });
        FieldPaint::Fill(canvas, gloss, WithAlpha(P::WHITE, 0.35f));
        return canvas.Take();
    });
}

void FieldArt::SoftenEdges(Image& picture) {
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || picture.rgba.size() < static_cast<std::size_t>(w) * h * 4) return;
    std::vector<float> column(h);
    for (int y = 0; y < h; ++y) column[y] = std::fabs((y + 0.5f) / h * 2 - 1);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = picture.rgba.data() + static_cast<std::size_t>(y) * w * 4;
        const float ay = column[y];
        for (int x = 0; x < w; ++x) {
            const float ax = std::fabs((x + 0.5f) / w * 2 - 1);
            // Inside the square the curve below cannot reach: untouched.
            if (std::max(ax, ay) * 1.19f < SOFT_EDGE_START) continue;
            // A rounded square (a superellipse), so the corners go first and the sides after.
            const float ax2 = ax * ax, ay2 = ay * ay;
            const float d = std::sqrt(std::sqrt(ax2 * ax2 + ay2 * ay2));
            const float k = 1.0f - SmoothStep(SOFT_EDGE_START, 1.0f, d);
            if (k < 1.0f) row[x * 4 + 3] = static_cast<std::uint8_t>(std::lround(row[x * 4 + 3] * k));
        }
    }
}

}  // namespace korvex
