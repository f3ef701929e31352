#pragma once
// Drawing into a picture in memory, for the art the game draws by code (buttons, rings, notes).
// Shapes are anti-aliased by coverage and blended "over" what is already there.
#include <vector>

#include "core/Define.h"
#include "platform/Image.h"

namespace korvex {

class ImageCanvas {
  public:
    ImageCanvas(int width, int height, Color background = {0, 0, 0, 0});

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Image& image() const { return image_; }
    // The pixels themselves, for shading that works on them directly.
    Image& image() { return image_; }
    Image Take() { return std::move(image_); }

    // Coordinates are pixels, origin top left, y down; (x, y) of a pixel's centre is (i + 0.5, j + 0.5).
    void FillCircle(float cx, float cy, float radius, Color color);
    void Ring(float cx, float cy, float outerRadius, float innerRadius, Color color);
    void FillPolygon(const std::vector<Vector2>& points, Color color);
    void Line(float x0, float y0, float x1, float y1, float thickness, Color color);
    void FillRect(float x, float y, float w, float h, Color color);
    // A vertical gradient over the whole picture.
    void VerticalGradient(Color top, Color bottom);

    void Blend(int x, int y, Color color, float coverage);

  private:
    template <typename Coverage>
    void FillBox(float x0, float y0, float x1, float y1, Color color, Coverage coverage);

    Image image_;
};

}  // namespace korvex
