#pragma once
// The Random of both hosts: a Mersenne twister, seeded from the system's entropy unless a seed
// is given.
#include <cstdint>
#include <random>

#include "platform/Random.h"

namespace korvex {

class StdRandom final : public Random {
  public:
    StdRandom();
    explicit StdRandom(std::uint32_t seed);

    float Range(float min, float max) override;
    int Range(int min, int max) override;
    void Seed(std::uint32_t seed) override;

  private:
    std::mt19937 engine_;
};

}  // namespace korvex
