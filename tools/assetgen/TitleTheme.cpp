// "First Light": the title screen's theme. Eight bars at 96 BPM in A major that loop without a
// seam: the reverb and the ringing notes that run past the last bar are folded back onto the
// first, so the loop point sounds like any other bar line. Soft on purpose: it plays under the
// title call and the start sound.
#include <vector>

#include "Instruments.h"
#include "Session.h"
#include "Songs.h"

namespace korvex::assetgen {
namespace {

constexpr double kBpm = 96.0;
constexpr int kBars = 8;
constexpr double kTail = 4.0;  // seconds rendered past the loop and folded back

struct Chord {
    double bass;
    std::vector<double> pad;
    std::vector<double> arp;  // tones the bells walk over, high
};

const Chord kA{45, {57, 61, 64, 68}, {69, 73, 76, 80}};    // A maj7
const Chord kFsm{42, {54, 61, 64, 68}, {68, 69, 73, 76}};  // F#m9
const Chord kD{38, {50, 57, 61, 66}, {66, 69, 73, 76}};    // D maj9
const Chord kE{40, {52, 59, 64, 69}, {68, 71, 76, 80}};    // E sus4, resolving in the bells
const Chord* const kProgression[kBars] = {&kA, &kFsm, &kD, &kE, &kA, &kFsm, &kD, &kE};

// The tune of the second half (beats from bar 4).
const std::vector<Note> kTune = {
    {0, 1, 76},   {1, 0.5, 73},   {1.5, 0.5, 76}, {2, 2, 81},   // A
    {4, 1.5, 80}, {5.5, 0.5, 78}, {6, 2, 76},                   // F#m
    {8, 1, 78},   {9, 1, 81},     {10, 1, 85},    {11, 1, 83},  // D
    {12, 2, 83},  {14, 1, 80},    {15, 1, 76},                  // E
};

}  // namespace

SongInfo TitleThemeInfo() {
    return SongInfo{"First Light", kBpm, 0.0, 4, kBars * 4 * 60.0 / kBpm, {{"loop", 0, kBars}}};
}

Sound ComposeTitleTheme() {
    Session s(kBpm, 0.0);
    const double beat = 60.0 / kBpm;
    static const Mono kick = Kick(0.45, 0.9);
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = *kProgression[bar];
        const double b = bar * 4.0;
        s.Add(Session::Bus::Music, Pad(c.pad, 4.0 * beat - 0.05, 1500), b, 0.26f, 0.55f);
        // Bass: root on 1, the fifth's octave answer on 3.
        s.Add(Session::Bus::Bass, Bass(c.bass, 1.8 * beat, 0.35), b, 0.34f);
        s.Add(Session::Bus::Bass, Bass(c.bass + (bar % 4 == 3 ? 7 : 12), 1.6 * beat, 0.3), b + 2.5, 0.22f);
        // Bells on the eighths, walking up and down the chord.
        static const int kWalk[8] = {0, 1, 2, 3, 2, 1, 2, 3};
        for (int e = 0; e < 8; ++e) {
            const float level = (e % 2 ? 0.07f : 0.1f) * (bar < 2 ? 0.8f : 1.0f);
            s.Add(Session::Bus::Music, Bell(c.arp[kWalk[e]], 0.18, 3.0, 1.2), b + e * 0.5, level,
                  e % 2 ? 0.45f : -0.45f, 0.5f);
        }
        // Drums come in on the third bar: soft kicks on 1 and 3, hats on the off-beats, and from the
        // fifth bar a light clap on 2 and 4.
        if (bar >= 2) {
            s.AddKick(kick, b, 0.42f);
            s.AddKick(kick, b + 2, 0.34f);
            for (int e = 0; e < 4; ++e)
                s.Add(Session::Bus::Drums, HiHat(7000 + bar * 8 + e, false), b + e + 0.5, 0.07f, 0.3f, 0.1f);
        }
        if (bar >= 4) {
            s.Add(Session::Bus::Drums, Clap(7100 + bar * 2), b + 1, 0.13f, -0.1f, 0.35f);
            s.Add(Session::Bus::Drums, Clap(7101 + bar * 2), b + 3, 0.13f, 0.1f, 0.35f);
        }
    }
    // The tune on a soft pluck doubled by a bell an octave up.
    for (const Note& n : kTune) {
        const double sec = n.length * beat;
        s.Add(Session::Bus::Lead, Pluck(n.midi, sec * 0.9, 0.45), 16.0 + n.beat, 0.22f, 0.0f, 0.35f);
        s.Add(Session::Bus::Lead, Bell(n.midi + 12, sec * 0.6, 2.0, 0.8), 16.0 + n.beat, 0.05f, 0.2f, 0.5f);
    }
    // A shimmer into the loop point, so the restart lands.
    s.Add(Session::Bus::Fx, Riser(7300, 2 * beat), 30.0, 0.05f, 0.0f, 0.4f);

    Session::MixSettings mix;
    mix.duckDepth = 0.25f;
    mix.delayBeats = 0.75f;
    mix.delayMix = 0.18f;
    mix.reverbRoom = 0.86f;
    mix.reverbReturn = 1.0f;
    mix.drive = 1.0f;
    const double loop = TitleThemeInfo().totalSeconds;
    Sound full = s.Mix(mix, loop + kTail);

    // Fold what rings past the loop onto its start.
    const std::size_t n = Frames(loop);
    Sound out(n);
    for (std::size_t i = 0; i < full.frames(); ++i) {
        out.left()[i % n] += full.left()[i];
        out.right()[i % n] += full.right()[i];
    }
    // Under the voices: its loudest 50 ms some 9 dB below theirs (the assets test holds it there).
    out.SetLoudest(-19.5, 0.05);
    return out;
}

}  // namespace korvex::assetgen
