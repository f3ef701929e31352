/*
 * Draws the note pictures in code and hands them out as shared textures. Each NoteArt function
 * picks a slot for its variant and passes Cached a drawing routine, which runs only when no live
 * texture is in that slot. The routines paint from back to front on an ImageCanvas: an optional
 * pale halo, a dark edge, the base colour, then a lighter highlight. The slots are static and hold
 * weak references, so callers own the textures.
 */
#include "notes/NoteArt.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/ImageCanvas.h"
#include "platform/Texture.h"

namespace korvex {
namespace {

constexpr float PI = 3.14159265f;

// The slot does not keep its texture alive: once the last holder lets go, the next call draws it
// again. A caller must therefore store the returned pointer for as long as it wants to share the
// picture.
std::shared_ptr<Texture> Cached(std::weak_ptr<Texture>& slot, const std::function<Image()>& draw) {
    if (auto t = slot.lock()) return t;
    auto t = Texture::Create(draw());
    slot = t;
    return t;
}

Color Base(NoteArt::Colour c) {
    switch (c) {
        case NoteArt::Colour::EACH:
            return {1.0f, 0.84f, 0.1f, 1};
        case NoteArt::Colour::BREAK:
            return {1.0f, 0.45f, 0.05f, 1};
        default:
            return {1.0f, 0.36f, 0.66f, 1};
    }
}

// Only the TAP colour turns blue for stars; EACH and BREAK keep the colours of the round notes.
Color StarBase(NoteArt::Colour c) {
    return c == NoteArt::Colour::TAP ? Color{0.25f, 0.62f, 1.0f, 1} : Base(c);
}

Color Lighter(Color c, float f) {
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
}

// Gives every colour four neighbouring slots, one for each pair of flags. Colour value 2 with both
// flags set gives 2 * 4 + 2 + 1 = 11, the last of the 12 slots, so another colour needs larger
// arrays in the callers.
int Index(NoteArt::Colour c, bool a, bool b) {
    return static_cast<int>(c) * 4 + (a ? 2 : 0) + (b ? 1 : 0);
}

std::vector<Vector2> StarPoints(float cx, float cy, float outer, float inner) {
    std::vector<Vector2> points;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        // Ten points 36 degrees apart alternate between the outer and inner radius, which makes
        // five tips. The sine is subtracted below because image y grows downwards.
        const float a = PI / 2 + i * PI / 5;  // first point straight up
        points.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    }
    return points;
}

// Flat top and bottom at +-90 px from the centre, so the body's rails meet them.
std::vector<Vector2> Hexagon(float cx, float cy, float scale) {
    const std::array<Vector2, 6> unit = {{{120, 0}, {60, 90}, {-60, 90}, {-120, 0}, {-60, -90}, {60, -90}}};
    std::vector<Vector2> points;
    for (const Vector2& p : unit) points.push_back({cx + p.x * scale, cy + p.y * scale});
    return points;
}

void Outline(ImageCanvas& canvas, const std::vector<Vector2>& points, float thickness, Color colour) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector2& a = points[i];
        // The modulo joins the last point back to the first, closing the shape.
        const Vector2& b = points[(i + 1) % points.size()];
        canvas.Line(a.x, a.y, b.x, b.y, thickness, colour);
    }
}

void Arc(ImageCanvas& canvas, float c, float r, float fromDeg, float toDeg, float thickness, Color colour) {
    // Aims at pieces of about 1.5 degrees, and at least two: a 28 degree arc gives 18 pieces of
    // 1.56 degrees. Angles run counter-clockwise from the right-hand side, and c serves as both
    // centre coordinates, so the canvas must be square.
    const int steps = std::max(2, static_cast<int>(std::fabs(toDeg - fromDeg) / 1.5f));
    for (int i = 0; i < steps; ++i) {
        const float a0 = (fromDeg + (toDeg - fromDeg) * i / steps) * PI / 180;
        const float a1 = (fromDeg + (toDeg - fromDeg) * (i + 1) / steps) * PI / 180;
        canvas.Line(c + r * std::cos(a0), c - r * std::sin(a0), c + r * std::cos(a1), c - r * std::sin(a1),
                    thickness, colour);
    }
}

}  // namespace

std::shared_ptr<Texture> NoteArt::Note(Colour colour, bool star, bool ex) {
    static std::array<std::weak_ptr<Texture>, 12> slots;
    return Cached(slots[Index(colour, star, ex)], [=] {
        const int size = 220;
        const float c = size / 2.0f;
        ImageCanvas canvas(size, size);
        if (star) {
            const Color base = StarBase(colour);
            // The halo is painted first and is larger than the star, so only its rim stays visible
            // behind the dark edge.
            if (ex) canvas.FillPolygon(StarPoints(c, c, 108, 52), {1, 1, 1, 0.55f});
            canvas.FillPolygon(StarPoints(c, c, 100, 46), {0.1f, 0.1f, 0.15f, 1});
            canvas.FillPolygon(StarPoints(c, c, 92, 41), base);
            canvas.FillPolygon(StarPoints(c, c, 60, 27), Lighter(base, 0.55f));
        } else {
            const Color base = Base(colour);
            if (ex) canvas.Ring(c, c, 110, 100, {1, 1, 1, 0.6f});
            // The dark ring spans radii 66 to 102 and the base 72 to 98, leaving an edge of 6 px
            // inside and 4 px outside.
            canvas.Ring(c, c, 102, 66, {0.1f, 0.1f, 0.15f, 1});
            canvas.Ring(c, c, 98, 72, base);
            canvas.Ring(c, c, 90, 80, Lighter(base, 0.5f));
            if (colour == Colour::BREAK) canvas.Ring(c, c, 60, 54, Lighter(base, 0.3f));
        }
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::HoldEnd(Colour colour, bool ex) {
    static std::array<std::weak_ptr<Texture>, 12> slots;
    return Cached(slots[Index(colour, false, ex)], [=] {
        const int size = 256;
        const float c = size / 2.0f;
        const Color base = Base(colour);
        ImageCanvas canvas(size, size);
        if (ex) Outline(canvas, Hexagon(c, c, 1.02f), 30, {1, 1, 1, 0.55f});
        // All three strokes follow the same hexagon, so their widths make the border: 24 under 16
        // leaves 4 px of dark on either side of the base colour.
        Outline(canvas, Hexagon(c, c, 1.0f), 24, {0.1f, 0.1f, 0.15f, 1});
        Outline(canvas, Hexagon(c, c, 1.0f), 16, base);
        Outline(canvas, Hexagon(c, c, 1.0f), 5, Lighter(base, 0.5f));
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::HoldBody(Colour colour, bool ex) {
    static std::array<std::weak_ptr<Texture>, 12> slots;
    return Cached(slots[Index(colour, false, ex)], [=] {
        const int w = 64, h = 256;
        const float c = h / 2.0f;
        const Color base = Base(colour);
        ImageCanvas canvas(w, h);
        canvas.FillRect(0, c - 90, w, 180, {base.r, base.g, base.b, 0.25f});
        // The rails lie at y 38 and 218, the heights of the hexagon's flat sides in HoldEnd's 256
        // px picture. Their widths of 30, 24 and 16 match the strokes there too; change both
        // together or the joint will show.
        for (float y : {c - 90, c + 90}) {
            if (ex) canvas.FillRect(0, y - 15, w, 30, {1, 1, 1, 0.55f});
            canvas.FillRect(0, y - 12, w, 24, {0.1f, 0.1f, 0.15f, 1});
            canvas.FillRect(0, y - 8, w, 16, base);
        }
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::Line(NoteLine::TEMPLATE t, int eachIndex) {
    static std::array<std::weak_ptr<Texture>, NoteLine::MAX + 4> slots;
    // Any index outside 0 to 3 is treated as 3, the full circle, which also keeps the slot inside
    // the array.
    const int each = eachIndex < 0 || eachIndex > 3 ? 3 : eachIndex;
    // EACH_LINE has four lengths and so takes the four extra slots after MAX; the other templates
    // use their own value.
    const int slot = t == NoteLine::EACH_LINE ? NoteLine::MAX + each : static_cast<int>(t);
    return Cached(slots[slot], [=] {
        const int size = 512;
        const float c = size / 2.0f, r = 0.88f * c;
        ImageCanvas canvas(size, size);
        Color colour{1.0f, 0.36f, 0.66f, 0.9f};
        float half = 14.0f;
        switch (t) {
            case NoteLine::HOLD_EACH_LINE:
                colour = {1.0f, 0.84f, 0.1f, 0.9f};
                break;
            case NoteLine::STAR_LINE:
                colour = {0.25f, 0.62f, 1.0f, 0.9f};
                break;
            case NoteLine::BREAK_LINE:
                colour = {1.0f, 0.45f, 0.05f, 0.9f};
                break;
            case NoteLine::EACH_LINE:
                colour = {1.0f, 0.84f, 0.1f, 0.9f};
                // The arc reaches this far to both sides of the right-hand direction: index 0
                // gives 22.5, a 45 degree arc, index 2 gives 67.5, and index 3 closes the ring.
                half = each == 3 ? 180.0f : 22.5f * (each + 1);
                break;
            default:
                break;
        }
        Arc(canvas, c, r, -half, half, 7, colour);
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::TouchPiece(Colour colour) {
    static std::array<std::weak_ptr<Texture>, 3> slots;
    return Cached(slots[static_cast<int>(colour) % 3], [=] {
        const int size = 100;
        // Only EACH has its own colour here; the others share the same blue, though each colour
        // value keeps a separate slot.
        const Color base = colour == Colour::EACH ? Base(colour) : Color{0.25f, 0.62f, 1.0f, 1};
        ImageCanvas canvas(size, size);
        // Image y grows downwards: the tip at the bottom points to -y in the field.
        const std::vector<Vector2> outer = {{6, 14}, {94, 14}, {50, 92}};
        const std::vector<Vector2> inner = {{20, 22}, {80, 22}, {50, 76}};
        canvas.FillPolygon(outer, {0.1f, 0.1f, 0.15f, 1});
        canvas.FillPolygon({{12, 18}, {88, 18}, {50, 86}}, base);
        canvas.FillPolygon(inner, Lighter(base, 0.55f));
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::TouchCentre(Colour colour) {
    static std::array<std::weak_ptr<Texture>, 3> slots;
    return Cached(slots[static_cast<int>(colour) % 3], [=] {
        const int size = 50;
        const Color base = colour == Colour::EACH ? Base(colour) : Color{0.25f, 0.62f, 1.0f, 1};
        ImageCanvas canvas(size, size);
        // Discs of radius 22, 17 and 8 are stacked, so each smaller one leaves a rim of the one
        // below.
        canvas.FillCircle(25, 25, 22, {0.1f, 0.1f, 0.15f, 1});
        canvas.FillCircle(25, 25, 17, base);
        canvas.FillCircle(25, 25, 8, Lighter(base, 0.6f));
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::TouchHoldRing() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        const int size = 200;
        ImageCanvas canvas(size, size);
        canvas.Ring(100, 100, 98, 84, {0.1f, 0.1f, 0.15f, 1});
        canvas.Ring(100, 100, 95, 87, {1.0f, 0.84f, 0.1f, 1});
        // The faint fill has the dark ring's inner radius, 84, so it tints the middle without
        // covering the ring.
        canvas.FillCircle(100, 100, 84, {1.0f, 0.84f, 0.1f, 0.18f});
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::Spark() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        ImageCanvas canvas(40, 40);
        // The widest disc is mostly transparent and acts as a glow around the solid core.
        canvas.FillCircle(20, 20, 19, {1.0f, 0.9f, 0.5f, 0.35f});
        canvas.FillCircle(20, 20, 12, {1.0f, 0.95f, 0.7f, 1});
        canvas.FillCircle(20, 20, 6, {1, 1, 1, 1});
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::BurstRing() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        ImageCanvas canvas(200, 200);
        canvas.Ring(100, 100, 99, 90, {1.0f, 0.95f, 0.75f, 0.9f});
        // This band starts at radius 90, where the brighter one ends, so the ring fades inwards
        // without a gap.
        canvas.Ring(100, 100, 90, 80, {1.0f, 0.7f, 0.3f, 0.45f});
        return canvas.Take();
    });
}

}  // namespace korvex
