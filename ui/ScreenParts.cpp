/*
 * Builds labels and sliced boxes as scene objects, and draws the plain white pictures such boxes
 * can be tinted from. Each picture function owns a static weak slot and a draw function, and
 * Cached joins the two: it returns the live texture or draws a new one.
 */
#include "ui/ScreenParts.h"

#include "platform/GameObject.h"
#include "platform/ImageCanvas.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/Texture.h"

namespace korvex {
namespace ScreenParts {

TextLabel* Label(Scene& scene, const std::string& name, Vector3 at, int size, TextAlignment align,
                 GameObject* parent, Color color) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(at);
    auto* label = o->AddComponent<TextLabel>();
    label->fontSize = size;
    label->alignment = align;
    label->color = color;
    label->SetSortingLayerName("UI");
    return label;
}

SpriteRenderer* Box(Scene& scene, const std::string& name, Vector3 at, Vector2 size, Color color,
                    std::shared_ptr<Texture> texture, int order, GameObject* parent) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(at);
    auto* sr = o->AddComponent<SpriteRenderer>(std::move(texture));
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->border = {8, 8, 8, 8};
    sr->pixelsPerUnit = 100.0f;
    sr->size = size;
    sr->color = color;
    sr->sortingOrder = order;
    sr->SetSortingLayerName("Default");
    return sr;
}

// The slot does not keep the texture alive. Once the last holder lets go, lock() gives null and
// the next call draws again. `draw` is a plain function pointer, so the lambdas passed here cannot
// capture anything.
std::shared_ptr<Texture> Cached(std::weak_ptr<Texture>& slot, Image (*draw)()) {
    if (auto t = slot.lock()) return t;
    auto t = Texture::Create(draw());
    slot = t;
    return t;
}

std::shared_ptr<Texture> WhiteBox() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] { return ImageCanvas(8, 8, {1, 1, 1, 1}).Take(); });
}

std::shared_ptr<Texture> RoundBox() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        ImageCanvas c(32, 32);
        const Color white{1, 1, 1, 1};
        // Four circles of radius 8 make the corners, and the two crossing rectangles fill the
        // rest. The curves stay inside the 8-pixel borders Box sets, so stretching a box does not
        // distort them.
        for (float x : {8.0f, 24.0f})
            for (float y : {8.0f, 24.0f}) c.FillCircle(x, y, 8, white);
        c.FillRect(8, 0, 16, 32, white);
        c.FillRect(0, 8, 32, 16, white);
        return c.Take();
    });
}

std::shared_ptr<Texture> RimButton() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        ImageCanvas c(160, 160);
        c.FillCircle(80, 80, 78, {1, 1, 1, 1});
        // The smaller face covers the white disc up to radius 66, leaving a white ring 12 pixels
        // wide.
        c.FillCircle(80, 80, 66, {0.82f, 0.86f, 0.95f, 1});
        return c.Take();
    });
}

}  // namespace ScreenParts
}  // namespace korvex
