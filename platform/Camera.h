#pragma once
// An orthographic camera looking at its object's x, y (rotation ignored). orthographicSize is half
// the visible height in world units; the visible width follows the window's aspect ratio. Screen
// coordinates are pixels from the top left, y down; world y is up.
#include <string>

#include "core/Define.h"
#include "platform/Component.h"

namespace korvex {

class Camera : public Component {
  public:
    Camera() = default;
    Camera(const Camera&) = default;

    float orthographicSize = 5.0f;
    Color backgroundColor{0, 0, 0, 1};

    // The renderers of one sorting layer are drawn only inside a world rectangle (the game screen
    // keeps the notes inside the field, so that one flying off its button passes under the score
    // read-outs, not over them). An empty layer name clips nothing.
    struct LayerClip {
        std::string layer;
        Vector2 min{-1.0e6f, -1.0e6f}, max{1.0e6f, 1.0e6f};
    };
    LayerClip clip;

    // A zero or negative window size gives the camera position (no NaN).
    Vector2 ScreenToWorld(Vector2 screenPixels, int windowWidth, int windowHeight) const;
    Vector2 WorldToScreen(Vector2 world, int windowWidth, int windowHeight) const;
    // Pixels per world unit for this window.
    float PixelsPerUnit(int windowHeight) const;
};

}  // namespace korvex
