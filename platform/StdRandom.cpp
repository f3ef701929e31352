#include "platform/StdRandom.h"

#include <cmath>

namespace korvex {

StdRandom::StdRandom() : engine_(std::random_device{}()) {}

StdRandom::StdRandom(std::uint32_t seed) : engine_(seed) {}

void StdRandom::Seed(std::uint32_t seed) {
    engine_.seed(seed);
}

float StdRandom::Range(float min, float max) {
    if (!std::isfinite(min)) return std::isfinite(max) ? max : 0.0f;
    if (!std::isfinite(max) || !(max > min)) return min;
    // Drawn in double so that wide float ranges keep their resolution.
    std::uniform_real_distribution<double> dist(min, max);
    float v = static_cast<float>(dist(engine_));
    // Rounding to float can land on max itself; the range is half-open.
    if (v >= max) v = std::nextafter(max, min);
    if (v < min) v = min;
    return v;
}

int StdRandom::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(engine_);
}

}  // namespace korvex
