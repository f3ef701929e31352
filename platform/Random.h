#pragma once
// A uniform random source, and random identifiers.
#include <cstdint>
#include <string>

namespace korvex {

class Random {
  public:
    virtual ~Random() = default;

    // Uniform in [min, max). An empty or reversed range gives min; a non-finite bound gives the
    // finite one (or 0), so a bad range never yields NaN.
    virtual float Range(float min, float max) = 0;
    // Uniform in [min, max). An empty or reversed range gives min.
    virtual int Range(int min, int max) = 0;

    // Restarts the sequence; the same seed gives the same sequence.
    virtual void Seed(std::uint32_t seed) = 0;
};

// A new random identifier in its 36-character lowercase form, version 4 layout
// ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", y one of 8, 9, a, b). Drawn from the system's
// entropy source, independent of any seeded Random.
std::string NewGuid();

}  // namespace korvex
