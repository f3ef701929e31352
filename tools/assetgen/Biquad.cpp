/*
 * Derives the coefficients of a second-order filter and runs samples through it one at a time. Set
 * turns a shape, frequency, Q and gain into five normalised numbers, and Process combines them
 * with the last two inputs and outputs held in the object. Because that history belongs to one
 * signal, separate channels need separate filters, and samples must go in playing order.
 */
#include "Biquad.h"

#include <algorithm>
#include <cmath>

#include "Sound.h"

namespace korvex::assetgen {

void Biquad::Set(Kind kind, double hz, double q, double gainDb) {
    // Staying below half the sample rate keeps sin(w), and so alpha, above zero, which the filter
    // needs to be stable.
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    q = std::max(q, 0.05);
    const double w = 6.283185307179586 * hz / kRate;
    const double cw = std::cos(w), sw = std::sin(w);
    const double alpha = sw / (2.0 * q);
    // Divides by 40, not 20, because the peak and shelf formulas apply this factor twice: 6 dB
    // gives about 1.41, and its square is the gain of about 2. The pass filters ignore it.
    const double a = std::pow(10.0, gainDb / 40.0);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (kind) {
        case Kind::LowPass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Kind::HighPass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Kind::BandPass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Kind::Peak:
            b0 = 1 + alpha * a, b1 = -2 * cw, b2 = 1 - alpha * a;
            a0 = 1 + alpha / a, a1 = -2 * cw, a2 = 1 - alpha / a;
            break;
        case Kind::LowShelf: {
            const double s = 2 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1) - (a - 1) * cw + s), b1 = 2 * a * ((a - 1) - (a + 1) * cw),
            b2 = a * ((a + 1) - (a - 1) * cw - s);
            a0 = (a + 1) + (a - 1) * cw + s, a1 = -2 * ((a - 1) + (a + 1) * cw),
            a2 = (a + 1) + (a - 1) * cw - s;
            break;
        }
        case Kind::HighShelf: {
            const double s = 2 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1) + (a - 1) * cw + s), b1 = -2 * a * ((a - 1) + (a + 1) * cw),
            b2 = a * ((a + 1) + (a - 1) * cw - s);
            a0 = (a + 1) - (a - 1) * cw + s, a1 = 2 * ((a - 1) - (a + 1) * cw),
            a2 = (a + 1) - (a - 1) * cw - s;
            break;
        }
    }
    // Dividing by a0 here spares Process a division per sample.
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

float Biquad::Process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older slots must be filled before the newer ones are overwritten.
    x2_ = x1_, x1_ = x, y2_ = y1_;
    // Flush tiny values so long tails do not fall into denormals.
    y1_ = std::fabs(y) < 1e-20 ? 0.0 : y;
    return static_cast<float>(y1_);
}

}  // namespace korvex::assetgen
