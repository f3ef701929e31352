#pragma once
// Parts every screen's design builds with: labels on the UI layer, sliced panels, and the few
// plain pictures drawn once and shared while any screen uses them.
#include <memory>
#include <string>

#include "core/Define.h"
#include "platform/Image.h"
#include "platform/TextLabel.h"

namespace korvex {

class GameObject;
class Scene;
class SpriteRenderer;
class Texture;

namespace ScreenParts {

// A label on the "UI" layer.
TextLabel* Label(Scene& scene, const std::string& name, Vector3 at, int size, TextAlignment align,
                 GameObject* parent = nullptr, Color color = {1, 1, 1, 1});
// A sliced panel (8-pixel borders at 100 pixels a unit) on the "Default" layer.
SpriteRenderer* Box(Scene& scene, const std::string& name, Vector3 at, Vector2 size, Color color,
                    std::shared_ptr<Texture> texture, int order, GameObject* parent = nullptr);

// The picture `draw` makes, drawn once and kept in `slot` while something holds it.
std::shared_ptr<Texture> Cached(std::weak_ptr<Texture>& slot, Image (*draw)());
// White, to be tinted: a square, a rounded panel (8-pixel corners on 32 pixels) and a rim
// button (a ring with a lighter face, 160 pixels across).
std::shared_ptr<Texture> WhiteBox();
std::shared_ptr<Texture> RoundBox();
std::shared_ptr<Texture> RimButton();
}  // namespace ScreenParts

}  // namespace korvex
