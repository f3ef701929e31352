/*
 * Turns a dry sound into its room echo alone. Process feeds every frame to Run once per side; Run
 * sums the parallel combs, then smears that sum through the all-passes in turn. The delay lines
 * live in the object, so a second Process call starts on whatever the first left ringing.
 */
#include "Reverb.h"

namespace korvex::assetgen {
namespace {

constexpr int kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassLengths[4] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;

}  // namespace

// Room 0 to 1 becomes a comb feedback of 0.7 to 0.98; staying below 1 lets the tail die away.
Reverb::Reverb(float room, float damp) : feedback_(0.7f + 0.28f * room), damp_(0.4f * damp) {
    for (int side = 0; side < 2; ++side) {
        Side& s = side == 0 ? left_ : right_;
        const int extra = side == 0 ? 0 : kStereoSpread;
        for (int len : kCombLengths) s.combs.push_back(Comb{std::vector<float>(len + extra, 0.0f)});
        for (int len : kAllPassLengths) s.allPasses.push_back(AllPass{std::vector<float>(len + extra, 0.0f)});
    }
}

float Reverb::Run(Side& side, float x) {
    float out = 0;
    for (Comb& c : side.combs) {
        const float y = c.buffer[c.pos];
        c.store = y * (1.0f - damp_) + c.store * damp_;
        // Stops the decaying store from sinking into denormal floats, which are slow on many
        // processors.
        if (c.store > -1e-18f && c.store < 1e-18f) c.store = 0;
        c.buffer[c.pos] = x + c.store * feedback_;
        if (++c.pos == c.buffer.size()) c.pos = 0;
        out += y;
    }
    for (AllPass& a : side.allPasses) {
        const float b = a.buffer[a.pos];
        a.buffer[a.pos] = out + b * 0.5f;
        out = b - out;
        if (++a.pos == a.buffer.size()) a.pos = 0;
    }
    return out;
}

Sound Reverb::Process(const Sound& in, double tailSeconds) {
    const std::size_t n = in.frames() + Frames(tailSeconds);
    Sound out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float l = i < in.frames() ? in.left()[i] : 0.0f;
        const float r = i < in.frames() ? in.right()[i] : 0.0f;
        // A hard-left input enters the left side at 0.03 and the right at 0.015, so the room keeps
        // some direction.
        const float mono = (l + r) * 0.015f;
        out.left()[i] = Run(left_, mono + l * 0.015f);
        out.right()[i] = Run(right_, mono + r * 0.015f);
    }
    return out;
}

}  // namespace korvex::assetgen
