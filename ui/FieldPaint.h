#pragma once
// Shading for the pictures of the play field, the notes and the judgement displays, on top of the
// anti-aliased canvas: a shape is drawn once as a coverage mask, then filled with gradients, lit as
// a rounded relief, rimmed and given a soft glow. Everything here runs once, when a picture is
// made; the frame only ever draws the finished textures.
//
// Also the field's palette: the colours every note family, path and grade is drawn in, so the
// pieces of the field agree with each other.
#include <functional>
#include <vector>

#include "core/Define.h"
#include "platform/ImageCanvas.h"

namespace korvex {

// Coverage 0..1 per pixel, the size of the picture it is drawn into.
struct PaintMask {
    int width = 0, height = 0;
    std::vector<float> a;
    PaintMask() = default;
    PaintMask(int w, int h) : width(w), height(h), a(static_cast<std::size_t>(w) * h, 0.0f) {}
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return a[static_cast<std::size_t>(y) * width + x];
    }
    float& operator()(int x, int y) { return a[static_cast<std::size_t>(y) * width + x]; }
};

namespace FieldPaint {

// Colours of the field (straight RGB, alpha 1).
namespace Palette {
constexpr Color TAP{1.0f, 0.30f, 0.62f, 1};     // lone taps and holds: rose
constexpr Color EACH{1.0f, 0.82f, 0.12f, 1};    // notes of a group: yellow
constexpr Color BREAK{1.0f, 0.42f, 0.04f, 1};   // breaks: orange, with a white core
constexpr Color STAR{0.22f, 0.60f, 1.0f, 1};    // slide heads, stars and paths: blue
constexpr Color TOUCH{0.20f, 0.85f, 0.95f, 1};  // touch notes: cyan
constexpr Color INK{0.05f, 0.05f, 0.09f, 1};    // the dark rim every piece carries
constexpr Color WHITE{1, 1, 1, 1};
}  // namespace Palette

// ImageCanvas::Blend ("over", straight alpha) with cheaper rounding, for shading that visits
// every pixel of a picture; outside the picture it does nothing.
void Over(Image& image, int x, int y, Color color, float coverage);

Color Mix(Color a, Color b, float t);
Color Lighter(Color c, float f);
Color Darker(Color c, float f);
Color WithAlpha(Color c, float a);

// Draws shapes into a mask: the canvas's shapes, anti-aliased the same way, each one joined to
// what is there (the larger coverage wins). The colour arguments are there so the calls read as
// the canvas's; they are not used.
class MaskPen {
  public:
    explicit MaskPen(PaintMask& mask) : m_(mask) {}
    void FillCircle(float cx, float cy, float radius, Color = {});
    void Ring(float cx, float cy, float outerRadius, float innerRadius, Color = {});
    void FillPolygon(const std::vector<Vector2>& points, Color = {});
    void Line(float x0, float y0, float x1, float y1, float thickness, Color = {});
    void FillRect(float x, float y, float w, float h, Color = {});

  private:
    void Put(int x, int y, float coverage);
    PaintMask& m_;
};

// The shape drawn by `draw` on a blank mask of w x h.
PaintMask Shape(int w, int h, const std::function<void(MaskPen&)>& draw);
// A soft copy (three box passes, about `radius` pixels of spread).
PaintMask Blur(const PaintMask& m, float radius);
// The shape grown by about `radius` pixels, with a soft edge.
PaintMask Grow(const PaintMask& m, float radius);
// m minus cut (coverage of m outside cut).
PaintMask Minus(const PaintMask& m, const PaintMask& cut);

// Blends `colour(x, y)` through the mask.
void Fill(ImageCanvas& canvas, const PaintMask& m, const std::function<Color(float x, float y)>& colour);
void Fill(ImageCanvas& canvas, const PaintMask& m, Color colour);
// Across the picture from `top` (y = y0) to `bottom` (y = y1), through the mask.
void VerticalFill(ImageCanvas& canvas, const PaintMask& m, Color top, Color bottom, float y0, float y1);
// From `inner` at the centre (cx, cy) to `outer` at radius r, through the mask.
void RadialFill(ImageCanvas& canvas, const PaintMask& m, float cx, float cy, float r, Color inner,
                Color outer);
// A rounded relief over the shape: the middle of each stroke brightened, its edges darkened, and
// a highlight on the side that faces (lx, ly) (a direction in picture pixels, y down).
void Relief(ImageCanvas& canvas, const PaintMask& m, float depth, float strength, float lx, float ly);
// A soft light around the shape (drawn under what is there: call it first).
void Glow(ImageCanvas& canvas, const PaintMask& m, float radius, Color colour, float gain = 1.6f);

// Points of a regular star (first point at `turnDeg` from straight up, y down).
std::vector<Vector2> StarPoints(float cx, float cy, float outer, float inner, int points = 5,
                                float turnDeg = 0);
// Points of a polygon with round corners, from its corner list.
std::vector<Vector2> Rounded(const std::vector<Vector2>& corners, float radius, int steps = 6);

}  // namespace FieldPaint
}  // namespace korvex
