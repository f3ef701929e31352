#include "SoundEffects.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "Biquad.h"
#include "Dsp.h"
#include "Instruments.h"
#include "Reverb.h"
#include "Rng.h"
#include "WavFile.h"

namespace korvex::assetgen {
namespace {

double T(std::size_t i) {
    return static_cast<double>(i) / kRate;
}

Sound Stereo(const Mono& v, float gain = 1.0f) {
    Sound s;
    s.Mix(v, 0, gain);
    return s;
}

// Adds a short room to a dry sound; `wet` is the level of the room.
Sound WithRoom(const Sound& dry, float wet, float room = 0.5f, double tail = 0.6) {
    Reverb reverb(room, 0.5f);
    Sound out = reverb.Process(dry, tail);
    out.Scale(wet);
    out.Mix(dry, 0, 1.0f);
    return out;
}

Sound Finish(Sound s, float peak, double fadeSeconds = 0.01) {
    s.TrimTail(0.004f);
    s.Normalise(peak);
    s.FadeOut(Frames(fadeSeconds));
    return s;
}

// A soft rounded tap: a sine that drops a little in pitch, over a tick of filtered noise.
Sound Touch() {
    const std::size_t n = Frames(0.12);
    Mono v(n);
    Rng rng(11);
    Biquad click(Biquad::Kind::BandPass, 4200, 1.2);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        const double hz = 1320.0 + 500.0 * Decay(t, 0.008);
        phase += hz / kRate;
        const double body = std::sin(kTau * phase) * Decay(t, 0.03) * std::min(1.0, t / 0.0015);
        const double overtone = std::sin(kTau * phase * 2.01) * Decay(t, 0.012) * 0.25;
        const double tick = click.Process(rng.Bipolar()) * Decay(t, 0.003);
        v[i] = static_cast<float>(0.8 * body + overtone + 0.6 * tick);
    }
    return Finish(Stereo(v), 0.7f);
}

// The hit sound family: a tuned knock with a noise snap. `tone` sets pitch and `snap` the crack;
// lower grades are darker and shorter so the ear hears the grade before the eye reads it.
Sound Hit(double hz, double snap, double cutoff, double tau, std::uint64_t seed) {
    const std::size_t n = Frames(0.16);
    Mono v(n);
    Rng rng(seed);
    Biquad crack(Biquad::Kind::HighPass, 2500, 0.7);
    Biquad shape(Biquad::Kind::LowPass, cutoff, 0.7);
    double p = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        p += (hz * (1.0 + 0.6 * Decay(t, 0.004))) / kRate;
        const double knock =
            std::sin(kTau * p) * Decay(t, tau) + 0.35 * std::sin(kTau * p * 2.76) * Decay(t, tau * 0.4);
        const double noise = crack.Process(rng.Bipolar()) * Decay(t, 0.006) * snap;
        v[i] = shape.Process(static_cast<float>((knock + noise) * std::min(1.0, t / 0.0005)));
    }
    return Stereo(v);
}

Sound Perfect() {
    return Finish(WithRoom(Hit(1180, 1.2, 9000, 0.028, 21), 0.25f, 0.3f, 0.25), 0.8f);
}
Sound Great() {
    return Finish(WithRoom(Hit(980, 0.8, 5500, 0.024, 22), 0.2f, 0.3f, 0.2), 0.72f);
}
Sound Good() {
    return Finish(Hit(700, 0.4, 2600, 0.02, 23), 0.62f);
}

// Breaks: a hit with a burst of shimmering partials and a noise blast; the grade sets how much.
Sound BreakSound(double sparkle, double brightness, std::uint64_t seed) {
    Sound s = Hit(1180 * (0.8 + 0.2 * brightness), 1.5, 3000 + 7000 * brightness, 0.04, seed);
    const std::size_t n = Frames(0.9);
    Mono shimmer(n), blast(n);
    Rng rng(seed + 1);
    Biquad air(Biquad::Kind::HighPass, 1800 + 2500 * brightness, 0.6);
    Biquad tame(Biquad::Kind::LowPass, 4000 + 8000 * brightness, 0.6);
    static const double kRatios[5] = {1.0, 1.5, 2.0, 2.5, 3.0};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        double bell = 0;
        for (int k = 0; k < 5; ++k)
            bell += std::sin(kTau * 1568.0 * kRatios[k] * t + k) * Decay(t, 0.35 / (1 + k * 0.4));
        shimmer[i] = static_cast<float>(bell * 0.22 * sparkle);
        blast[i] = tame.Process(air.Process(rng.Bipolar())) * static_cast<float>(Decay(t, 0.09) * 0.9);
    }
    s.Mix(shimmer, 0, 1.0f, 0.0f);
    s.Mix(blast, 0, 1.0f, 0.0f);
    return Finish(WithRoom(s, 0.35f, 0.6f, 0.5), 0.85f, 0.05);
}

Sound Break2600() {
    return BreakSound(1.0, 1.0, 31);
}
Sound BreakPlain() {
    return BreakSound(0.6, 0.7, 32);
}
Sound BreakGreatGood() {
    return BreakSound(0.15, 0.25, 33);
}

// EX notes: a glassy ring over the perfect hit.
Sound Ex() {
    Sound s = Hit(1180, 1.0, 9000, 0.028, 41);
    Mono ring = Bell(96, 0.25, 3.5, 1.5);
    Mono ring2 = Bell(103, 0.2, 2.0, 1.0);
    s.Mix(ring, 0, 0.35f, -0.3f);
    s.Mix(ring2, Frames(0.015), 0.25f, 0.3f);
    return Finish(WithRoom(s, 0.3f, 0.5f, 0.4), 0.8f, 0.05);
}

// The answer sound and count-in tick: a short woodblock.
Sound Answer() {
    const std::size_t n = Frames(0.09);
    Mono v(n);
    Biquad body(Biquad::Kind::BandPass, 1900, 6.0);
    Rng rng(51);
    double p = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        p += 1900.0 / kRate;
        const double excite = rng.Bipolar() * Decay(t, 0.001);
        v[i] = static_cast<float>(body.Process(static_cast<float>(excite)) * 3.0 +
                                  std::sin(kTau * p) * Decay(t, 0.015));
    }
    return Finish(Stereo(v), 0.75f);
}

// A slide: a breathy whoosh that rises and falls across the stereo field.
Sound Slide() {
    const std::size_t n = Frames(0.45);
    Rng rng(61);
    Biquad band;
    Sound s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n);
        if (i % 32 == 0) band.Set(Biquad::Kind::BandPass, 900.0 + 4200.0 * std::sin(3.14159265 * x), 1.6);
        const double env = std::sin(3.14159265 * std::pow(x, 0.6));
        const float v = band.Process(rng.Bipolar()) * static_cast<float>(env);
        const double pan = -0.8 + 1.6 * x;
        s.left()[i] = v * static_cast<float>(std::sqrt(0.5 * (1 - pan)));
        s.right()[i] = v * static_cast<float>(std::sqrt(0.5 * (1 + pan)));
    }
    return Finish(WithRoom(s, 0.25f, 0.4f, 0.3), 0.6f, 0.03);
}

// Damage in life mode: a low buzzing thud that does not sound like any grade.
Sound Damage() {
    const std::size_t n = Frames(0.28);
    Mono v(n);
    Biquad low(Biquad::Kind::LowPass, 1400, 0.9);
    double p = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        p += (160.0 - 80.0 * (1.0 - Decay(t, 0.08))) / kRate;
        const double buzz = Square(p - std::floor(p), 120.0 / kRate, 0.3);
        v[i] = low.Process(static_cast<float>(SoftClip(static_cast<float>(2.0 * buzz)) * Decay(t, 0.08)));
    }
    return Finish(Stereo(v), 0.7f, 0.02);
}

// Auto play gives each note kind its own clip; they are the perfect grades with a slight lift for stars.
Sound AutoTap() {
    return Perfect();
}
Sound AutoBreak() {
    return Break2600();
}
Sound AutoEx() {
    return Ex();
}
Sound StarLift(Sound base) {
    Mono chirp(Frames(0.08));
    double p = 0;
    for (std::size_t i = 0; i < chirp.size(); ++i) {
        const double t = T(i);
        p += (1500.0 + 9000.0 * t) / kRate;
        chirp[i] = static_cast<float>(std::sin(kTau * p) * Decay(t, 0.02) * 0.3);
    }
    base.Mix(chirp, 0, 1.0f, 0.2f);
    return Finish(base, 0.8f, 0.03);
}
Sound AutoStar() {
    return StarLift(Perfect());
}
Sound AutoStarBreak() {
    return StarLift(Break2600());
}
Sound AutoStarEx() {
    return StarLift(Ex());
}

// The menus' sounds are one family: a glassy mallet (a sine with a fast-fading fourth-and-a-bit
// partial and a tiny tick) on the tones of A major, the title theme's key. Each is levelled by its
// loudest 50 ms, a few dB under the voices (the assets test holds them there).
Mono Mallet(double midi, double tau, double brightness = 1.0) {
    const double hz = NoteHz(midi);
    Mono v(Frames(std::max(0.08, tau * 7)));
    Rng rng(static_cast<std::uint64_t>(midi * 16));
    Biquad tick(Biquad::Kind::BandPass, std::min(12000.0, hz * 3), 1.5);
    double p = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = T(i);
        p += hz / kRate;
        const double attack = std::min(1.0, t / 0.0012);
        const double body = std::sin(kTau * p) * Decay(t, tau);
        const double partial = 0.32 * brightness * std::sin(kTau * p * 3.93) * Decay(t, tau * 0.22);
        const double click = 0.25 * brightness * tick.Process(rng.Bipolar()) * Decay(t, 0.0015);
        v[i] = static_cast<float>((body + partial) * attack + click);
    }
    return v;
}

Sound Levelled(Sound s, double loudestDb, double fadeSeconds) {
    s.TrimTail(0.002f);
    s.SetLoudest(loudestDb, 0.05);
    s.FadeOut(Frames(fadeSeconds));
    return s;
}

// Notes (MIDI, start seconds, pan) on the mallet, with a small room.
Sound Mallets(const std::vector<std::tuple<double, double, float>>& notes, double tau, double brightness,
              float wet, float room) {
    Sound s;
    for (const auto& [midi, at, pan] : notes) s.Mix(Mallet(midi, tau, brightness), Frames(at), 0.5f, pan);
    return WithRoom(s, wet, room, 0.6);
}

// Cursor moves come quickly one after another: one short high tap.
Sound Select() {
    return Levelled(Mallets({{88, 0.0, 0.0f}}, 0.035, 0.8, 0.12f, 0.3f), -17.0, 0.02);
}
// Confirm: a rising fifth.
Sound Decision() {
    return Levelled(Mallets({{81, 0.0, -0.15f}, {88, 0.055, 0.15f}}, 0.07, 1.0, 0.22f, 0.45f), -14.5, 0.04);
}
// Back: the same fifth falling, darker.
Sound Cancel() {
    return Levelled(Mallets({{88, 0.0, 0.15f}, {81, 0.06, -0.15f}}, 0.06, 0.6, 0.18f, 0.4f), -15.5, 0.04);
}

// A song chosen: the chord rising in four steps over a soft swell.
Sound MusicDecision() {
    Sound s = Mallets({{81, 0.0, -0.3f}, {85, 0.045, -0.1f}, {88, 0.09, 0.1f}, {93, 0.135, 0.3f}}, 0.12, 1.0,
                      0.35f, 0.6f);
    Sound swell = Pad({69, 73, 76, 81}, 0.35, 2600);
    s.Mix(swell, 0, 0.18f);
    s.Mix(Riser(71, 0.45), 0, 0.12f);
    return Levelled(s, -14.0, 0.12);
}

// The title's start: the theme's chord, bright, with the mallets running up to the top A.
Sound Start() {
    Sound s =
        Mallets({{81, 0.0, -0.35f}, {85, 0.05, -0.15f}, {88, 0.1, 0.05f}, {93, 0.15, 0.2f}, {97, 0.2, 0.35f}},
                0.14, 1.0, 0.4f, 0.65f);
    s.Mix(SuperSaw({57, 64, 69, 73, 76}, 0.55, 3200), Frames(0.15), 0.1f);
    s.Mix(Pad({45, 57, 64}, 0.6, 900), 0, 0.2f);
    return Levelled(s, -14.0, 0.2);
}

// Failure: a slow falling minor line over a dark pad.
Sound Failed() {
    Sound s = Pad({52, 55, 59}, 1.4, 900);
    s.Scale(0.5f);
    for (const auto& [midi, at] :
         std::vector<std::pair<double, double>>{{76, 0.0}, {71, 0.3}, {67, 0.6}, {64, 0.9}}) {
        s.Mix(Bell(midi, 0.6, 2.0, 1.2), Frames(at), 0.35f);
    }
    return Finish(WithRoom(s, 0.4f, 0.7f, 1.2), 0.7f, 0.4);
}

// The hidden song's cue: a low swell and a dissonant bell before a hit.
Sound Secret() {
    Sound s;
    s.Mix(Riser(81, 1.6), 0, 0.5f);
    s.Mix(Pad({40, 47, 52, 55}, 1.5, 1500), 0, 0.5f);
    s.Mix(Bell(88, 1.0, 3.5, 4.0), Frames(1.6), 0.4f, -0.2f);
    s.Mix(Bell(89, 1.0, 3.5, 4.0), Frames(1.62), 0.3f, 0.2f);
    s.Mix(Impact(82), Frames(1.6), 0.9f);
    return Finish(WithRoom(s, 0.45f, 0.8f, 1.5), 0.8f, 0.5);
}

}  // namespace

bool WriteSoundEffects(const std::string& assetDir, std::string& error) {
    const std::vector<std::pair<std::string, std::function<Sound()>>> sounds = {
        {"ui/touch", Touch},
        {"se/perfect", Perfect},
        {"se/great", Great},
        {"se/good", Good},
        {"se/break2600", Break2600},
        {"se/break", BreakPlain},
        {"se/break_grgd", BreakGreatGood},
        {"se/ex", Ex},
        {"se/answer", Answer},
        {"se/slide", Slide},
        {"se/damage", Damage},
        {"se/auto_tap", AutoTap},
        {"se/auto_break", AutoBreak},
        {"se/auto_ex", AutoEx},
        {"se/auto_star", AutoStar},
        {"se/auto_star_break", AutoStarBreak},
        {"se/auto_star_ex", AutoStarEx},
        {"se/select", Select},
        {"se/decision", Decision},
        {"se/music_decision", MusicDecision},
        {"se/cancel", Cancel},
        {"se/start", Start},
        {"se/failed", Failed},
        {"se/secret", Secret},
    };
    for (const auto& [name, make] : sounds) {
        const std::filesystem::path path = std::filesystem::path(assetDir) / (name + ".wav");
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!WriteWav(make(), path.string(), error)) return false;
    }
    return true;
}

}  // namespace korvex::assetgen
