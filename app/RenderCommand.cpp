/*
 * Turns one play of a chart into a video: the command parses its arguments into a play request and
 * encoder settings, opens the encoder, then runs a headless play session that calls back on each
 * frame. The callback works on one Recording, which holds the encoder, the counts of pictures and
 * sound frames handed over, and the outcome. It waits for the start point, adds pictures on an
 * even time grid with the sound to match, and asks the host to quit at the end or on a failure.
 * Back in the command, the encoder must be either aborted or finished, depending on what the
 * Recording says.
 */
#include "app/RenderCommand.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/Json.h"
#include "app/PlaySession.h"
#include "core/Define.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/SceneManager.h"
#include "platform/media/VideoEncoder.h"
#include "state/PlayState.h"

namespace korvex {
namespace {

// The defaults and ranges quoted here are plain text, so they must be changed together with the
// initial values and checks in RunRenderCommand.
constexpr const char* kUsage =
    "usage: korvex render (--song DIR | --chart FILE | --builtin NAME) --out FILE.mp4 [options]\n"
    "       korvex render --replay FILE [--song DIR | --chart FILE] --out FILE.mp4 [options]\n"
    "\n"
    "Plays one chart in auto play (or a replay's play) on the simulated clock and writes the game\n"
    "screen, exactly as the window draws it, with the music and every sound of the play (answer\n"
    "sounds, judgement sounds, voices) as an MP4 file: H.264 (yuv420p) and AAC. Nothing is saved\n"
    "to the records.\n"
    "\n"
    "  --song DIR          a song folder (maidata.txt beside its music and pictures)\n"
    "  --chart FILE        a chart file; its music and pictures are looked up beside it\n"
    "  --builtin NAME      one of the built-in songs: lumenfall or vesperine\n"
    "  --difficulty D      0 EASY .. 6 UTAGE (default: the first difficulty with notes)\n"
    "  --replay FILE       render the replay's play (korvex play --replay FILE shows the same),\n"
    "                      on the song it names unless --song or --chart is given\n"
    "  --out FILE.mp4      the video to write (replaced when it exists)\n"
    "  --size WxH          the picture size, even numbers (default 600x960, the game's own)\n"
    "  --fps N             frames a second, 1 to 240 (default 60)\n"
    "  --from S            start at S seconds on the game clock (0 when the music starts), as\n"
    "                      korvex play --screenshot counts them (default: the whole play with\n"
    "                      its lead-in)\n"
    "  --to S              end at S seconds on the game clock (default: the end of the play)\n"
    "  --codec NAME        the video encoder (default libx264)\n"
    "  --crf N             libx264's quality, 0 (lossless) to 51 (default 18)\n"
    "  --option KEY=VALUE  set a stored option (conf_...) for this run only; may repeat\n"
    "  --data-dir DIR      the data folder\n"
    "  --json              print {\"out\", \"frames\", \"seconds\", \"size\", \"fps\", \"elapsed\"}\n"
    "\n"
    "Progress goes to the standard error: a bar on a terminal, a line per 10 % otherwise.\n";

// Returns 2, the exit code for a wrong command line, so that callers can write return Usage(...).
// Failures while rendering give 1 instead.
int Usage(const std::string& message) {
    std::fprintf(stderr, "korvex render: %s\n(korvex render --help tells more)\n", message.c_str());
    return 2;
}

// Accepts a whole decimal number only: trailing characters, as in "60fps", leave *end non-zero and
// fail. The range check also catches strtol's clamped result on overflow and keeps the cast to int
// lossless. out is untouched on failure.
bool ParseInt(const std::string& s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// strtod also reads "inf" and "nan", which isfinite turns away. The limit of 36000 is ten hours
// and is itself excluded. Unlike ParseInt, out is overwritten even when the result is false.
bool ParseSeconds(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && !*end && std::isfinite(out) && out >= 0 && out < 36000;
}

// A signal handler may do very little, so it only sets this flag, of the type the language allows
// it to write. RecordFrame does the real work at the next frame, outside the handler.
volatile std::sig_atomic_t gInterrupted = 0;
extern "C" void OnInterrupt(int) {
    gInterrupted = 1;
}

// What one recording has done, shared by the recorder and the command.
struct Recording {
    // Set before the session opens, because RecordFrame uses it without a null check.
    std::unique_ptr<VideoEncoder> encoder;
    int fps = 60;
    // Used both for the capture from the host and for the encoder's settings; the two must agree
    // or sound and picture drift apart.
    int rate = 48000;
    std::optional<double> from, to;  // game clock
    bool started = false, done = false;
    std::string failure;
    // Also the index of the next picture: its time in the video is frames / fps.
    int frames = 0;
    long long soundFrames = 0;  // handed to the encoder
    // The render clock: host seconds since the first frame before the music starts; from then on
    // the game clock, shifted so that the frames stay on one grid.
    double hostStart = 0;
    // Empty until the first recorded frame after the music has started, then fixed for the rest of
    // the recording.
    std::optional<double> clockShift;
    // Progress.
    bool terminal = false;
    // Starts at -1 so that the 0 % line is printed too.
    int lastTenth = -1;
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastBar{};
    // An estimate for the progress display only; it doesn't decide where the recording ends.
    double expectedSeconds = 0;

    // Seconds into the video for the current host frame. With from set it is the game clock less
    // from. Without it, the shift joins the two clocks with no jump: if the music starts 2.5 s
    // after the first frame with nowTime at 0, the shift is 2.5, and nowTime 1.0 gives 3.5. It
    // must be asked on each frame, since the shift is taken at the first call after JudgeStart.
    double RenderTime(Host& host) {
        const double now = host.time().realtimeSinceStartup;
        if (from) return PlayState::nowTime - *from;
        if (!PlayState::JudgeStart) return now - hostStart;
        if (!clockShift) clockShift = (now - hostStart) - PlayState::nowTime;
        return PlayState::nowTime + *clockShift;
    }

    // Keeps the first reason, as later failures tend to follow from it. Setting done stops
    // RecordFrame from doing more on later frames, and the command reads failure once the session
    // has run.
    void Fail(Host& host, std::string why) {
        if (failure.empty()) failure = std::move(why);
        done = true;
        host.Quit();
    }

    // The sound mixed so far, up to where the frames have come.
    void PassSound(Host& host) {
        // Samples are interleaved stereo, two floats to a sound frame, hence the / 2 and * 2
        // below.
        std::vector<float> more = host.TakeCapturedSound();
        // The total sound that the pictures so far cover: 30 frames at 60 fps and 48000 Hz make
        // 24000. It is computed from the total and not added up per picture, so rounding can't
        // build up when rate / fps isn't whole.
        const long long want = std::llround(static_cast<double>(frames) * rate / fps);
        // Sound beyond that length is cut off and dropped, so the track doesn't outrun the
        // pictures. The max keeps room from going negative, which would become a huge size in the
        // resize.
        const long long room = std::max(0LL, want - soundFrames);
        if (static_cast<long long>(more.size() / 2) > room) more.resize(static_cast<std::size_t>(room) * 2);
        soundFrames += static_cast<long long>(more.size() / 2);
        if (Status s = encoder->AddSound(std::move(more)); !s) Fail(host, s.error());
    }

    void Progress(bool last) {
        const double seconds = static_cast<double>(frames) / fps;
        const double total = std::max(expectedSeconds, seconds);
        // Held at 99 % until the last call, since the length is an estimate and the file still has
        // to be finished. The test on total avoids dividing by zero before the first picture.
        const double part = last ? 1.0 : std::min(0.99, total > 0 ? seconds / total : 0.0);
        const auto now = std::chrono::steady_clock::now();
        const double wall = std::chrono::duration<double>(now - wallStart).count();
        if (terminal) {
            // At most five redraws a second; the last call always draws.
            if (!last && now - lastBar < std::chrono::milliseconds(200)) return;
            lastBar = now;
            const int filled = static_cast<int>(part * 30);
            // Assumes the rest goes at the same speed: 10 s spent at 25 % gives 10 / 0.25 - 10 =
            // 30 s to go.
            const double eta = part > 0 ? wall / part - wall : 0;
            std::fprintf(stderr, "\r[%-30s] %3d%%  %d frames  ETA %.0f s ", std::string(filled, '#').c_str(),
                         static_cast<int>(part * 100), frames, last ? 0.0 : eta);
            if (last) std::fputc('\n', stderr);
            std::fflush(stderr);
            return;
        }
        // One line for each new tenth. The cap at 99 % keeps this at 9 or below until the last
        // call gives 10.
        const int tenth = static_cast<int>(part * 10);
        if (tenth == lastTenth) return;
        lastTenth = tenth;
        std::fprintf(stderr, "korvex render: %d%% (%d frames, %.1f s of video, %.1f s)\n", tenth * 10, frames,
                     seconds, wall);
    }
};

// Every frame: takes a picture whenever the render clock reaches the next video frame.
void RecordFrame(Recording& r) {
    Host& host = Host::Current();
    if (r.done) return;
    if (gInterrupted) {
        // _Exit runs no destructors, so the encoder has to be aborted by hand first. 130 is the
        // shell's usual code for a program ended by SIGINT; SIGTERM gives it here as well.
        r.encoder->Abort();
        std::fputs("\nkorvex render: interrupted; nothing was written\n", stderr);
        std::_Exit(130);
    }
    const bool onGame = host.scenes().activeScene().name() == "Game";
    if (!r.started) {
        // With from, recording waits for the game clock to reach it; without, it begins at the
        // first frame of the Game scene with the music loaded, which takes in the lead-in.
        const bool ready = r.from ? PlayState::JudgeStart && PlayState::nowTime >= *r.from
                                  : onGame && PlayState::MusicLoaded;
        if (!ready) return;
        // Capture starts on the same frame as the first picture, so sound and video share their
        // zero.
        if (Status s = host.StartSoundCapture(r.rate); !s) return r.Fail(host, s.error());
        r.started = true;
        r.hostStart = host.time().realtimeSinceStartup;
    }
    const double t = r.RenderTime(host);
    // Leaving the Game scene ends the recording even before to is reached. to is compared only
    // after JudgeStart, when the game clock counts.
    const bool over = !onGame || (r.to && PlayState::JudgeStart && PlayState::nowTime >= *r.to);
    if (!over) {
        // Every frame whose time has come; a host frame longer than a video frame repeats it.
        std::optional<Image> shot;
        // At 60 fps and t = 0.05, pictures 0 to 3 are due, since 3 / 60 is 0.05; the 1e-9 keeps
        // rounding from putting such a picture off to the next host frame. When none is due, as on
        // every second host frame of 1/120 s, the screen isn't captured at all.
        while (static_cast<double>(r.frames) / r.fps <= t + 1e-9) {
            if (!shot) {
                auto image = host.CaptureFrame();
                if (!image) return r.Fail(host, image.error());
                shot = std::move(*image);
            }
            if (Status s = r.encoder->AddFrame(*shot); !s) return r.Fail(host, s.error());
            ++r.frames;
        }
    }
    // Comes after the pictures, because PassSound measures its limit by frames.
    r.PassSound(host);
    if (over) {
        r.done = true;
        host.Quit();
    }
    r.Progress(false);
}

}  // namespace

int RunRenderCommand(int argc, char** argv) {
    PlayRequest a;
    a.autoPlay = true;
    a.headless = true;
    bool json = false;
    std::string out, codec = "libx264";
    int width = 600, height = 960, fps = 60, crf = 18;
    std::optional<double> from, to;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string v;
        // Takes the next argument as the option's value and moves i past it; false when the option
        // stands last.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--song") {
            if (!value(a.song)) return Usage("--song needs a folder");
        } else if (arg == "--chart") {
            if (!value(a.chart)) return Usage("--chart needs a file");
        } else if (arg == "--builtin") {
            if (!value(a.builtin)) return Usage("--builtin needs lumenfall or vesperine");
            if (a.builtin != "lumenfall" && a.builtin != "vesperine")
                return Usage("unknown built-in song \"" + a.builtin + "\"");
        } else if (arg == "--difficulty") {
            if (!value(v) || !ParseInt(v, a.difficulty) || a.difficulty < 0 ||
                a.difficulty >= Define::DIFFICULT_MAX)
                return Usage("--difficulty wants 0 to 6");
        } else if (arg == "--out") {
            if (!value(out) || out.empty()) return Usage("--out needs a file");
        } else if (arg == "--size") {
            // A missing value and a value without an x both end up as npos, so one message serves
            // for both.
            const auto x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), width) ||
                !ParseInt(v.substr(x + 1), height))
                return Usage("--size wants WxH, for example 1080x1728");
            if (width < 16 || height < 16 || width > 8192 || height > 8192 || width % 2 || height % 2)
                return Usage(
                    "--size wants even numbers from 16 to 8192 (H.264 in yuv420p halves the colour)");
        } else if (arg == "--fps") {
            if (!value(v) || !ParseInt(v, fps) || fps < 1 || fps > 240) return Usage("--fps wants 1 to 240");
        } else if (arg == "--from") {
            double s = 0;
            if (!value(v) || !ParseSeconds(v, s)) return Usage("--from wants seconds from 0 up");
            from = s;
        } else if (arg == "--to") {
            double s = 0;
            if (!value(v) || !ParseSeconds(v, s)) return Usage("--to wants seconds from 0 up");
            to = s;
        } else if (arg == "--crf") {
            if (!value(v) || !ParseInt(v, crf) || crf < 0 || crf > 51)
                return Usage("--crf wants 0 (best) to 51");
        } else if (arg == "--codec") {
            if (!value(codec) || codec.empty()) return Usage("--codec needs an encoder name");
        } else if (arg == "--option") {
            if (!value(v) || v.find('=') == std::string::npos) return Usage("--option wants KEY=VALUE");
            // Splits at the first '=', so the value may contain more of them: "k=a=b" sets k to
            // "a=b".
            a.options.emplace_back(v.substr(0, v.find('=')), v.substr(v.find('=') + 1));
        } else if (arg == "--data-dir") {
            if (!value(a.dataDir)) return Usage("--data-dir needs a folder");
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--replay") {
            if (!value(a.replayFile)) return Usage("--replay needs a file");
            // The replay's own play instead of auto play.
            a.autoPlay = false;
        } else {
            return Usage("unknown argument \"" + arg + "\"");
        }
    }
    if (out.empty()) return Usage("give --out FILE.mp4");
    // Equal times are refused too, as they would leave an empty range.
    if (from && to && *to <= *from) return Usage("--to must come after --from");

    // The player's own stored options, as the window would use them (auto play keeps nothing).
    a.host.storedPreferences = true;
    a.host.width = width;
    a.host.height = height;
    // The screenshots' own frame step when the video's frames fall on it, else one turn a frame.
    a.host.frameTime = 120 % fps == 0 ? 1.0 / 120.0 : 1.0 / fps;

    Recording r;
    r.fps = fps;
    r.from = from;
    r.to = to;
    r.terminal = ::isatty(STDERR_FILENO) == 1;
    VideoEncoderSettings settings;
    settings.path = out;
    settings.width = width;
    settings.height = height;
    settings.fps = fps;
    settings.sampleRate = r.rate;
    settings.videoCodec = codec;
    settings.crf = crf;
    // From here on an interrupt removes what was written (the recorder looks at it every frame).
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    // The output is checked before the play is set up: a bad path costs nothing.
    auto encoder = VideoEncoder::Open(settings);
    if (!encoder) {
        std::fprintf(stderr, "korvex render: %s\n", encoder.error().c_str());
        // An unknown encoder name counts as a wrong command line and gives 2; other failures to
        // open give 1.
        return encoder.error().rfind("unknown video encoder", 0) == 0 ? 2 : 1;
    }
    r.encoder = std::move(*encoder);

    // The callback holds a reference to r, so r must outlive the session; it is declared first and
    // thus destroyed later. The callback also has to be set before a is moved into the session.
    a.eachFrame = [&r] { RecordFrame(r); };
    PlaySession session(std::move(a));
    if (!session.Open()) {
        const PlaySession::Failure& f = session.failure();
        if (f.usage) return Usage(f.message);
        if (!f.message.empty()) std::fprintf(stderr, "korvex render: %s\n", f.message.c_str());
        // A failure that carries code 0 still has to end in an error, so it becomes 1.
        return f.code != 0 ? f.code : 1;
    }
    // From 10 to 25 this is 15 s. Without to, 3 s are added to the chart's length for what comes
    // around the notes.
    r.expectedSeconds = to ? *to - from.value_or(0) : session.chartLength() - from.value_or(0) + 3.0;
    const bool played = session.Run();
    // The flag is read only in RecordFrame, which no longer runs, so signals get their default
    // effect back.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (!r.failure.empty()) {
        r.encoder->Abort();
        std::fprintf(stderr, "korvex render: %s\n", r.failure.c_str());
        return 1;
    }
    // Once done is set the recording has all it needs, and the session's own result no longer
    // matters.
    if (!r.done && !played) {
        r.encoder->Abort();
        const std::string& why = session.failure().message;
        std::fprintf(stderr, "korvex render: %s\n",
                     why.empty() ? "the play ended before the recording" : why.c_str());
        return 1;
    }
    // Happens when the start point was not reached, for example with from after the end of the
    // play.
    if (r.frames == 0) {
        r.encoder->Abort();
        std::fputs("korvex render: no frame fell inside --from and --to\n", stderr);
        return 1;
    }
    if (Status s = r.encoder->Finish(); !s) {
        std::fprintf(stderr, "korvex render: %s\n", s.error().c_str());
        return 1;
    }
    // Shown only after Finish has succeeded, so 100 % means a complete file.
    r.Progress(true);
    // Counted from the creation of r, so it includes opening the encoder and setting up the play.
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - r.wallStart).count();
    if (json) {
        Json j;
        j.Begin('{');
        j.Key("out");
        j.String(out);
        j.Key("frames");
        j.Int(r.frames);
        j.Key("seconds");
        j.Number(static_cast<double>(r.frames) / fps);
        j.Key("size");
        j.String(std::to_string(width) + "x" + std::to_string(height));
        j.Key("fps");
        j.Int(fps);
        j.Key("elapsed");
        // Rounds to milliseconds: 12.34567 becomes 12.346.
        j.Number(std::round(elapsed * 1000) / 1000);
        j.End('}');
        std::printf("%s\n", j.out.c_str());
    } else {
        std::printf("%s: %d frames, %.2f s of video, in %.2f s\n", out.c_str(), r.frames,
                    static_cast<double>(r.frames) / fps, elapsed);
    }
    return 0;
}

}  // namespace korvex
