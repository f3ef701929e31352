// The menus' pictures (assets/ui/): the backdrop every menu screen stands on, the title screen's
// sky (with the still parts of its emblem: the field's circle and the glow behind the name), and
// the parts the title screen moves: the outer ring it turns and the spark it runs round the circle. Colours
// come from core/Palette.h, so the pictures and the screens drawn by code agree.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Art.h"
#include "Pictures.h"
#include "Rng.h"
#include "core/Palette.h"

namespace korvex::assetgen {
namespace {

constexpr float kPi = 3.14159265f;
// Backdrops are 12 x 19.2 world units at 40 pixels a unit.
constexpr int kBackW = 480, kBackH = 768;
constexpr float kUnit = 40.0f;
// The title's field circle, in units (TitleArt runs its light on it).
constexpr float kTitleFieldRadius = 3.2f;

const Color kWhite{1, 1, 1, 1};
const Color kViolet{0.42f, 0.24f, 0.85f, 1};
const Color kBlue{0.18f, 0.38f, 0.95f, 1};

void Stars(ImageCanvas& c, Rng& rng, int count, float maxY, float alpha) {
    for (int i = 0; i < count; ++i) {
        const float x = rng.Unit() * c.width(), y = rng.Unit() * maxY;
        const float r = 0.5f + std::pow(rng.Unit(), 3.0f) * 1.4f;
        const Color col = Mix(kWhite, Palette::Cyan, rng.Unit() * 0.5f);
        c.FillCircle(x, y, r, WithAlpha(col, alpha * (0.3f + 0.7f * rng.Unit())));
    }
}

// The picture's outer two units melt into the plain gradient, so that a window wider or taller than
// the picture (the screens continue the gradient round it) shows no edge.
korvex::Image MeltEdges(korvex::Image img) {
    const int w = img.width, h = img.height;
    const float band = 2 * kUnit;
    for (int y = 0; y < h; ++y) {
        const Color plain = Mix(Palette::BackdropTop, Palette::BackdropBottom, (y + 0.5f) / h);
        for (int x = 0; x < w; ++x) {
            const float d = std::min({static_cast<float>(x), static_cast<float>(w - 1 - x),
                                      static_cast<float>(y), static_cast<float>(h - 1 - y)});
            if (d >= band) continue;
            const float k = d / band;
            const float keep = k * k * (3 - 2 * k);
            auto* p =
                &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
            p[0] = static_cast<std::uint8_t>(std::lround((plain.r + (r - plain.r) * keep) * 255));
            p[1] = static_cast<std::uint8_t>(std::lround((plain.g + (g - plain.g) * keep) * 255));
            p[2] = static_cast<std::uint8_t>(std::lround((plain.b + (b - plain.b) * keep) * 255));
        }
    }
    return img;
}

}  // namespace

korvex::Image MenuBackdrop() {
    ImageCanvas c(kBackW, kBackH);
    c.VerticalGradient(Palette::BackdropTop, Palette::BackdropBottom);
    Rng rng(0x4d656e75);
    // The field's centre sits 2.5 units below the middle on every menu screen.
    const float fx = kBackW / 2.0f, fy = kBackH / 2.0f + 2.5f * kUnit;
    Glow(c, 120, 120, 400, WithAlpha(kViolet, 0.22f));
    Glow(c, 380, 300, 340, WithAlpha(kBlue, 0.14f));
    Glow(c, fx, fy, 260, WithAlpha(kBlue, 0.1f));
    Stars(c, rng, 90, kBackH * 0.55f, 0.35f);
    // Faint rings about the field echo its circle beyond its rim.
    for (int k = 0; k < 4; ++k) {
        const float r = (5.0f + 0.9f * k) * kUnit;
        c.Ring(fx, fy, r + 0.8f, r - 0.8f, WithAlpha(Palette::PanelEdge, 0.09f - 0.02f * k));
    }
    return MeltEdges(c.Take());
}

korvex::Image TitleBackdrop() {
    ImageCanvas c(kBackW, kBackH);
    c.VerticalGradient(Palette::BackdropTop, Palette::BackdropBottom);
    Rng rng(0x5469746c);
    // The emblem's centre: 1.2 units above the middle.
    const float ex = kBackW / 2.0f, ey = kBackH / 2.0f - 1.2f * kUnit;
    Glow(c, ex, ey, 330, WithAlpha(kViolet, 0.3f));
    Glow(c, ex, ey, 170, WithAlpha(Palette::Gold, 0.1f));
    // A horizon of light under the prompt.
    Glow(c, ex, kBackH + 120, 420, WithAlpha(Palette::Cyan, 0.16f));
    Glow(c, 120, 110, 280, WithAlpha(kBlue, 0.16f));
    Stars(c, rng, 170, kBackH * 0.8f, 0.6f);
    // Rays from the emblem, very faint.
    for (int i = 0; i < 24; ++i) {
        const float a = 2 * kPi * (i + 0.5f) / 24;
        const float r0 = 3.9f * kUnit, r1 = 9.0f * kUnit;
        c.Line(ex + r0 * std::cos(a), ey + r0 * std::sin(a), ex + r1 * std::cos(a), ey + r1 * std::sin(a),
               1.2f, WithAlpha(Palette::TextSoft, i % 3 == 0 ? 0.05f : 0.025f));
    }
    for (int i = 0; i < 10; ++i)
        Sparkle(c, rng.Unit() * kBackW, rng.Unit() * kBackH * 0.75f, 3 + rng.Unit() * 6,
                WithAlpha(kWhite, 0.5f));
    // The soft light behind the name, twice as wide as high.
    for (int y = 0; y < kBackH; ++y) {
        for (int x = 0; x < kBackW; ++x) {
            const float dx = (x + 0.5f - ex) / (4.2f * kUnit),
                        dy = (y + 0.5f - (ey - 0.35f * kUnit)) / (2.1f * kUnit);
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < 1) c.Blend(x, y, Color{0.62f, 0.5f, 1.0f, 1}, 0.3f * (1 - d) * (1 - d));
        }
    }
    // The field's circle with its eight buttons, still: the title's light runs round it.
    const float r = kTitleFieldRadius * kUnit;
    c.Ring(ex, ey, r + 1.6f, r - 1.6f, WithAlpha(Palette::Cyan, 0.7f));
    c.Ring(ex, ey, r - 7, r - 8, WithAlpha(Palette::Cyan, 0.22f));
    for (int k = 0; k < 8; ++k) {
        const float a = (22.5f + 45.0f * k) * kPi / 180 - kPi / 2;
        const float x = ex + r * std::cos(a), y = ey + r * std::sin(a);
        Glow(c, x, y, 12, WithAlpha(Palette::Cyan, 0.5f));
        const float s = 5;
        c.FillPolygon({{x, y - s}, {x + s, y}, {x, y + s}, {x - s, y}}, WithAlpha(kWhite, 0.85f));
    }
    return MeltEdges(c.Take());
}

// The outer ring: a thin gold circle with ticks every 7.5 degrees, longer every 45, and two gaps
// so that its turning shows. 5.6 units across at 100 pixels a unit.
korvex::Image TitleRingOuter() {
    constexpr int n = 560;
    const float c0 = n / 2.0f;
    ImageCanvas c(n, n);
    const float r = 262;
    Arc(c, c0, c0, r, r, 0.25f, kPi - 0.25f, 3.0f, WithAlpha(Palette::Gold, 0.9f));
    Arc(c, c0, c0, r, r, kPi + 0.25f, 2 * kPi - 0.25f, 3.0f, WithAlpha(Palette::Gold, 0.9f));
    for (int i = 0; i < 48; ++i) {
        const float a = 2 * kPi * i / 48;
        const bool major = i % 6 == 0;
        const float r0 = r - (major ? 16.0f : 8.0f), r1 = r - 4.0f;
        c.Line(c0 + r0 * std::cos(a), c0 + r0 * std::sin(a), c0 + r1 * std::cos(a), c0 + r1 * std::sin(a),
               major ? 2.6f : 1.4f, WithAlpha(Palette::GoldLight, major ? 0.85f : 0.45f));
    }
    Glow(c, c0 + r, c0, 14, WithAlpha(Palette::GoldLight, 0.8f));
    Glow(c, c0 - r, c0, 14, WithAlpha(Palette::GoldLight, 0.8f));
    return c.Take();
}

// A spark of light: the running light's head and the buttons it lights, 1 unit across.
korvex::Image TitleSpark() {
    constexpr int n = 100;
    ImageCanvas c(n, n);
    Glow(c, n / 2.0f, n / 2.0f, 50, WithAlpha(kWhite, 0.85f));
    Glow(c, n / 2.0f, n / 2.0f, 16, WithAlpha(kWhite, 1.0f));
    Sparkle(c, n / 2.0f, n / 2.0f, 30, WithAlpha(kWhite, 0.8f));
    return c.Take();
}

}  // namespace korvex::assetgen
