#include "ui/FieldArt.h"

#include <cmath>
#include <functional>

#include "platform/ImageCanvas.h"
#include "platform/Texture.h"

namespace korvex {
namespace {

std::shared_ptr<Texture> Cached(std::weak_ptr<Texture>& slot, const std::function<Image()>& draw) {
    if (auto t = slot.lock()) return t;
    auto t = Texture::Create(draw());
    slot = t;
    return t;
}

int Pixels(float units) {
    return static_cast<int>(std::ceil(units * FieldArt::PIXELS_PER_UNIT));
}

}  // namespace

std::shared_ptr<Texture> FieldArt::FieldDisc() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        const int size = Pixels(2 * FIELD_RADIUS);
        const float c = size / 2.0f, r = FIELD_RADIUS * PIXELS_PER_UNIT;
        ImageCanvas canvas(size, size);
        canvas.FillCircle(c, c, r, {0.06f, 0.07f, 0.12f, 1});
        // Soft inner rings that give the field depth.
        for (int i = 1; i <= 4; ++i) {
            const float rr = r * i / 4.6f;
            canvas.Ring(c, c, rr + 1.5f, rr - 1.5f, {0.35f, 0.4f, 0.6f, 0.25f});
        }
        // Spokes towards the buttons.
        for (int k = 0; k < 8; ++k) {
            const float a = (22.5f + 45.0f * k) * 3.14159265f / 180.0f;
            canvas.Line(c, c, c + std::sin(a) * r * 0.9f, c - std::cos(a) * r * 0.9f, 2.0f,
                        {0.4f, 0.45f, 0.7f, 0.2f});
        }
        return canvas.Take();
    });
}

std::shared_ptr<Texture> FieldArt::JudgeRing() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        const int size = Pixels(2 * RING_RADIUS + 0.2f);
        const float c = size / 2.0f, r = RING_RADIUS * PIXELS_PER_UNIT;
        ImageCanvas canvas(size, size);
        canvas.Ring(c, c, r + 4.0f, r - 4.0f, {1, 1, 1, 1});
        canvas.Ring(c, c, r + 9.0f, r - 9.0f, {1, 1, 1, 0.25f});
        return canvas.Take();
    });
}

std::shared_ptr<Texture> FieldArt::Button() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        const int size = Pixels(2 * BUTTON_RADIUS + 0.1f);
        const float c = size / 2.0f, r = BUTTON_RADIUS * PIXELS_PER_UNIT;
        ImageCanvas canvas(size, size);
        canvas.FillCircle(c, c, r, {0.85f, 0.88f, 0.95f, 1});
        canvas.FillCircle(c, c, r * 0.78f, {0.25f, 0.3f, 0.45f, 1});
        canvas.Ring(c, c, r * 0.55f, r * 0.45f, {0.85f, 0.88f, 0.95f, 0.8f});
        return canvas.Take();
    });
}

std::shared_ptr<Texture> FieldArt::FingerDisc() {
    static std::weak_ptr<Texture> slot;
    return Cached(slot, [] {
        const int size = Pixels(2.0f);
        const float c = size / 2.0f, r = PIXELS_PER_UNIT;
        ImageCanvas canvas(size, size);
        canvas.FillCircle(c, c, r, {1, 1, 1, 0.35f});
        canvas.Ring(c, c, r, r - 4.0f, {1, 1, 1, 0.9f});
        return canvas.Take();
    });
}

}  // namespace korvex
