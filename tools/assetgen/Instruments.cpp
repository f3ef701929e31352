/*
 * Computes drums, basses, leads and chords as finished sample buffers. A voice sizes its buffer
 * from the length asked for, plus a release where it has one, then walks it frame by frame: phases
 * advance, waves or noise go through filters or soft clipping, and an envelope sets the level.
 * Phases, filters and noise generators are local to a call, so notes do not affect one another.
 * Single voices return Mono, while Pad and SuperSaw share Ensemble, which spreads detuned saws
 * across a stereo Sound.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

#include "Biquad.h"
#include "Dsp.h"
#include "Rng.h"

namespace korvex::assetgen {
namespace {

// Taken from the index and not summed step by step, so rounding errors do not build up over a long
// sound.
double T(std::size_t i) {
    return static_cast<double>(i) / kRate;
}

// Six square waves at unrelated pitches: the metallic body of hats and cymbals.
double Metal(double t) {
    static const double kHz[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double v = 0;
    // The doubling puts the squares between about 411 and 1600 Hz; dividing by six below keeps the
    // sum within -1 to 1.
    for (double hz : kHz) v += std::fmod(t * hz * 2.0, 1.0) < 0.5 ? 1.0 : -1.0;
    return v / 6.0;
}

}  // namespace

// A sine with a fast pitch drop plus a short filtered noise click. With both arguments at 1 the
// pitch starts at 164 Hz, is near 88 Hz after 28 ms and settles at 44 Hz.
Mono Kick(double punch, double tone) {
    const std::size_t n = Frames(0.45);
    Mono v(n);
    Biquad clickFilter(Biquad::Kind::LowPass, 3500, 0.7);
    Rng rng(0x6b69636b);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        const double hz = 44.0 * tone + 120.0 * punch * Decay(t, 0.028);
        // The phase is summed because the pitch changes; hz * t would give the wrong pitch during
        // the drop.
        phase += hz / kRate;
        // The 0.8 ms ramp starts the wave from silence, since a sudden step would add a click of
        // its own.
        const double amp = Decay(t, 0.22) * std::min(1.0, t / 0.0008);
        const double body = std::sin(kTau * phase) * amp;
        const double click = clickFilter.Process(rng.Bipolar()) * Decay(t, 0.0025) * 0.6 * punch;
        v[i] = SoftClip(static_cast<float>(1.6 * body + click));
    }
    // At 0.45 s the body still has about 13% of its level, so the last 20 ms are faded in a
    // straight line to avoid a click at the cut.
    for (std::size_t i = n - Frames(0.02); i < n; ++i) v[i] *= static_cast<float>(n - i) / Frames(0.02);
    return v;
}

// Two sines give the drum's body, the lower one sliding from 220 to 180 Hz at tone 1, and filtered
// noise gives the rattle. The noise fades more slowly than either sine, so it forms the tail.
Mono Snare(std::uint64_t seed, double tone) {
    const std::size_t n = Frames(0.32);
    Mono v(n);
    Rng rng(seed);
    Biquad band(Biquad::Kind::BandPass, 3200, 0.6);
    Biquad high(Biquad::Kind::HighPass, 900, 0.7);
    double p1 = 0, p2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        p1 += (180.0 * tone + 40.0 * Decay(t, 0.01)) / kRate;
        p2 += 330.0 * tone / kRate;
        const double body =
            (std::sin(kTau * p1) * Decay(t, 0.055) + 0.5 * std::sin(kTau * p2) * Decay(t, 0.035));
        const double noise = high.Process(band.Process(rng.Bipolar())) * Decay(t, 0.1) * 2.2;
        v[i] = SoftClip(static_cast<float>((0.6 * body + noise) * std::min(1.0, t / 0.0005)));
    }
    return v;
}

// Shapes one noise stream with several onsets so it sounds like many hands: bursts at 0, 11 and 22
// ms, then a longer tail from 30 ms.
Mono Clap(std::uint64_t seed) {
    const std::size_t n = Frames(0.35);
    Mono v(n);
    Rng rng(seed);
    Biquad band(Biquad::Kind::BandPass, 1400, 1.4);
    Biquad air(Biquad::Kind::HighPass, 600, 0.7);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        double env = 0;
        for (double start : {0.0, 0.011, 0.022}) {
            // Takes the larger level and not the sum, so overlapping bursts do not pile up. At 11
            // ms the first burst is down to about 0.11 when the second starts at 1.
            if (t >= start) env = std::max(env, Decay(t - start, 0.005));
        }
        if (t >= 0.03) env = std::max(env, 0.6 * Decay(t - 0.03, 0.13));
        v[i] = static_cast<float>(air.Process(band.Process(rng.Bipolar())) * env * 3.0);
    }
    return v;
}

Mono HiHat(std::uint64_t seed, bool open) {
    // Open and closed differ only in decay and length. The closed buffer lasts about 5.5 time
    // constants and the open one 3.75, leaving roughly 0.4% and 2.4% of the level at the end.
    const double tau = open ? 0.16 : 0.022;
    const std::size_t n = Frames(open ? 0.6 : 0.12);
    Mono v(n);
    Rng rng(seed);
    Biquad band(Biquad::Kind::BandPass, 10000, 0.8);
    Biquad high(Biquad::Kind::HighPass, 7000, 0.7);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        const double src = 0.6 * Metal(t) + 0.7 * rng.Bipolar();
        v[i] = static_cast<float>(high.Process(band.Process(static_cast<float>(src))) * Decay(t, tau) * 1.5);
    }
    return v;
}

Mono Crash(std::uint64_t seed, double seconds) {
    const std::size_t n = Frames(seconds);
    Mono v(n);
    Rng rng(seed);
    Biquad high(Biquad::Kind::HighPass, 4500, 0.6);
    Biquad shelf(Biquad::Kind::HighShelf, 9000, 0.7, -4.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        const double src = 0.5 * Metal(t * 1.37) + rng.Bipolar();
        // The decay scales with the length, so any crash ends at about 4% of its level; a fixed
        // time constant would cut short ones off.
        const double env = Decay(t, seconds / 3.2) * std::min(1.0, t / 0.002);
        v[i] = static_cast<float>(shelf.Process(high.Process(static_cast<float>(src))) * env);
    }
    return v;
}

// Noise through a band that climbs evenly in pitch from 300 to 9000 Hz, passing about 1640 Hz at
// the halfway point, where the squared level is still a quarter of its final value.
Mono Riser(std::uint64_t seed, double seconds) {
    const std::size_t n = Frames(seconds);
    Mono v(n);
    Rng rng(seed);
    Biquad band;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n);
        // Updated once per 32 frames to save the trigonometry. Frame 0 is included, so the filter
        // has its shape before the first sample.
        if (i % 32 == 0) band.Set(Biquad::Kind::BandPass, 300.0 * std::pow(30.0, x), 2.0);
        v[i] = static_cast<float>(band.Process(rng.Bipolar()) * x * x * 1.8);
    }
    return v;
}

Mono Impact(std::uint64_t seed) {
    const std::size_t n = Frames(1.6);
    Mono v(n);
    Rng rng(seed);
    Biquad low(Biquad::Kind::LowPass, 900, 0.7);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        // The boom falls from 102 towards 32 Hz.
        phase += (32.0 + 70.0 * Decay(t, 0.12)) / kRate;
        const double boom = std::sin(kTau * phase) * Decay(t, 0.5);
        const double rumble = low.Process(rng.Bipolar()) * Decay(t, 0.25) * 0.5;
        v[i] = SoftClip(static_cast<float>(1.3 * boom + rumble));
    }
    return v;
}

Mono Bass(double midi, double seconds, double brightness) {
    const Adsr env{0.004, 0.25, 0.75, 0.06};
    // The buffer includes the release, so it is 0.06 s longer than the note and has room for the
    // fade.
    const std::size_t n = Frames(env.Length(seconds));
    Mono v(n);
    const double hz = NoteHz(midi);
    const double dt = hz / kRate;
    Biquad filter;
    double phase = 0, sub = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        // The cutoff falls from 1620 to 220 Hz at brightness 1, giving the note its bite. Set
        // keeps the filter's history, so the steps do not click.
        if (i % 16 == 0) filter.Set(Biquad::Kind::LowPass, 220.0 + 1400.0 * brightness * Decay(t, 0.09), 0.9);
        phase += dt;
        // Saw expects a phase in [0, 1), so this one is wrapped; sub goes only to sin and may keep
        // growing.
        phase -= std::floor(phase);
        sub += dt;
        const double saw = Saw(phase, dt);
        const double s = filter.Process(static_cast<float>(0.7 * saw)) + 0.55 * std::sin(kTau * sub);
        // The envelope comes after the clipping, so the tone keeps its grit while the note fades.
        v[i] = static_cast<float>(SoftClip(static_cast<float>(1.2 * s)) * env.Level(t, seconds));
    }
    return v;
}

// Two saws 0.14 semitones above and below the note drift against each other, which makes the slow
// movement of the sound: at 55 Hz they beat about 0.9 times a second. A plain sine at the true
// pitch holds the low end steady.
Mono ReeseBass(double midi, double seconds, double cutoff) {
    const Adsr env{0.006, 0.1, 0.9, 0.05};
    const std::size_t n = Frames(env.Length(seconds));
    Mono v(n);
    const double hz = NoteHz(midi);
    Biquad filter(Biquad::Kind::LowPass, cutoff, 1.1);
    Biquad body(Biquad::Kind::Peak, 300, 1.0, 3.0);
    // Different start phases keep the saws from being lined up at the onset.
    double a = 0, b = 0.37, sub = 0;
    const double da = hz * std::pow(2.0, 0.14 / 12.0) / kRate, db = hz * std::pow(2.0, -0.14 / 12.0) / kRate;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        a += da;
        a -= std::floor(a);
        b += db;
        b -= std::floor(b);
        sub += hz / kRate;
        const double saws = 0.5 * (Saw(a, da) + Saw(b, db));
        double s = body.Process(filter.Process(static_cast<float>(saws)));
        s = SoftClip(static_cast<float>(2.2 * s)) * 0.6 + 0.5 * std::sin(kTau * sub);
        v[i] = static_cast<float>(s * env.Level(t, seconds));
    }
    return v;
}

Mono Pluck(double midi, double seconds, double brightness) {
    const Adsr env{0.002, 0.35, 0.0, 0.08};
    // Short notes still get 0.4 s so they can ring out.
    const std::size_t n = Frames(std::max(0.4, env.Length(seconds)));
    Mono v(n);
    const double hz = NoteHz(midi);
    const double d1 = hz * std::pow(2.0, 0.07 / 12.0) / kRate, d2 = hz * std::pow(2.0, -0.07 / 12.0) / kRate;
    Biquad filter;
    double p1 = 0, p2 = 0.5, p3 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        if (i % 16 == 0) filter.Set(Biquad::Kind::LowPass, 400.0 + 5200.0 * brightness * Decay(t, 0.07), 1.2);
        p1 += d1, p1 -= std::floor(p1);
        p2 += d2, p2 -= std::floor(p2);
        p3 += hz * 0.5 / kRate, p3 -= std::floor(p3);
        // Two slightly detuned saws with a square an octave below for weight.
        const double src = 0.45 * Saw(p1, d1) + 0.45 * Saw(p2, d2) + 0.25 * Square(p3, hz * 0.5 / kRate);
        // The envelope has no sustain, so the slower decay takes over and carries the ring. Once
        // the note is over, an extra 30 ms time constant damps it quickly.
        const double amp =
            std::max(env.Level(t, seconds), Decay(t, 0.3) * (t < seconds ? 1.0 : Decay(t - seconds, 0.03)));
        v[i] = static_cast<float>(filter.Process(static_cast<float>(src)) * amp);
    }
    return v;
}

Mono Lead(double midi, double seconds, double brightness) {
    const Adsr env{0.012, 0.2, 0.8, 0.12};
    const std::size_t n = Frames(env.Length(seconds));
    Mono v(n);
    const double hz = NoteHz(midi);
    Biquad filter;
    double p1 = 0, p2 = 0.25;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        // Vibrato comes in after the attack, as a singer's would.
        const double vib = std::min(1.0, std::max(0.0, (t - 0.18) / 0.25)) * 0.18 * std::sin(kTau * 5.5 * t);
        // Vibrato is in semitones: it starts at 0.18 s, reaches 0.18 semitones either way by 0.43
        // s and swings 5.5 times a second.
        const double f = hz * std::pow(2.0, vib / 12.0);
        // The second wave is 0.4% sharp, about 7 cents, which thickens the tone. Both steps follow
        // the vibrato, and the smoothing in Saw and Square needs them up to date.
        const double d1 = f / kRate, d2 = f * 1.004 / kRate;
        p1 += d1, p1 -= std::floor(p1);
        p2 += d2, p2 -= std::floor(p2);
        if (i % 16 == 0)
            filter.Set(Biquad::Kind::LowPass, (1800.0 + 3000.0 * Decay(t, 0.15)) * brightness, 0.8);
        const double src = 0.55 * Saw(p1, d1) + 0.35 * Square(p2, d2, 0.35);
        v[i] = static_cast<float>(filter.Process(static_cast<float>(src)) * env.Level(t, seconds));
    }
    return v;
}

// One sine bends the phase of another. The ratio sets where the overtones fall, and the index sets
// how strong they are.
Mono Bell(double midi, double seconds, double ratio, double index) {
    const std::size_t n = Frames(seconds + 1.2);
    Mono v(n);
    const double hz = NoteHz(midi);
    double pc = 0, pm = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        pc += hz / kRate;
        pm += hz * ratio / kRate;
        // The bending fades from index + 0.3 to 0.3, so the strike is bright and the ring mellow.
        const double idx = index * Decay(t, 0.35) + 0.3;
        const double amp =
            Decay(t, 0.6) * std::min(1.0, t / 0.002) * (t < seconds ? 1.0 : Decay(t - seconds, 0.25));
        v[i] = static_cast<float>(std::sin(kTau * pc + idx * std::sin(kTau * pm)) * amp);
    }
    return v;
}

// The length given is the whole buffer, with no release added; a large tau leaves the tone
// sounding at its end.
Mono SineTone(double hz, double seconds, double attack, double tau) {
    const std::size_t n = Frames(seconds);
    Mono v(n);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        phase += hz / kRate;
        // The floor on the attack prevents a division by zero when it is 0.
        v[i] = static_cast<float>(std::sin(kTau * phase) * Decay(t, tau) *
                                  std::min(1.0, t / std::max(attack, 1e-4)));
    }
    return v;
}

namespace {

// Several detuned saws per chord note spread across the stereo field.
Sound Ensemble(const std::vector<double>& chord, double seconds, double cutoff, const Adsr& env, int voices,
               double spreadCents) {
    const std::size_t n = Frames(env.Length(seconds));
    Sound out(n);
    int voiceIndex = 0;
    for (double midi : chord) {
        for (int k = 0; k < voices; ++k, ++voiceIndex) {
            // Runs from -1 to 1 over the voices and sets both detune and pan. Seven voices at 24
            // cents lie 8 cents apart, with the flattest on one side and the sharpest on the
            // other. A lone voice gets 0, which also avoids dividing by zero.
            const double x = voices > 1 ? (2.0 * k / (voices - 1) - 1.0) : 0.0;
            const double hz = NoteHz(midi) * std::pow(2.0, x * spreadCents / 1200.0);
            const double dt = hz / kRate;
            // Fixed but different start phases keep the voices from adding up at the onset.
            double phase = std::fmod(0.137 * (voiceIndex + 1) * 7.31, 1.0);
            Mono v(n);
            for (std::size_t i = 0; i < n; ++i) {
                phase += dt;
                phase -= std::floor(phase);
                v[i] = static_cast<float>(Saw(phase, dt));
            }
            // Weighting by 1 / voices keeps a chord note's level from growing with the voice
            // count.
            out.Mix(v, 0, 1.0f / static_cast<float>(voices), static_cast<float>(x * 0.8));
        }
    }
    // Left and right have their own filters because a Biquad holds the history of one signal.
    Biquad fl(Biquad::Kind::LowPass, cutoff, 0.7), fr(Biquad::Kind::LowPass, cutoff, 0.7);
    Biquad hl(Biquad::Kind::HighPass, 140, 0.7), hr(Biquad::Kind::HighPass, 140, 0.7);
    // Detuned notes add up more like noise than in step, hence the square root: four notes are
    // scaled by 0.5. The max covers an empty chord.
    const float norm = 1.0f / std::sqrt(static_cast<float>(std::max<std::size_t>(1, chord.size())));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(env.Level(T(i), seconds)) * norm;
        out.left()[i] = hl.Process(fl.Process(out.left()[i])) * g;
        out.right()[i] = hr.Process(fr.Process(out.right()[i])) * g;
    }
    return out;
}

}  // namespace

// Slow to rise and fall, with four voices kept within 14 cents for a calm sound. The sound
// outlasts `seconds` by 0.9 s.
Sound Pad(const std::vector<double>& chord, double seconds, double cutoff) {
    return Ensemble(chord, seconds, cutoff, Adsr{0.45, 0.6, 0.8, 0.9}, 4, 14.0);
}

// Starts within 6 ms and spreads seven voices over 24 cents either way, for a wider and sharper
// chord than Pad.
Sound SuperSaw(const std::vector<double>& chord, double seconds, double cutoff) {
    return Ensemble(chord, seconds, cutoff, Adsr{0.006, 0.35, 0.55, 0.18}, 7, 24.0);
}

}  // namespace korvex::assetgen
