/*
 * Works out a sprite's size before scaling: a Simple 200-pixel width with pixelsPerUnit 0 is
 * divided by 100, giving 2.
 */
#include "platform/SpriteRenderer.h"

#include <cmath>

namespace korvex {

Vector2 SpriteRenderer::LocalSize() const {
    if (drawMode == DrawMode::Sliced) return size;
    if (!texture) return {0, 0};
    const float ppu = (pixelsPerUnit > 0.0f && std::isfinite(pixelsPerUnit)) ? pixelsPerUnit : 100.0f;
    return {static_cast<float>(texture->width()) / ppu, static_cast<float>(texture->height()) / ppu};
}

}  // namespace korvex
