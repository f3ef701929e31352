/*
 * Draws shapes into an RGBA picture by working out, at each pixel centre, how much of the pixel a
 * shape covers. Each shape gives FillBox a bounding box and a coverage function from 0 to 1;
 * FillBox clips the box to the picture and passes every pixel in it to Blend. Edges fade over one
 * pixel centred on the outline. VerticalGradient bypasses this path and overwrites the pixels.
 */
#include "platform/ImageCanvas.h"

#include <algorithm>
#include <cmath>

namespace korvex {
namespace {

std::uint8_t ToByte(float v) {
    // Rounds instead of truncating: 0.5 becomes 127.5 and is stored as 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Signed distance from p to the segment ab.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // t is the place along ab nearest to p, clamped to the two ends. A zero-length segment gives t
    // = 0, the distance to a. The result carries no sign, so FillPolygon finds the side by its own
    // test.
    float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

ImageCanvas::ImageCanvas(int width, int height, Color background) {
    // Negative sizes become 0, giving an empty picture in which Blend finds no pixel to change.
    image_.width = std::max(width, 0);
    image_.height = std::max(height, 0);
    image_.rgba.resize(static_cast<size_t>(image_.width) * image_.height * 4);
    const std::uint8_t px[4] = {ToByte(background.r), ToByte(background.g), ToByte(background.b),
                                ToByte(background.a)};
    for (size_t i = 0; i < image_.rgba.size(); i += 4) std::copy(px, px + 4, image_.rgba.begin() + i);
}

void ImageCanvas::Blend(int x, int y, Color color, float coverage) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    std::uint8_t* p = &image_.rgba[(static_cast<size_t>(y) * image_.width + x) * 4];
    const float da = p[3] / 255.0f;
    // Colours are stored without alpha multiplied in, hence the division by outA in mix. White
    // with a = 0.5 over opaque black gives outA = 1 and 0.5 per channel, stored as 128; over an
    // empty pixel da is 0 and the source colour stays unmixed.
    const float outA = a + da * (1.0f - a);
    auto mix = [&](float src, std::uint8_t dst) {
        const float d = dst / 255.0f;
        return outA > 0 ? (src * a + d * da * (1.0f - a)) / outA : 0.0f;
    };
    p[0] = ToByte(mix(color.r, p[0]));
    p[1] = ToByte(mix(color.g, p[1]));
    p[2] = ToByte(mix(color.b, p[2]));
    p[3] = ToByte(outA);
}

template <typename Coverage>
void ImageCanvas::FillBox(float x0, float y0, float x1, float y1, Color color, Coverage coverage) {
    const int i0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int j0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int i1 = std::min(image_.width - 1, static_cast<int>(std::ceil(x1)));
    const int j1 = std::min(image_.height - 1, static_cast<int>(std::ceil(y1)));
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) Blend(i, j, color, coverage(i + 0.5f, j + 0.5f));
}

void ImageCanvas::FillCircle(float cx, float cy, float radius, Color color) {
    // An inner radius of 0 would leave a pixel centred on the circle only half covered (0 - 0 +
    // 0.5), so a negative one switches the hole off.
    Ring(cx, cy, radius, -1.0f, color);
}

void ImageCanvas::Ring(float cx, float cy, float outerRadius, float innerRadius, Color color) {
    if (!(outerRadius > 0)) return;
    // The extra pixel makes room for the faded rim, which reaches half a pixel past the radius.
    FillBox(cx - outerRadius - 1, cy - outerRadius - 1, cx + outerRadius + 1, cy + outerRadius + 1, color,
            [&](float x, float y) {
                const float d = std::hypot(x - cx, y - cy);
                const float outer = std::clamp(outerRadius - d + 0.5f, 0.0f, 1.0f);
                const float inner = innerRadius < 0 ? 1.0f : std::clamp(d - innerRadius + 0.5f, 0.0f, 1.0f);
                return outer * inner;
            });
}

void ImageCanvas::FillPolygon(const std::vector<Vector2>& pts, Color color) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    FillBox(x0 - 1, y0 - 1, x1 + 1, y1 + 1, color, [&](float x, float y) {
        bool inside = false;
        float nearest = 1e9f;
        // j trails i and starts at the last point, which closes the outline. Every edge crossed to
        // the right of the pixel flips inside, so an area enclosed twice counts as outside. The
        // test on y also keeps the divisor from being zero.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto& a = pts[i];
            const auto& b = pts[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            nearest = std::min(nearest, SegmentDistance(x, y, a.x, a.y, b.x, b.y));
        }
        const float edge = std::clamp(nearest + 0.5f, 0.0f, 1.0f);
        return inside ? edge : std::clamp(0.5f - nearest, 0.0f, 1.0f);
    });
}

void ImageCanvas::Line(float x0, float y0, float x1, float y1, float thickness, Color color) {
    const float h = thickness / 2;
    FillBox(std::min(x0, x1) - h - 1, std::min(y0, y1) - h - 1, std::max(x0, x1) + h + 1,
            std::max(y0, y1) + h + 1, color, [&](float x, float y) {
                // Distance to the segment, not to the endless line, gives the stroke round ends.
                return std::clamp(h - SegmentDistance(x, y, x0, y0, x1, y1) + 0.5f, 0.0f, 1.0f);
            });
}

void ImageCanvas::FillRect(float x, float y, float w, float h, Color color) {
    FillBox(x, y, x + w, y + h, color, [&](float px, float py) {
        // Edges on whole pixels stay sharp: with x = 2, the centre 2.5 gets 0.5 + 0.5 = 1 and the
        // centre 1.5 gets 0.
        const float cx = std::clamp(std::min(px - x, x + w - px) + 0.5f, 0.0f, 1.0f);
        const float cy = std::clamp(std::min(py - y, y + h - py) + 0.5f, 0.0f, 1.0f);
        return cx * cy;
    });
}

void ImageCanvas::VerticalGradient(Color top, Color bottom) {
    for (int j = 0; j < image_.height; ++j) {
        // The first row is exactly top and the last exactly bottom; a single row takes top and
        // avoids dividing by zero.
        const float t = image_.height > 1 ? static_cast<float>(j) / (image_.height - 1) : 0.0f;
        const Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                      top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
        for (int i = 0; i < image_.width; ++i) {
            std::uint8_t* p = &image_.rgba[(static_cast<size_t>(j) * image_.width + i) * 4];
            p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
        }
    }
}

}  // namespace korvex
