// The default name plate of a fresh profile, and the writer of every picture.
#include <cmath>
#include <filesystem>
#include <string>

#include "Art.h"
#include "Pictures.h"
#include "PngWriter.h"

namespace korvex::assetgen {

// Paints back to front: a white rounded plate, a gradient masked to a smaller rounded shape, then
// the translucent bands and the emblem on top.
korvex::Image DefaultNamePlate() {
    // 5.2 : 1, the shape the profile shows every plate at.
    const int w = 1040, h = 200;
    ImageCanvas c(w, h);
    const Color deep{0.1f, 0.22f, 0.45f, 1}, light{0.3f, 0.7f, 0.88f, 1}, white{1, 1, 1, 1};
    RoundRect(c, 4, 4, w - 8, h - 8, 36, white);
    // Horizontal gradient inside the rounded shape, kept to its coverage.
    ImageCanvas fill(w, h);
    for (int x = 0; x < w; ++x) {
        // Dividing by w - 1 makes t exactly 0 in the first column and exactly 1 in the last, x =
        // 1039.
        const float t = static_cast<float>(x) / (w - 1);
        fill.FillRect(static_cast<float>(x), 0, 1, static_cast<float>(h), Mix(light, deep, t));
    }
    ImageCanvas inner(w, h);
    // Serves only as a mask. Its inset of 12 against the plate's 4 leaves an 8 pixel white rim,
    // and the radius shrinks by the same 8 so both corners share a centre.
    RoundRect(inner, 12, 12, w - 24, h - 24, 28, white);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            // The mask's alpha becomes the blend strength, so partly covered pixels on the rounded
            // edge mix with the white below and stay smooth.
            const float cover = inner.image().rgba[i + 3] / 255.0f;
            if (cover <= 0) continue;
            const auto& f = fill.image().rgba;
            c.Blend(x, y, Color{f[i] / 255.0f, f[i + 1] / 255.0f, f[i + 2] / 255.0f, 1}, cover);
        }
    }
    // Light bands slanting across, and the ring emblem at the left end.
    for (int k = 0; k < 7; ++k) {
        // The last band starts at x = 960 and its top edge ends at 1000, just where the inner
        // shape's right-hand corner begins to curve (1028 - 28).
        const float x = 300 + k * 110.0f;
        c.FillPolygon({{x, 14}, {x + 40, 14}, {x - 30, h - 14.0f}, {x - 70, h - 14.0f}},
                      WithAlpha(white, 0.07f));
    }
    Glow(c, 100, 100, 90, WithAlpha(white, 0.35f));
    c.Ring(100, 100, 62, 50, WithAlpha(white, 0.9f));
    for (int i = 0; i < 8; ++i) {
        // Starts 22.5 degrees clockwise from the top and steps by 45, so the dots straddle the
        // vertical axis. Radius 56 is the middle of the ring's 50 to 62 band.
        const float a = 3.14159265f / 8 + i * 3.14159265f / 4;
        c.FillCircle(100 + 56 * std::sin(a), 100 - 56 * std::cos(a), 7, white);
    }
    c.FillCircle(100, 100, 18, WithAlpha(white, 0.8f));
    c.Line(190, 150, w - 60.0f, 150, 3, WithAlpha(white, 0.45f));
    return c.Take();
}

bool WritePictures(const std::string& assetDir, std::string& error) {
    const std::filesystem::path root(assetDir);
    auto write = [&](const korvex::Image& image, const std::string& name) {
        const std::filesystem::path path = root / name;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        return WritePng(image, path.string(), error);
    };
    if (!write(LumenfallBackground(), "Lumenfall/bg.png")) return false;
    if (!write(VesperineBackground(), "secret/bg.png")) return false;
    // The order must follow CharacterPicture's index. Raising kCharacterPictures without adding a
    // name would leave a null pointer here, which the string concatenation below cannot take.
    static const char* const kNames[kCharacterPictures] = {"normal", "normal2", "smile", "smile2", "sad"};
    for (int i = 0; i < kCharacterPictures; ++i) {
        if (!write(CharacterPicture(i), std::string("result/chara_") + kNames[i] + ".png")) return false;
    }
    for (int size : kAppIconSizes) {
        if (!write(AppIcon(size), "icon/korvex-" + std::to_string(size) + ".png")) return false;
    }
    // The || chain stops at the first failure, so later pictures are not even drawn.
    if (!write(MenuBackdrop(), "ui/backdrop.png") || !write(TitleBackdrop(), "ui/title_backdrop.png") ||
        !write(TitleRingOuter(), "ui/title_ring_outer.png") || !write(TitleSpark(), "ui/title_spark.png"))
        return false;
    return write(DefaultNamePlate(), "profile/plate_default.png");
}

}  // namespace korvex::assetgen
