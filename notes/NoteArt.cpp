/*
 * Paints the note pictures in code and hands them out as shared textures. Each public method picks
 * a static slot and passes it to Cached with a drawing lambda, which runs only when that slot has
 * no live texture. The shaded pieces are built in layers: a PaintMask of the shape, glow and ink
 * from Rim, a gradient over the body, then relief and details. The order matters, since later
 * layers are painted over earlier ones. The hold body is the exception: it blends a single column
 * of pixels by hand and repeats it.
 */
#include "notes/NoteArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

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
// Pictures face +x (outwards along the lane) and are lit from the field's centre, on their -x side.
constexpr float LIGHT_X = -0.55f, LIGHT_Y = -0.85f;

// The slot holds only a weak reference, so it never keeps a texture alive: once the last holder
// lets go, lock() fails and the next request draws the picture again. The local `t` keeps a new
// texture alive until the caller has it.
std::shared_ptr<Texture> Cached(std::weak_ptr<Texture>& slot, const std::function<Image()>& draw) {
    if (auto t = slot.lock()) return t;
    auto t = Texture::Create(draw());
    slot = t;
    return t;
}

// TAP and values that are no real colour, MAX included, fall to the tap colour.
Color Base(NoteArt::Colour c) {
    switch (c) {
        case NoteArt::Colour::EACH:
            return P::EACH;
        case NoteArt::Colour::BREAK:
            return P::BREAK;
        default:
            return P::TAP;
    }
}

// Only a lone star has a colour of its own. In a group or as a break it takes the ring's colour,
// and the shape alone tells it from a tap.
Color StarBase(NoteArt::Colour c) {
    return c == NoteArt::Colour::TAP ? P::STAR : Base(c);
}

Color TouchBase(NoteArt::Colour c) {
    return c == NoteArt::Colour::EACH ? P::EACH : c == NoteArt::Colour::BREAK ? P::BREAK : P::TOUCH;
}

// Packs a colour and two flags into 0..11, matching the twelve-slot arrays: colour * 4, plus 2 for
// `a`, plus 1 for `b`. EACH with only `b` set gives 1 * 4 + 1 = 5, BREAK with both gives 11. The
// clamp folds MAX onto BREAK, so the index stays inside the array.
int Index(NoteArt::Colour c, bool a, bool b) {
    return std::clamp(static_cast<int>(c), 0, 2) * 4 + (a ? 2 : 0) + (b ? 1 : 0);
}

PaintMask RingMask(int size, float cx, float cy, float outer, float inner) {
    return FieldPaint::Shape(size, size,
                             [&](FieldPaint::MaskPen& c) { c.Ring(cx, cy, outer, inner, P::WHITE); });
}

PaintMask PolygonMask(int w, int h, const std::vector<Vector2>& points) {
    return FieldPaint::Shape(w, h, [&](FieldPaint::MaskPen& c) { c.FillPolygon(points, P::WHITE); });
}

// The rim outside a shape, `width` pixels wide, and the white halo of an EX note outside that.
void Rim(ImageCanvas& canvas, const PaintMask& body, float width, bool ex, Color glow) {
    // The halo goes down before the ink, and callers paint the body after this call, so each wider
    // layer is left showing at its outer edge. With a width of 4 the ink reaches 4 px beyond the
    // body and an EX halo 8.5 px.
    const PaintMask rim = FieldPaint::Grow(body, width);
    if (ex) {
        const PaintMask halo = FieldPaint::Grow(rim, 4.5f);
        FieldPaint::Glow(canvas, halo, 7.0f, WithAlpha(P::WHITE, 0.85f), 1.3f);
        FieldPaint::Fill(canvas, halo, WithAlpha(P::WHITE, 0.9f));
    } else {
        FieldPaint::Glow(canvas, rim, 4.5f, WithAlpha(glow, 0.8f), 1.2f);
    }
    FieldPaint::Fill(canvas, rim, P::INK);
}

// A tap ring: a rounded tube from a bright inner edge to a deeper outer one.
void DrawRing(ImageCanvas& canvas, int size, Color base, bool ex, bool isBreak, bool each) {
    const float c = size / 2.0f;
    // On the 220 px picture the centre is at 110, so the tube ends 14 px from the border. Rim and
    // EX halo take 8.5 of these and the glow has the rest; a larger radius would cut it off.
    const float outer = 96, inner = 71;
    const PaintMask body = RingMask(size, c, c, outer, inner);
    Rim(canvas, body, 4.0f, ex, base);
    FieldPaint::RadialFill(canvas, body, c, c, outer, Lighter(base, 0.35f), Darker(base, 0.12f));
    FieldPaint::Relief(canvas, body, 7.0f, 0.75f, LIGHT_X, LIGHT_Y);
    if (isBreak) {
        // A white-hot core along the ring and a second, inner ring: a break reads by its shape
        // and brightness, not only by its colour.
        const PaintMask core = RingMask(size, c, c, 87, 80);
        FieldPaint::Glow(canvas, core, 4.0f, WithAlpha(Lighter(base, 0.6f), 0.9f), 1.0f);
        FieldPaint::Fill(canvas, core, Lighter(base, 0.85f));
        // The second ring spans 50 to 60 px and its ink 47 to 63, while the ink of the tube
        // reaches in to 67. The 4 px between them keep the two rings apart.
        const PaintMask second = RingMask(size, c, c, 60, 50);
        FieldPaint::Fill(canvas, FieldPaint::Grow(second, 3.0f), P::INK);
        FieldPaint::Fill(canvas, second, Lighter(base, 0.15f));
        FieldPaint::Relief(canvas, second, 4.0f, 0.6f, LIGHT_X, LIGHT_Y);
    } else {
        if (each) {
            // Notches round the ring, like a dial: a group's note keeps its own shape for eyes
            // that see its yellow and a lone note's rose alike.
            const PaintMask ticks = FieldPaint::Shape(size, size, [&](FieldPaint::MaskPen& cv) {
                for (int k = 0; k < 8; ++k) {
                    // Ticks at 22.5, 67.5 and so on up to 337.5 degrees, from 1 px inside the tube
                    // to 1 px outside it, so that each cuts right across. The sine is subtracted
                    // because image y grows downwards.
                    const float a = (22.5f + 45.0f * k) * PI / 180;
                    cv.Line(c + (inner - 1) * std::cos(a), c - (inner - 1) * std::sin(a),
                            c + (outer + 1) * std::cos(a), c - (outer + 1) * std::sin(a), 5.0f, P::WHITE);
                }
            });
            FieldPaint::Fill(canvas, ticks, WithAlpha(P::INK, 0.85f));
        }
        // A glint on the inner edge that faces the centre.
        const PaintMask glint = FieldPaint::Shape(size, size, [&](FieldPaint::MaskPen& cv) {
            // Twelve strokes of 5 degrees run from 150 to 210, centred on 180 degrees, the -x
            // side. Their width falls from about 3.3 px in the middle (i = 5 and 6) to about 1.6
            // px at the ends, so the glint tapers off.
            for (int i = 0; i < 12; ++i) {
                const float a0 = (150 + i * 5.0f) * PI / 180, a1 = (150 + (i + 1) * 5.0f) * PI / 180;
                const float r = inner + 5.5f;
                cv.Line(c + r * std::cos(a0), c - r * std::sin(a0), c + r * std::cos(a1),
                        c - r * std::sin(a1), 3.5f - std::fabs(i - 5.5f) * 0.35f, P::WHITE);
            }
        });
        FieldPaint::Fill(canvas, glint, WithAlpha(P::WHITE, 0.75f));
    }
}

// A faceted star: each point split into a lit and a shaded half, so it reads as a cut gem.
void DrawStar(ImageCanvas& canvas, int size, float cx, float cy, float outer, Color base, bool ex,
              bool isBreak, float turn = 0) {
    const float inner = outer * 0.47f;
    // `points` stays unrounded because the facet loop below needs exactly ten corners, tips and
    // notches in turn; only the body mask is made from the rounded outline.
    const std::vector<Vector2> points = FieldPaint::StarPoints(cx, cy, outer, inner, 5, turn);
    const PaintMask body = PolygonMask(size, size, FieldPaint::Rounded(points, 6.0f, 4));
    Rim(canvas, body, 5.0f, ex, base);
    FieldPaint::RadialFill(canvas, body, cx, cy, outer, Lighter(base, 0.3f), Darker(base, 0.15f));
    for (int i = 0; i < 10; ++i) {
        const Vector2 a = points[i], b = points[(i + 1) % 10];
        const float mx = (a.x + b.x) / 2 - cx, my = (a.y + b.y) / 2 - cy;
        // Facets facing the light (up and towards the centre) lighter, the others deeper.
        const float facing = -(mx * LIGHT_X + my * LIGHT_Y) / std::max(1.0f, std::hypot(mx, my));
        PaintMask clipped = PolygonMask(size, size, {{cx, cy}, a, b});
        // The triangle uses the sharp corners, so its coverage is cut down to the body's pixel by
        // pixel; otherwise the tint would spill over the rounded tips onto the rim. Both masks are
        // `size` by `size`, so the same index is the same pixel.
        for (std::size_t k = 0; k < clipped.a.size(); ++k) clipped.a[k] = std::min(clipped.a[k], body.a[k]);
        FieldPaint::Fill(canvas, clipped,
                         facing > 0 ? WithAlpha(P::WHITE, 0.10f + 0.30f * facing)
                                    : WithAlpha(P::INK, 0.10f - 0.32f * facing));
    }
    FieldPaint::Relief(canvas, body, 5.0f, 0.35f, LIGHT_X, LIGHT_Y);
    if (isBreak) {
        // The same star at half size and with the same turn, so its points line up with the outer
        // ones: 48 px for a star of 96.
        const PaintMask core =
            PolygonMask(size, size, FieldPaint::StarPoints(cx, cy, outer * 0.5f, inner * 0.5f, 5, turn));
        FieldPaint::Glow(canvas, core, 5.0f, WithAlpha(P::WHITE, 0.8f), 1.0f);
        FieldPaint::Fill(canvas, core, Lighter(base, 0.85f));
    } else {
        canvas.FillCircle(cx, cy, outer * 0.12f, WithAlpha(Lighter(base, 0.75f), 0.95f));
    }
}

// The hexagon of a hold's head and tail: flat top and bottom at +-90 px from the centre, so the
// body's rails meet them.
std::vector<Vector2> Hexagon(float cx, float cy, float scale) {
    // Pixel offsets at scale 1, with the two points on the lane axis. Smaller scales give the
    // inner outlines of a hold end: 0.93 puts the flat sides at 83.7 px from the centre, 0.62 at
    // 55.8.
    const std::array<Vector2, 6> unit = {{{120, 0}, {60, 90}, {-60, 90}, {-120, 0}, {-60, -90}, {60, -90}}};
    std::vector<Vector2> points;
    for (const Vector2& p : unit) points.push_back({cx + p.x * scale, cy + p.y * scale});
    return points;
}

PaintMask OutlineMask(int w, int h, const std::vector<Vector2>& points, float thickness) {
    return FieldPaint::Shape(w, h, [&](FieldPaint::MaskPen& c) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vector2& a = points[i];
            // The modulo joins the last corner back to the first; without it the outline would
            // stay open.
            const Vector2& b = points[(i + 1) % points.size()];
            c.Line(a.x, a.y, b.x, b.y, thickness, P::WHITE);
        }
    });
}

// A soft arc about the picture's centre, for the lines.
void Arc(ImageCanvas& canvas, float c, float r, float fromDeg, float toDeg, float thickness, Color colour) {
    // About one segment per 1.5 degrees, and at least two: a guide line of 28 degrees gets 18, a
    // full circle 240. Both ends of a segment are worked out from the whole span, so no rounding
    // error adds up along the arc.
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
    // Each method has slots of its own, so equal indices in two methods never mix up their
    // pictures.
    static std::array<std::weak_ptr<Texture>, 12> slots;
    return Cached(slots[Index(colour, star, ex)], [=] {
        const int size = 220;
        ImageCanvas canvas(size, size);
        if (star)
            DrawStar(canvas, size, size / 2.0f, size / 2.0f, 96, StarBase(colour), ex,
                     colour == Colour::BREAK);
        else
            DrawRing(canvas, size, Base(colour), ex, colour == Colour::BREAK, colour == Colour::EACH);
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::HoldEnd(Colour colour, bool ex) {
    static std::array<std::weak_ptr<Texture>, 12> slots;
    // A hold has no star form, so the first flag is fixed and just half of the twelve slots are
    // used.
    return Cached(slots[Index(colour, false, ex)], [=] {
        const int size = 256;
        const float c = size / 2.0f;
        const Color base = Base(colour);
        ImageCanvas canvas(size, size);
        const PaintMask body = OutlineMask(size, size, Hexagon(c, c, 1.0f), 15.0f);
        Rim(canvas, body, 4.5f, ex, base);
        FieldPaint::VerticalFill(canvas, body, Lighter(base, 0.35f), Darker(base, 0.2f), c - 95, c + 95);
        FieldPaint::Relief(canvas, body, 6.0f, 0.8f, LIGHT_X, LIGHT_Y);
        // A bright inner edge, and for a break a white-hot core.
        const PaintMask edge = OutlineMask(size, size, Hexagon(c, c, 0.93f), 2.5f);
        FieldPaint::Fill(canvas, edge, WithAlpha(Lighter(base, 0.7f), 0.8f));
        if (colour == Colour::BREAK) {
            const PaintMask inner = OutlineMask(size, size, Hexagon(c, c, 0.62f), 7.0f);
            FieldPaint::Fill(canvas, FieldPaint::Grow(inner, 3.0f), P::INK);
            FieldPaint::Fill(canvas, inner, Lighter(base, 0.8f));
        }
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::HoldBody(Colour colour, bool ex) {
    static std::array<std::weak_ptr<Texture>, 12> slots;
    return Cached(slots[Index(colour, false, ex)], [=] {
        // Stretched along x only: every column is the same.
        const int w = 64, h = 256;
        const float c = h / 2.0f;
        const Color base = Base(colour);
        ImageCanvas canvas(w, h);
        std::vector<Color> column(h, Color{0, 0, 0, 0});
        // Source-over blending on straight (not premultiplied) colour, hence the division by the
        // new alpha `oa`. White at alpha 0.5 over an empty row gives alpha 0.5 and still pure
        // white; over an opaque row it gives an even mix at alpha 1. The return on `oa <= 0` keeps
        // the division away from zero.
        auto over = [&](int y, Color col, float a) {
            if (y < 0 || y >= h || a <= 0) return;
            Color& d = column[y];
            const float sa = std::clamp(col.a * a, 0.0f, 1.0f), oa = sa + d.a * (1 - sa);
            if (oa <= 0) return;
            d = {(col.r * sa + d.r * d.a * (1 - sa)) / oa, (col.g * sa + d.g * d.a * (1 - sa)) / oa,
                 (col.b * sa + d.b * d.a * (1 - sa)) / oa, oa};
        };
        for (int y = 0; y < h; ++y) {
            // The half pixel samples the middle of the row, so rows 127 and 128 both lie 0.5 from
            // the centre and the two halves mirror each other.
            const float d = std::fabs(y + 0.5f - c);  // from the lane's middle
            // The inside: a glassy core along the middle, clear between it and the rails (clear
            // pixels cost nothing to draw, and a long hold is a large sprite).
            if (d < 30)
                over(y, Lighter(base, 0.2f + 0.4f * (1 - d / 30.0f)),
                     std::clamp(30.5f - d, 0.0f, 1.0f) * (0.35f + 0.45f * (1 - d / 30.0f)));
            // The rails: an ink edge, then a rounded bar lit from the lane's middle.
            const float rail = std::fabs(d - 90);
            // Halo, ink and bar are laid over one another, widest first, so the earlier ones show
            // only at the edges. The bar covers 82 to 98 px from the middle, the ink shows for 4
            // px on either side of it, and an EX halo for 4 px beyond the ink.
            if (ex && rail < 16) over(y, P::WHITE, std::clamp(16.5f - rail, 0.0f, 1.0f) * 0.85f);
            if (rail < 12.5f) over(y, P::INK, std::clamp(13.0f - rail, 0.0f, 1.0f));
            if (rail < 8.0f) {
                const float t = (d - 90 + 8) / 16.0f;  // 0 on the inner side, 1 on the outer
                over(y, Mix(Lighter(base, 0.55f), Darker(base, 0.25f), t),
                     std::clamp(8.5f - rail, 0.0f, 1.0f));
            }
        }
        // The finished column is repeated over all 64 columns, so the blending above runs once per
        // row and not once per pixel.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) FieldPaint::Over(canvas.image(), x, y, column[y], 1.0f);
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::Line(NoteLine::TEMPLATE t, int eachIndex) {
    static std::array<std::weak_ptr<Texture>, NoteLine::MAX + 4> slots;
    // An index outside 0..3 means the whole circle: -1 and 7 both become 3. It is settled before
    // the slot is chosen, so such calls share one picture.
    const int each = eachIndex < 0 || eachIndex > 3 ? 3 : eachIndex;
    // The each-lines use the four slots after the templates, index 2 being MAX + 2. Other
    // templates use their own value and ignore the index.
    const int slot = t == NoteLine::EACH_LINE ? NoteLine::MAX + each : static_cast<int>(t);
    return Cached(slots[slot], [=] {
        const int size = 512;
        const float c = size / 2.0f, r = 0.88f * c;
        ImageCanvas canvas(size, size);
        Color colour = P::TAP;
        float half = 14.0f;
        switch (t) {
            case NoteLine::HOLD_EACH_LINE:
                colour = P::EACH;
                break;
            case NoteLine::STAR_LINE:
                colour = P::STAR;
                break;
            case NoteLine::BREAK_LINE:
                colour = P::BREAK;
                break;
            case NoteLine::EACH_LINE:
                colour = P::EACH;
                // Neighbouring buttons are 45 degrees apart, and `half` is the reach to either
                // side of +x. Index 1 gives 45, an arc of 90 degrees that joins buttons two apart;
                // index 3 gives 180 each way and closes the circle.
                half = each == 3 ? 180.0f : 22.5f * (each + 1);
                break;
            default:
                break;
        }
        // A soft band with a bright thread along it.
        Arc(canvas, c, r, -half, half, 11, WithAlpha(colour, 0.22f));
        Arc(canvas, c, r, -half, half, 6, WithAlpha(colour, 0.75f));
        Arc(canvas, c, r, -half, half, 2.2f, WithAlpha(Lighter(colour, 0.6f), 0.9f));
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::TouchPiece(Colour colour) {
    static std::array<std::weak_ptr<Texture>, 3> slots;
    // Touch pieces have no EX form, so the colour alone picks the slot; the clamp folds MAX onto
    // BREAK.
    return Cached(slots[std::clamp(static_cast<int>(colour), 0, 2)], [=] {
        const int size = 100;
        const Color base = TouchBase(colour);
        ImageCanvas canvas(size, size);
        // Image y grows downwards: the tip at the bottom points to -y in the field. A pyramid: a
        // lit left face and a shaded right one, meeting on a ridge down the middle.
        const std::vector<Vector2> tri = FieldPaint::Rounded({{14, 20}, {86, 20}, {50, 84}}, 5.0f, 4);
        const PaintMask body = PolygonMask(size, size, tri);
        Rim(canvas, body, 4.0f, false, base);
        FieldPaint::VerticalFill(canvas, body, Lighter(base, 0.2f), Darker(base, 0.1f), 20, 84);
        FieldPaint::Fill(canvas, PolygonMask(size, size, {{14, 20}, {50, 20}, {50, 84}}),
                         WithAlpha(P::WHITE, 0.22f));
        FieldPaint::Fill(canvas, PolygonMask(size, size, {{50, 20}, {86, 20}, {50, 84}}),
                         WithAlpha(P::INK, 0.18f));
        // Lit straight along y, not with LIGHT_X and LIGHT_Y, so the relief is even on both sides
        // of the ridge and the left and right faces differ only by the two tints above.
        FieldPaint::Relief(canvas, body, 4.0f, 0.5f, 0, -1);
        canvas.Line(22, 25, 78, 25, 2.5f, WithAlpha(Lighter(base, 0.8f), 0.9f));
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::TouchHoldPiece(Colour colour) {
    static std::array<std::weak_ptr<Texture>, 3> slots;
    return Cached(slots[std::clamp(static_cast<int>(colour), 0, 2)], [=] {
        const int size = 100;
        // Warm, and shaped as an arrow with a notch: a touch hold never reads as a touch.
        const Color base = colour == Colour::EACH    ? P::EACH
                           : colour == Colour::BREAK ? P::BREAK
                                                     : Color{1.0f, 0.55f, 0.2f, 1};
        // A lone touch hold runs from orange at its notched end to pink at its tip; the other
        // colours keep their hue and only lighten towards the tip.
        const Color tip = colour == Colour::TAP ? Color{1.0f, 0.3f, 0.55f, 1} : Lighter(base, 0.3f);
        ImageCanvas canvas(size, size);
        const std::vector<Vector2> arrow =
            FieldPaint::Rounded({{10, 14}, {50, 34}, {90, 14}, {50, 88}}, 4.0f, 4);
        const PaintMask body = PolygonMask(size, size, arrow);
        Rim(canvas, body, 4.0f, false, base);
        FieldPaint::VerticalFill(canvas, body, base, tip, 14, 88);
        // The arrow's left half, cut along x = 50 through notch and tip. Tinting one side is
        // enough to make the ridge show.
        FieldPaint::Fill(canvas, PolygonMask(size, size, {{10, 14}, {50, 34}, {50, 88}}),
                         WithAlpha(P::WHITE, 0.2f));
        FieldPaint::Relief(canvas, body, 4.0f, 0.55f, 0, -1);
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::TouchCentre(Colour colour, bool hold) {
    static std::array<std::weak_ptr<Texture>, 6> slots;
    // Three colours times two kinds: BREAK with `hold` gives 2 * 2 + 1 = 5. The kind changes the
    // colour for TAP alone, so both EACH pictures look the same, and so do both BREAK ones.
    return Cached(slots[std::clamp(static_cast<int>(colour), 0, 2) * 2 + (hold ? 1 : 0)], [=] {
        const int size = 50;
        // A touch hold's centre is as warm as its arrows.
        const Color base = hold && colour == Colour::TAP ? Color{1.0f, 0.55f, 0.2f, 1} : TouchBase(colour);
        ImageCanvas canvas(size, size);
        const PaintMask body =
            FieldPaint::Shape(size, size, [](FieldPaint::MaskPen& c) { c.FillCircle(25, 25, 16, P::WHITE); });
        Rim(canvas, body, 3.5f, false, base);
        // The gradient starts at 21, 21, up and left of the dot's own centre at 25, 25, which
        // makes the flat disc read as a lit ball.
        FieldPaint::RadialFill(canvas, body, 21, 21, 18, Lighter(base, 0.6f), Darker(base, 0.15f));
        canvas.FillCircle(20, 19, 4.5f, WithAlpha(P::WHITE, 0.85f));
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::TouchHoldRing() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        const int size = 200;
        ImageCanvas canvas(size, size);
        // A ring whose colour runs round it, over a faint disc.
        const PaintMask disc = FieldPaint::Shape(
            size, size, [](FieldPaint::MaskPen& c) { c.FillCircle(100, 100, 84, P::WHITE); });
        FieldPaint::RadialFill(canvas, disc, 100, 100, 84, WithAlpha(P::EACH, 0.04f),
                               WithAlpha(P::EACH, 0.2f));
        const PaintMask body = RingMask(size, 100, 100, 93, 85);
        Rim(canvas, body, 3.0f, false, P::EACH);
        FieldPaint::Fill(canvas, body, [](float x, float y) {
            // The mix follows the sine of the angle, from 0 at the top of the picture to 1 at the
            // bottom. The sine is the same at -180 and 180 degrees, where atan2 jumps, so the ring
            // has no seam on its left side.
            const float a = std::atan2(y - 100, x - 100);
            return Mix(Color{1.0f, 0.35f, 0.6f, 1}, P::EACH, 0.5f + 0.5f * std::sin(a));
        });
        FieldPaint::Relief(canvas, body, 4.0f, 0.6f, LIGHT_X, LIGHT_Y);
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::Spark() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        const int size = 40;
        ImageCanvas canvas(size, size);
        const PaintMask core =
            FieldPaint::Shape(size, size, [](FieldPaint::MaskPen& c) { c.FillCircle(20, 20, 7, P::WHITE); });
        FieldPaint::Glow(canvas, core, 8.0f, Color{1.0f, 0.75f, 0.3f, 0.9f}, 2.2f);
        const PaintMask cross = FieldPaint::Shape(size, size, [](FieldPaint::MaskPen& c) {
            c.Line(20, 3, 20, 37, 2.5f, P::WHITE);
            c.Line(3, 20, 37, 20, 2.5f, P::WHITE);
        });
        FieldPaint::Fill(canvas, cross, WithAlpha(Color{1.0f, 0.95f, 0.75f, 1}, 0.8f));
        // The core comes last to cover the place where the arms cross: they reach 17 px from the
        // centre, the core only 7.
        FieldPaint::RadialFill(canvas, core, 20, 20, 7, P::WHITE, Color{1.0f, 0.9f, 0.55f, 1});
        return canvas.Take();
    });
}

std::shared_ptr<Texture> NoteArt::BurstRing() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        const int size = 200;
        ImageCanvas canvas(size, size);
        const PaintMask ring = RingMask(size, 100, 100, 93, 86);
        // The glow goes down first, so the ring stays crisp on top of it. The ring ends at 93 of
        // 100 px, which leaves 7 px for the glow before the border.
        FieldPaint::Glow(canvas, ring, 5.0f, Color{1.0f, 0.6f, 0.25f, 0.6f}, 1.4f);
        FieldPaint::Fill(canvas, ring, Color{1.0f, 0.93f, 0.7f, 0.95f});
        return canvas.Take();
    });
}

}  // namespace korvex
