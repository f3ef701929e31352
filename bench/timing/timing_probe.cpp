// Input timing in the window, measured. Three runs:
//
//   korvex_timing_probe script [--builtin NAME | --chart FILE] [--difficulty D]
//       plays the chart in the window with scripted touches (as korvex play --touches gives them)
//       exactly on the time of every button note and touch note (holds held to their end), and
//       prints how the judge saw them: the grades and the offsets (judged time - note time).
//   korvex_timing_probe xtest [--chart FILE] [--load MS] [--mouse]
//       plays a chart of single taps (by default one every 0.2 s on buttons 1 to 8 in turn for
//       40 s) while another X connection sends key presses (W E D C X Z A Q; with --mouse, clicks
//       at the buttons) through XTEST exactly on each tap's time, and prints the press-to-judge
//       delay: the moment the judged game time stands for, on the monotonic clock, less the
//       moment the press was sent.
//   korvex_timing_probe pace [--seconds S]
//       runs an auto play of the default tap chart for S seconds (10) and prints the frame times
//       and the CPU time the process used.
//
// Every run also takes --fps N (the target frame rate, 120), --size WxH (the window, 600x960) and
// --load MS (MS milliseconds of every frame burnt, as a slow renderer would), script also
// --headless (the same play in the headless host, to compare with), and prints the
// frame times of the play (turn start to turn start) and its frames per second. It needs a display (Xvfb) and
// an audio driver (SDL_AUDIODRIVER=disk or dummy); set SDL_RENDER_DRIVER=software for the software renderer.
// Scores, records and preferences go to a scratch folder that is removed at the end.
//
// The game clock against the monotonic clock: each frame the probe's hook (which runs first in the
// frame) notes the host time of the turn and the game clock of the frame before, so the game time
// of every frame is known with its host time; host time and monotonic time differ by a constant,
// the least difference seen at the hook.
#include <SDL.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "app/PlaySession.h"
#include "core/ChartText.h"
#include "core/Define.h"
#include "core/NotePlan.h"
#include "core/OptionValues.h"
#include "core/Readmaidata.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"
#include "input/SensorLayout.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Resources.h"
#include "platform/sdl/SdlHost.h"
#include "state/PlayState.h"

// Last: the X headers it pulls in define macros (None, KeyPress) that the game's names would meet.
#include <SDL_syswm.h>

namespace korvex {
namespace {

using Steady = std::chrono::steady_clock;

double Now() {
    return std::chrono::duration<double>(Steady::now().time_since_epoch()).count();
}

struct Options {
    std::string mode;
    std::string builtin, chart;
    int difficulty = -1;
    double loadMs = 0;
    bool mouse = false;
    double seconds = 10;
    int fps = 120;
    int width = 600, height = 960;
    bool headless = false;
    std::string offsetsFile;  // every judgement's offset, one a line
};

// One frame as the hook saw it.
struct Frame {
    double steady = 0;     // monotonic seconds at the hook
    double host = 0;       // the turn's host time
    float clock = 0;       // the game clock of the frame before
    bool judging = false;  // PlayState::JudgeStart
};

struct Stats {
    double mean = 0, median = 0, p95 = 0, max = 0, meanAbs = 0;
    std::size_t n = 0;
};

Stats Summarise(std::vector<double> v) {
    Stats s;
    s.n = v.size();
    if (v.empty()) return s;
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    for (double x : v) s.meanAbs += std::fabs(x);
    s.meanAbs /= static_cast<double>(v.size());
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, static_cast<std::size_t>(0.95 * static_cast<double>(v.size())))];
    s.max = v.back();
    return s;
}

void Print(const char* what, const Stats& s, double unit = 1000.0) {
    std::printf("%-28s n %5zu  mean %8.3f  mean|x| %8.3f  median %8.3f  p95 %8.3f  max %8.3f ms\n", what, s.n,
                s.mean * unit, s.meanAbs * unit, s.median * unit, s.p95 * unit, s.max * unit);
}

// The notes of one difficulty as the game builds them.
struct Chart {
    Readmaidata reader;
    std::vector<NotePlan> notes;
    int difficulty = 0;
};

bool ReadChart(const Options& o, Chart& c) {
    if (o.builtin == "lumenfall") {
        c.reader.ReadLumenfall(Resources::AssetDir());
    } else if (o.builtin == "vesperine") {
        c.reader.ReadSecret(Resources::AssetDir());
    } else {
        std::ifstream in(o.chart, std::ios::binary);
        if (!in) return false;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        c.reader.ReadText(std::move(text), "", true, nullptr);
    }
    int d = o.difficulty;
    for (int k = 0; k < Define::DIFFICULT_MAX && d < 0; ++k) {
        if (!ChartText::Trim(c.reader.strInfo[Readmaidata::INOTE_1 + k]).empty()) d = k;
    }
    if (d < 0) return false;
    c.difficulty = d;
    float first = 0;
    if (!ChartText::ParseFloat(ChartText::Trim(c.reader.strInfo[Readmaidata::FIRST_1 + d]), first)) first = 0;
    if (o.builtin == "vesperine") first = 1.32f;
    TimelineRecorder recorder;
    TimelineBuilder builder(recorder, recorder);
    TimelineOptions options;
    options.DefaultSpeed = 3.5f;
    (void)builder.Run(c.reader.strInfo[Readmaidata::INOTE_1 + d], first, options);
    c.notes = recorder.notes;
    return true;
}

bool Judged(const NotePlan& n) {
    return n.registered && ((n.button >= 1 && n.button <= 8) || n.sensor >= 0);
}

bool IsHoldNote(const NotePlan& n) {
    const auto c = n.Component();
    return c == NotePlan::MOVE_HOLD || c == NotePlan::MOVE_TOUCH_HOLD;
}

// A touch exactly on every judged note: down on its time, up at a hold's end or a moment later.
std::vector<ScriptedTouch> ScriptFor(const std::vector<NotePlan>& notes) {
    std::vector<ScriptedTouch> out;
    int touchFinger = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const NotePlan& n = notes[i];
        if (!Judged(n)) continue;
        const bool onButton = n.sensor < 0;
        // Touch notes on the centre of their sensor in the layout played (the options' default).
        const Vector2 at = onButton ? Define::posSENSORS[n.button - 1]
                                    : SensorLayout::Centre(n.sensor, OptionValues{}.Sensor_Type != 0);
        // Buttons keep a finger each; touch notes take fingers 8 and 9 in turn.
        const int finger = onButton ? n.button - 1 : 8 + (touchFinger++ % 2);
        double up = n.time + (IsHoldNote(n) ? std::max(0.05f, n.holdLength) : 0.05);
        for (std::size_t k = i + 1; k < notes.size(); ++k) {
            const NotePlan& m = notes[k];
            if (!Judged(m) || m.time <= n.time) continue;
            const bool same = onButton ? (m.sensor < 0 && m.button == n.button) : m.sensor >= 0;
            if (same) up = std::min(up, double(n.time) + (m.time - n.time) / 2.0);
            if (m.time > up) break;
        }
        out.push_back({n.time, finger, ScriptedTouch::Action::Down, at});
        out.push_back({up, finger, ScriptedTouch::Action::Up, at});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptedTouch& a, const ScriptedTouch& b) { return a.time < b.time; });
    return out;
}

std::string TapChart(double seconds, double spacing) {
    const int bpm = static_cast<int>(std::lround(60.0 / spacing / 2.0));  // eighth notes
    std::string notes = "(" + std::to_string(bpm) + "){8},,,,,,,,";
    const int count = static_cast<int>(seconds / spacing);
    for (int i = 0; i < count; ++i) notes += std::to_string(1 + i % 8) + ",";
    return "&title=Timing taps\n&wholebpm=" + std::to_string(bpm) + "\n&first=0\n&lv_1=1\n&inote_1=" + notes +
           ",,,,,,,,E\n";
}

// Burns part of every frame, as a slow renderer would.
class FrameLoad : public Component {
  public:
    explicit FrameLoad(double ms) : ms_(ms) {}
    FrameLoad(const FrameLoad&) = default;
    void Update() override {
        const double until = Now() + ms_ / 1000.0;
        while (Now() < until) {
        }
    }

  private:
    double ms_;
};

// XTEST, loaded at run time (the probe needs no X development files beyond Xlib's).
struct XTest {
    void* x11 = nullptr;
    void* xtst = nullptr;
    void* display = nullptr;
    void* (*OpenDisplay)(const char*) = nullptr;
    int (*CloseDisplay)(void*) = nullptr;
    int (*Flush)(void*) = nullptr;
    int (*Sync)(void*, int) = nullptr;
    unsigned long (*StringToKeysym)(const char*) = nullptr;
    unsigned char (*KeysymToKeycode)(void*, unsigned long) = nullptr;
    int (*SetInputFocus)(void*, unsigned long, int, unsigned long) = nullptr;
    int (*FakeKey)(void*, unsigned int, int, unsigned long) = nullptr;
    int (*FakeButton)(void*, unsigned int, int, unsigned long) = nullptr;
    int (*FakeMotion)(void*, int, int, int, unsigned long) = nullptr;

    bool Load() {
        x11 = dlopen("libX11.so.6", RTLD_NOW);
        xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst) return false;
        OpenDisplay = reinterpret_cast<decltype(OpenDisplay)>(dlsym(x11, "XOpenDisplay"));
        CloseDisplay = reinterpret_cast<decltype(CloseDisplay)>(dlsym(x11, "XCloseDisplay"));
        Flush = reinterpret_cast<decltype(Flush)>(dlsym(x11, "XFlush"));
        Sync = reinterpret_cast<decltype(Sync)>(dlsym(x11, "XSync"));
        StringToKeysym = reinterpret_cast<decltype(StringToKeysym)>(dlsym(x11, "XStringToKeysym"));
        KeysymToKeycode = reinterpret_cast<decltype(KeysymToKeycode)>(dlsym(x11, "XKeysymToKeycode"));
        SetInputFocus = reinterpret_cast<decltype(SetInputFocus)>(dlsym(x11, "XSetInputFocus"));
        FakeKey = reinterpret_cast<decltype(FakeKey)>(dlsym(xtst, "XTestFakeKeyEvent"));
        FakeButton = reinterpret_cast<decltype(FakeButton)>(dlsym(xtst, "XTestFakeButtonEvent"));
        FakeMotion = reinterpret_cast<decltype(FakeMotion)>(dlsym(xtst, "XTestFakeMotionEvent"));
        if (!OpenDisplay || !FakeKey || !FakeButton || !FakeMotion || !KeysymToKeycode) return false;
        display = OpenDisplay(nullptr);
        return display != nullptr;
    }
};

// One scheduled press (or release) and when it really went out.
struct Send {
    double gameTime = 0;
    int button = 0;
    bool down = true;
    double sentAt = 0;  // monotonic
};

class Probe {
  public:
    explicit Probe(Options o) : o_(std::move(o)) {}

    int Run() {
        scratch_ = std::filesystem::temp_directory_path() / ("korvex-timing-" + std::to_string(getpid()));
        std::filesystem::create_directories(scratch_);
        const int rc = RunIn();
        std::error_code ec;
        std::filesystem::remove_all(scratch_, ec);
        return rc;
    }

  private:
    int RunIn() {
        if (o_.mode == "xtest" || o_.mode == "pace") {
            if (o_.chart.empty() && o_.builtin.empty()) {
                o_.chart = (scratch_ / "taps.txt").string();
                std::ofstream(o_.chart) << TapChart(o_.mode == "pace" ? o_.seconds + 2 : 40.0, 0.2);
            }
        } else if (o_.chart.empty() && o_.builtin.empty()) {
            o_.builtin = "lumenfall";
        }
        if (!ReadChart(o_, chart_)) {
            std::fprintf(stderr, "timing probe: cannot read the chart\n");
            return 2;
        }

        PlayRequest r;
        r.builtin = o_.builtin;
        r.chart = o_.chart;
        r.difficulty = chart_.difficulty;
        r.noAudio = o_.builtin.empty();
        r.headless = o_.headless;
        r.autoPlay = o_.mode == "pace";
        r.dataDir = (scratch_ / "data").string();
        r.host.preferencesFile = (scratch_ / "prefs.sqlite").string();
        r.host.credentialsFile = (scratch_ / "credentials").string();
        r.host.width = o_.width;
        r.host.height = o_.height;
        r.options.emplace_back("conf_Hispeed", "7");
        if (o_.mode == "script") r.touches = ScriptFor(chart_.notes);
        r.eachFrame = [this] { Hook(); };
        PlaySession session(std::move(r));
        session_ = &session;
        if (!session.Open()) {
            std::fprintf(stderr, "timing probe: %s\n", session.failure().message.c_str());
            return 1;
        }
        Host& host = session.host();
        host.time().targetFrameRate = o_.fps;
        if (o_.loadMs > 0) {
            GameObject* load = host.engine().CreateGameObject("FrameLoad");
            load->AddComponent<FrameLoad>(o_.loadMs);
            host.scenes().DontDestroyOnLoad(load);
        }
        std::thread sender;
        if (o_.mode == "xtest") {
            if (!x_.Load()) {
                std::fprintf(stderr, "timing probe: no XTEST (libX11.so.6, libXtst.so.6, $DISPLAY)\n");
                return 1;
            }
            sender = std::thread([this] { SendPresses(); });
        }
        rusage before{}, mainBefore{};
        getrusage(RUSAGE_SELF, &before);
        getrusage(RUSAGE_THREAD, &mainBefore);
        const double wallBefore = Now();
        const bool ok = session.Run();
        const double wall = Now() - wallBefore;
        rusage after{}, mainAfter{};
        getrusage(RUSAGE_SELF, &after);
        getrusage(RUSAGE_THREAD, &mainAfter);
        stop_ = true;
        if (sender.joinable()) sender.join();
        // A pacing run is ended before the result on purpose.
        const bool early = !ok && o_.mode != "pace";
        if (early)
            std::fprintf(stderr, "timing probe: the play ended early: %s\n",
                         session.failure().message.c_str());

        Report(session);
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        const double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
                           seconds(before.ru_stime);
        const double mainCpu = seconds(mainAfter.ru_utime) - seconds(mainBefore.ru_utime) +
                               seconds(mainAfter.ru_stime) - seconds(mainBefore.ru_stime);
        std::printf(
            "process CPU %.1f s over %.1f s of wall time (%.0f %% of one core); the frame thread %.0f %%\n",
            cpu, wall, 100.0 * cpu / wall, 100.0 * mainCpu / wall);
        return early ? 1 : 0;
    }

    void Hook() {
        Host& host = session_->host();
        Frame f;
        f.steady = Now();
        f.host = host.time().realtimeSinceStartup;
        f.clock = PlayState::nowTime;
        f.judging = PlayState::JudgeStart;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            frames_.push_back(f);
            offset_ = std::min(offset_, f.steady - f.host);
        }
        if (!focused_ && o_.mode == "xtest") Focus();
        if (session_->session().outcome.record) {
            if (resultAt_ < 0) resultAt_ = f.host;
            if (f.host - resultAt_ > 0.3) host.Quit();
        }
        if (o_.mode == "pace" && f.judging && !frames_.empty()) {
            if (paceStart_ < 0) paceStart_ = f.host;
            if (f.host - paceStart_ > o_.seconds) host.Quit();
        }
    }

    void Focus() {
        auto* sdl = dynamic_cast<SdlHost*>(&session_->host());
        if (!sdl) return;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(sdl->window(), &info) || info.subsystem != SDL_SYSWM_X11) return;
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(sdl->window(), &x, &y);
        SDL_GetWindowSize(sdl->window(), &w, &h);
        std::lock_guard<std::mutex> lock(xMutex_);
        x_.FakeMotion(x_.display, -1, x + w / 2, y + h / 2, 0);
        x_.SetInputFocus(x_.display, info.info.x11.window, 2 /* RevertToParent */, 0);
        x_.Sync(x_.display, 0);
        windowX_ = x;
        windowY_ = y;
        focused_ = true;
    }

    // The game clock's host time, by the frames seen so far (game time runs on from the last).
    bool Predict(double gameTime, double& steady) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (frames_.size() < 3 || !frames_.back().judging) return false;
        // The hook of frame N sees the clock of frame N - 1.
        const Frame& last = frames_.back();
        const Frame& before = frames_[frames_.size() - 2];
        steady = offset_ + before.host + (gameTime - last.clock);
        return true;
    }

    void SendPresses() {
        std::vector<const NotePlan*> taps;
        for (const NotePlan& n : chart_.notes) {
            if (Judged(n) && n.sensor < 0) taps.push_back(&n);
        }
        static const char* keys[8] = {"w", "e", "d", "c", "x", "z", "a", "q"};
        unsigned char codes[8];
        for (int k = 0; k < 8; ++k) codes[k] = x_.KeysymToKeycode(x_.display, x_.StringToKeysym(keys[k]));
        for (const NotePlan* n : taps) {
            for (int phase = 0; phase < 2; ++phase) {
                const double g = n->time + (phase == 0 ? 0.0 : 0.04);
                double at = 0;
                while (!stop_) {
                    if (Predict(g, at) && at - Now() < 0.004) break;
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
                if (stop_) return;
                while (Now() < at) {
                }
                Send s{g, n->button, phase == 0, 0};
                {
                    std::lock_guard<std::mutex> lock(xMutex_);
                    if (o_.mouse) {
                        const Vector2 px = ButtonPixels(n->button);
                        if (phase == 0)
                            x_.FakeMotion(x_.display, -1, windowX_ + static_cast<int>(px.x),
                                          windowY_ + static_cast<int>(px.y), 0);
                        x_.FakeButton(x_.display, 1, phase == 0, 0);
                    } else {
                        x_.FakeKey(x_.display, codes[n->button - 1], phase == 0, 0);
                    }
                    x_.Flush(x_.display);
                    s.sentAt = Now();
                }
                std::lock_guard<std::mutex> lock(mutex_);
                sends_.push_back(s);
            }
        }
    }

    Vector2 ButtonPixels(int button) {
        Host& host = session_->host();
        const Camera* cam = host.engine().mainCamera();
        const Vector2 field = Define::posSENSORS[button - 1];
        return cam ? cam->WorldToScreen(field, host.screenWidth(), host.screenHeight()) : field;
    }

    // Host time at which the game clock read `g`, by the frames (the clock of each frame is seen
    // at the next frame's hook).
    double HostAt(double g) const {
        for (std::size_t i = 2; i < frames_.size(); ++i) {
            const Frame& a = frames_[i - 1];
            const Frame& b = frames_[i];
            if (!a.judging || !(b.clock >= g)) continue;
            const double ha = frames_[i - 2].host, hb = a.host;
            if (b.clock == a.clock) return hb;
            return ha + (g - a.clock) / (b.clock - a.clock) * (hb - ha);
        }
        return NAN;
    }

    void Report(PlaySession& session) {
        const ScoreResults& r = session.session().outcome.results;
        auto sum = [](const std::array<int, 4>& a) { return a[0] + a[1] + a[2] + a[3]; };
        std::printf("chart %s, difficulty %d, %zu notes; renderer %s\n",
                    o_.builtin.empty() ? o_.chart.c_str() : o_.builtin.c_str(), chart_.difficulty,
                    chart_.notes.size(), RendererName().c_str());
        std::printf("grades: critical %d  perfect %d  great %d  good %d  miss %d  (fast %d, late %d)\n",
                    sum(r.CriticalPerfectCnt), sum(r.PerfectCnt), sum(r.GreatCnt), sum(r.GoodCnt),
                    sum(r.MissCnt), r.FastCnt, r.LateCnt);
        std::vector<double> offsets(r.JudgeTime.begin(), r.JudgeTime.end());
        if (!o_.offsetsFile.empty()) {
            std::ofstream out(o_.offsetsFile);
            for (double x : offsets) out << x << "\n";
        }
        Print("offsets (judged - note)", Summarise(offsets));

        std::vector<double> frameTimes;
        for (std::size_t i = 1; i < frames_.size(); ++i) {
            if (frames_[i].judging && frames_[i - 1].judging)
                frameTimes.push_back(frames_[i].host - frames_[i - 1].host);
        }
        const Stats ft = Summarise(frameTimes);
        Print("frame times", ft);
        if (ft.n > 0) std::printf("frames per second %.2f (target %d)\n", 1.0 / ft.mean, o_.fps);

        if (o_.mode != "xtest") return;
        // Presses in order against the judgements in order (one tap at a time on the chart).
        std::vector<const Send*> presses;
        for (const Send& s : sends_) {
            if (s.down) presses.push_back(&s);
        }
        std::printf("presses sent %zu, judged %zu\n", presses.size(), offsets.size());
        std::vector<double> delays;
        for (std::size_t k = 0; k < presses.size() && k < offsets.size(); ++k) {
            const double host = HostAt(presses[k]->gameTime + offsets[k]);
            if (std::isnan(host)) continue;
            delays.push_back(offset_ + host - presses[k]->sentAt);
        }
        Print("press-to-judge delay", Summarise(delays));
    }

    std::string RendererName() {
        auto* sdl = dynamic_cast<SdlHost*>(&session_->host());
        SDL_RendererInfo info{};
        if (!sdl || !SDL_GetRenderer(sdl->window()) ||
            SDL_GetRendererInfo(SDL_GetRenderer(sdl->window()), &info) != 0)
            return "?";
        return info.name;
    }

    Options o_;
    std::filesystem::path scratch_;
    Chart chart_;
    PlaySession* session_ = nullptr;
    std::mutex mutex_;
    std::vector<Frame> frames_;
    double offset_ = 1e300;
    std::vector<Send> sends_;
    double resultAt_ = -1, paceStart_ = -1;
    std::atomic<bool> stop_{false};
    XTest x_;
    std::mutex xMutex_;
    std::atomic<bool> focused_{false};
    int windowX_ = 0, windowY_ = 0;
};

int Usage() {
    std::fputs(
        "usage: korvex_timing_probe script [--builtin NAME | --chart FILE] [--difficulty D]\n"
        "       korvex_timing_probe xtest [--chart FILE] [--mouse]\n"
        "       korvex_timing_probe pace [--seconds S]\n"
        "every run also takes --fps N (120), --size WxH (600x960) and --load MS (0); script\n"
        "also --headless (the same play in the headless host, to compare); --offsets FILE writes every\n"
        "judgement's offset\n",
        stderr);
    return 2;
}

}  // namespace
}  // namespace korvex

int main(int argc, char** argv) {
    using namespace korvex;
    if (argc < 2) return Usage();
    Options o;
    o.mode = argv[1];
    if (o.mode != "script" && o.mode != "xtest" && o.mode != "pace") return Usage();
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--builtin")
            o.builtin = next();
        else if (a == "--chart")
            o.chart = next();
        else if (a == "--difficulty")
            o.difficulty = std::atoi(next().c_str());
        else if (a == "--load")
            o.loadMs = std::atof(next().c_str());
        else if (a == "--mouse")
            o.mouse = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--offsets")
            o.offsetsFile = next();
        else if (a == "--seconds")
            o.seconds = std::atof(next().c_str());
        else if (a == "--fps")
            o.fps = std::atoi(next().c_str());
        else if (a == "--size") {
            const std::string v = next();
            if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2) return Usage();
        } else
            return Usage();
    }
    Probe probe(o);
    return probe.Run();
}
