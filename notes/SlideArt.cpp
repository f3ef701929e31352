/*
 * Paints the slide pictures in code on first request and shares them through weak pointers in
 * static slots. Each drawing method picks a slot and hands Cached a function that paints the
 * picture, which runs when no live texture is left in that slot. Shapes are built as masks, often
 * one grown from another, and filled from back to front, so the order of the fills decides what
 * stays visible. The slots and the scratch data of JudgePicture are plain statics without a lock,
 * so requests belong on one thread.
 */
#include "notes/SlideArt.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ImageCanvas.h"
#include "platform/Texture.h"
#include "ui/FieldLettering.h"
#include "ui/FieldPaint.h"

namespace korvex {
namespace {

namespace P = FieldPaint::Palette;
using FieldPaint::Darker;
using FieldPaint::Lighter;
using FieldPaint::Mix;
using FieldPaint::WithAlpha;

// The slot does not keep the texture alive: once the last holder lets go, the next request draws
// it again. A caller that needs the same picture throughout a play must hold the returned pointer.
std::shared_ptr<Texture> Cached(std::weak_ptr<Texture>& slot, const std::function<Image()>& draw) {
    if (auto t = slot.lock()) return t;
    auto t = Texture::Create(draw());
    slot = t;
    return t;
}

// The path colours: slides blue, slides of a group yellow, as their heads.
Color PathColour(bool each) {
    return each ? P::EACH : P::STAR;
}

Color HeadColour(NoteArt::Colour c) {
    return c == NoteArt::Colour::EACH ? P::EACH : c == NoteArt::Colour::BREAK ? P::BREAK : P::STAR;
}

// White here marks coverage; the visible colour is chosen later, when the mask is filled.
PaintMask PolygonMask(int w, int h, const std::vector<Vector2>& points) {
    return FieldPaint::Shape(w, h, [&](FieldPaint::MaskPen& c) { c.FillPolygon(points, P::WHITE); });
}

// A faceted star (see NoteArt), its leading point up the picture.
void DrawStar(ImageCanvas& canvas, int size, float cx, float cy, float outer, Color base, bool glow,
              float turn, bool core) {
    const float inner = outer * 0.47f;
    const std::vector<Vector2> points = FieldPaint::StarPoints(cx, cy, outer, inner, 5, turn);
    // Rounding applies to the body alone. The sharp points are kept for the facets below, which
    // meet at the centre.
    const PaintMask body = PolygonMask(size, size, FieldPaint::Rounded(points, 6.0f, 4));
    const PaintMask rim = FieldPaint::Grow(body, 5.0f);
    if (glow) {
        // The halo is grown from the rim, not the body, so the ink fill that follows covers its
        // middle and leaves a white ring about 4.5 pixels wide outside the dark outline.
        const PaintMask halo = FieldPaint::Grow(rim, 4.5f);
        FieldPaint::Glow(canvas, halo, 7.0f, WithAlpha(P::WHITE, 0.85f), 1.3f);
        FieldPaint::Fill(canvas, halo, WithAlpha(P::WHITE, 0.9f));
    } else {
        FieldPaint::Glow(canvas, rim, 4.5f, WithAlpha(base, 0.8f), 1.2f);
    }
    FieldPaint::Fill(canvas, rim, P::INK);
    FieldPaint::RadialFill(canvas, body, cx, cy, outer, Lighter(base, 0.3f), Darker(base, 0.15f));
    for (int i = 0; i < 10; ++i) {
        // Five tips and five notches make ten points; the remainder closes the ring, so facet 9
        // joins point 9 to point 0.
        const Vector2 a = points[i], b = points[(i + 1) % 10];
        const float mx = (a.x + b.x) / 2 - cx, my = (a.y + b.y) / 2 - cy;
        const float facing = -(mx * -0.55f + my * -0.85f) / std::max(1.0f, std::hypot(mx, my));
        PaintMask facet = PolygonMask(size, size, {{cx, cy}, a, b});
        // Facets run to the unrounded tips, so each is cut to the body mask; without this the
        // shading would spill past the rounded corners.
        for (std::size_t k = 0; k < facet.a.size(); ++k) facet.a[k] = std::min(facet.a[k], body.a[k]);
        FieldPaint::Fill(canvas, facet,
                         facing > 0 ? WithAlpha(P::WHITE, 0.10f + 0.30f * facing)
                                    : WithAlpha(P::INK, 0.10f - 0.32f * facing));
    }
    FieldPaint::Relief(canvas, body, 5.0f, 0.35f, -0.55f, -0.85f);
    if (core) {
        const PaintMask dot = FieldPaint::Shape(
            size, size, [&](FieldPaint::MaskPen& c) { c.FillCircle(cx, cy, outer * 0.16f, P::WHITE); });
        FieldPaint::Glow(canvas, dot, 6.0f, WithAlpha(P::WHITE, 0.8f), 1.2f);
        FieldPaint::Fill(canvas, dot, P::WHITE);
    }
}

Color GradeColour(SlideArt::Judge j) {
    switch (j) {
        case SlideArt::Judge::PERFECT:
            return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1};
        case SlideArt::Judge::GREAT_FAST:
        case SlideArt::Judge::GREAT_LATE:
            return {1, 0, 1, 1};
        case SlideArt::Judge::GOOD_FAST:
        case SlideArt::Judge::GOOD_LATE:
            return {0, 1, 0, 1};
        default:
            return {0.78f, 0.78f, 0.78f, 1};
    }
}

std::string_view GradeWord(SlideArt::Judge j) {
    switch (j) {
        case SlideArt::Judge::PERFECT:
            return "PERFECT";
        case SlideArt::Judge::GREAT_FAST:
        case SlideArt::Judge::GREAT_LATE:
            return "GREAT";
        case SlideArt::Judge::GOOD_FAST:
        case SlideArt::Judge::GOOD_LATE:
            return "GOOD";
        default:
            return "MISS";
    }
}

// JudgePicture tests the result for emptiness to choose between one line of lettering and two.
std::string_view TimingWord(SlideArt::Judge j) {
    switch (j) {
        case SlideArt::Judge::GREAT_FAST:
        case SlideArt::Judge::GOOD_FAST:
            return "FAST";
        case SlideArt::Judge::GREAT_LATE:
        case SlideArt::Judge::GOOD_LATE:
            return "LATE";
        default:
            return "";
    }
}

}  // namespace

std::shared_ptr<Texture> SlideArt::Part(bool each) {
    static std::array<std::weak_ptr<Texture>, 2> slots;
    return Cached(slots[each ? 1 : 0], [=] {
        // Drawn at 0.175: an arrow head about 0.4 units across, pointing down the picture, dim at
        // its tail and bright at its point, with a white leading edge.
        const int size = 240;
        ImageCanvas canvas(size, size);
        const Color base = PathColour(each);
        const std::vector<Vector2> arrow = FieldPaint::Rounded(
            {{30, 76}, {120, 158}, {210, 76}, {210, 114}, {120, 196}, {30, 114}}, 6.0f, 4);
        // The ink outline is this mask grown by 7 pixels and must be filled first, or it would
        // cover the coloured arrow.
        const PaintMask body = PolygonMask(size, size, arrow);
        // No glow: hundreds of these are on the field at once, and each soft pixel is a blend.
        FieldPaint::Fill(canvas, FieldPaint::Grow(body, 7.0f), P::INK);
        // The gradient runs from row 76 to row 196, the arrow's full height from its tail ends to
        // its tip.
        FieldPaint::VerticalFill(canvas, body, Darker(base, 0.35f), Lighter(base, 0.35f), 76, 196);
        FieldPaint::Relief(canvas, body, 8.0f, 0.55f, 0, 1);
        const PaintMask edge = FieldPaint::Shape(size, size, [](FieldPaint::MaskPen& c) {
            // The two strokes meet at (120, 184), 12 pixels above the tip at (120, 196), so the
            // white edge sits inside the coloured body.
            c.Line(46, 122, 120, 184, 9, P::WHITE);
            c.Line(120, 184, 194, 122, 9, P::WHITE);
        });
        FieldPaint::Fill(canvas, edge, WithAlpha(Lighter(base, 0.85f), 0.95f));
        return canvas.Take();
    });
}

std::shared_ptr<Texture> SlideArt::Bar(bool each) {
    static std::array<std::weak_ptr<Texture>, 2> slots;
    return Cached(slots[each ? 1 : 0], [=] {
        // A sliced bar: the middle columns are stretched, so they are all alike; the band runs
        // from a bright leading edge (top) to a deeper trailing one, with a bright outer end.
        const int w = 128, h = static_cast<int>(BAR_HEIGHT_PIXELS);
        ImageCanvas canvas(w, h);
        const Color base = PathColour(each);
        // The band covers columns 8 to 120 and rows 18 to 46 of the 128 x 64 picture, leaving a
        // margin for the outline grown by 4 pixels.
        const PaintMask band = FieldPaint::Shape(
            w, h, [&](FieldPaint::MaskPen& c) { c.FillRect(8, 18, w - 16, h - 36, P::WHITE); });
        FieldPaint::Fill(canvas, FieldPaint::Grow(band, 4.0f), P::INK);
        FieldPaint::VerticalFill(canvas, band, Lighter(base, 0.45f), Darker(base, 0.2f), 18, h - 18);
        canvas.FillRect(8, 19, w - 16, 3, WithAlpha(P::WHITE, 0.7f));
        // Starts at column 106 and is 14 wide, so it finishes flush with the band's right edge at
        // 120.
        const PaintMask end = FieldPaint::Shape(
            w, h, [&](FieldPaint::MaskPen& c) { c.FillRect(w - 22, 18, 14, h - 36, P::WHITE); });
        FieldPaint::Fill(canvas, end, WithAlpha(Lighter(base, 0.75f), 0.95f));
        return canvas.Take();
    });
}

std::shared_ptr<Texture> SlideArt::Star(bool each) {
    static std::array<std::weak_ptr<Texture>, 2> slots;
    return Cached(slots[each ? 1 : 0], [=] {
        const int size = 220;
        ImageCanvas canvas(size, size);
        // With the centre at 110, a radius of 96 leaves 14 pixels on each side for the rim and its
        // glow.
        DrawStar(canvas, size, size / 2.0f, size / 2.0f, 96, PathColour(each), false, 0, true);
        return canvas.Take();
    });
}

std::shared_ptr<Texture> SlideArt::Head(NoteArt::Colour colour, bool ex, bool several) {
    if (!several) return NoteArt::Note(colour, true, ex);
    static std::array<std::weak_ptr<Texture>, 6> slots;
    // Two slots per colour, plain then EX: a colour of value 1 with EX takes slot 3. A value
    // outside the six slots falls back to the single star head.
    const int index = static_cast<int>(colour) * 2 + (ex ? 1 : 0);
    if (index < 0 || index >= static_cast<int>(slots.size())) return NoteArt::Note(colour, true, ex);
    return Cached(slots[index], [=] {
        const int size = 220;
        const float c = size / 2.0f;
        const Color base = HeadColour(colour);
        ImageCanvas canvas(size, size);
        // Two stars, one turned half a point against the other.
        DrawStar(canvas, size, c, c, 94, Lighter(base, 0.3f), ex, 36, false);
        // Painted second so it lies on top of the larger star. EX glow belongs to the back star
        // alone, and the white core marks a break. The back star's turn of 36 is half the 72
        // degrees between tips, so its tips show between these.
        DrawStar(canvas, size, c, c, 70, base, false, 0, colour == NoteArt::Colour::BREAK);
        return canvas.Take();
    });
}

std::shared_ptr<Texture> SlideArt::JudgePicture(Variant variant, Judge judge) {
    static std::array<std::weak_ptr<Texture>, static_cast<int>(Variant::MAX) * static_cast<int>(Judge::MAX)>
        slots;
    const int v = static_cast<int>(variant), j = static_cast<int>(judge);
    // The MAX values and anything outside the enumerations get no picture, which also keeps the
    // slot index in range.
    if (v < 0 || v >= static_cast<int>(Variant::MAX) || j < 0 || j >= static_cast<int>(Judge::MAX))
        return nullptr;
    // Six judgements per variant: UP (2) with GOOD_LATE (4) takes slot 2 x 6 + 4 = 16.
    return Cached(slots[v * static_cast<int>(Judge::MAX) + j], [=] {
        // Laid out on a 360 x 200 grid at JUDGE_PIXELS_PER_UNIT: 1.8 x 1 units.
        const int w = 360, h = 200;
        // The banner of each variant and the lettering of each word are the same in every
        // picture that has them: made once, and let go when the last picture is made.
        static std::array<PaintMask, static_cast<int>(Variant::MAX)> banners, rims;
        // The keys are views and copy no text, so the words must outlive the map; GradeWord and
        // TimingWord return literals, which do.
        static std::map<std::pair<std::string_view, std::uint32_t>, Image> words;
        // Banners and rims are filled and emptied together, so one test covers both.
        if (banners[v].a.empty()) {
            std::vector<Vector2> banner;
            switch (variant) {
                case Variant::R:
                    banner = {{20, 52}, {286, 52}, {340, 100}, {286, 148}, {20, 148}};
                    break;
                case Variant::L:
                    banner = {{74, 52}, {340, 52}, {340, 148}, {74, 148}, {20, 100}};
                    break;
                case Variant::UP:
                    banner = {{20, 34}, {340, 34}, {340, 148}, {180, 186}, {20, 148}};
                    break;
                default:
                    banner = {{20, 52}, {180, 14}, {340, 52}, {340, 166}, {20, 166}};
                    break;
            }
            banners[v] = PolygonMask(w, h, FieldPaint::Rounded(banner, 10.0f, 4));
            rims[v] = FieldPaint::Grow(banners[v], 5.0f);
        }
        auto lettering = [&](std::string_view text, Color colour, float lineHeight,
                             float glow) -> const Image& {
            // Blue and glow are left out of the key, so a given word, red, green and line height
            // must keep one blue and one glow; otherwise the first image made would be reused for
            // the other style.
            const std::uint32_t key = static_cast<std::uint32_t>(colour.r * 255) << 16 |
                                      static_cast<std::uint32_t>(colour.g * 255) << 8 |
                                      static_cast<std::uint32_t>(lineHeight);
            Image& image = words[{text, key}];
            if (image.empty()) {
                FieldLettering::Style style;
                style.colour = colour;
                style.lineHeight = lineHeight;
                style.glow = glow;
                image = FieldLettering::Word(text, style);
            }
            return image;
        };
        ImageCanvas canvas(w, h);
        const Color grade = GradeColour(judge);
        FieldPaint::Glow(canvas, rims[v], 8.0f, WithAlpha(grade, 0.55f), 1.1f);
        FieldPaint::Fill(canvas, rims[v], WithAlpha(Lighter(grade, 0.3f), 0.95f));
        FieldPaint::Fill(canvas, banners[v], P::INK);
        FieldPaint::VerticalFill(canvas, banners[v], WithAlpha(Darker(grade, 0.55f), 0.9f),
                                 WithAlpha(Darker(grade, 0.85f), 0.9f), 30, 180);
        // Centres the lettering on the banner's straight-sided part and ignores its point: UP
        // spans rows 34 to 148 there, the default shape 52 to 166, and the sideways ones 52 to
        // 148.
        const float cy = variant == Variant::UP ? 90.0f : variant == Variant::DOWN ? 110.0f : 100.0f;
        const std::string_view timing = TimingWord(judge);
        // Positions are cut to whole pixels and fully transparent pixels are skipped, so the
        // banner shows through around the letters.
        auto stamp = [&](const Image& im, float x, float y) {
            for (int yy = 0; yy < im.height; ++yy)
                for (int xx = 0; xx < im.width; ++xx) {
                    const std::uint8_t* p = &im.rgba[(static_cast<std::size_t>(yy) * im.width + xx) * 4];
                    if (p[3])
                        FieldPaint::Over(canvas.image(), static_cast<int>(x) + xx, static_cast<int>(y) + yy,
                                         {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1}, p[3] / 255.0f);
                }
        };
        // A lone word is set 52 high at the centre. With a timing word it shrinks to 44 and moves
        // up 14, and the timing goes 30 below the centre: rows 86 and 130 on a sideways banner.
        const Image& word = lettering(GradeWord(judge), grade, timing.empty() ? 52.0f : 44.0f, 0.6f);
        const float wordY = timing.empty() ? cy : cy - 14;
        stamp(word, (w - word.width) / 2.0f, wordY - word.height / 2.0f);
        if (!timing.empty()) {
            // Adding this entry leaves the earlier reference to the grade word valid, as a
            // std::map does not move its elements on insertion.
            const Image& t =
                lettering(timing, timing == "FAST" ? Color{0, 0, 1, 1} : Color{1, 0, 0, 1}, 22.0f, 0.4f);
            stamp(t, (w - t.width) / 2.0f, cy + 30 - t.height / 2.0f);
        }
        static int made = 0;
        // Counts draws, repeats included, and empties the scratch data at every 24th (4 variants x
        // 6 judgements). Emptying early costs just a rebuild on the next draw, but it has to
        // follow the last stamp, since the word references point into the map.
        if (++made % (static_cast<int>(Variant::MAX) * static_cast<int>(Judge::MAX)) == 0) {
            banners = {};
            rims = {};
            words.clear();
        }
        return canvas.Take();
    });
}

}  // namespace korvex
