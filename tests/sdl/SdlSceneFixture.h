/*
 * Tests build a world through the fixture, adjust the components it hands back, settle the engine
 * and render to an image. The pixel helpers then judge that image by colour, within a tolerance.
 * Images are row by row with four bytes per pixel, and rectangles leave out their right and bottom
 * edges.
 */
#pragma once
// A small scene for the desktop drawing tests: an engine with one empty screen loaded, a camera of
// orthographic size 5 at the origin, and helpers for solid textures and pixel checks.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"

namespace korvex::test {

using Rgba = std::array<int, 4>;

inline Image SolidImage(int w, int h, Rgba c) {
    Image img;
    img.width = w;
    img.height = h;
    // Widening before the multiplication keeps the byte count out of int arithmetic.
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        for (int k = 0; k < 4; ++k) img.rgba[i + k] = static_cast<std::uint8_t>(c[k]);
    return img;
}

// Unlike CountNot, this does not clip: the rectangle must lie inside the image.
inline void Paint(Image& img, int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int k = 0; k < 4; ++k)
                img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + k] = static_cast<std::uint8_t>(c[k]);
}

inline Rgba PixelAt(const Image& img, int x, int y) {
    // Coordinates outside the image yield -1 in each channel instead of reading past the buffer.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return {-1, -1, -1, -1};
    const size_t i = (static_cast<size_t>(y) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

// Compares red, green and blue only, so alpha never decides. The tolerance is inclusive per
// channel: by default 120 matches 128, 119 does not.
inline bool Near(Rgba a, Rgba b, int tolerance = 8) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > tolerance) return false;
    return true;
}

// Pixels in [x0,x1) x [y0,y1) that differ from `bg`.
inline int CountNot(const Image& img, Rgba bg, int x0, int y0, int x1, int y1, int tolerance = 24) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x)
            if (!Near(PixelAt(img, x, y), bg, tolerance)) ++n;
    return n;
}

class SceneFixture {
  public:
    explicit SceneFixture(Engine& engine) : engine_(engine) {
        // The empty screen must be registered before it is requested by name, and loaded before
        // the camera is created.
        engine_.scenes().Register("Test", [](Scene&) {});
        (void)engine_.scenes().LoadScene("Test");
        engine_.LoadPendingScene();
        GameObject* cam = engine_.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        // Half the view's height in units: ten units over 960 pixels give 96 pixels per unit.
        camera->orthographicSize = 5.0f;
        camera->backgroundColor = Color{0, 0, 0, 1};
    }

    // The returned pointer lets a test set flip, order or size before Settle.
    SpriteRenderer* Sprite(std::shared_ptr<Texture> tex, Vector3 pos, Color color = {1, 1, 1, 1}) {
        GameObject* o = engine_.CreateGameObject("sprite");
        o->transform().SetLocalPosition(pos);
        auto* sr = o->AddComponent<SpriteRenderer>(std::move(tex));
        sr->color = color;
        return sr;
    }

    TextLabel* Label(std::string text, Vector3 pos, int fontSize = 50) {
        GameObject* o = engine_.CreateGameObject("label");
        o->transform().SetLocalPosition(pos);
        auto* t = o->AddComponent<TextLabel>(std::move(text));
        t->fontSize = fontSize;
        return t;
    }

    // Lets the engine awake and start everything once.
    void Settle() { engine_.Turn(0.0); }

    Camera* camera = nullptr;

  private:
    // Held by reference, so the engine must outlive the fixture.
    Engine& engine_;
};

}  // namespace korvex::test
