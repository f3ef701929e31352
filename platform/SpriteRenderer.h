#pragma once
// Draws a texture centred on its object, tinted by `color` (alpha included), with the object's
// world position, rotation and scale.
// - Simple: the drawn size is the texture's pixel size / pixelsPerUnit, times the world scale.
// - Sliced: the drawn size is `size` (world units, before the world scale); the `border` strips of
//   the texture (in texture pixels) keep their size (pixels / pixelsPerUnit) and the middle
//   stretches, as a nine-slice. Borders larger than the size shrink in proportion.
// Nothing is drawn without a texture.
#include <memory>

#include "core/Define.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"

namespace korvex {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;  // texture pixels
};

class SpriteRenderer : public Renderer {
  public:
    enum class DrawMode { Simple, Sliced };

    SpriteRenderer() : Renderer(Kind::Sprite) {}
    explicit SpriteRenderer(std::shared_ptr<Texture> tex) : Renderer(Kind::Sprite), texture(std::move(tex)) {}
    SpriteRenderer(const SpriteRenderer&) = default;

    std::shared_ptr<Texture> texture;
    Color color{1, 1, 1, 1};
    DrawMode drawMode = DrawMode::Simple;
    Vector2 size{1, 1};
    SpriteBorder border{};
    bool flipX = false;
    bool flipY = false;
    float pixelsPerUnit = 100.0f;

    // The drawn width and height in the object's local units (before the world scale).
    Vector2 LocalSize() const;
};

}  // namespace korvex
