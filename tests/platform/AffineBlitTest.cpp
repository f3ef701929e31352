// The software frame's blitter for sprites that are not axis-aligned: texels land where the map
// puts them, shared edges are drawn once, and passing over clear blocks changes no pixel.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/media/AffineBlit.h"

namespace korvex {
namespace {

struct Frame {
    int w, h;
    std::vector<std::uint8_t> px;
    Frame(int width, int height, std::uint8_t grey = 0)
        : w(width), h(height), px(std::size_t(width) * height * 4, grey) {
        for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    }
    BlitTarget target() { return {px.data(), w, h, w * 4}; }
    const std::uint8_t* at(int x, int y) const { return &px[(std::size_t(y) * w + x) * 4]; }
};

Image Picture(int w, int h, const std::function<std::array<std::uint8_t, 4>(int, int)>& texel) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto t = texel(x, y);
            std::copy(t.begin(), t.end(), &image.rgba[(std::size_t(y) * w + x) * 4]);
        }
    return image;
}

// A map turning local units by `degrees` and scaling them by `scale` pixels, centred at (cx, cy), y
// up locally and down on the frame as the game's view is.
Matrix2D Turn(float degrees, float scale, float cx, float cy) {
    const float r = degrees * static_cast<float>(M_PI) / 180.0f, c = std::cos(r) * scale,
                s = std::sin(r) * scale;
    Matrix2D m;
    m.a = c;
    m.b = -s;
    m.c = -s;
    m.d = -c;
    m.tx = cx;
    m.ty = cy;
    return m;
}

TEST(AffineBlitTest, TexelsLandWhereTheMapPutsThem) {
    // A 4x4 picture with a distinct colour per texel, drawn 8 pixels a texel, turned a quarter.
    const Image picture = Picture(4, 4, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 60), std::uint8_t(y * 60), 200, 255};
    });
    Frame frame(64, 64);
    BlitAffine(frame.target(), picture, {-2, -2, 2, 2, 0, 0, 1, 1}, Turn(90, 8, 32, 32), {});
    // Turned a quarter anticlockwise on screen: the picture's top row (v 0, local y up) runs down the
    // left side, its left column (u 0) along the bottom.
    for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 4; ++tx) {
            // Local centre of the texel, then where the map puts it.
            const float lx = -2 + tx + 0.5f, ly = 2 - ty - 0.5f;
            const Vector2 p = Turn(90, 8, 32, 32).Apply({lx, ly});
            const std::uint8_t* got = frame.at(static_cast<int>(p.x), static_cast<int>(p.y));
            EXPECT_EQ(got[0], tx * 60) << tx << "," << ty;
            EXPECT_EQ(got[1], ty * 60) << tx << "," << ty;
        }
    // Nothing outside the square it covers: 32 x 32 pixels.
    int covered = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) covered += frame.at(x, y)[2] == 200;
    EXPECT_EQ(covered, 32 * 32);
}

TEST(AffineBlitTest, NeighboursSharingAnEdgeDrawItOnce) {
    // Two half-transparent halves of one rectangle, turned 30 degrees: a pixel drawn by both would be
    // darker than the rest.
    const Image white = Picture(2, 2, [](int, int) {
        return std::array<std::uint8_t, 4>{255, 255, 255, 128};
    });
    Frame frame(80, 80);
    const Matrix2D m = Turn(30, 10, 40, 40);
    BlitAffine(frame.target(), white, {-3, -2, 0, 2, 0, 0, 0.5f, 1}, m, {});
    BlitAffine(frame.target(), white, {0, -2, 3, 2, 0.5f, 0, 1, 1}, m, {});
    int drawn = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const int v = frame.at(x, y)[0];
            EXPECT_TRUE(v == 0 || v == 128) << x << "," << y << " " << v;
            drawn += v == 128;
        }
    EXPECT_NEAR(drawn, 6 * 4 * 100, 6 * 4 * 100 * 0.03);  // the area, within its edge pixels
}

TEST(AffineBlitTest, PassingOverClearBlocksChangesNoPixel) {
    // Rings and specks with holes, under random turns, scales, tints and mirrors: with and without
    // the clear-block map every pixel comes out the same.
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round) {
        const int w = 8 + int(rng() % 90), h = 8 + int(rng() % 90);
        const Image picture = Picture(w, h, [&](int x, int y) {
            const float dx = x - w / 2.0f, dy = y - h / 2.0f, d = std::sqrt(dx * dx + dy * dy);
            const bool ring = d > w / 4.0f && d < w / 3.0f, speck = (x * 7 + y * 13) % 97 == 0;
            return std::array<std::uint8_t, 4>{std::uint8_t(x), std::uint8_t(y), 90,
                                               std::uint8_t(ring    ? 200
                                                            : speck ? 255
                                                                    : 0)};
        });
        const ClearTiles tiles = ClearTiles::Of(picture);
        Matrix2D m = Turn(float(rng() % 360), 0.3f + float(rng() % 300) / 100.0f, float(rng() % 120),
                          float(rng() % 120));
        if (rng() % 2) m.a = -m.a, m.c = -m.c;  // mirrored
        const BlitQuad q{-w / 2.0f, -h / 2.0f, w / 2.0f, h / 2.0f, 0, 0, 1, 1};
        const BlitTint tint{255, std::uint8_t(rng() % 256), 255, std::uint8_t(128 + rng() % 128)};
        Frame plain(120, 120, 40), skipping(120, 120, 40);
        BlitAffine(plain.target(), picture, q, m, tint);
        BlitAffine(skipping.target(), picture, q, m, tint, &tiles);
        ASSERT_EQ(plain.px, skipping.px) << "round " << round;
    }
}

TEST(AffineBlitTest, DegenerateInputDrawsNothing) {
    const Image picture = Picture(4, 4, [](int, int) { return std::array<std::uint8_t, 4>{255, 0, 0, 255}; });
    Frame frame(16, 16);
    const std::vector<std::uint8_t> before = frame.px;
    Matrix2D flat = Turn(45, 4, 8, 8);
    flat.a = flat.b = 0;  // no area
    Matrix2D nan = Turn(45, 4, 8, 8);
    nan.tx = NAN;
    BlitAffine(frame.target(), picture, {-1, -1, 1, 1, 0, 0, 1, 1}, flat, {});
    BlitAffine(frame.target(), picture, {-1, -1, 1, 1, 0, 0, 1, 1}, nan, {});
    BlitAffine(frame.target(), picture, {1, -1, -1, 1, 0, 0, 1, 1}, Turn(45, 4, 8, 8), {});  // inside out
    BlitAffine(frame.target(), picture, {-1, -1, 1, 1, 0, 0, 1, 1}, Turn(45, 4, 8, 8), {255, 255, 255, 0});
    BlitAffine(frame.target(), Image{}, {-1, -1, 1, 1, 0, 0, 1, 1}, Turn(45, 4, 8, 8), {});
    EXPECT_EQ(frame.px, before);
}

}  // namespace
}  // namespace korvex
