/*
 * Collects voices on per-bus buffers and renders them to one stereo master. The Add calls convert
 * beats to frames and sum each voice into its bus and, if asked, into a shared reverb send;
 * AddKick also records the frame for ducking. Mix is const and works on copies, so the same
 * arrangement can be rendered again with other settings.
 */
#include "Session.h"

#include <algorithm>
#include <cmath>

#include "Biquad.h"
#include "Reverb.h"

namespace korvex::assetgen {

// A tempo of zero or less falls back to 120, since BeatSeconds divides by it.
Session::Session(double bpm, double offsetSeconds) : bpm_(bpm > 0 ? bpm : 120.0), offset_(offsetSeconds) {}

// Beats that fall before the start of the audio are clamped to frame 0.
std::size_t Session::Frame(double beat) const {
    const double s = Seconds(beat);
    return s <= 0 ? 0 : static_cast<std::size_t>(std::lround(s * kRate));
}

void Session::Add(Bus bus, const Mono& voice, double beat, float gain, float pan, float send) {
    const std::size_t at = Frame(beat);
    BusSound(bus).Mix(voice, at, gain, pan);
    // The send level multiplies the voice gain, so a quieter voice also gets less reverb.
    if (send > 0) send_.Mix(voice, at, gain * send, pan);
}

void Session::Add(Bus bus, const Sound& voice, double beat, float gain, float send) {
    const std::size_t at = Frame(beat);
    BusSound(bus).Mix(voice, at, gain);
    if (send > 0) send_.Mix(voice, at, gain * send);
}

void Session::AddKick(const Mono& kick, double beat, float gain, float send) {
    Add(Bus::Drums, kick, beat, gain, 0.0f, send);
    kicks_.push_back(Frame(beat));
}

Sound Session::Mix(const MixSettings& m, double totalSeconds) const {
    const std::size_t n = Frames(totalSeconds);
    auto bus = [&](Bus b) {
        // Every bus is cut or padded to n frames, so the loops below can index them all alike.
        Sound s = buses_[static_cast<std::size_t>(b)];
        s.Resize(n);
        return s;
    };

    // Kick ducking: the gain dips at every kick and recovers exponentially.
    std::vector<float> duck(n, 1.0f);
    std::vector<std::size_t> kicks = kicks_;
    std::sort(kicks.begin(), kicks.end());
    for (std::size_t k = 0; k < kicks.size(); ++k) {
        // Each kick shapes the gain only up to the next one, which needs the sorted copy; kicks
        // may be added in any order.
        const std::size_t end = std::min(n, k + 1 < kicks.size() ? kicks[k + 1] : n);
        for (std::size_t i = kicks[k]; i < end; ++i) {
            const double t = static_cast<double>(i - kicks[k]) / kRate;
            // A 4 ms slope down avoids a click at the dip.
            const double attack = std::min(1.0, t / 0.004);
            // With depth 0.55 and 0.11 s, the gain is about 0.47 at 4 ms and back to 0.80 at 110
            // ms.
            duck[i] = static_cast<float>(1.0 - m.duckDepth * attack * std::exp(-t / m.duckSeconds));
        }
    }

    Sound drums = bus(Bus::Drums), bass = bus(Bus::Bass), music = bus(Bus::Music), lead = bus(Bus::Lead),
          fx = bus(Bus::Fx);
    for (std::size_t i = 0; i < n; ++i) {
        bass.left()[i] *= duck[i], bass.right()[i] *= duck[i];
        music.left()[i] *= duck[i], music.right()[i] *= duck[i];
    }

    // Ping-pong echo on the lead.
    {
        // At least one frame, because the echo loop reads the buffers before it wraps pos.
        const std::size_t d = std::max<std::size_t>(1, Frames(m.delayBeats * BeatSeconds()));
        std::vector<float> bl(d, 0.0f), br(d, 0.0f);
        Biquad tl(Biquad::Kind::LowPass, 3500, 0.7), tr(Biquad::Kind::LowPass, 3500, 0.7);
        std::size_t pos = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float el = bl[pos], er = br[pos];
            const float inMono = 0.5f * (lead.left()[i] + lead.right()[i]);
            // Input enters the left line only and the lines feed each other. With feedback 0.32
            // the echoes come left at 1, right at 0.32, left at 0.10, before the low-passes and
            // delayMix.
            bl[pos] = tl.Process(inMono + er * m.delayFeedback);
            br[pos] = tr.Process(el * m.delayFeedback);
            if (++pos == d) pos = 0;
            lead.left()[i] += el * m.delayMix;
            lead.right()[i] += er * m.delayMix;
        }
    }

    // The send holds the dry voices, so the reverb is neither ducked nor fed by the lead echo.
    Sound send = send_;
    send.Resize(n);
    Reverb reverb(m.reverbRoom, m.reverbDamp);
    Sound wet = reverb.Process(send, 0.0);

    Sound master(n);
    Biquad hpl(Biquad::Kind::HighPass, 28, 0.7), hpr(Biquad::Kind::HighPass, 28, 0.7);
    for (std::size_t i = 0; i < n; ++i) {
        float l = drums.left()[i] + bass.left()[i] + music.left()[i] + lead.left()[i] + fx.left()[i] +
                  wet.left()[i] * m.reverbReturn;
        float r = drums.right()[i] + bass.right()[i] + music.right()[i] + lead.right()[i] + fx.right()[i] +
                  wet.right()[i] * m.reverbReturn;
        master.left()[i] = hpl.Process(l);
        master.right()[i] = hpr.Process(r);
    }

    // Level by a high percentile rather than the single loudest sample, then round the peaks off.
    std::vector<float> mags;
    mags.reserve(n / 16 + 1);
    for (std::size_t i = 0; i < n; i += 16)
        mags.push_back(std::max(std::fabs(master.left()[i]), std::fabs(master.right()[i])));
    float level = 0;
    if (!mags.empty()) {
        // The index is always below the size: 2000 magnitudes give 1998, so one value may lie
        // above the level.
        const std::size_t k = mags.size() * 999 / 1000;
        std::nth_element(mags.begin(), mags.begin() + static_cast<std::ptrdiff_t>(k), mags.end());
        level = mags[k];
    }
    if (level > 1e-6f) master.Scale(0.8f / level);
    // Dividing by tanh(drive) keeps an input of 1.0 at 1.0; drive must not be zero.
    const float norm = std::tanh(m.drive);
    for (std::size_t i = 0; i < n; ++i) {
        master.left()[i] = std::tanh(master.left()[i] * m.drive) / norm;
        master.right()[i] = std::tanh(master.right()[i] * m.drive) / norm;
    }
    master.Normalise(0.94f);
    master.FadeIn(Frames(0.005));
    master.FadeOut(Frames(0.05));
    return master;
}

}  // namespace korvex::assetgen
