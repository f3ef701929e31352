// The program's icon for the desktop's menus and task bar: the play field's ring of eight
// buttons on a rounded tile, drawn at each size the desktop asks for rather than scaled.
#include <cmath>

#include "Art.h"
#include "Pictures.h"

namespace korvex::assetgen {

korvex::Image AppIcon(int size) {
    const float s = static_cast<float>(size);
    const float k = s / 256.0f;  // the design is laid out on a 256-pixel tile
    ImageCanvas c(size, size);
    const Color deep{0.08f, 0.14f, 0.36f, 1}, light{0.32f, 0.72f, 0.92f, 1}, white{1, 1, 1, 1};
    const Color gold{1.0f, 0.84f, 0.35f, 1};

    // Tile: a vertical gradient kept to the rounded shape's coverage.
    ImageCanvas shape(size, size);
    RoundRect(shape, 8 * k, 8 * k, s - 16 * k, s - 16 * k, 48 * k, white);
    for (int y = 0; y < size; ++y) {
        const float t = (y + 0.5f) / s;
        const Color row = Mix(light, deep, t);
        for (int x = 0; x < size; ++x) {
            const float cover = shape.image().rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3] / 255.0f;
            if (cover > 0) c.Blend(x, y, row, cover);
        }
    }

    const float cx = s / 2, cy = s / 2;
    Glow(c, cx, cy, 110 * k, WithAlpha(white, 0.3f));
    c.Ring(cx, cy, 84 * k, 72 * k, WithAlpha(white, 0.95f));
    for (int i = 0; i < 8; ++i) {
        const float a = 3.14159265f / 8 + i * 3.14159265f / 4;
        c.FillCircle(cx + 78 * k * std::sin(a), cy - 78 * k * std::cos(a), 12 * k, white);
    }
    // A tap note on its way out to button 1.
    const float a = 3.14159265f / 8;
    c.Ring(cx + 40 * k * std::sin(a), cy - 40 * k * std::cos(a), 20 * k, 13 * k, gold);
    c.FillCircle(cx, cy, 10 * k, WithAlpha(white, 0.85f));
    return c.Take();
}

}  // namespace korvex::assetgen
