#pragma once
// A room reverb of parallel damped combs and series all-passes, one set per side with a small
// offset in the delay lengths so the tail is wide.
#include <vector>

#include "Sound.h"

namespace korvex::assetgen {

class Reverb {
  public:
    // `room` 0..1 sets the tail length, `damp` 0..1 how fast the highs fade.
    Reverb(float room, float damp);
    // Returns the wet signal only; the tail is kept (the result is longer than the input).
    Sound Process(const Sound& in, double tailSeconds = 3.0);

  private:
    struct Comb {
        std::vector<float> buffer;
        std::size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buffer;
        std::size_t pos = 0;
    };
    struct Side {
        std::vector<Comb> combs;
        std::vector<AllPass> allPasses;
    };
    float Run(Side& side, float x);

    float feedback_;
    float damp_;
    Side left_;
    Side right_;
};

}  // namespace korvex::assetgen
