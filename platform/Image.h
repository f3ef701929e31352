#pragma once
// A decoded picture in memory: 8-bit RGBA, rows top to bottom, no padding.
#include <cstdint>
#include <vector>

namespace korvex {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace korvex
