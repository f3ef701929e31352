// The packaged music, sounds, voices and pictures are what the generator in tools/assetgen makes:
// it runs into a scratch folder and every committed file must come out the same.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/Pictures.h"
#include "platform/media/AudioDecoder.h"

// POSIX leaves this declaration to the program. RunProgram passes it on, so the generator sees the
// same environment, PATH included, as the tests.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The build may name the generator directly; otherwise its place is derived from the application's
// binary, so /b/app gives /b/tools/assetgen/korvex_assetgen. The file need not exist: each test
// checks and skips without it.
fs::path Generator() {
#ifdef KORVEX_ASSETGEN
    return KORVEX_ASSETGEN;
#else
    return fs::path(KORVEX_BINARY).parent_path() / "tools" / "assetgen" / "korvex_assetgen";
#endif
}

const fs::path kAssets = KORVEX_ASSET_DIR;

// Searches the PATH folders in order for an executable file of this name. Empty entries are passed
// over.
bool HaveProgram(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        // The last entry has no colon after it, and min turns "not found" into the text's end. For
        // "/a:/b" end is 2, then 5; start becomes 6 and the loop stops.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start && ::access((fs::path(dirs.substr(start, end - start)) / name).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Returns the program's exit code, or -1 if it could not be started or did not exit normally. args
// must not be empty, and its first entry must be a path, since posix_spawn does not search PATH.
int RunProgram(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    // The pointers lead into the strings of `copy`, which must stay alive and unchanged until the
    // program is started.
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A file that cannot be opened reads as an empty string, not an error, which is why
// ExpectSameAudio first checks that the committed file exists.
std::string Bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Files below `root` with one of the extensions, as paths relative to it.
std::set<std::string> Listing(const fs::path& root, const std::set<std::string>& extensions) {
    std::set<std::string> out;
    // Without this a missing folder would make the iterator throw; an empty set lets the
    // comparison of names report it instead.
    if (!fs::is_directory(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file() && extensions.count(e.path().extension().string())) {
            out.insert(fs::relative(e.path(), root).string());
        }
    }
    return out;
}

// Loudness of a file as the ear takes a short sound: the loudest 50 ms stretch's RMS, in dB of
// full scale; and its sample peak.
struct Level {
    double loudest = -200;
    double peak = -200;
    double rms = -200;  // of the whole file
};

Level Measure(const fs::path& file) {
    Level out;
    auto audio = korvex::AudioDecoder::DecodeFile(file.string(), 0);
    if (!audio || audio->frequency <= 0) return out;
    const auto& s = audio->stereo;
    const std::size_t frames = s.size() / 2;
    const std::size_t window = static_cast<std::size_t>(audio->frequency / 20);
    double peak = 0, total = 0, sum = 0;
    std::vector<double> power(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double l = s[2 * i] / 32768.0, r = s[2 * i + 1] / 32768.0;
        peak = std::max({peak, std::fabs(l), std::fabs(r)});
        power[i] = (l * l + r * r) / 2;
        total += power[i];
    }
    double loudest = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        sum += power[i];
        if (i >= window) sum -= power[i - window];
        if (i + 1 >= std::min(window, frames))
            loudest = std::max(loudest, sum / static_cast<double>(std::min(window, frames)));
    }
    auto db = [](double power) { return power > 0 ? 10 * std::log10(power) : -200.0; };
    out.loudest = db(loudest);
    out.peak = peak > 0 ? 20 * std::log10(peak) : -200.0;
    out.rms = frames ? db(total / static_cast<double>(frames)) : -200.0;
    return out;
}

// Holds the scratch folder shared by the whole suite. The process id in its name keeps runs at the
// same time apart, and each group gets a subfolder.
class AssetsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = fs::temp_directory_path() / ("korvex-assets-" + std::to_string(getpid()));
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The error_code form does not throw, so a failed clean-up cannot upset the test results.
        fs::remove_all(scratch_, ec);
    }

    // Runs the generator for one group into its own scratch folder.
    static fs::path Generate(const std::string& group) {
        const fs::path out = scratch_ / group;
        // Emptied first, so that leftovers cannot be listed as freshly made files.
        fs::remove_all(out);
        fs::create_directories(out);
        // EXPECT rather than ASSERT, because fatal assertions need a function returning void.
        // After a failure the test goes on with whatever was made.
        EXPECT_EQ(RunProgram({Generator().string(), out.string(), group}), 0)
            << "generator failed for " << group;
        return out;
    }

    // Decoded audio of the two files agrees within what a re-encode may change: the same length
    // and a difference at least 40 dB below the signal.
    static void ExpectSameAudio(const fs::path& committed, const fs::path& fresh) {
        ASSERT_TRUE(fs::exists(committed)) << committed << " is not committed";
        if (Bytes(committed) == Bytes(fresh)) return;  // the usual case: same encoder, same bytes
        auto a = korvex::AudioDecoder::DecodeFile(committed.string(), 0);
        auto b = korvex::AudioDecoder::DecodeFile(fresh.string(), 0);
        ASSERT_TRUE(a) << committed;
        ASSERT_TRUE(b) << fresh;
        EXPECT_EQ(a->frequency, 44100) << committed;
        // Fatal, because the loop below indexes both buffers by the length of the first.
        ASSERT_EQ(a->stereo.size(), b->stereo.size()) << committed;
        double signal = 0, diff = 0;
        for (std::size_t i = 0; i < a->stereo.size(); ++i) {
            const double x = a->stereo[i], d = x - b->stereo[i];
            signal += x * x;
            diff += d * d;
        }
        // Two silent files would pass the next check as 0 <= 0, so silence has to fail by itself.
        EXPECT_GT(signal, 0.0) << committed << " is silent";
        // Both sums are of squares, so 40 dB is a factor of 1e-4: an error of 1% of the amplitude
        // gives 0.01 * 0.01.
        EXPECT_LE(diff, signal * 1e-4) << committed << " differs from the generator's output";
    }

    static inline fs::path scratch_;
};

TEST_F(AssetsTest, ShortSoundsAreTheGeneratorsByteForByte) {
    if (!fs::exists(Generator())) GTEST_SKIP() << "korvex_assetgen is not built: " << Generator();
    const fs::path fresh = Generate("se");
    const std::set<std::string> made = Listing(fresh, {".wav"});
    EXPECT_GE(made.size(), 24u);
    std::set<std::string> committed = Listing(kAssets / "se", {".wav"});
    std::set<std::string> committedAll;
    // Names in `made` are relative to the output folder and start with "se/" or "ui/". The
    // committed folders are listed one at a time, so the prefix is put back before the sets are
    // compared.
    for (const auto& f : committed) committedAll.insert((fs::path("se") / f).string());
    for (const auto& f : Listing(kAssets / "ui", {".wav"}))
        committedAll.insert((fs::path("ui") / f).string());
    EXPECT_EQ(made, committedAll) << "generated and committed sounds differ in their names";
    for (const auto& f : made) {
        EXPECT_EQ(Bytes(fresh / f), Bytes(kAssets / f)) << f;
    }
}

TEST_F(AssetsTest, PicturesAreTheGeneratorsPixelForPixel) {
    if (!fs::exists(Generator())) GTEST_SKIP() << "korvex_assetgen is not built: " << Generator();
    const fs::path fresh = Generate("pictures");
    const std::set<std::string> made = Listing(fresh, {".png"});
    EXPECT_EQ(made.size(), 14u);
    for (const auto& f : made) {
        ASSERT_TRUE(fs::exists(kAssets / f)) << f << " is not committed";
        // Pixels rather than bytes: another zlib may pack the same picture differently.
        auto a = korvex::LoadPicture((kAssets / f).string());
        auto b = korvex::LoadPicture((fresh / f).string());
        ASSERT_TRUE(a) << f;
        ASSERT_TRUE(b) << f;
        EXPECT_EQ(a->width, b->width) << f;
        EXPECT_EQ(a->height, b->height) << f;
        EXPECT_TRUE(a->rgba == b->rgba) << f;
    }
}

TEST_F(AssetsTest, SongsAreTheGeneratorsWithinEncoderTolerance) {
    if (!fs::exists(Generator())) GTEST_SKIP() << "korvex_assetgen is not built: " << Generator();
    const fs::path fresh = Generate("music");
    for (const char* f : {"Lumenfall/track.ogg", "secret/track.ogg"}) {
        ExpectSameAudio(kAssets / f, fresh / f);
        auto song = korvex::AudioDecoder::DecodeFile((kAssets / f).string(), 0);
        ASSERT_TRUE(song);
        EXPECT_EQ(song->sourceChannels, 2) << f;
        const double seconds = static_cast<double>(song->stereo.size()) / 2.0 / song->frequency;
        EXPECT_GE(seconds, 90.0) << f;
        EXPECT_LE(seconds, 150.0) << f;
        EXPECT_LT(fs::file_size(kAssets / f), 2'500'000u) << f;
    }
    // The title theme: a short loop, its end running into its start (the generator folds the
    // ringing past the loop back onto it), so the last and the first samples are close.
    const fs::path theme = "ui/title_theme.ogg";
    ExpectSameAudio(kAssets / theme, fresh / theme);
    auto loop = korvex::AudioDecoder::DecodeFile((kAssets / theme).string(), 0);
    ASSERT_TRUE(loop);
    const double seconds = static_cast<double>(loop->stereo.size()) / 2.0 / loop->frequency;
    EXPECT_GE(seconds, 10.0);
    EXPECT_LE(seconds, 40.0);
    ASSERT_GE(loop->stereo.size(), 4u);
    const auto& s = loop->stereo;
    EXPECT_LT(std::abs(s[s.size() - 2] - s[0]), 2000) << "the loop jumps at its seam (left)";
    EXPECT_LT(std::abs(s[s.size() - 1] - s[1]), 2000) << "the loop jumps at its seam (right)";
}

TEST_F(AssetsTest, VoicesAreTheGeneratorsWithinEncoderTolerance) {
    if (!fs::exists(Generator())) GTEST_SKIP() << "korvex_assetgen is not built: " << Generator();
    // The voice group needs this speech program, so without it the test is skipped, not failed.
    if (!HaveProgram("espeak-ng")) GTEST_SKIP() << "espeak-ng is not installed; voices cannot be regenerated";
    const fs::path fresh = Generate("voice");
    const std::set<std::string> made = Listing(fresh, {".ogg"});
    EXPECT_EQ(made.size(), 10u);
    // Comparing whole sets fails for a voice missing on either side, including a committed file
    // the generator no longer makes.
    EXPECT_EQ(made, [] {
        std::set<std::string> s;
        for (const auto& f : Listing(kAssets / "voice", {".ogg"})) s.insert((fs::path("voice") / f).string());
        return s;
    }());
    for (const auto& f : made) ExpectSameAudio(kAssets / f, fresh / f);
}

// The menus' sounds and the title theme sit under the navigator's voice: a menu sound is at least
// 3 dB quieter than the voices at their loudest (their median), the theme's loudest stretch 8 dB
// quieter, so a voice line over them stays clear; none so quiet that it is lost. (The title screen plays all
// of them through the same volume factor, the menus the voices and sounds through one too.)
TEST_F(AssetsTest, MenuSoundsSitUnderTheVoices) {
    std::vector<double> voices;
    for (const auto& f : Listing(kAssets / "voice", {".ogg"})) {
        const Level l = Measure(kAssets / "voice" / f);
        std::printf("  %-26s loudest %6.1f dB  peak %6.1f dB  rms %6.1f dB\n", ("voice/" + f).c_str(),
                    l.loudest, l.peak, l.rms);
        voices.push_back(l.loudest);
    }
    ASSERT_FALSE(voices.empty());
    std::sort(voices.begin(), voices.end());
    const double voice = voices[voices.size() / 2];
    std::printf("  voices (median loudest) %.1f dB\n", voice);
    for (const char* f : {"se/select.wav", "se/decision.wav", "se/cancel.wav", "se/music_decision.wav",
                          "se/start.wav", "ui/touch.wav", "ui/title_theme.ogg"}) {
        const Level l = Measure(kAssets / f);
        std::printf("  %-26s loudest %6.1f dB  peak %6.1f dB  rms %6.1f dB\n", f, l.loudest, l.peak, l.rms);
        const bool theme = std::string(f) == "ui/title_theme.ogg";
        EXPECT_LE(l.loudest, voice - (theme ? 8.0 : 3.0)) << f;
        EXPECT_GT(l.loudest, voice - 20.0) << f << " is too quiet to hear";
        EXPECT_LT(l.peak, -1.0) << f;
    }
}

}  // namespace
