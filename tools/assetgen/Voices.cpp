#include "Voices.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "Biquad.h"
#include "Dsp.h"
#include "OggVorbisWriter.h"
#include "Reverb.h"
#include "WavFile.h"

extern char** environ;

namespace korvex::assetgen {
namespace {

struct Line {
    const char* file;
    const char* text;
};

// Clips by role: title call, the two screen greetings, the start of a game, the two end
// productions and the four result lines (best score, good, try again, new record).
const Line kLines[] = {
    {"title", "Korvex!"},
    {"mode_select", "Welcome back! Choose a mode."},
    {"song_select", "Which song shall we play today?"},
    {"game_start", "Here we go! Good luck!"},
    {"full_combo", "Full combo! Amazing!"},
    {"all_perfect", "All perfect! Incredible!"},
    {"result_best", "A perfect score! You are a true master!"},
    {"result_good", "Nice play! Well done."},
    {"result_again", "Don't give up. Let's try again!"},
    {"result_record", "New record! Congratulations!"},
};

// Runs espeak-ng without a shell; the text is ours, but no shell means no quoting to get wrong.
bool Speak(const std::string& text, const std::string& wavPath, std::string& error) {
    std::vector<std::string> args = {"espeak-ng", "-v",  "en-us+Annie", "-p",    "62",
                                     "-s",        "150", "-w",          wavPath, text};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0) {
        error = "espeak-ng is needed for the voice lines (apt-get install espeak-ng)";
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "espeak-ng failed on \"" + text + "\"";
        return false;
    }
    return true;
}

// Reads `in` (any rate) at `ratio` times its speed into the generator's rate: pitch and formants
// rise together, which makes the synthetic voice smaller and brighter.
Mono Resample(const std::vector<float>& in, int inRate, double ratio) {
    const double step = ratio * inRate / kRate;
    const std::size_t n = in.empty() ? 0 : static_cast<std::size_t>((in.size() - 1) / step);
    Mono out(n);
    auto at = [&](std::ptrdiff_t i) {
        i = std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(in.size()) - 1);
        return in[static_cast<std::size_t>(i)];
    };
    for (std::size_t k = 0; k < n; ++k) {
        const double pos = k * step;
        const auto i = static_cast<std::ptrdiff_t>(pos);
        const float f = static_cast<float>(pos - static_cast<double>(i));
        // Cubic Hermite through four neighbours.
        const float y0 = at(i - 1), y1 = at(i), y2 = at(i + 1), y3 = at(i + 2);
        const float c1 = 0.5f * (y2 - y0), c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3,
                    c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
        out[k] = ((c3 * f + c2) * f + c1) * f + y1;
    }
    return out;
}

Sound Colour(const Sound& raw, int rate) {
    Mono voice = Resample(raw.left(), rate, 1.07);

    // Shape: no rumble, a warm low-mid, presence for clarity, and some air made from the
    // upper harmonics (the synthesiser's output stops near 11 kHz).
    Biquad low(Biquad::Kind::HighPass, 140, 0.7);
    Biquad warm(Biquad::Kind::Peak, 380, 1.0, 1.5);
    Biquad nasal(Biquad::Kind::Peak, 1100, 1.4, -2.5);
    Biquad presence(Biquad::Kind::Peak, 3200, 0.9, 4.0);
    Biquad airBand(Biquad::Kind::HighPass, 4500, 0.7);
    Biquad airTame(Biquad::Kind::LowPass, 14000, 0.7);
    for (float& s : voice) {
        float x = presence.Process(nasal.Process(warm.Process(low.Process(s))));
        const float excite = airTame.Process(SoftClip(airBand.Process(x) * 4.0f) * 0.08f);
        s = x + excite;
    }

    // A second voice a few milliseconds behind with a slow wobble, panned apart: a softer,
    // fuller character than one dry synthetic voice.
    const std::size_t lead = Frames(0.05);
    Sound out(voice.size() + lead);
    out.Mix(voice, lead / 2, 0.85f, -0.12f);
    Mono twin(voice.size() + lead);
    for (std::size_t i = 0; i < twin.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double delay = 0.011 + 0.0006 * std::sin(kTau * 0.8 * t);
        const double pos = static_cast<double>(i) - delay * kRate - static_cast<double>(lead / 2);
        if (pos < 0 || pos + 1 >= static_cast<double>(voice.size())) continue;
        const auto j = static_cast<std::size_t>(pos);
        const float f = static_cast<float>(pos - static_cast<double>(j));
        twin[i] = voice[j] * (1 - f) + voice[j + 1] * f;
    }
    out.Mix(twin, 0, 0.4f, 0.3f);

    Reverb room(0.45f, 0.55f);
    Sound wet = room.Process(out, 0.8);
    wet.Scale(0.55f);
    wet.Mix(out, 0, 1.0f);
    wet.TrimTail(0.001f);
    wet.Normalise(0.89f);
    wet.FadeOut(Frames(0.05));
    return wet;
}

}  // namespace

bool WriteVoices(const std::string& assetDir, std::string& error) {
    const std::filesystem::path dir = std::filesystem::path(assetDir) / "voice";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("korvex-voice-" + std::to_string(getpid()) + ".wav");
    bool ok = true;
    for (const Line& line : kLines) {
        Sound raw;
        int rate = 0;
        if (!Speak(line.text, scratch.string(), error) || !ReadWav(scratch.string(), raw, rate, error)) {
            ok = false;
            break;
        }
        const std::string path = (dir / (std::string(line.file) + ".ogg")).string();
        if (!WriteOggVorbis(Colour(raw, rate), path, 0.35f, line.text, error)) {
            ok = false;
            break;
        }
    }
    std::filesystem::remove(scratch, ec);
    return ok;
}

}  // namespace korvex::assetgen
