#pragma once
// Drawing helpers shared by the generated pictures, on top of the game's anti-aliased canvas.
#include <vector>

#include "platform/ImageCanvas.h"

namespace korvex::assetgen {

using korvex::Color;
using korvex::ImageCanvas;
using korvex::Vector2;

// Points of an ellipse turned by `angle` radians (enough of them to look round at any size).
std::vector<Vector2> EllipsePoints(float cx, float cy, float rx, float ry, float angle = 0.0f);
void FillEllipse(ImageCanvas& c, float cx, float cy, float rx, float ry, Color color, float angle = 0.0f);
// A thick arc from angle a0 to a1 (radians, 0 = right, y down), drawn as joined line pieces.
void Arc(ImageCanvas& c, float cx, float cy, float rx, float ry, float a0, float a1, float thickness,
         Color color);
// A soft round light that fades to nothing at `radius`.
void Glow(ImageCanvas& c, float cx, float cy, float radius, Color color);
// A four-pointed sparkle.
void Sparkle(ImageCanvas& c, float cx, float cy, float size, Color color);
// A filled rectangle with round corners.
void RoundRect(ImageCanvas& c, float x, float y, float w, float h, float radius, Color color);
Color WithAlpha(Color c, float a);
Color Mix(Color a, Color b, float t);

}  // namespace korvex::assetgen
