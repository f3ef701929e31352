#include "SoundEffects.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "Biquad.h"
#include "Dsp.h"
#include "Rng.h"
#include "WavFile.h"

namespace korvex::assetgen {
namespace {

// A soft rounded tap: a sine that drops a little in pitch, over a tick of filtered noise.
Sound Touch() {
    const std::size_t n = Frames(0.12);
    Mono v(n);
    Rng rng(11);
    Biquad click(Biquad::Kind::BandPass, 4200, 1.2);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 1320.0 + 500.0 * Decay(t, 0.008);
        phase += hz / kRate;
        const double body = std::sin(kTau * phase) * Decay(t, 0.03) * std::min(1.0, t / 0.0015);
        const double overtone = std::sin(kTau * phase * 2.01) * Decay(t, 0.012) * 0.25;
        const double tick = click.Process(rng.Bipolar()) * Decay(t, 0.003);
        v[i] = static_cast<float>(0.8 * body + overtone + 0.6 * tick);
    }
    Sound s;
    s.Mix(v, 0, 1.0f);
    s.Normalise(0.7f);
    s.FadeOut(Frames(0.01));
    return s;
}

}  // namespace

bool WriteSoundEffects(const std::string& assetDir, std::string& error) {
    const std::vector<std::pair<std::string, std::function<Sound()>>> sounds = {
        {"ui/touch", Touch},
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
