#pragma once
// Second-order filter sections (RBJ cookbook shapes) for tone colour and the voice formants.
namespace korvex::assetgen {

class Biquad {
  public:
    enum class Kind { LowPass, HighPass, BandPass, Peak, LowShelf, HighShelf };

    Biquad() = default;
    Biquad(Kind kind, double hz, double q, double gainDb = 0.0) { Set(kind, hz, q, gainDb); }

    // Changing the shape keeps the state, so a sweeping cutoff stays smooth.
    void Set(Kind kind, double hz, double q, double gainDb = 0.0);
    float Process(float x);
    void Reset() { x1_ = x2_ = y1_ = y2_ = 0.0; }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace korvex::assetgen
