// The two built-in songs' backgrounds: abstract light for Lumenfall, a dusk of shards for Vesperine.
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "Pictures.h"
#include "Rng.h"

namespace korvex::assetgen {
namespace {

// Many positions below are plain numbers for this size, such as 512 for the centre, so changing it
// alone would pull the layout apart.
constexpr int kSize = 1024;
constexpr float kPi = 3.14159265f;

}  // namespace

// Paints from back to front: gradient, colour washes, streaks, blurred lights, rings, sparkles.
// One generator feeds all the random shapes, so an added or removed draw changes whatever comes
// after it.
korvex::Image LumenfallBackground() {
    ImageCanvas c(kSize, kSize);
    c.VerticalGradient(Color{0.03f, 0.05f, 0.17f, 1}, Color{0.2f, 0.07f, 0.3f, 1});
    Rng rng(0x4c756d65);
    const Color teal{0.2f, 0.85f, 0.9f, 1}, rose{0.95f, 0.4f, 0.75f, 1}, gold{1.0f, 0.85f, 0.45f, 1},
        white{1, 1, 1, 1};

    // Large soft washes of colour.
    Glow(c, 220, 260, 520, WithAlpha(teal, 0.28f));
    Glow(c, 860, 780, 560, WithAlpha(rose, 0.26f));
    Glow(c, 512, 512, 360, WithAlpha(gold, 0.12f));

    // Falling light: slanted streaks with a bright head.
    for (int i = 0; i < 70; ++i) {
        // Starts reach 150 pixels beyond both sides. Streaks lean left by up to about 90 pixels,
        // so without the margin the right edge would look thin.
        const float x = rng.Unit() * (kSize + 300) - 150, y = rng.Unit() * kSize;
        const float len = 60 + rng.Unit() * 220, w = 1.0f + rng.Unit() * 2.5f;
        const float dx = -0.32f * len, dy = len;
        const Color col = Mix(teal, white, rng.Unit() * 0.7f);
        // A faint stroke five times as wide goes under the sharp one and acts as its halo.
        c.Line(x, y, x + dx, y + dy, w * 5, WithAlpha(col, 0.04f));
        c.Line(x, y, x + dx, y + dy, w, WithAlpha(col, 0.35f));
        Glow(c, x + dx, y + dy, w * 8, WithAlpha(white, 0.5f));
    }

    // Out-of-focus lights.
    for (int i = 0; i < 140; ++i) {
        // Squaring favours small lights: a draw of 0.5 gives a radius of 16.5, where a plain scale
        // would give 28.
        const float x = rng.Unit() * kSize, y = rng.Unit() * kSize, r = 5 + std::pow(rng.Unit(), 2.0f) * 46;
        const float pick = rng.Unit();
        // The thresholds share the lights out as about 40% teal, 35% rose and 25% gold.
        const Color col = pick < 0.4f ? teal : (pick < 0.75f ? rose : gold);
        c.FillCircle(x, y, r, WithAlpha(col, 0.06f + rng.Unit() * 0.12f));
        if (rng.Unit() < 0.35f) c.Ring(x, y, r, r - 1.5f, WithAlpha(white, 0.15f));
    }

    // Thin rings about the centre echo the play field's circle.
    for (int k = 0; k < 6; ++k) {
        const float r = 230 + k * 52;
        // Radii run from 230 to 490 while the alpha drops from 0.07 to 0.03, so the rings fade
        // outwards. More than eight rings would take the alpha below zero.
        c.Ring(512, 512, r + 1.2f, r - 1.2f, WithAlpha(white, 0.07f - 0.008f * k));
    }
    for (int i = 0; i < 24; ++i) {
        // One short radial tick per 15 degrees, straddling the outermost ring at 490.
        const float a = 2 * kPi * i / 24;
        const float r0 = 470, r1 = 500;
        c.Line(512 + r0 * std::cos(a), 512 + r0 * std::sin(a), 512 + r1 * std::cos(a), 512 + r1 * std::sin(a),
               2, WithAlpha(white, 0.1f));
    }

    for (int i = 0; i < 28; ++i) {
        Sparkle(c, rng.Unit() * kSize, rng.Unit() * kSize, 6 + rng.Unit() * 14, WithAlpha(white, 0.7f));
    }
    return c.Take();
}

// Layers sky, stars and moon first, then the shards and dashes, and puts the core's glow over them
// so that they seem to come out of the light.
korvex::Image VesperineBackground() {
    ImageCanvas c(kSize, kSize);
    const Color top{0.02f, 0.0f, 0.05f, 1}, bottom{0.25f, 0.02f, 0.08f, 1};
    c.VerticalGradient(top, bottom);
    Rng rng(0x56657370);
    const Color crimson{0.9f, 0.1f, 0.25f, 1}, violet{0.45f, 0.15f, 0.7f, 1}, pale{1.0f, 0.9f, 0.85f, 1};

    Glow(c, 512, 560, 600, WithAlpha(crimson, 0.3f));
    Glow(c, 180, 160, 400, WithAlpha(violet, 0.25f));

    // Stars.
    for (int i = 0; i < 220; ++i) {
        // Stars stay in the upper 80% of the picture.
        const float x = rng.Unit() * kSize, y = rng.Unit() * kSize * 0.8f;
        c.FillCircle(x, y, 0.6f + rng.Unit() * 1.4f, WithAlpha(pale, 0.3f + rng.Unit() * 0.6f));
    }

    // A crescent moon high on the right: a lit disc with a dark one over it.
    const float mx = 770, my = 230;
    Glow(c, mx, my, 260, WithAlpha(pale, 0.22f));
    // The crescent is the lit disc less an offset one, so the sky shows through the dark part.
    for (int y = static_cast<int>(my - 100); y <= static_cast<int>(my + 100); ++y) {
        for (int x = static_cast<int>(mx - 100); x <= static_cast<int>(mx + 100); ++x) {
            const float d1 = std::hypot(x + 0.5f - mx, y + 0.5f - my);
            const float d2 = std::hypot(x + 0.5f - (mx + 38), y + 0.5f - (my - 30));
            // Multiplies two coverages, each with a one-pixel soft edge: inside the disc of radius
            // 96, and outside the disc of radius 88 set 38 right and 30 up. At the moon's centre
            // d2 is about 48, so the second factor is 0 and the sky stays; the lit part is at the
            // lower left.
            const float lit = std::clamp(96 - d1 + 0.5f, 0.0f, 1.0f) * std::clamp(d2 - 88 + 0.5f, 0.0f, 1.0f);
            c.Blend(x, y, pale, lit * 0.95f);
        }
    }

    // Shards bursting from the centre.
    for (int i = 0; i < 46; ++i) {
        const float a = 2 * kPi * rng.Unit();
        const float r0 = 60 + rng.Unit() * 200, r1 = r0 + 160 + rng.Unit() * 380;
        const float w = 0.05f + rng.Unit() * 0.12f;
        const Vector2 p0{512 + r0 * std::cos(a), 512 + r0 * std::sin(a)};
        const Vector2 p1{512 + r1 * std::cos(a + w), 512 + r1 * std::sin(a + w)};
        // The third corner sits at 80% of the length and less far round on the other side, which
        // makes the shard lopsided. With these ranges it is still farther out than p0.
        const Vector2 p2{512 + (r1 * 0.8f) * std::cos(a - w * 0.6f),
                         512 + (r1 * 0.8f) * std::sin(a - w * 0.6f)};
        const Color col = rng.Unit() < 0.6f ? crimson : violet;
        c.FillPolygon({p0, p1, p2}, WithAlpha(col, 0.12f + rng.Unit() * 0.22f));
        c.Line(p0.x, p0.y, p1.x, p1.y, 1.2f, WithAlpha(pale, 0.18f));
    }

    // Broken rings: dashes at two radii turning opposite ways.
    for (int ring = 0; ring < 3; ++ring) {
        const float r = 250 + ring * 110;
        // The count grows with the radius, 18, 28 and 38, so the spacing stays near 80 pixels on
        // all three rings.
        const int dashes = 18 + ring * 10;
        for (int i = 0; i < dashes; ++i) {
            if (rng.Unit() < 0.25f) continue;
            // A dash fills 55% of its slot, and the ring's offset keeps the dashes of different
            // rings from lining up.
            const float a0 = 2 * kPi * i / dashes + ring * 0.2f, a1 = a0 + 2 * kPi / dashes * 0.55f;
            // Arc builds a mask of the full canvas size on each call, so more dashes cost
            // noticeably more time.
            Arc(c, 512, 512, r, r, a0, a1, 3.0f - ring * 0.6f, WithAlpha(ring == 1 ? crimson : pale, 0.35f));
        }
    }

    // A hot core.
    Glow(c, 512, 512, 140, WithAlpha(crimson, 0.55f));
    Glow(c, 512, 512, 50, WithAlpha(pale, 0.6f));
    for (int i = 0; i < 14; ++i) {
        Sparkle(c, rng.Unit() * kSize, rng.Unit() * kSize, 5 + rng.Unit() * 12, WithAlpha(pale, 0.6f));
    }
    return c.Take();
}

}  // namespace korvex::assetgen
