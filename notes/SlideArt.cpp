/*
 * Paints the slide pictures in code: path chevrons, fan bars, stars, double star heads and the
 * judgement banners. Each public method picks a slot for its combination of arguments and passes
 * it to Cached with a drawing function, which runs only if no living texture is in that slot. The
 * drawing functions build up an ImageCanvas from back to front, sharing the colour, star and
 * lettering helpers. The slots are weak, so a picture lives only as long as somebody outside holds
 * it.
 */
#include "notes/SlideArt.h"

#include <array>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/ImageCanvas.h"
#include "platform/Texture.h"

namespace korvex {
namespace {

constexpr float PI = 3.14159265f;
const Color kDark{0.1f, 0.1f, 0.15f, 1};
const Color kWhite{1, 1, 1, 1};

// The caller has to keep the returned pointer: once the last holder lets go, the slot expires and
// the next request paints the picture again.
std::shared_ptr<Texture> Cached(std::weak_ptr<Texture>& slot, const std::function<Image()>& draw) {
    if (auto t = slot.lock()) return t;
    auto t = Texture::Create(draw());
    slot = t;
    return t;
}

// The path colours: slides blue, slides of a group yellow, as their heads.
Color PathColour(bool each) {
    // Head repeats these two colours for its EACH and plain stars, so a change here has to be made
    // there too.
    return each ? Color{1.0f, 0.84f, 0.1f, 1} : Color{0.25f, 0.62f, 1.0f, 1};
}

Color Lighter(Color c, float f) {
    // Moves each channel the fraction f of its way to white and keeps alpha: red 0.25 with f = 0.6
    // becomes 0.25 + 0.75 * 0.6 = 0.7.
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
}

std::vector<Vector2> StarPoints(float cx, float cy, float outer, float inner, float turnDeg = 0) {
    std::vector<Vector2> points;
    // Ten corners 36 degrees apart, outer and inner in turn, make five points. The sine is
    // subtracted because picture y runs down, so a positive turn is counter-clockwise on screen.
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = PI / 2 + i * PI / 5 + turnDeg * PI / 180;  // first point straight up
        points.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    }
    return points;
}

void DrawStar(ImageCanvas& canvas, float cx, float cy, float size, Color base, bool glow, float turn = 0) {
    // Largest first, since each layer covers the middle of the one before and leaves only a rim.
    // At size 100 the glow reaches 108 pixels from the centre, which just fits the 110 available
    // in a 220 pixel picture.
    if (glow) canvas.FillPolygon(StarPoints(cx, cy, 1.08f * size, 0.52f * size, turn), {1, 1, 1, 0.55f});
    canvas.FillPolygon(StarPoints(cx, cy, 1.0f * size, 0.46f * size, turn), kDark);
    canvas.FillPolygon(StarPoints(cx, cy, 0.92f * size, 0.41f * size, turn), base);
    canvas.FillPolygon(StarPoints(cx, cy, 0.6f * size, 0.27f * size, turn), Lighter(base, 0.55f));
}

// Stroke letters on a 4 x 6 grid, y down: enough for the grade words.
using Stroke = std::vector<Vector2>;
std::vector<Stroke> Glyph(char c) {
    // Each inner list is one pen stroke, joined point to point and not closed by itself, which is
    // why O and D repeat their first point. Only the letters of the grade and timing words are
    // here; a new word may need new cases.
    switch (c) {
        case 'P':
            return {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}};
        case 'R':
            return {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}};
        case 'E':
            return {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}};
        case 'F':
            return {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}};
        case 'C':
            return {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}};
        case 'T':
            return {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}};
        case 'G':
            return {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3}, {2, 3}}};
        case 'A':
            return {{{0, 6}, {2, 0}, {4, 6}}, {{1, 3.5f}, {3, 3.5f}}};
        case 'O':
            return {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}};
        case 'D':
            return {{{0, 0}, {0, 6}, {2.5f, 6}, {4, 4.5f}, {4, 1.5f}, {2.5f, 0}, {0, 0}}};
        case 'M':
            return {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}};
        case 'I':
            return {{{2, 0}, {2, 6}}, {{1, 0}, {3, 0}}, {{1, 6}, {3, 6}}};
        case 'S':
            return {{{4, 1},
                     {3, 0},
                     {1, 0},
                     {0, 1},
                     {0, 2},
                     {1, 3},
                     {3, 3},
                     {4, 4},
                     {4, 5},
                     {3, 6},
                     {1, 6},
                     {0, 5}}};
        case 'L':
            return {{{0, 0}, {0, 6}, {4, 6}}};
        default:
            // An unknown letter draws nothing, but Word still leaves its space.
            return {};
    }
}

// A word centred on (cx, cy), letters `h` pixels high.
void Word(ImageCanvas& canvas, std::string_view text, float cx, float cy, float h, float thickness, Color c) {
    const float unit = h / 6.0f;
    // A letter is 4 units wide and the gap 1.5. The last letter has no gap after it, so one is
    // taken off the width: PERFECT at 24 pixels high has unit 4 and advance 22, giving 7 * 22 - 6
    // = 148.
    const float advance = 5.5f * unit;
    const float width = advance * static_cast<float>(text.size()) - 1.5f * unit;
    float x0 = cx - width / 2;
    const float y0 = cy - h / 2;
    for (char ch : text) {
        for (const Stroke& s : Glyph(ch)) {
            // Written as i + 1 < size because size() - 1 would wrap round on an empty stroke.
            for (std::size_t i = 0; i + 1 < s.size(); ++i)
                canvas.Line(x0 + s[i].x * unit, y0 + s[i].y * unit, x0 + s[i + 1].x * unit,
                            y0 + s[i + 1].y * unit, thickness, c);
        }
        x0 += advance;
    }
}

Color GradeColour(SlideArt::Judge j) {
    switch (j) {
        case SlideArt::Judge::PERFECT:
            return {1.0f, 0.82f, 0.2f, 1};
        case SlideArt::Judge::GREAT_FAST:
        case SlideArt::Judge::GREAT_LATE:
            return {1.0f, 0.35f, 0.75f, 1};
        case SlideArt::Judge::GOOD_FAST:
        case SlideArt::Judge::GOOD_LATE:
            return {0.35f, 0.9f, 0.4f, 1};
        // MISS gets this grey, as does a value outside the named grades.
        default:
            return {0.65f, 0.65f, 0.7f, 1};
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

std::string_view TimingWord(SlideArt::Judge j) {
    switch (j) {
        case SlideArt::Judge::GREAT_FAST:
        case SlideArt::Judge::GOOD_FAST:
            return "FAST";
        case SlideArt::Judge::GREAT_LATE:
        case SlideArt::Judge::GOOD_LATE:
            return "LATE";
        default:
            // Empty for PERFECT and MISS; JudgePicture takes that as the sign to leave out the
            // second line and centre the grade.
            return "";
    }
}

}  // namespace

std::shared_ptr<Texture> SlideArt::Part(bool each) {
    static std::array<std::weak_ptr<Texture>, 2> slots;
    return Cached(slots[each ? 1 : 0], [=] {
        // Drawn at 0.175: a chevron about 0.4 units across, pointing down the picture.
        const int size = 240;
        ImageCanvas canvas(size, size);
        const Color base = PathColour(each);
        // Both outlines are listed with y down, so the tip is the point with the largest y, 210.
        // The inner one lies inside the outer, leaving a dark rim round the colour.
        const std::vector<Vector2> outer = {{20, 60},   {120, 150}, {220, 60},
                                            {220, 120}, {120, 210}, {20, 120}};
        const std::vector<Vector2> inner = {{34, 84},   {120, 162}, {206, 84},
                                            {206, 114}, {120, 192}, {34, 114}};
        canvas.FillPolygon(outer, kDark);
        canvas.FillPolygon(inner, base);
        canvas.Line(40, 96, 120, 168, 6, Lighter(base, 0.6f));
        canvas.Line(120, 168, 200, 96, 6, Lighter(base, 0.6f));
        return canvas.Take();
    });
}

std::shared_ptr<Texture> SlideArt::Bar(bool each) {
    static std::array<std::weak_ptr<Texture>, 2> slots;
    return Cached(slots[each ? 1 : 0], [=] {
        const int w = 128, h = static_cast<int>(BAR_HEIGHT_PIXELS);
        ImageCanvas canvas(w, h);
        const Color base = PathColour(each);
        // The dark bar stops 14 pixels short of the top and bottom, leaving clear strips there,
        // and the colour is inset 4 more on each side. The height must stay above 36 or the
        // coloured part has no room.
        canvas.FillRect(4, 14, w - 8, h - 28, kDark);
        canvas.FillRect(8, 18, w - 16, h - 36, {base.r, base.g, base.b, 0.9f});
        // A brighter outer end, so the mirrored set reads as the other half of the fan.
        canvas.FillRect(w - 20, 18, 12, h - 36, Lighter(base, 0.6f));
        return canvas.Take();
    });
}

std::shared_ptr<Texture> SlideArt::Star(bool each) {
    static std::array<std::weak_ptr<Texture>, 2> slots;
    return Cached(slots[each ? 1 : 0], [=] {
        const int size = 220;
        ImageCanvas canvas(size, size);
        // Outer radius 100 in a half width of 110 keeps the tips off the picture's edge.
        DrawStar(canvas, size / 2.0f, size / 2.0f, 100, PathColour(each), false);
        canvas.FillCircle(size / 2.0f, size / 2.0f, 14, kWhite);
        return canvas.Take();
    });
}

std::shared_ptr<Texture> SlideArt::Head(NoteArt::Colour colour, bool ex, bool several) {
    if (!several) return NoteArt::Note(colour, true, ex);
    // Three colours, each with and without the EX glow.
    static std::array<std::weak_ptr<Texture>, 6> slots;
    const int index = static_cast<int>(colour) * 2 + (ex ? 1 : 0);
    // Colour::MAX would give index 6, one past the end, so such values fall back to the single
    // star.
    if (index < 0 || index >= static_cast<int>(slots.size())) return NoteArt::Note(colour, true, ex);
    return Cached(slots[index], [=] {
        const int size = 220;
        const float c = size / 2.0f;
        Color base = colour == NoteArt::Colour::EACH    ? Color{1.0f, 0.84f, 0.1f, 1}
                     : colour == NoteArt::Colour::BREAK ? Color{1.0f, 0.45f, 0.05f, 1}
                                                        : Color{0.25f, 0.62f, 1.0f, 1};
        ImageCanvas canvas(size, size);
        // Two stars, one turned half a point against the other.
        DrawStar(canvas, c, c, 100, Lighter(base, 0.25f), ex, 36);
        DrawStar(canvas, c, c, 84, base, false);
        return canvas.Take();
    });
}

std::shared_ptr<Texture> SlideArt::JudgePicture(Variant variant, Judge judge) {
    static std::array<std::weak_ptr<Texture>, static_cast<int>(Variant::MAX) * static_cast<int>(Judge::MAX)>
        slots;
    const int v = static_cast<int>(variant), j = static_cast<int>(judge);
    // Both values are checked separately, because a judge that is too large could still give an
    // index inside the array, belonging to the next variant.
    if (v < 0 || v >= static_cast<int>(Variant::MAX) || j < 0 || j >= static_cast<int>(Judge::MAX))
        return nullptr;
    // One row of judges per variant: the index is the variant times the number of judges, plus the
    // judge.
    return Cached(slots[v * static_cast<int>(Judge::MAX) + j], [=] {
        // Laid out on a 360 x 200 grid, drawn at half that: about 1.8 x 1 units.
        constexpr float k = 0.5f;
        const int w = 180, h = 100;
        ImageCanvas canvas(w, h);
        const Color grade = GradeColour(judge);
        // Banner with an arrow head on the side the slide came in from.
        std::vector<Vector2> banner;
        switch (variant) {
            case Variant::R:
                banner = {{20, 50}, {290, 50}, {345, 100}, {290, 150}, {20, 150}};
                break;
            case Variant::L:
                banner = {{70, 50}, {340, 50}, {340, 150}, {70, 150}, {15, 100}};
                break;
            case Variant::UP:
                banner = {{20, 30}, {340, 30}, {340, 150}, {180, 190}, {20, 150}};
                break;
            default:
                banner = {{20, 50}, {180, 10}, {340, 50}, {340, 170}, {20, 170}};
                break;
        }
        // Scaled once here, so the fill and the border below work in real pixels; later sizes
        // carry their own k.
        for (Vector2& p : banner) p = {p.x * k, p.y * k};
        canvas.FillPolygon(banner, {0, 0, 0, 0.7f});
        for (std::size_t i = 0; i < banner.size(); ++i) {
            const Vector2& a = banner[i];
            // The remainder joins the last corner back to the first and closes the border.
            const Vector2& b = banner[(i + 1) % banner.size()];
            canvas.Line(a.x, a.y, b.x, b.y, 6 * k, grade);
        }
        // Centre of the banner's straight-sided part, leaving out the arrow head: UP spans 30 to
        // 150, so 90; DOWN spans 50 to 170, so 110.
        const float cy = k * (variant == Variant::UP ? 90.0f : variant == Variant::DOWN ? 110.0f : 100.0f);
        const std::string_view timing = TimingWord(judge);
        // Raised to make room for the timing word. For R, cy is 50: the grade covers y 32 to 56
        // and the timing 62 to 72, above the banner's lower edge at 75.
        const float wordY = timing.empty() ? cy : cy - 12 * k;
        Word(canvas, GradeWord(judge), w / 2.0f, wordY, 48 * k, 9 * k, grade);
        if (!timing.empty()) {
            // Blue for early and red for late, so the two can be told apart without reading the
            // small word.
            const Color tc = timing == "FAST" ? Color{0.3f, 0.6f, 1.0f, 1} : Color{1.0f, 0.35f, 0.3f, 1};
            Word(canvas, timing, w / 2.0f, cy + 34 * k, 20 * k, 4 * k, tc);
        }
        return canvas.Take();
    });
}

}  // namespace korvex
