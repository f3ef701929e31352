// "Lumenfall": bright four-on-the-floor pop at 128 BPM in D major.
#include <array>

#include "Instruments.h"
#include "Session.h"
#include "Songs.h"

namespace korvex::assetgen {
namespace {

// A beat lasts 60 / 128 = 0.46875 s and a four-beat bar 1.875 s. Positions passed to the session
// are in beats, but the instruments take seconds, hence the many 60.0 / kBpm conversions below.
constexpr double kBpm = 128.0;
// In seconds. The session and LumenfallInfo both take this value, so the rendered audio and the
// reported timing share one offset.
constexpr double kFirstBeat = 0.5;

// ArpBar indexes `arp` with values 0 to 3, so all four tones must be filled in.
struct Chord {
    double bass;                // root, low octave
    std::vector<double> pad;    // held voicing
    std::array<double, 4> arp;  // tones the pluck walks over
};

const Chord kD{38, {57, 62, 66, 69}, {74, 78, 81, 86}};
const Chord kA{33, {57, 61, 64, 69}, {73, 76, 81, 85}};
const Chord kBm{35, {59, 62, 66, 71}, {71, 74, 78, 83}};
const Chord kG{31, {55, 59, 62, 67}, {71, 74, 79, 83}};

// Verse walks I-V-vi-IV, the chorus vi-IV-I-V.
const Chord* const kVerse[4] = {&kD, &kA, &kBm, &kG};
// Both tables are indexed with bar % 4. Every section starts on a multiple of four, so each one
// opens on entry 0.
const Chord* const kChorus[4] = {&kBm, &kG, &kD, &kA};

// Eight bars of the chorus tune (beats from the phrase start).
const std::vector<Note> kHook = {
    {0, 1, 78},      {1, 0.5, 74},    {1.5, 0.5, 78},  {2, 1, 83},    {3, 0.5, 81},    {3.5, 0.5, 78},
    {4, 1.5, 79},    {5.5, 0.5, 78},  {6, 1, 76},      {7, 1, 74},    {8, 1, 78},      {9, 1, 81},
    {10, 1.5, 86},   {11.5, 0.5, 85}, {12, 1, 85},     {13, 0.5, 83}, {13.5, 0.5, 81}, {14, 2, 76},
    {16, 1, 78},     {17, 0.5, 74},   {17.5, 0.5, 78}, {18, 1, 83},   {19, 0.5, 85},   {19.5, 0.5, 86},
    {20, 1.5, 86},   {21.5, 0.5, 83}, {22, 1, 79},     {23, 1, 83},   {24, 1, 81},     {25, 0.5, 78},
    {25.5, 0.5, 76}, {26, 1, 78},     {27, 1, 81},     {28, 1.5, 76}, {29.5, 0.5, 78}, {30, 2, 76},
};

// The softer answer the bells play in the second half of the verse.
const std::vector<Note> kBellLine = {
    {0, 1.5, 81}, {1.5, 1.5, 78}, {3, 1, 74},  {4, 1.5, 81}, {5.5, 1.5, 76}, {7, 1, 73},
    {8, 1.5, 78}, {9.5, 1.5, 74}, {11, 1, 71}, {12, 2, 74},  {14, 2, 71},
};

// Adds one bar of drums. Noise seeds are built from the bar number, so bars differ from each other
// while the song renders the same every time.
void Drums(Session& s, int bar, bool clap, bool openHats, bool sixteenths, float level) {
    const double b = bar * 4.0;
    // The kick takes no seed, so one rendering serves every bar.
    static const Mono kick = Kick(1.0, 1.0);
    for (int q = 0; q < 4; ++q) s.AddKick(kick, b + q, 0.9f * level);
    if (clap) {
        // Two seeds per bar keep the claps distinct: bar 8 uses 1016 and 1017, bar 9 starts at
        // 1018. Beats count from zero, so b + 1 and b + 3 are the second and fourth beats.
        s.Add(Session::Bus::Drums, Clap(1000 + bar * 2), b + 1, 0.42f * level, 0.1f, 0.25f);
        s.Add(Session::Bus::Drums, Clap(1001 + bar * 2), b + 3, 0.42f * level, -0.1f, 0.25f);
        s.Add(Session::Bus::Drums, Snare(2000 + bar, 1.1), b + 1, 0.22f * level, 0.0f, 0.2f);
        s.Add(Session::Bus::Drums, Snare(2500 + bar, 1.1), b + 3, 0.22f * level, 0.0f, 0.2f);
    }
    for (int e = 0; e < 4; ++e) {
        if (openHats) {
            s.Add(Session::Bus::Drums, HiHat(3000 + bar * 8 + e, true), b + e + 0.5, 0.16f * level, 0.25f,
                  0.1f);
        } else {
            s.Add(Session::Bus::Drums, HiHat(3000 + bar * 8 + e, false), b + e + 0.5, 0.24f * level, 0.25f,
                  0.05f);
        }
    }
    if (sixteenths) {
        for (int x = 0; x < 16; ++x) {
            // Even steps are already taken: 0, 4, 8 and 12 fall on the kicks, 2, 6, 10 and 14 on
            // the off-beat hats above.
            if (x % 2 == 0) continue;
            // Steps 3, 7, 11 and 15, the last sixteenth of each beat, are the louder ones and lead
            // into the next kick.
            const float accent = (x % 4 == 3) ? 0.11f : 0.07f;
            s.Add(Session::Bus::Drums, HiHat(4000 + bar * 16 + x, false), b + x * 0.25, accent * level,
                  -0.35f);
        }
    }
}

void BassBar(Session& s, int bar, const Chord& c, float level) {
    // Octave bounce on the off-beats under a root on the beat.
    for (int e = 0; e < 8; ++e) {
        const double midi = c.bass + (e % 2 ? 12 : 0);
        // The key is held for 0.42 of a beat, about 0.197 s, while notes start every half beat,
        // about 0.234 s, so each is released before the next begins.
        s.Add(Session::Bus::Bass, Bass(midi, 0.42 * 60.0 / kBpm, e % 2 ? 0.8 : 1.0), bar * 4.0 + e * 0.5,
              0.5f * level);
    }
}

void ArpBar(Session& s, int bar, const Chord& c, double brightness, float level) {
    // Indices into `arp`. For kD the bar starts 74, 78, 81, 86, 81, 78.
    static const int kOrder[16] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 3, 1, 2, 0, 2};
    for (int x = 0; x < 16; ++x) {
        const float pan = (x % 2 ? 0.35f : -0.35f);
        s.Add(Session::Bus::Music, Pluck(c.arp[kOrder[x]], 0.12, brightness), bar * 4.0 + x * 0.25,
              0.13f * level, pan, 0.35f);
    }
}

void PadBar(Session& s, int bar, const Chord& c, double cutoff, float level) {
    // Held for 1.825 s of the 1.875 s bar, so the chord is released just before the next one
    // enters.
    s.Add(Session::Bus::Music, Pad(c.pad, 4.0 * 60.0 / kBpm - 0.05, cutoff), bar * 4.0, 0.22f * level, 0.5f);
}

// Note beats count from the start of firstBar and may run over many bars: beat 30 of a tune placed
// at bar 24 lands on beat 126 of the song, inside bar 31.
void Melody(Session& s, int firstBar, const std::vector<Note>& tune, bool lead, double transpose,
            float level) {
    for (const Note& n : tune) {
        const double sec = n.length * 60.0 / kBpm;
        if (lead) {
            // Holding the lead for 92% of the written length leaves a small gap between
            // neighbouring notes.
            s.Add(Session::Bus::Lead, Lead(n.midi + transpose, sec * 0.92), firstBar * 4.0 + n.beat,
                  0.2f * level, 0.0f, 0.3f);
        } else {
            s.Add(Session::Bus::Lead, Bell(n.midi + transpose, sec), firstBar * 4.0 + n.beat, 0.16f * level,
                  0.15f, 0.5f);
        }
    }
}

// `lastBar` is included: Build(s, 23, 2) covers bars 22 and 23, and the riser ends where bar 24
// begins.
void Build(Session& s, int lastBar, int bars) {
    // Snare roll that doubles its rate every bar and a riser under it.
    const int first = lastBar - bars + 1;
    s.Add(Session::Bus::Fx, Riser(5000 + lastBar, bars * 4.0 * 60.0 / kBpm), first * 4.0, 0.16f, 0.0f, 0.3f);
    for (int k = 0; k < bars; ++k) {
        // Gives 4, 8, then 16 hits per bar. The cap at 16 also keeps the seeds apart, since each
        // bar has 16 of them reserved below.
        const int per = 4 << std::min(k, 2);
        for (int x = 0; x < per; ++x) {
            // The fraction reduces to (k + x / per) / bars, so loudness climbs evenly in time even
            // though the hit rate changes. With two bars, hit 4 of 8 in the second gives 12 / 16,
            // a gain of 0.23.
            const float g = 0.08f + 0.2f * static_cast<float>(k * per + x) / static_cast<float>(bars * per);
            s.Add(Session::Bus::Drums, Snare(6000 + lastBar * 64 + k * 16 + x),
                  (first + k) * 4.0 + x * 4.0 / per, g, 0.0f, 0.2f);
        }
    }
}

// Uses both `seed` and `seed + 1`, so callers must space their seeds by at least two to keep the
// noise distinct.
void CrashHit(Session& s, int bar, std::uint64_t seed) {
    s.Add(Session::Bus::Drums, Crash(seed), bar * 4.0, 0.22f, 0.2f, 0.3f);
    s.Add(Session::Bus::Fx, Impact(seed + 1), bar * 4.0, 0.35f, 0.0f, 0.2f);
}

}  // namespace

// Sections are name, first bar and bar count. They must follow the bar numbers used in
// ComposeLumenfall. The total is 0.5 + 72 * 1.875 + 7 = 142.5 s, the last 7 s being room for the
// final chord.
SongInfo LumenfallInfo() {
    return SongInfo{"Lumenfall",
                    kBpm,
                    kFirstBeat,
                    4,
                    kFirstBeat + 72 * 4 * 60.0 / kBpm + 7.0,
                    {{"intro", 0, 8},
                     {"verse", 8, 16},
                     {"chorus", 24, 16},
                     {"break", 40, 8},
                     {"chorus", 48, 16},
                     {"outro", 64, 8}}};
}

Sound ComposeLumenfall() {
    Session s(kBpm, kFirstBeat);

    // Intro: pad and a dark arp, drums from the fifth bar.
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = *kChorus[bar % 4];
        // The filter opens bar by bar, from 900 at bar 0 to 1950 at bar 7, while the arp
        // brightness rises from 0.2 to 0.76.
        PadBar(s, bar, c, 900 + bar * 150, 1.0f);
        ArpBar(s, bar, c, 0.2 + bar * 0.08, 0.9f);
        if (bar >= 4) {
            Drums(s, bar, false, false, false, 0.75f);
            BassBar(s, bar, c, 0.7f);
        }
    }
    Build(s, 7, 1);

    // Verse: full groove, bells answer in its second half, a build in the last two bars.
    CrashHit(s, 8, 100);
    for (int bar = 8; bar < 24; ++bar) {
        const Chord& c = *kVerse[bar % 4];
        PadBar(s, bar, c, 1400, 0.7f);
        ArpBar(s, bar, c, 0.7, 1.0f);
        Drums(s, bar, true, false, bar >= 16, 1.0f);
        BassBar(s, bar, c, 1.0f);
    }
    // The bell line is 16 beats long, so it fills bars 16 to 19.
    Melody(s, 16, kBellLine, false, 0, 1.0f);
    Build(s, 23, 2);

    // Both choruses share this. Each uses seed, seed + 1, seed + 10 and seed + 11 for its two
    // crashes, so the seeds passed in must lie further apart than that.
    auto chorus = [&](int first, std::uint64_t seed) {
        CrashHit(s, first, seed);
        for (int bar = first; bar < first + 16; ++bar) {
            const Chord& c = *kChorus[bar % 4];
            s.Add(Session::Bus::Music, SuperSaw(c.pad, 4.0 * 60.0 / kBpm - 0.1), bar * 4.0, 0.2f, 0.35f);
            ArpBar(s, bar, c, 1.0, 0.8f);
            Drums(s, bar, true, true, true, 1.0f);
            BassBar(s, bar, c, 1.05f);
        }
        Melody(s, first, kHook, true, 0, 1.0f);
        // The hook spans 32 beats, so its second pass starts eight bars in. There the bells double
        // it 12 semitones higher.
        Melody(s, first + 8, kHook, true, 0, 0.9f);
        Melody(s, first + 8, kHook, false, 12, 0.6f);
        CrashHit(s, first + 8, seed + 10);
    };
    chorus(24, 200);

    // Break: no drums; the hook on bells over the pad, then a build.
    for (int bar = 40; bar < 48; ++bar) {
        const Chord& c = *kChorus[bar % 4];
        PadBar(s, bar, c, 1200, 1.1f);
        if (bar >= 44) BassBar(s, bar, c, 0.5f);
    }
    Melody(s, 40, kHook, false, 0, 1.1f);
    for (int bar = 44; bar < 47; ++bar) {
        static const Mono softKick = Kick(0.6, 1.0);
        // The gain steps through 0.5, 0.6 and 0.7 over bars 44 to 46. Bar 47 gets no kick, leaving
        // the sixteenth-note snare roll exposed before the chorus.
        for (int q = 0; q < 4; ++q) s.AddKick(softKick, bar * 4.0 + q, 0.5f + 0.1f * (bar - 44));
    }
    Build(s, 47, 3);

    chorus(48, 300);

    // Outro: the groove thins out to the pad and a last chord.
    CrashHit(s, 64, 400);
    for (int bar = 64; bar < 72; ++bar) {
        const Chord& c = *kVerse[bar % 4];
        PadBar(s, bar, c, 1400 - (bar - 64) * 100, 1.0f);
        if (bar < 68) {
            // Drum level falls through 1.0, 0.85, 0.7 and 0.55, then the drums stop at bar 68.
            Drums(s, bar, true, false, false, 1.0f - 0.15f * static_cast<float>(bar - 64));
            BassBar(s, bar, c, 0.8f);
            ArpBar(s, bar, c, 0.8 - (bar - 64) * 0.1, 0.8f);
        }
    }
    Melody(s, 68, {{0, 2, 78}, {2, 2, 74}, {4, 2, 76}, {6, 2, 73}, {8, 4, 74}}, false, 0, 0.9f);
    // Bar 72 is the first beat after the last section. The 6 s hold fits within the 7 s tail.
    s.Add(Session::Bus::Music, Pad(kD.pad, 6.0, 1200), 72 * 4.0, 0.25f, 0.6f);
    s.Add(Session::Bus::Bass, Bass(kD.bass, 3.0, 0.5), 72 * 4.0, 0.45f);
    CrashHit(s, 72, 500);

    Session::MixSettings mix;
    // Taking the length from LumenfallInfo keeps the rendered and the reported duration equal.
    return s.Mix(mix, LumenfallInfo().totalSeconds);
}

}  // namespace korvex::assetgen
