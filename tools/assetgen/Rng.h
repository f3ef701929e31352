#pragma once
// A small seeded generator so every noise burst and humanised hit is the same on every run.
#include <cstdint>

namespace korvex::assetgen {

class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

    std::uint64_t Next() {
        // xorshift64*
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [-1, 1).
    float Bipolar() { return static_cast<float>((Next() >> 40) * (1.0 / 8388608.0) - 1.0); }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>((Next() >> 40) * (1.0 / 16777216.0)); }

  private:
    std::uint64_t state_;
};

}  // namespace korvex::assetgen
