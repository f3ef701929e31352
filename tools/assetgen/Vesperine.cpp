// "Vesperine", the hidden song: driving drum and bass at 172 BPM in E minor.
#include <algorithm>
#include <array>

#include "Instruments.h"
#include "Session.h"
#include "Songs.h"

namespace korvex::assetgen {
namespace {

constexpr double kBpm = 172.0;
constexpr double kFirstBeat = 1.32;
// Four-beat bars; the closing hit lands on the downbeat after the last of them.
constexpr int kBars = 80;

// Length of a span of beats in seconds. It leaves out the first-beat offset, which the session
// adds when it places a voice.
double Sec(double beats) {
    return beats * 60.0 / kBpm;
}

// One bar of harmony: a low root for the bass, a held voicing for pads and stabs, and four rising
// notes that ArpBar picks by index.
struct Chord {
    double bass;
    std::vector<double> pad;
    std::array<double, 4> arp;
};

// i - VI - iv - V, the major V giving the turn back its pull.
const Chord kEm{28, {59, 64, 67, 71}, {76, 79, 83, 88}};
const Chord kC{36, {60, 64, 67, 72}, {72, 76, 79, 84}};
const Chord kAm{33, {60, 64, 69, 72}, {69, 72, 76, 81}};
const Chord kB{35, {59, 63, 66, 71}, {71, 75, 78, 83}};
// One chord per bar, repeating every four. The hook follows this order, so it has to start on a
// bar divisible by four.
const Chord* const kProgression[4] = {&kEm, &kC, &kAm, &kB};

// The notes fill 32 beats, or eight bars: two passes through the progression. The last one starts
// at beat 30 and lasts 2, so a repeat eight bars later joins without a gap.
const std::vector<Note> kHook = {
    {0, 0.5, 83},    {0.5, 0.5, 79},  {1, 0.5, 76},    {1.5, 0.5, 79},  {2, 0.5, 83},    {2.5, 1, 88},
    {3.5, 0.5, 86},  {4, 0.5, 84},    {4.5, 0.5, 83},  {5, 0.5, 79},    {5.5, 0.5, 76},  {6, 1, 84},
    {7, 0.5, 83},    {7.5, 0.5, 79},  {8, 0.5, 81},    {8.5, 0.5, 84},  {9, 0.5, 88},    {9.5, 0.5, 86},
    {10, 0.5, 84},   {10.5, 0.5, 83}, {11, 1, 81},     {12, 1, 83},     {13, 0.5, 87},   {13.5, 0.5, 90},
    {14, 1, 83},     {15, 0.5, 81},   {15.5, 0.5, 78}, {16, 0.5, 83},   {16.5, 0.5, 79}, {17, 0.5, 76},
    {17.5, 0.5, 79}, {18, 0.5, 83},   {18.5, 1, 88},   {19.5, 0.5, 91}, {20, 0.5, 88},   {20.5, 0.5, 86},
    {21, 0.5, 84},   {21.5, 0.5, 83}, {22, 1, 84},     {23, 0.5, 86},   {23.5, 0.5, 88}, {24, 0.5, 84},
    {24.5, 0.5, 81}, {25, 0.5, 84},   {25.5, 0.5, 88}, {26, 1, 86},     {27, 1, 84},     {28, 0.5, 83},
    {28.5, 0.5, 87}, {29, 0.5, 90},   {29.5, 0.5, 87}, {30, 2, 88},
};

// Two-step break: kick on 1 and the "and" of 3, snare on 2 and 4, ghost notes between.
void Breakbeat(Session& s, int bar, float level, bool ride) {
    const double b = bar * 4.0;
    // Built once and reused, since the kick takes no per-bar values; the snares and hats below get
    // a new number for each hit.
    static const Mono kick = Kick(1.3, 1.1);
    s.AddKick(kick, b, 0.95f * level);
    s.AddKick(kick, b + 2.5, 0.9f * level);
    // Every second bar gets a soft extra kick a quarter beat before the next downbeat. Like the
    // others it goes through AddKick, so it ducks bass and music too.
    if (bar % 2 == 1) s.AddKick(kick, b + 3.75, 0.55f * level);
    s.Add(Session::Bus::Drums, Snare(7000 + bar * 4, 1.2), b + 1, 0.62f * level, 0.05f, 0.22f);
    s.Add(Session::Bus::Drums, Snare(7001 + bar * 4, 1.2), b + 3, 0.62f * level, -0.05f, 0.22f);
    s.Add(Session::Bus::Drums, Clap(7002 + bar * 4), b + 3, 0.2f * level, 0.0f, 0.2f);
    for (double ghost : {1.75, 2.25}) {
        s.Add(Session::Bus::Drums, Snare(7100 + bar * 4 + static_cast<int>(ghost * 4), 1.2), b + ghost,
              0.14f * level, 0.15f);
    }
    for (int e = 0; e < 8; ++e) {
        // With ride on, the offbeat hats open. They are also played at half the closed offbeat
        // gain, 0.1 instead of 0.2.
        const bool open = ride && (e % 2 == 1);
        const float g = (open ? 0.1f : (e % 2 ? 0.2f : 0.13f)) * level;
        // Eight numbers per bar, one for each eighth note, so no two hats in the song share one.
        s.Add(Session::Bus::Drums, HiHat(7200 + bar * 8 + e, open), b + e * 0.5, g, e % 2 ? 0.3f : -0.2f,
              0.05f);
    }
}

void ReeseBar(Session& s, int bar, const Chord& c, double cutoff, float level) {
    // Long root, a pickup an octave up, and a slide back down in the last beat.
    const double b = bar * 4.0;
    // The three lengths end at beats 2.4, 2.9 and 3.9, each a tenth of a beat before the next note
    // is due.
    s.Add(Session::Bus::Bass, ReeseBass(c.bass, Sec(2.4), cutoff), b, 0.5f * level);
    s.Add(Session::Bus::Bass, ReeseBass(c.bass + 12, Sec(0.4), cutoff * 1.2), b + 2.5, 0.4f * level);
    s.Add(Session::Bus::Bass, ReeseBass(c.bass, Sec(0.9), cutoff), b + 3.0, 0.45f * level);
}

void ArpBar(Session& s, int bar, const Chord& c, double brightness, float level) {
    // Indexes into the four arp notes, one for each sixteenth of the bar.
    static const int kOrder[16] = {0, 2, 1, 3, 0, 2, 1, 3, 0, 2, 3, 2, 1, 2, 3, 1};
    for (int x = 0; x < 16; ++x) {
        // The last four sixteenths jump up an octave to lead into the next bar, and the notes
        // alternate between right and left.
        s.Add(Session::Bus::Music, Pluck(c.arp[kOrder[x]] + (x >= 12 ? 12 : 0), 0.08, brightness),
              bar * 4.0 + x * 0.25, 0.1f * level, x % 2 ? 0.4f : -0.4f, 0.3f);
    }
}

void Stabs(Session& s, int bar, const Chord& c, float level) {
    // Syncopated chord hits: 1, the "and" of 2, and 4.
    for (double at : {0.0, 1.5, 3.0}) {
        s.Add(Session::Bus::Music, SuperSaw(c.pad, Sec(0.35), 6500), bar * 4.0 + at, 0.2f * level, 0.3f);
    }
}

// Plays the whole hook from firstBar, as bells or as the lead voice. Both go to the lead bus and
// so pick up its echo. Transpose is in semitones.
void Tune(Session& s, int firstBar, bool bell, double transpose, float level) {
    for (const Note& n : kHook) {
        if (bell) {
            s.Add(Session::Bus::Lead, Bell(n.midi + transpose, Sec(n.length), 3.0, 2.0),
                  firstBar * 4.0 + n.beat, 0.13f * level, 0.2f, 0.4f);
        } else {
            // Nine tenths of the written length leaves a small gap between successive lead notes.
            s.Add(Session::Bus::Lead, Lead(n.midi + transpose, Sec(n.length) * 0.9, 1.2),
                  firstBar * 4.0 + n.beat, 0.19f * level, 0.0f, 0.25f);
        }
    }
}

// Fills the bars up to a section change with a riser and a snare roll that gets denser and louder.
// The next section should start at firstBar + bars.
void Build(Session& s, int firstBar, int bars, std::uint64_t seed) {
    s.Add(Session::Bus::Fx, Riser(seed, Sec(bars * 4.0)), firstBar * 4.0, 0.18f, 0.0f, 0.3f);
    for (int k = 0; k < bars; ++k) {
        // Hits per bar double as the build goes on. Four bars give 4, 4, 8 and 16; two bars give 4
        // and 8. The cap of 16 also keeps the snare numbers of neighbouring bars apart.
        const int per = std::min(16, 4 << (k * 3 / std::max(1, bars)));
        for (int x = 0; x < per; ++x) {
            // Rises with the position in the whole build, whatever the density: halfway through
            // bar 3 of 4 the gain is 0.1 + 0.3 * 0.625, about 0.29.
            const float g = 0.1f + 0.3f * static_cast<float>(k * per + x) / static_cast<float>(bars * per);
            s.Add(Session::Bus::Drums, Snare(seed + 100 + k * 16 + x, 1.3),
                  (firstBar + k) * 4.0 + x * 4.0 / per, g, 0.0f, 0.2f);
        }
    }
}

// Marks a section start. It uses both seed and seed + 1, so callers leave a gap between their
// seeds.
void CrashHit(Session& s, int bar, std::uint64_t seed) {
    s.Add(Session::Bus::Drums, Crash(seed, 2.0), bar * 4.0, 0.24f, -0.2f, 0.3f);
    s.Add(Session::Bus::Fx, Impact(seed + 1), bar * 4.0, 0.45f, 0.0f, 0.2f);
}

}  // namespace

// Each section begins where the one before it ends, and together they cover all 80 bars. The extra
// 5 seconds leave room for the closing pad and crash, for about 117.9 seconds in all.
// ComposeVesperine places its parts by literal bar numbers, so a change here has to be made there
// as well.
SongInfo VesperineInfo() {
    return SongInfo{"Vesperine",
                    kBpm,
                    kFirstBeat,
                    4,
                    kFirstBeat + Sec(kBars * 4.0) + 5.0,
                    {{"intro", 0, 8},
                     {"verse", 8, 16},
                     {"build", 24, 8},
                     {"chorus", 32, 16},
                     {"break", 48, 8},
                     {"chorus", 56, 16},
                     {"outro", 72, 8}}};
}

// Places the parts section by section and mixes them at the end. The order of the calls carries no
// timing, because every voice is added at its own beat.
Sound ComposeVesperine() {
    Session s(kBpm, kFirstBeat);
    auto chord = [](int bar) -> const Chord& { return *kProgression[bar % 4]; };

    // Intro: pad and bells, the filtered bass creeping in, a fill into the verse.
    for (int bar = 0; bar < 8; ++bar) {
        s.Add(Session::Bus::Music, Pad(chord(bar).pad, Sec(4.0) - 0.05, 700 + bar * 200), bar * 4.0, 0.24f,
              0.5f);
        // The bass joins halfway through, its cutoff climbing from 300 to 660 in steps of 120.
        if (bar >= 4) ReeseBar(s, bar, chord(bar), 300 + (bar - 4) * 120, 0.8f);
    }
    // The hook an octave down on bells, spanning exactly the eight intro bars.
    Tune(s, 0, true, -12, 0.8f);
    Build(s, 6, 2, 8000);

    // Verse: the break and the bass, arps on top.
    CrashHit(s, 8, 8100);
    for (int bar = 8; bar < 24; ++bar) {
        // The offbeat hats open for the second half of the verse.
        Breakbeat(s, bar, 1.0f, bar >= 16);
        ReeseBar(s, bar, chord(bar), 900, 1.0f);
        // Brightness climbs from 0.6 to 0.9 over the sixteen bars.
        ArpBar(s, bar, chord(bar), 0.6 + 0.02 * (bar - 8), 0.9f);
        s.Add(Session::Bus::Music, Pad(chord(bar).pad, Sec(4.0) - 0.05, 1300), bar * 4.0, 0.13f, 0.4f);
    }

    // Build: half-time kick, rising roll, arps climbing.
    CrashHit(s, 24, 8200);
    for (int bar = 24; bar < 32; ++bar) {
        static const Mono kick = Kick(1.2, 1.1);
        // Kicks on beats 1 and 3 for four bars, then on every beat once the snare roll starts at
        // bar 28.
        for (int q = 0; q < 4; q += (bar < 28 ? 2 : 1)) s.AddKick(kick, bar * 4.0 + q, 0.8f);
        ArpBar(s, bar, chord(bar), 0.6 + 0.05 * (bar - 24), 1.0f);
        s.Add(Session::Bus::Music, Pad(chord(bar).pad, Sec(4.0) - 0.05, 1000 + 250 * (bar - 24)), bar * 4.0,
              0.2f, 0.4f);
        s.Add(Session::Bus::Bass, ReeseBass(chord(bar).bass, Sec(3.8), 400 + 90 * (bar - 24)), bar * 4.0,
              0.45f);
    }
    Build(s, 28, 4, 8300);

    // Sixteen bars, so the eight-bar hook runs twice. The repeat adds quiet bells an octave up and
    // its own crash.
    auto chorus = [&](int first, std::uint64_t seed) {
        CrashHit(s, first, seed);
        for (int bar = first; bar < first + 16; ++bar) {
            Breakbeat(s, bar, 1.05f, true);
            ReeseBar(s, bar, chord(bar), 1300, 1.05f);
            Stabs(s, bar, chord(bar), 1.0f);
            ArpBar(s, bar, chord(bar), 1.0, 0.6f);
        }
        Tune(s, first, false, 0, 1.0f);
        Tune(s, first + 8, false, 0, 0.95f);
        Tune(s, first + 8, true, 12, 0.4f);
        CrashHit(s, first + 8, seed + 10);
    };
    chorus(32, 8400);

    // Break: drums out, bells and pad, the beat returning under a build.
    for (int bar = 48; bar < 56; ++bar) {
        s.Add(Session::Bus::Music, Pad(chord(bar).pad, Sec(4.0) - 0.05, 1500), bar * 4.0, 0.26f, 0.6f);
        // The bass returns together with the four-bar build that leads into the second chorus.
        if (bar >= 52) ReeseBar(s, bar, chord(bar), 500, 0.7f);
    }
    Tune(s, 48, true, 0, 1.0f);
    Build(s, 52, 4, 8500);

    chorus(56, 8600);

    // Outro: four bars of groove, then the pad alone and a last low hit.
    CrashHit(s, 72, 8700);
    for (int bar = 72; bar < 80; ++bar) {
        s.Add(Session::Bus::Music, Pad(chord(bar).pad, Sec(4.0) - 0.05, 1400 - 100 * (bar - 72)), bar * 4.0,
              0.24f, 0.6f);
        if (bar < 76) {
            // The groove fades bar by bar at levels 1.0, 0.85, 0.7 and 0.55, which lowers the
            // drums but not the kick ducking.
            Breakbeat(s, bar, 1.0f - 0.15f * static_cast<float>(bar - 72), false);
            ReeseBar(s, bar, chord(bar), 800, 0.9f);
        }
    }
    // Falls on bar 80, just past the last section, and rings into the extra seconds of the file.
    s.Add(Session::Bus::Music, Pad(kEm.pad, 4.0, 1000), kBars * 4.0, 0.3f, 0.6f);
    CrashHit(s, kBars, 8800);

    Session::MixSettings mix;
    // Shallower ducking than the default 0.55, so bass and music dip less under the kicks.
    mix.duckDepth = 0.45f;
    mix.delayBeats = 0.75f;
    mix.reverbRoom = 0.7f;
    mix.drive = 1.4f;
    // Taking the length from the song info keeps the rendered audio and the published length
    // equal.
    return s.Mix(mix, VesperineInfo().totalSeconds);
}

}  // namespace korvex::assetgen
