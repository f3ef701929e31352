#pragma once
// Draws a textured rectangle under any affine map (rotated, skewed, mirrored) straight into an RGBA
// frame in memory, blended over it ("over", straight alpha) and tinted. The software frame uses it
// for sprites that are not axis-aligned: one pass over the pixels the rectangle covers, where the
// general triangle path of the software renderer works through a temporary picture per triangle.
//
// A pixel is drawn when its centre lies inside the rectangle (left and bottom edges in, right and
// top edges out, so two rectangles that share an edge draw every pixel of it once); it takes the
// texel under that centre (nearest).
#include <cstdint>
#include <vector>

#include "platform/Image.h"
#include "platform/Transform.h"

namespace korvex {

struct BlitTarget {
    std::uint8_t* pixels = nullptr;  // RGBA bytes
    int width = 0, height = 0;
    int pitch = 0;  // bytes a row
};

struct BlitQuad {
    float x0, y0, x1, y1;  // local rectangle, y up
    float u0, v0, u1, v1;  // texture rectangle (fractions), v down; (u0, v0) at (x0, y1)
};

struct BlitTint {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Which 8x8 blocks of a picture are wholly transparent, so that a blit passes over them in steps.
struct ClearTiles {
    static constexpr int SHIFT = 3;
    int columns = 0, rows = 0;
    std::vector<std::uint8_t> clear;  // 1: every texel of the block has alpha 0
    static ClearTiles Of(const Image& picture);
    bool Clear(std::int64_t x, std::int64_t y) const {
        return clear[static_cast<std::size_t>((y >> SHIFT) * columns + (x >> SHIFT))] != 0;
    }
};

// `map` takes local points to target pixels (pixel centres at +0.5). Does nothing for an empty or
// non-finite rectangle or map, or a picture without pixels.
void BlitAffine(const BlitTarget& target, const Image& texture, const BlitQuad& quad, const Matrix2D& map,
                BlitTint tint, const ClearTiles* tiles = nullptr);

}  // namespace korvex
