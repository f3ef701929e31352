/*
 * Converts between window pixels and world units around the camera's position, flipping y on the
 * way.
 */
#include "platform/Camera.h"

#include <cmath>

#include "platform/GameObject.h"

namespace korvex {

float Camera::PixelsPerUnit(int windowHeight) const {
    // The negated comparison also catches a NaN size. The 0 returned tells both conversions not to
    // divide by it.
    if (windowHeight <= 0 || !(orthographicSize > 0.0f) || !std::isfinite(orthographicSize)) return 0.0f;
    return static_cast<float>(windowHeight) / (2.0f * orthographicSize);
}

// With the eye at y 2.5, size 8 and a window 800 high, a unit is 50 pixels, so pixel row 0 gives
// 2.5 + 400 / 50 = 10.5.
Vector2 Camera::ScreenToWorld(Vector2 screen, int windowWidth, int windowHeight) const {
    const Vector3 eye = transform().position();
    const float ppu = PixelsPerUnit(windowHeight);
    if (windowWidth <= 0 || ppu <= 0.0f) return {eye.x, eye.y};
    return {eye.x + (screen.x - 0.5f * static_cast<float>(windowWidth)) / ppu,
            eye.y - (screen.y - 0.5f * static_cast<float>(windowHeight)) / ppu};
}

Vector2 Camera::WorldToScreen(Vector2 world, int windowWidth, int windowHeight) const {
    const Vector3 eye = transform().position();
    const float ppu = PixelsPerUnit(windowHeight);
    if (windowWidth <= 0 || ppu <= 0.0f) return {0.0f, 0.0f};
    return {0.5f * static_cast<float>(windowWidth) + (world.x - eye.x) * ppu,
            0.5f * static_cast<float>(windowHeight) - (world.y - eye.y) * ppu};
}

}  // namespace korvex
