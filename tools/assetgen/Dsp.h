#pragma once
// Building blocks for the synthesised voices: wave shapes, envelopes and pitch helpers.
#include <cmath>
#include <cstddef>

#include "Sound.h"

namespace korvex::assetgen {

constexpr double kTau = 6.283185307179586;

// Frequency of a MIDI note number (69 = A 440 Hz).
inline double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Band-limited-enough saw and square from a phase in [0, 1), smoothed at the jump (polyBLEP).
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
inline double Saw(double phase, double dt) {
    return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
}
inline double Square(double phase, double dt, double width = 0.5) {
    double v = phase < width ? 1.0 : -1.0;
    v += PolyBlep(phase, dt);
    double shifted = phase - width;
    if (shifted < 0) shifted += 1.0;
    v -= PolyBlep(shifted, dt);
    return v;
}
inline double Triangle(double phase) {
    return 1.0 - 4.0 * std::fabs(phase - 0.5);
}

// Attack-decay-sustain-release level at time t (seconds) of a note held for `hold` seconds.
struct Adsr {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.1;

    double Level(double t, double hold) const {
        auto held = [&](double u) {
            if (u < attack) return u / attack;
            u -= attack;
            if (u < decay) return 1.0 - (1.0 - sustain) * (u / decay);
            return sustain;
        };
        if (t < hold) return held(t);
        const double r = t - hold;
        if (r >= release) return 0.0;
        return held(hold) * (1.0 - r / release);
    }
    double Length(double hold) const { return hold + release; }
};

// Exponential fall from 1 with the given time constant.
inline double Decay(double t, double tau) {
    return std::exp(-t / tau);
}

// Gentle saturation for the drum bus and basses.
inline float SoftClip(float x) {
    return static_cast<float>(std::tanh(x));
}

}  // namespace korvex::assetgen
