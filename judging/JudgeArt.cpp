/*
 * Draws the judgement pictures in code: burst animations for each grade, the tintable circle and
 * the lettered words. Each burst function hands Cached a frame painter, which is called with a
 * time t for the frames that have to be drawn. The painters derive an eased growth and a linear
 * fade from t and layer soft discs, rings and polygons, later layers covering earlier ones. The
 * caches hold weak pointers only, so a picture lives as long as some caller keeps it and is drawn
 * again when asked for after that.
 */
#include "judging/JudgeArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "platform/ImageCanvas.h"
#include "platform/Texture.h"
#include "ui/FieldLettering.h"
#include "ui/FieldPaint.h"

namespace korvex {
namespace {

constexpr float PI = 3.14159265f;
using FieldPaint::Lighter;
using FieldPaint::Mix;
using FieldPaint::WithAlpha;

// One frame of a burst: t runs 0..1 over the visible frames.
using FrameDraw = std::function<void(ImageCanvas&, float t)>;

// Each animation needs its own slots vector, always used with the same frame count, since a frame
// is known by its index alone. Frames still held elsewhere are reused and only the expired ones
// are redrawn. The returned sequence owns the textures; the slots do not.
JudgeArt::Sequence Cached(std::vector<std::weak_ptr<Texture>>& slots, int frames, const FrameDraw& draw) {
    slots.resize(frames);
    JudgeArt::Sequence out(frames);
    const int size = JudgeArt::ANIME_PIXELS;
    for (int i = 0; i < frames; ++i) {
        out[i] = slots[i].lock();
        if (out[i]) continue;
        ImageCanvas canvas(size, size);
        // The last frame stays blank: the display hides the sprite on the tick that reaches it.
        if (i < frames - 1) draw(canvas, frames > 2 ? static_cast<float>(i) / (frames - 2) : 0.0f);
        out[i] = Texture::Create(canvas.Take());
        slots[i] = out[i];
    }
    return out;
}

// Fast at first, then slowing: t = 0.5 already gives 0.75.
float EaseOut(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}

// Soft shapes, by a falloff per pixel over their box only.
template <typename Alpha>
void Soft(ImageCanvas& canvas, float cx, float cy, float reach, Color colour, Alpha alpha) {
    // Painters rely on this return: a flash that has faded to alpha 0 or a disc that has shrunk to
    // radius 0 costs nothing, and SoftDisc never divides by a zero radius.
    if (colour.a <= 0.0f || reach <= 0.0f) return;
    // The box is clipped to the canvas, so shapes may reach past the edge.
    const int x0 = std::max(0, static_cast<int>(cx - reach)),
              x1 = std::min(canvas.width() - 1, static_cast<int>(cx + reach) + 1);
    const int y0 = std::max(0, static_cast<int>(cy - reach)),
              y1 = std::min(canvas.height() - 1, static_cast<int>(cy + reach) + 1);
    const float reach2 = reach * reach;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Distance is taken from the pixel's centre, hence the half, and the square root is
            // left until the pixel is known to be within reach.
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy, d2 = dx * dx + dy * dy;
            if (d2 > reach2) continue;
            const float a = alpha(std::sqrt(d2));
            if (a > 0.004f) FieldPaint::Over(canvas.image(), x, y, colour, a);
        }
}

void SoftDisc(ImageCanvas& canvas, float cx, float cy, float r, Color colour) {
    Soft(canvas, cx, cy, r, colour, [r](float d) {
        // Squared, so the edge melts away: halfway out the strength is 0.25, not 0.5.
        const float k = std::clamp(1.0f - d / r, 0.0f, 1.0f);
        return k * k;
    });
}

// A ring at radius r: a crisp band of `width` with a glow `soft` pixels either side.
void GlowRing(ImageCanvas& canvas, float cx, float cy, float r, float width, float soft, Color colour) {
    Soft(canvas, cx, cy, r + width / 2 + soft, colour, [=](float d) {
        // Distance outside the band's edge, negative within it: with width 4, a pixel exactly on
        // radius r has off = -2.
        const float off = std::fabs(d - r) - width / 2;
        if (off <= -0.5f) return 1.0f;
        if (off < 0.5f)
            return 0.5f - off * 0.5f +
                   0.5f * std::exp(-(off + 0.5f) * (off + 0.5f) / (soft * soft * 0.5f + 0.01f));
        // With soft = 5, the glow 5 pixels out is down to about 0.07, which is where Soft's reach
        // cuts it on the outer side. The 0.01 keeps the divisor above zero when soft is 0.
        return 0.55f * std::exp(-off * off / (soft * soft * 0.5f + 0.01f));
    });
}

// A tapered ray from r0 to r1 along angle a (a spike, widest a third of the way out).
void Ray(ImageCanvas& canvas, float cx, float cy, float a, float r0, float r1, float width, Color colour) {
    // (ux, uy) points along the ray and (vx, vy) across it. The width is laid off to both sides,
    // so the widest part measures twice that.
    const float ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
    const float rm = r0 + (r1 - r0) * 0.35f;
    canvas.FillPolygon({{cx + ux * r0, cy + uy * r0},
                        {cx + ux * rm + vx * width, cy + uy * rm + vy * width},
                        {cx + ux * r1, cy + uy * r1},
                        {cx + ux * rm - vx * width, cy + uy * rm - vy * width}},
                       colour);
}

// A four-pointed sparkle centred on (x, y).
void Sparkle(ImageCanvas& canvas, float x, float y, float size, Color color) {
    // The corners between the tips lie at 0.26 of the size on both axes. At 0.5 they would fall on
    // the straight line from tip to tip and the star would become a diamond.
    const float w = size * 0.26f;
    canvas.FillPolygon({{x, y - size},
                        {x + w, y - w},
                        {x + size, y},
                        {x + w, y + w},
                        {x, y + size},
                        {x - w, y + w},
                        {x - size, y},
                        {x - w, y - w}},
                       color);
}

// Length and width are half extents, measured from the centre to the corners.
void Diamond(ImageCanvas& canvas, float x, float y, float angle, float length, float width, Color color) {
    const float ux = std::cos(angle), uy = std::sin(angle);
    const float vx = -uy, vy = ux;
    canvas.FillPolygon({{x + ux * length, y + uy * length},
                        {x + vx * width, y + vy * width},
                        {x - ux * length, y - uy * length},
                        {x - vx * width, y - vy * width}},
                       color);
}

constexpr Color GOLD{1.0f, 0.86f, 0.2f, 1};
constexpr Color LIGHT_GOLD{1.0f, 0.97f, 0.72f, 1};
constexpr Color PINK{1.0f, 0.3f, 0.95f, 1};
constexpr Color GREEN{0.3f, 1.0f, 0.42f, 1};
constexpr Color HOT{1.0f, 0.5f, 0.1f, 1};
constexpr Color WHITE{1, 1, 1, 1};

// Growth follows e and opacity follows fade, so the burst shoots out early and dims evenly. At t =
// 1 fade is 0, which takes the alpha of each layer to 0 with it.
void PerfectFrame(ImageCanvas& canvas, float t, bool critical) {
    const float c = JudgeArt::ANIME_PIXELS / 2.0f, R = c - 4.0f;
    const float e = EaseOut(t), fade = 1.0f - t;
    // A flash that is gone in the first third; the critical one whiter and wider.
    const float flash = std::clamp(1.0f - (critical ? 1.7f : 2.6f) * t, 0.0f, 1.0f);
    SoftDisc(canvas, c, c, R * 0.9f * (0.5f + 0.5f * e),
             WithAlpha(GOLD, (critical ? 0.5f : 0.35f) * fade * fade));
    // The flash is spent at t = 1 / 2.6, about 0.38, or for the critical burst at 1 / 1.7, about
    // 0.59.
    SoftDisc(canvas, c, c, R * (critical ? 0.78f : 0.6f) * (0.6f + 0.6f * e),
             WithAlpha(critical ? WHITE : LIGHT_GOLD, (critical ? 0.95f : 0.75f) * flash));
    // The ring grows from 0.32 R to 0.94 R. The rays and sparkles are placed as fractions of r, so
    // they travel with it, and the longest ray ends at 1.04 r, about 0.98 R, still inside the
    // picture.
    const float r = R * (0.32f + 0.62f * e);
    GlowRing(canvas, c, c, r, 1.5f + 5.0f * fade, 5.0f, WithAlpha(critical ? LIGHT_GOLD : GOLD, fade));
    GlowRing(canvas, c, c, r * 0.74f, 1.5f, 3.0f, WithAlpha(critical ? WHITE : LIGHT_GOLD, fade * 0.55f));
    const int rays = critical ? 12 : 8;
    for (int k = 0; k < rays; ++k) {
        // The rays turn by 24 degrees over the burst while the sparkles below turn 20 degrees the
        // other way. Twelve critical rays stand 30 degrees apart, every second one shorter; eight
        // plain ones stand 45 apart, all of one length.
        const float a = (22.5f + 360.0f / rays * k + 24.0f * t) * PI / 180.0f;
        const float len = (k % 2 == 0 || !critical) ? 1.04f : 0.86f;
        Ray(canvas, c, c, a, r * 0.42f, r * len, 2.0f + 3.0f * fade,
            WithAlpha(critical ? WHITE : LIGHT_GOLD, fade * 0.9f));
    }
    for (int k = 0; k < (critical ? 6 : 4); ++k) {
        const float a = (45.0f + (critical ? 60.0f : 90.0f) * k - 20.0f * t) * PI / 180.0f;
        Sparkle(canvas, c + std::cos(a) * r * 0.82f, c + std::sin(a) * r * 0.82f, 3.0f + 10.0f * fade,
                WithAlpha(WHITE, fade));
    }
    if (critical) SoftDisc(canvas, c, c, R * 0.22f * fade, WithAlpha(WHITE, fade));
}

void GreatFrame(ImageCanvas& canvas, float t) {
    const float c = JudgeArt::ANIME_PIXELS / 2.0f, R = c - 4.0f;
    const float e = EaseOut(t), fade = 1.0f - t;
    SoftDisc(canvas, c, c, R * 0.5f * (0.6f + 0.5f * e),
             WithAlpha({1, 0.8f, 1, 1}, 0.8f * std::clamp(1 - 2.6f * t, 0.0f, 1.0f)));
    const float r = R * (0.3f + 0.6f * e);
    GlowRing(canvas, c, c, r, 1.5f + 4.5f * fade, 4.0f, WithAlpha(PINK, fade));
    // Six diamonds ride just inside the ring, at 0.9 r, each with its long axis pointing outward.
    for (int k = 0; k < 6; ++k) {
        const float a = (30.0f + 60.0f * k) * PI / 180.0f;
        const float d = r * 0.9f;
        Diamond(canvas, c + std::cos(a) * d, c + std::sin(a) * d, a, 4.0f + 9.0f * fade, 2.0f + 3.5f * fade,
                WithAlpha(Lighter(PINK, 0.3f), fade));
    }
}

void GoodFrame(ImageCanvas& canvas, float t) {
    const float c = JudgeArt::ANIME_PIXELS / 2.0f, R = c - 4.0f;
    const float e = EaseOut(t), fade = 1.0f - t;
    // e is 0 in the first frame, so the added 2 pixels give the disc a size from the start.
    SoftDisc(canvas, c, c, R * 0.55f * e + 2, WithAlpha(GREEN, 0.3f * fade));
    const float r = R * (0.3f + 0.52f * e);
    GlowRing(canvas, c, c, r, 1.5f + 3.5f * fade, 3.0f, WithAlpha(GREEN, fade));
}

// The heavier burst of a break: under the grade's own, a hot double shock ring, a cross flare and
// fragments that fly out to the picture's edge.
void BreakFrame(ImageCanvas& canvas, float t, int grade) {
    const float c = JudgeArt::ANIME_PIXELS / 2.0f, R = c - 3.0f;
    const float e = EaseOut(t), fade = 1.0f - t;
    // Grade 1 is perfect and 2 is great; any other value counts as good, here and in the switch
    // below.
    const Color tint = grade == 1 ? GOLD : grade == 2 ? PINK : GREEN;
    SoftDisc(canvas, c, c, R * (0.7f + 0.3f * e),
             WithAlpha(HOT, 0.45f * std::clamp(1 - 2.0f * t, 0.0f, 1.0f)));
    const float r = R * (0.4f + 0.58f * e);
    GlowRing(canvas, c, c, r, 3.0f + 8.0f * fade, 6.0f, WithAlpha(Mix(HOT, tint, 0.4f), fade));
    GlowRing(canvas, c, c, r * 0.8f, 2.0f + 3.0f * fade, 3.0f, WithAlpha(Lighter(HOT, 0.6f), fade * 0.8f));
    for (int k = 0; k < 4; ++k) {
        const float a = (45.0f + 90.0f * k) * PI / 180.0f;
        Ray(canvas, c, c, a, 0, R * (0.55f + 0.45f * e), 3.0f + 5.0f * fade,
            WithAlpha(Lighter(HOT, 0.7f), fade * 0.85f));
    }
    for (int k = 0; k < 10; ++k) {
        // The k % 3 term breaks up the even spacing: the first four fragments fly at 18, 63, 108
        // and 126 degrees. Odd ones also stay 8 percent nearer the centre.
        const float a = (18.0f + 36.0f * k + 9.0f * (k % 3)) * PI / 180.0f;
        const float d = R * (0.35f + 0.62f * e) * (k % 2 ? 0.92f : 1.0f);
        Diamond(canvas, c + std::cos(a) * d, c + std::sin(a) * d, a, 3.0f + 7.0f * fade, 1.5f + 2.5f * fade,
                WithAlpha(Lighter(tint, 0.4f), fade));
    }
    // The grade's own burst is painted last so that it stays readable on top of the shock rings.
    switch (grade) {
        case 1:
            PerfectFrame(canvas, t, false);
            break;
        case 2:
            GreatFrame(canvas, t);
            break;
        default:
            GoodFrame(canvas, t);
            break;
    }
}

FieldLettering::Style WordStyle(Color colour) {
    FieldLettering::Style s;
    s.colour = colour;
    s.lineHeight = JudgeArt::WORD_LINE_PIXELS;
    return s;
}

}  // namespace

std::shared_ptr<Texture> JudgeArt::Circle() {
    static std::weak_ptr<Texture> slot;
    if (auto t = slot.lock()) return t;
    // White, so the displays tint it: a crisp band with a soft inner glow.
    const float c = CIRCLE_PIXELS / 2.0f, r = c - 6.0f;
    ImageCanvas canvas(CIRCLE_PIXELS, CIRCLE_PIXELS);
    // The band covers r - 4 to r. Its glow ends 3.5 pixels further out, within the 6 pixels that r
    // leaves to the picture's edge.
    GlowRing(canvas, c, c, r - 2.0f, 4.0f, 3.5f, WHITE);
    canvas.Ring(c, c, r - 6.0f, r - 16.0f, WithAlpha(WHITE, 0.22f));
    auto t = Texture::Create(canvas.Take());
    slot = t;
    return t;
}

JudgeArt::Sequence JudgeArt::PerfectAnime() {
    static std::vector<std::weak_ptr<Texture>> slots;
    return Cached(slots, PERFECT_FRAMES,
                  [](ImageCanvas& canvas, float t) { PerfectFrame(canvas, t, false); });
}

JudgeArt::Sequence JudgeArt::CriticalAnime() {
    static std::vector<std::weak_ptr<Texture>> slots;
    return Cached(slots, PERFECT_FRAMES, [](ImageCanvas& canvas, float t) { PerfectFrame(canvas, t, true); });
}

JudgeArt::Sequence JudgeArt::GreatAnime() {
    static std::vector<std::weak_ptr<Texture>> slots;
    return Cached(slots, GREAT_FRAMES, GreatFrame);
}

JudgeArt::Sequence JudgeArt::GoodAnime() {
    static std::vector<std::weak_ptr<Texture>> slots;
    return Cached(slots, GOOD_FRAMES, GoodFrame);
}

JudgeArt::Sequence JudgeArt::BreakAnime(int grade) {
    static std::vector<std::weak_ptr<Texture>> slots[3];
    // Folding other grades into 3 keeps the index g - 1 within the three slot vectors. Each grade
    // has its own vector because the frame counts and the pictures differ.
    const int g = grade == 1 || grade == 2 ? grade : 3;
    const int frames = g == 1 ? PERFECT_FRAMES : g == 2 ? GREAT_FRAMES : GOOD_FRAMES;
    return Cached(slots[g - 1], frames, [g](ImageCanvas& canvas, float t) { BreakFrame(canvas, t, g); });
}

std::shared_ptr<Texture> JudgeArt::Word(const std::string& text, Color colour) {
    if (text.empty()) return nullptr;
    static std::map<std::pair<std::string, std::uint32_t>, std::weak_ptr<Texture>> cache;
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    // Colours are compared as 8-bit channels, so tiny float differences find the same picture: (1,
    // 0.86, 0.2) becomes 255, 219, 51, or 0xFFDB33.
    const std::uint32_t rgb = byte(colour.r) << 16 | byte(colour.g) << 8 | byte(colour.b);
    // A reference into the map, so the new picture can be stored without a second lookup. It must
    // not be used after the clean-up below.
    std::weak_ptr<Texture>& slot = cache[{text, rgb}];
    if (auto t = slot.lock()) return t;
    auto t = Texture::Create(FieldLettering::Word(text, WordStyle(colour)));
    slot = t;
    // Forget the entries whose pictures nobody holds any more.
    if (cache.size() > 64) std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
    return t;
}

float JudgeArt::WordMargin() {
    // Uses the same style as Word, so the margin fits the pictures that Word returns.
    return FieldLettering::Margin(WordStyle({1, 1, 1, 1}));
}

}  // namespace korvex
