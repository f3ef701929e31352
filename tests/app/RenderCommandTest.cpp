// korvex render, run as a user runs it, and its video read back with FFmpeg's decoders: the frame at
// a game time is the screenshot korvex play takes at that time, the sound track carries the play's
// sounds at the note times, and bad requests or an interrupted render leave no file behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "JsonValue.h"
#include "ProgramRun.h"
#include "platform/Pictures.h"
#include "platform/media/AudioDecoder.h"
#include "platform/media/FfmpegVideoPlayer.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using test::RunKorvex;

// A scratch directory that lives as long as the object. The process id and the object's address
// are in its name, so neither two test processes nor two Folders alive at once share one. Hand it
// on by reference: a copy would delete the directory when it dies.
struct Folder {
    fs::path dir;
    Folder() {
        dir = fs::temp_directory_path() / ("korvex-render-" + std::to_string(getpid()) + "-" +
                                           std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
    // Gives a string rather than a path so that it joins onto command lines; `/` binds tighter
    // than `+`, so no brackets are needed there.
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

// Likeness of two pictures in decibels over red, green and blue, with alpha skipped. `b` must hold
// at least as many bytes as `a`, whose size drives the loop. With every channel off by 8 the mean
// squared error is 64 and the result 10 * log10(65025 / 64), about 30.1; equal pictures get 99
// instead of a division by zero.
double Psnr(const Image& a, const Image& b) {
    double se = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) {
            const double d = double(a.rgba[i + c]) - double(b.rgba[i + c]);
            se += d * d;
        }
    const double mse = se / (a.rgba.size() / 4 * 3);
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0;
}

// A song folder with the four-tap chart (taps at 0, 0.5, 1 and 1.5 s) and 3 s of silence as its
// music, so that every sound in the video is one the play made.
void SilentSong(const Folder& f, const std::string& name) {
    fs::create_directories(f.dir / name);
    fs::copy_file(std::string(KORVEX_TEST_DATA) + "/play/taps.txt", f / (name + "/maidata.txt"));
    const int rate = 44100, frames = rate * 3;
    std::ofstream wav(f / (name + "/track.mp3"), std::ios::binary);
    auto u32 = [&](std::uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
    wav << "RIFF";
    // The size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for the
    // data chunk's tag and length, then the samples at 4 bytes a frame.
    u32(36 + frames * 4);
    wav << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    wav << "data";
    u32(frames * 4);
    const std::vector<char> zeros(static_cast<std::size_t>(frames) * 4, 0);
    wav.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

// The clip starts at game time 10, so video time is game time minus 10, and the screenshot at 11
// has to match the frame at 1.0.
TEST(RenderCommandTest, FramesAreTheScreenshotsAtTheirGameTimes) {
    Folder f;
    // The error stream is dropped because the output is parsed as JSON, and a stray message in it
    // would break the parse.
    const auto r = RunKorvex("render --builtin lumenfall --difficulty 4 --from 10 --to 12 --fps 30 --out " +
                                 f / "clip.mp4" + " --data-dir " + f / "data" + " --json",
                             false);
    ASSERT_EQ(r.code, 0) << r.out;
    JsonValue v;
    ASSERT_TRUE(JsonParser(r.out).Parse(v)) << r.out;
    EXPECT_EQ(v["out"].s, f / "clip.mp4");
    EXPECT_EQ(v["frames"].n, 60);
    EXPECT_DOUBLE_EQ(v["seconds"].n, 2.0);
    EXPECT_EQ(v["size"].s, "600x960");
    EXPECT_EQ(v["fps"].n, 30);
    EXPECT_GT(v["elapsed"].n, 0);

    const auto shot =
        RunKorvex("play --builtin lumenfall --difficulty 4 --auto --headless --no-audio --data-dir " +
                  f / "data2" + " --screenshot 11:" + f / "shot.png");
    ASSERT_EQ(shot.code, 0) << shot.out;
    auto picture = LoadPicture(f / "shot.png");
    ASSERT_TRUE(picture) << picture.error();

    FfmpegVideoPlayer movie;
    movie.SetUrl("file://" + f / "clip.mp4");
    ASSERT_TRUE(movie.Prepare()) << movie.error();
    EXPECT_EQ(movie.width(), 600);
    EXPECT_EQ(movie.height(), 960);
    EXPECT_NEAR(movie.length(), 2.0, 0.05);
    // Walks over the neighbouring frames, a thirtieth of a second apart, and past the wanted one,
    // so that SetTime(1.0) below has to go back to it.
    for (double t : {0.9, 0.95, 0.966, 1.0, 1.033, 1.066, 1.1}) {
        ASSERT_TRUE(movie.SetTime(t));
    }
    ASSERT_TRUE(movie.SetTime(1.0));  // game time 11
    const Image& frame = *movie.CurrentFrame().image;
    ASSERT_EQ(frame.width, picture->width);
    const double same = Psnr(frame, *picture);
    EXPECT_GT(same, 30.0) << "the frame at 11 s and the screenshot at 11 s";
    // And it is that moment, not a neighbour a few frames off.
    ASSERT_TRUE(movie.SetTime(1.5));
    // 3 dB less is about twice the mean squared error.
    EXPECT_LT(Psnr(*movie.CurrentFrame().image, *picture), same - 3.0);

    auto sound = AudioDecoder::DecodeFile(f / "clip.mp4", 48000);
    ASSERT_TRUE(sound) << sound.error();
    EXPECT_NEAR(static_cast<double>(sound->stereo.size() / 2) / 48000, 2.0, 0.05);
    double energy = 0;
    for (std::int16_t s : sound->stereo) energy += double(s) * s;
    EXPECT_GT(std::sqrt(energy / sound->stereo.size()), 100.0) << "the music is in the video";
}

// A replay's video shows what korvex play --replay shows at the same game time: its notes, its
// judgements and its fingers.
TEST(RenderCommandTest, AReplaysFramesAreThoseItsPlayBackShows) {
    Folder f;
    // The commands inherit the environment, so a config folder inside the scratch directory keeps
    // the user's own settings out of the test. The value is copied because setenv may invalidate
    // getenv's pointer; from then on `config` only tells whether the variable was set.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = config ? config : "";
    ::setenv("XDG_CONFIG_HOME", (f / "config").c_str(), 1);
    // The song lies in the data directory because the two commands that take the replay are given
    // --data-dir but no song.
    SilentSong(f, "data/score/Taps");
    // Finger 0 rests on A3 from 0.49 to 0.62, so it is down at 0.5, the moment compared.
    std::ofstream(f / "touches.txt") << "0.49 0 down A3\n0.62 0 up A3\n1.0 1 down A5\n1.03 1 up A5\n";
    const std::string data = " --data-dir " + f / "data";
    const auto played = RunKorvex(
        "play --headless --json --song " + f / "data/score/Taps" + " --touches " + f / "touches.txt" + data,
        false);
    ASSERT_EQ(played.code, 0) << played.out;
    JsonValue v;
    ASSERT_TRUE(JsonParser(played.out).Parse(v)) << played.out;
    const std::string replay = v["record"]["replay"].s;
    ASSERT_FALSE(replay.empty()) << played.out;

    const auto r = RunKorvex("render --replay " + replay + " --from 0.4 --to 0.6 --fps 30 --out " +
                             f / "clip.mp4" + data);
    ASSERT_EQ(r.code, 0) << r.out;
    const auto shot =
        RunKorvex("play --headless --replay " + replay + " --screenshot 0.5:" + f / "shot.png" + data);
    ASSERT_EQ(shot.code, 0) << shot.out;
    auto picture = LoadPicture(f / "shot.png");
    ASSERT_TRUE(picture) << picture.error();
    FfmpegVideoPlayer movie;
    movie.SetUrl("file://" + f / "clip.mp4");
    ASSERT_TRUE(movie.Prepare()) << movie.error();
    ASSERT_TRUE(movie.SetTime(0.1));  // game time 0.5
    EXPECT_GT(Psnr(*movie.CurrentFrame().image, *picture), 30.0);
    if (config)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(RenderCommandTest, TheSoundTrackHasThePlaySoundsAtTheNoteTimes) {
    Folder f;
    SilentSong(f, "taps");
    const auto r = RunKorvex("render --song " + f / "taps" + " --from 0 --to 2.5 --size 300x480 --out " +
                             f / "t.mp4" + " --data-dir " + f / "data");
    ASSERT_EQ(r.code, 0) << r.out;
    auto sound = AudioDecoder::DecodeFile(f / "t.mp4", 48000);
    ASSERT_TRUE(sound) << sound.error();
    // Loudest sample of either channel between two times in seconds; the part of the window beyond
    // the track's end is ignored. Only `from` is clamped at 0, so `to` must not be negative. From
    // 0.496 to 0.53 it looks at roughly frames 23808 to 25440.
    auto peak = [&](double from, double to) {
        int best = 0;
        const auto a = static_cast<std::size_t>(std::max(0.0, from) * 48000),
                   b = static_cast<std::size_t>(to * 48000);
        for (std::size_t i = a; i < b && 2 * i + 1 < sound->stereo.size(); ++i)
            best = std::max(
                {best, std::abs(int(sound->stereo[2 * i])), std::abs(int(sound->stereo[2 * i + 1]))});
        return best;
    };
    // The tap at 0 is left out, since the track has no quiet stretch before it. For 0.5 the quiet
    // window is 0.3 to 0.47, well after the sound of the tap at 0.
    for (double t : {0.5, 1.0, 1.5}) {
        // Loud within a few milliseconds of the note (the AAC frame smears a little), quiet before it.
        EXPECT_GT(peak(t - 0.004, t + 0.03), 1000) << "at " << t;
        EXPECT_LT(peak(t - 0.2, t - 0.03), peak(t - 0.004, t + 0.03) / 4) << "before " << t;
    }
}

TEST(RenderCommandTest, BadRequestsAreRefusedAndLeaveNoFile) {
    Folder f;
    // This folder has to stay empty: without write permission on it, the clean-up could not remove
    // a file inside.
    fs::create_directories(f.dir / "ro");
    fs::permissions(f.dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    // Arguments after `render`, the exit code and a piece of the message. In the table, 2 stands
    // for arguments that cannot be used, a song that is not there included, and 1 for an output
    // folder that does not exist.
    struct Case {
        std::string args;
        int code;
        const char* says;
    };
    const std::string song = "--builtin lumenfall --data-dir " + f / "data";
    const std::vector<Case> cases = {
        {song, 2, "give --out"},
        {song + " --out " + f / "missing/a.mp4", 1, "no such folder"},
        {song + " --out " + f / "a.mp4 --size 601x960", 2, "even"},
        {song + " --out " + f / "a.mp4 --fps 0", 2, "--fps"},
        {song + " --out " + f / "a.mp4 --codec nothing", 2, "unknown video encoder"},
        {song + " --out " + f / "a.mp4 --from 5 --to 4", 2, "--to must come after --from"},
        {"--song " + f / "nowhere --out " + f / "a.mp4 --data-dir " + f / "data", 2, "cannot read the chart"},
    };
    for (const Case& c : cases) {
        const auto r = RunKorvex("render " + c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    if (geteuid() != 0) {  // root writes anywhere
        const auto r = RunKorvex("render " + song + " --out " + f / "ro/a.mp4");
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find("cannot write"), std::string::npos) << r.out;
    }
    // Looks once after all the requests, in subfolders too, for finished videos and for the
    // temporary files a recording writes to.
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(f.dir))
        files += e.path().extension() == ".mp4" || e.path().string().find(".part-") != std::string::npos;
    EXPECT_EQ(files, 0u);
}

// Forks by hand rather than through RunKorvex, which waits for the command to end and gives no
// process id to send the signal to.
TEST(RenderCommandTest, AnInterruptedRenderLeavesNoFileUnderTheName) {
    Folder f;
    const std::string out = f / "long.mp4";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // execl returns only if it fails; _exit then ends the child at once, so that it neither runs
    // on into the parent's checks nor deletes the shared folder.
    if (child == 0) {
        execl(KORVEX_BINARY, KORVEX_BINARY, "render", "--builtin", "lumenfall", "--out", out.c_str(),
              "--data-dir", (f / "data").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Until the recording has started (its temporary file is there), then an interrupt.
    bool started = false;
    // Waits 30 s at most: 600 rounds of 50 ms.
    for (int i = 0; i < 600 && !started; ++i) {
        for (const auto& e : fs::directory_iterator(f.dir))
            started = started || e.path().string().find(".part-") != std::string::npos;
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Not an ASSERT, which would return here and leave the child running and unreaped.
    EXPECT_TRUE(started);
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    // 130 is 128 + SIGINT's number 2. WIFEXITED also asks that the program caught the signal and
    // exited by itself, since a process killed by it would not count as exited.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
    EXPECT_FALSE(fs::exists(out));
    for (const auto& e : fs::directory_iterator(f.dir))
        EXPECT_EQ(e.path().string().find(".part-"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace korvex
