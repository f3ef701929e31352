#pragma once
// The synthesised instruments. Each call renders one hit or one note from scratch; a `seed`
// picks the noise so the same call always gives the same samples.
#include <cstdint>
#include <vector>

#include "Sound.h"

namespace korvex::assetgen {

// Drums.
Mono Kick(double punch = 1.0, double tone = 1.0);
Mono Snare(std::uint64_t seed, double tone = 1.0);
Mono Clap(std::uint64_t seed);
Mono HiHat(std::uint64_t seed, bool open);
Mono Crash(std::uint64_t seed, double seconds = 2.5);
// Filtered noise that sweeps up over `seconds` (builds into a section).
Mono Riser(std::uint64_t seed, double seconds);
// A deep falling boom for the first beat of a section.
Mono Impact(std::uint64_t seed);

// Pitched voices; `midi` is a note number, `seconds` how long the key is held.
Mono Bass(double midi, double seconds, double brightness = 1.0);
// Two detuned saws and a sub, slowly phasing: the heavier bass of the fast song.
Mono ReeseBass(double midi, double seconds, double cutoff = 900.0);
Mono Pluck(double midi, double seconds, double brightness = 1.0);
Mono Lead(double midi, double seconds, double brightness = 1.0);
// Frequency-modulated sine: glassy bell tone.
Mono Bell(double midi, double seconds, double ratio = 2.0, double index = 3.0);
Mono SineTone(double hz, double seconds, double attack, double tau);
// Wide detuned chords and pads, rendered straight to stereo.
Sound Pad(const std::vector<double>& chord, double seconds, double cutoff = 1800.0);
Sound SuperSaw(const std::vector<double>& chord, double seconds, double cutoff = 5200.0);

}  // namespace korvex::assetgen
