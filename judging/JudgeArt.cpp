/*
 * Draws the judgement circle and three burst animations in code and hands them out as textures.
 * Each burst function passes its frame count and a drawing lambda to Cached, which creates only
 * the frames that are no longer alive. The lambdas work from a time t between 0 and 1: EaseOut
 * drives the growth and 1 - t the fading. Caches hold weak pointers, so a caller must keep the
 * returned pointers for as long as it shows the images.
 */
#include "judging/JudgeArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/Define.h"
#include "platform/ImageCanvas.h"
#include "platform/Texture.h"

namespace korvex {
namespace {

constexpr float PI = 3.14159265f;

// One frame of a burst: t runs 0..1 over the visible frames.
using FrameDraw = std::function<void(ImageCanvas&, float t)>;

// Frames are looked up one by one, so a sequence that is partly alive gets only its missing frames
// redrawn.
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

// The clamp is needed because the flashes pass falling values: 1 - 2.5t reaches 0 at t = 0.4 and
// is -1.5 at t = 1.
Color WithAlpha(Color c, float a) {
    c.a = std::clamp(a, 0.0f, 1.0f);
    return c;
}

// Fast at first, then slowing: t = 0.5 already gives 0.75.
float EaseOut(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}

// A four-pointed sparkle centred on (x, y).
void Sparkle(ImageCanvas& canvas, float x, float y, float size, Color color) {
    // The inner corners must lie closer in than 0.5 of the size on both axes; at 0.5 the shape
    // would be a plain diamond, and 0.28 pulls the sides inward.
    const float w = size * 0.28f;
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

// Length and width are measured from the centre, so the full shape is twice as long and twice as
// wide. The long axis points along the angle, given in radians.
void Diamond(ImageCanvas& canvas, float x, float y, float angle, float length, float width, Color color) {
    const float ux = std::cos(angle), uy = std::sin(angle);
    const float vx = -uy, vy = ux;
    canvas.FillPolygon({{x + ux * length, y + uy * length},
                        {x + vx * width, y + vy * width},
                        {x - ux * length, y - uy * length},
                        {x - vx * width, y - vy * width}},
                       color);
}

}  // namespace

std::shared_ptr<Texture> JudgeArt::Circle() {
    static std::weak_ptr<Texture> slot;
    if (auto t = slot.lock()) return t;
    // Leaves a margin of 2 pixels around the ring.
    const float c = CIRCLE_PIXELS / 2.0f, r = c - 2.0f;
    ImageCanvas canvas(CIRCLE_PIXELS, CIRCLE_PIXELS);
    canvas.Ring(c, c, r, r - 7.0f, {1, 1, 1, 1});
    // Starts exactly where the bright ring ends, adding a faint band 8 pixels wide inside it.
    canvas.Ring(c, c, r - 7.0f, r - 15.0f, {1, 1, 1, 0.3f});
    auto t = Texture::Create(canvas.Take());
    slot = t;
    return t;
}

JudgeArt::Sequence JudgeArt::PerfectAnime() {
    static std::vector<std::weak_ptr<Texture>> slots;
    return Cached(slots, PERFECT_FRAMES, [](ImageCanvas& canvas, float t) {
        const float c = ANIME_PIXELS / 2.0f, R = c - 2.0f;
        const float e = EaseOut(t), fade = 1.0f - t;
        const Color gold{1.0f, 0.9f, 0.25f, 1};
        const Color light{1.0f, 0.97f, 0.7f, 1};
        // A white flash that is gone in the first third.
        canvas.FillCircle(c, c, R * 0.45f * (1.0f - 0.5f * t), WithAlpha({1, 1, 1, 1}, 1.0f - 2.5f * t));
        // The radius grows from 0.3 R to 0.98 R. The rays below reach 1.02 times as far, which
        // still ends just inside R.
        const float r = R * (0.3f + 0.68f * e);
        canvas.Ring(c, c, r, r - (1.5f + 6.0f * fade), WithAlpha(gold, fade));
        canvas.Ring(c, c, r * 0.72f, r * 0.72f - 2.0f, WithAlpha(light, fade * 0.6f));
        for (int k = 0; k < 8; ++k) {
            const float a = (22.5f + 45.0f * k + 30.0f * t) * PI / 180.0f;
            const float r0 = r * 0.45f, r1 = r * 1.02f;
            canvas.Line(c + std::cos(a) * r0, c + std::sin(a) * r0, c + std::cos(a) * r1,
                        c + std::sin(a) * r1, 1.0f + 3.0f * fade, WithAlpha(light, fade * 0.9f));
        }
        for (int k = 0; k < 4; ++k) {
            // The sparkles turn 20 degrees over the burst, against the 30 degrees that the rays
            // turn the other way.
            const float a = (45.0f + 90.0f * k - 20.0f * t) * PI / 180.0f;
            Sparkle(canvas, c + std::cos(a) * r * 0.8f, c + std::sin(a) * r * 0.8f, 3.0f + 9.0f * fade,
                    WithAlpha({1, 1, 1, 1}, fade));
        }
    });
}

JudgeArt::Sequence JudgeArt::GreatAnime() {
    static std::vector<std::weak_ptr<Texture>> slots;
    return Cached(slots, GREAT_FRAMES, [](ImageCanvas& canvas, float t) {
        const float c = ANIME_PIXELS / 2.0f, R = c - 2.0f;
        const float e = EaseOut(t), fade = 1.0f - t;
        const Color pink{1.0f, 0.35f, 0.95f, 1};
        canvas.FillCircle(c, c, R * 0.4f * (1.0f - 0.4f * t), WithAlpha({1, 0.85f, 1, 1}, 0.9f - 2.5f * t));
        // Ends at 0.92 R, a little smaller than the perfect burst.
        const float r = R * (0.3f + 0.62f * e);
        canvas.Ring(c, c, r, r - (1.5f + 5.0f * fade), WithAlpha(pink, fade));
        for (int k = 0; k < 6; ++k) {
            const float a = (30.0f + 60.0f * k) * PI / 180.0f;
            const float d = r * 0.85f;
            // Using the same angle for place and direction makes each diamond point outward; its
            // half length shrinks from 12 to 4 pixels.
            Diamond(canvas, c + std::cos(a) * d, c + std::sin(a) * d, a, 4.0f + 8.0f * fade,
                    2.0f + 3.0f * fade, WithAlpha(pink, fade));
        }
    });
}

JudgeArt::Sequence JudgeArt::GoodAnime() {
    static std::vector<std::weak_ptr<Texture>> slots;
    return Cached(slots, GOOD_FRAMES, [](ImageCanvas& canvas, float t) {
        const float c = ANIME_PIXELS / 2.0f, R = c - 2.0f;
        const float e = EaseOut(t), fade = 1.0f - t;
        const Color green{0.35f, 1.0f, 0.45f, 1};
        // The disc starts at radius 0 and grows to half of R while its alpha falls from 0.35 to 0,
        // so it spreads as it fades.
        canvas.FillCircle(c, c, R * 0.5f * e, WithAlpha(green, 0.35f * fade));
        const float r = R * (0.3f + 0.55f * e);
        canvas.Ring(c, c, r, r - (1.5f + 4.0f * fade), WithAlpha(green, fade));
    });
}

}  // namespace korvex
