// The whole game screen in the headless host, auto play on, with generated charts that mix taps,
// each pairs, holds, breaks, EX notes and slides of every shape (fans included):
//   BM_DensestSecond  a 4,000-note chart run to its densest second, then each frame step of that
//                     second timed alone: median, 99th percentile and largest per frame, and how
//                     many note objects were live (active) meanwhile.
//   BM_FullAutoPlay   a 5-minute chart at 120 BPM with the end marker, from loading the screen to
//                     the result: wall time and how many times faster than real time; the counters
//                     say whether the play reached ALL PERFECT and how many stored preferences the
//                     whole play read (the options are read once, so it does not grow with the chart).
//   BM_DensestSecondDraw  that second of the 4,000-note chart drawn in software, frame by frame.
//   BM_RenderVideo    korvex render of the built-in songs and the 4,000-note chart, x real time.
//   bench_game_screen [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PlaySession.h"
#include "app/RenderCommand.h"
#include "core/Define.h"
#include "core/Readmaidata.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"
#include "gameplay/CreateNotes.h"
#include "gameplay/GameNoteFactory.h"
#include "gameplay/GameScreen.h"
#include "input/InputManager.h"
#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/MemoryPreferences.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"
#include "platform/media/FfmpegVideoPlayer.h"
#include "scoring/ScoreManager.h"
#include "state/GameSession.h"
#include "state/PlayState.h"

namespace korvex {
namespace {

constexpr double kFrame = 1.0 / 120.0;
constexpr float kFirst = 1.0f;

// A small fixed generator, so every run plays the same charts.
struct Lcg {
    unsigned state = 12345;
    int Next(int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<unsigned>(n));
    }
};

std::string B(int button) {
    return std::to_string((button - 1 + 800) % 8 + 1);
}

struct Pattern {
    int notes;  // notes the build makes of it
    std::string (*make)(int b);
};

// One cell each; b is the head button.
const Pattern kPatterns[] = {
    {1, [](int b) { return B(b); }},                                                    // tap
    {1, [](int b) { return B(b) + "x"; }},                                              // EX tap
    {1, [](int b) { return B(b) + "b"; }},                                              // break
    {1, [](int b) { return B(b) + "h[4:1]"; }},                                         // hold
    {1, [](int b) { return B(b) + "xh[8:3]"; }},                                        // EX hold
    {1, [](int b) { return B(b) + "bh[4:1]"; }},                                        // break hold
    {2, [](int b) { return B(b) + "/" + B(b + 3); }},                                   // each
    {3, [](int b) { return B(b) + B(b + 2) + B(b + 5); }},                              // short each
    {2, [](int b) { return B(b) + "b/" + B(b + 4) + "x"; }},                            // break + EX each
    {2, [](int b) { return B(b) + "h[2:1]/" + B(b + 4) + "h[2:1]"; }},                  // hold each
    {1, [](int b) { return B(b) + "$"; }},                                              // star tap
    {1, [](int b) { return B(b) + "-" + B(b + 3) + "[4:1]"; }},                         // straight
    {1, [](int b) { return B(b) + "^" + B(b + 2) + "[4:1]"; }},                         // arc
    {1, [](int b) { return B(b) + "v" + B(b + 3) + "[4:1]"; }},                         // through the centre
    {1, [](int b) { return B(b) + "<" + B(b + 5) + "[4:1]"; }},                         // round the rim
    {1, [](int b) { return B(b) + ">" + B(b + 6) + "[8:3]"; }},                         // round the rim
    {1, [](int b) { return B(b) + "p" + B(b + 1) + "[4:1]"; }},                         // p curve
    {1, [](int b) { return B(b) + "q" + B(b + 7) + "[4:1]"; }},                         // q curve
    {1, [](int b) { return B(b) + "pp" + B(b + 4) + "[4:1]"; }},                        // pp curve
    {1, [](int b) { return B(b) + "qq" + B(b + 3) + "[4:1]"; }},                        // qq curve
    {1, [](int b) { return B(b) + "s" + B(b + 4) + "[4:1]"; }},                         // s
    {1, [](int b) { return B(b) + "z" + B(b + 4) + "[4:1]"; }},                         // z
    {1, [](int b) { return B(b) + "w" + B(b + 4) + "[4:1]"; }},                         // fan
    {1, [](int b) { return B(b) + "w" + B(b + 4) + "[8:3]"; }},                         // slow fan
    {1, [](int b) { return B(b) + "V" + B(b + 2) + B(b + 4) + "[4:1]"; }},              // V
    {1, [](int b) { return B(b) + "-" + B(b + 3) + "q" + B(b + 6) + "[2:1]"; }},        // chained
    {1, [](int b) { return B(b) + "-" + B(b + 4) + "[4:1]*w" + B(b + 4) + "[4:1]"; }},  // slide + fan
    {1, [](int b) { return B(b) + "b-" + B(b + 4) + "[4:1]"; }},                        // break slide
    {1, [](int b) { return B(b) + "x>" + B(b + 2) + "[8:1]"; }},                        // EX slide
    {2, [](int b) { return B(b) + "-" + B(b + 4) + "[4:1]/" + B(b + 4) + "q" + B(b) + "[4:1]"; }},
    {2, [](int b) { return B(b) + "x-" + B(b + 3) + "[4:1]*<" + B(b + 6) + "[4:1]/" + B(b + 4) + "$"; }},
};
constexpr int kPatternCount = sizeof(kPatterns) / sizeof(kPatterns[0]);

// A chart of about `notes` notes (or `maxMeasures` measures) at `bpm`. The cells per measure follow
// `divisions` measure by measure, so the density varies; every pattern appears once before they are drawn at
// random.
std::string MakeChart(int notes, int bpm, const std::vector<int>& divisions, int maxMeasures = 1 << 30) {
    Lcg rng;
    std::string stream = "(" + std::to_string(bpm) + ")";
    int made = 0, cells = 0;
    for (int measure = 0; made < notes && measure < maxMeasures; ++measure) {
        const int division = divisions[static_cast<size_t>(measure) % divisions.size()];
        stream += "{" + std::to_string(division) + "}";
        for (int c = 0; c < division; ++c, ++cells) {
            const int p = cells < kPatternCount ? cells : rng.Next(kPatternCount);
            stream += kPatterns[p].make(1 + rng.Next(8)) + ",";
            made += kPatterns[p].notes;
        }
        stream += "\n";
    }
    return "&title=generated\n&first=1\n&lv_1=13\n&inote_1=" + stream + "E\n";
}

// What the build makes of a chart: note times (sorted), the last timing and the chart's length.
struct ChartFacts {
    std::vector<float> times;
    double lastEvent = 0;
    bool ok = false;
};

ChartFacts Probe(const std::string& text) {
    Readmaidata chart;
    chart.ReadText(text, "", true, nullptr);
    TimelineRecorder recorder;
    TimelineBuilder probe(recorder, recorder);
    ChartFacts f;
    f.ok = probe.Run(chart.strInfo[Readmaidata::INOTE_1], kFirst, TimelineOptions{}).ok;
    f.lastEvent = probe.LastTiming;
    for (const NotePlan& n : recorder.notes) {
        f.times.push_back(n.time);
        f.lastEvent = std::max(f.lastEvent, double(n.time) + std::max(0.0f, n.holdLength));
    }
    std::sort(f.times.begin(), f.times.end());
    return f;
}

// The start of the one-second window holding the most note times, and that count.
std::pair<float, int> DensestSecond(const std::vector<float>& times) {
    std::pair<float, int> best{0.0f, 0};
    for (size_t lo = 0, hi = 0; lo < times.size(); ++lo) {
        while (hi < times.size() && times[hi] < times[lo] + 1.0f) ++hi;
        if (static_cast<int>(hi - lo) > best.second) best = {times[lo], static_cast<int>(hi - lo)};
    }
    return best;
}

// The chart file of one run, removed afterwards.
struct TempFolder {
    std::filesystem::path dir;
    TempFolder() {
        dir = std::filesystem::temp_directory_path() / ("korvex_bench_game_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// One auto play as `korvex play --chart FILE --auto --headless --no-audio` runs it.
class Play {
  public:
    explicit Play(const std::string& chartText, int width = 1200, int height = 1920) {
        const std::string file = (folder_.dir / "maidata.txt").string();
        std::ofstream(file, std::ios::binary) << chartText;
        PlayRequest request;
        request.chart = file;
        request.dataDir = folder_.dir.string();
        request.autoPlay = request.headless = request.noAudio = true;
        request.host.width = width;
        request.host.height = height;
        request.host.frameTime = kFrame;
        session_ = std::make_unique<PlaySession>(std::move(request));
    }

    bool Load() { return session_->Open(); }
    bool Run() { return session_->Run(); }
    bool Stuck() const { return session_->Stuck(); }
    Host& host() { return session_->host(); }
    double hostTime() { return host().time().realtimeSinceStartup; }
    std::string Error() const { return session_->failure().message; }
    const PlayOutcome& outcome() const { return session_->session().outcome; }
    // Stored-preference reads so far (the headless host keeps them in memory and counts them).
    std::size_t PreferenceReads() {
        auto* prefs = dynamic_cast<MemoryPreferences*>(&host().preferences());
        return prefs ? prefs->reads() : 0;
    }

    CreateNotes* Driver() {
        for (GameObject* root : host().scenes().activeScene().GetRootGameObjects()) {
            if (auto* driver = root->GetComponent<CreateNotes>()) return driver;
        }
        return nullptr;
    }

  private:
    TempFolder folder_;  // outlives the session's host
    std::unique_ptr<PlaySession> session_;
};

// Drawn sprites on `o` and below it (active objects, enabled renderers).
int DrawnBelow(const GameObject& o) {
    int n = 0;
    for (const SpriteRenderer* sr : o.GetComponentsInChildren<SpriteRenderer>()) n += sr->enabled ? 1 : 0;
    return n;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

int Sum(const std::array<int, 4>& c) {
    return c[0] + c[1] + c[2] + c[3];
}

void BM_DensestSecond(benchmark::State& state) {
    // 4,080 notes of varying density at 150 BPM, or the scaling run's 16,000 at 180 BPM, 16 a bar.
    const bool marathon = state.range(0) == 16000;
    const std::string text =
        marathon ? MakeChart(16000, 180, {16}) : MakeChart(4080, 150, {8, 8, 16, 8, 12, 16, 8, 24});
    const ChartFacts facts = Probe(text);
    if (!facts.ok) {
        state.SkipWithError("the generated chart does not build");
        return;
    }
    const auto [start, inSecond] = DensestSecond(facts.times);
    Play play(text);
    if (!play.Load()) {
        state.SkipWithError("the game screen does not load");
        return;
    }
    Host& host = play.host();
    // Up to the last frame before the densest second, then that second frame by frame.
    host.RunUntil(
        [&] { return (PlayState::JudgeStart && PlayState::nowTime + kFrame >= start) || play.Stuck(); },
        3600.0);
    CreateNotes* driver = play.Driver();
    if (play.Stuck() || !driver || !driver->factory || !driver->objNotes) {
        state.SkipWithError(("the play stopped before the densest second: " + play.Error()).c_str());
        return;
    }
    const float clockAtStart = PlayState::nowTime;
    std::vector<double> frames;
    int liveNotes = 0, liveObjects = 0, awakeMax = 0;  // the most in one frame
    std::vector<double> drawLists;
    std::size_t drawn = 0;
    long long liveSum = 0;
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < 120; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            host.RunFor(kFrame);  // one frame of the headless host
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            frames.push_back(s);
            total += s;
            // What the window adds before drawing: the draw list of the frame.
            const auto d0 = std::chrono::steady_clock::now();
            drawn = host.engine().DrawList().size();
            drawLists.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - d0).count());
            // Outside the timing: notes drawn on the field, and every drawn note sprite.
            int notes = 0, awake = 0;
            for (const GameObject* o : driver->factory->notes()) {
                notes += DrawnBelow(*o) > 0 ? 1 : 0;
                awake += o->activeInHierarchy() ? 1 : 0;
            }
            awakeMax = std::max(awakeMax, awake);
            liveNotes = std::max(liveNotes, notes);
            liveSum += notes;
            int sprites = DrawnBelow(*driver->objNotes);
            if (GameObject* hanger = GameObject::FindWithTag("SlidePartsHanger"))
                sprites += DrawnBelow(*hanger);
            liveObjects = std::max(liveObjects, sprites);
        }
        state.SetIterationTime(total);
    }
    const double median = Percentile(frames, 0.5), p99 = Percentile(frames, 0.99),
                 worst = *std::max_element(frames.begin(), frames.end());
    state.counters["chart_notes"] = static_cast<double>(facts.times.size());
    state.counters["notes_in_second"] = inSecond;
    state.counters["median_us"] = median * 1e6;
    state.counters["p99_us"] = p99 * 1e6;
    state.counters["max_us"] = worst * 1e6;
    state.counters["live_notes_max"] = liveNotes;
    state.counters["live_notes_mean"] = static_cast<double>(liveSum) / static_cast<double>(frames.size());
    state.counters["drawn_sprites_max"] = liveObjects;
    state.counters["note_objects"] = static_cast<double>(driver->factory->notes().size());
    state.counters["awake_notes_max"] = awakeMax;
    state.counters["draw_list_median_us"] = Percentile(drawLists, 0.5) * 1e6;
    state.counters["draw_list_p99_us"] = Percentile(drawLists, 0.99) * 1e6;
    std::printf("draw list: median %.1f us, p99 %.1f us, %zu renderers drawn in the last frame\n",
                Percentile(drawLists, 0.5) * 1e6, Percentile(drawLists, 0.99) * 1e6, drawn);
    std::printf(
        "densest second: %d of %zu notes from %.3f s (game clock %.3f to %.3f); frame step median %.1f us, "
        "p99 %.1f us, max %.1f us over %zu frames; notes on the field up to %d (mean %.1f) of %zu note "
        "objects (woken so far: %d), drawn note and slide sprites up to %d\n",
        inSecond, facts.times.size(), start, clockAtStart, PlayState::nowTime, median * 1e6, p99 * 1e6,
        worst * 1e6, frames.size(), liveNotes,
        static_cast<double>(liveSum) / static_cast<double>(frames.size()), driver->factory->notes().size(),
        awakeMax, liveObjects);
}
BENCHMARK(BM_DensestSecond)
    ->Arg(4080)
    ->Arg(16000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The software drawing of the densest second of the 4,000-note chart, frame by frame, at the game's
// own 600x960 (or 1080x1728): what a video export or a window without a graphics card pays per frame.
void BM_DensestSecondDraw(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = width * 16 / 10;
    const std::string text = MakeChart(4080, 150, {8, 8, 16, 8, 12, 16, 8, 24});
    const ChartFacts facts = Probe(text);
    const auto [start, inSecond] = DensestSecond(facts.times);
    Play play(text, width, height);
    if (!facts.ok || !play.Load()) {
        state.SkipWithError("the game screen does not load");
        return;
    }
    Host& host = play.host();
    host.RunUntil(
        [&] { return (PlayState::JudgeStart && PlayState::nowTime + kFrame >= start) || play.Stuck(); },
        3600.0);
    std::vector<double> draws;
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < 120; ++i) {
            host.RunFor(kFrame);
            const auto t0 = std::chrono::steady_clock::now();
            auto frame = host.CaptureFrame();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (!frame) {
                state.SkipWithError(frame.error().c_str());
                return;
            }
            benchmark::DoNotOptimize(frame->rgba.data());
            draws.push_back(s);
            total += s;
        }
        state.SetIterationTime(total);
    }
    state.counters["notes_in_second"] = inSecond;
    state.counters["draw_median_ms"] = Percentile(draws, 0.5) * 1e3;
    state.counters["draw_p99_ms"] = Percentile(draws, 0.99) * 1e3;
    state.counters["draw_max_ms"] = *std::max_element(draws.begin(), draws.end()) * 1e3;
    std::printf("densest second drawn in software at %dx%d: median %.2f ms, p99 %.2f ms, max %.2f ms a frame\n",
                width, height, Percentile(draws, 0.5) * 1e3, Percentile(draws, 0.99) * 1e3,
                *std::max_element(draws.begin(), draws.end()) * 1e3);
}
BENCHMARK(BM_DensestSecondDraw)->Arg(600)->Arg(1080)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One whole auto play from loading the screen to the result: wall seconds, host seconds played, and
// the stored-preference reads it made (all of them while the screen is built).
struct TimedPlay {
    double wall = 0, simulated = 0;
    std::size_t reads = 0;
    std::string error;
    PlayOutcome outcome;
};

TimedPlay PlayTimed(const std::string& text) {
    TimedPlay r;
    Play play(text);
    const auto t0 = std::chrono::steady_clock::now();
    if (!play.Load()) {
        r.error = "the game screen does not load: " + play.Error();
        return r;
    }
    const std::size_t r0 = play.PreferenceReads();
    const bool ended = play.Run();
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.simulated = play.hostTime();
    r.reads = play.PreferenceReads() - r0;
    r.outcome = play.outcome();
    if (!ended) r.error = "the play did not reach the result: " + play.Error();
    return r;
}

void BM_FullAutoPlay(benchmark::State& state) {
    // 120 BPM, 150 measures of 8 or 12 cells: 300 s of chart, about 2,000 notes.
    const std::string text = MakeChart(1 << 30, 120, {8, 12, 12, 12}, 150);
    const ChartFacts facts = Probe(text);
    if (!facts.ok) {
        state.SkipWithError("the generated chart does not build");
        return;
    }
    TimedPlay run;
    for (auto _ : state) {
        run = PlayTimed(text);
        state.SetIterationTime(run.wall);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
    }
    const double wall = run.wall, simulated = run.simulated;
    const std::size_t reads = run.reads;
    const ScoreResults& res = run.outcome.results;
    const int judged = Sum(res.CriticalPerfectCnt) + Sum(res.PerfectCnt) + Sum(res.GreatCnt) +
                       Sum(res.GoodCnt) + Sum(res.MissCnt);
    const int misses = Sum(res.MissCnt);
    state.counters["chart_notes"] = static_cast<double>(facts.times.size());
    state.counters["chart_s"] = facts.lastEvent - kFirst;
    state.counters["simulated_s"] = simulated;
    state.counters["wall_s"] = wall;
    state.counters["x_realtime"] = simulated / wall;
    state.counters["x_300s"] = 300.0 / wall;
    state.counters["all_perfect"] = res.nowAP ? 1 : 0;
    state.counters["prefs_reads"] = static_cast<double>(reads);
    state.counters["misses"] = misses;
    state.counters["judged"] = judged;
    std::printf(
        "auto play of %zu notes, %.1f s of chart (%.1f s simulated with count-in and the ending): wall %.3f "
        "s, "
        "%.1fx real time (300 s / wall: %.1fx); achievement %.4f%%, judged %d (critical perfect %d, perfect "
        "%d, great %d, good %d, miss %d), max combo %d / %d, %s, end reason %d\n",
        facts.times.size(), facts.lastEvent - kFirst, simulated, wall, simulated / wall, 300.0 / wall,
        res.fAchivement, judged, Sum(res.CriticalPerfectCnt), Sum(res.PerfectCnt), Sum(res.GreatCnt),
        Sum(res.GoodCnt), misses, res.MaxCombo, res.TotalCombo, res.nowAP ? "ALL PERFECT" : "not ALL PERFECT",
        static_cast<int>(run.outcome.endReason));
}
BENCHMARK(BM_FullAutoPlay)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Peak resident memory of the process so far, MiB.
double PeakRssMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Whole auto plays of generated charts at 180 BPM, 16 cells a bar, growing in size: a frame should
// cost what is on the field, so the wall time grows with the chart, not faster.
void BM_AutoPlayScaling(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    const std::string text = MakeChart(notes, 180, {16});
    const ChartFacts facts = Probe(text);
    if (!facts.ok) {
        state.SkipWithError("the generated chart does not build");
        return;
    }
    TimedPlay run;
    for (auto _ : state) {
        run = PlayTimed(text);
        state.SetIterationTime(run.wall);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
    }
    const double wall = run.wall, simulated = run.simulated;
    const std::size_t reads = run.reads;
    const ScoreResults& res = run.outcome.results;
    state.counters["chart_notes"] = static_cast<double>(facts.times.size());
    state.counters["simulated_s"] = simulated;
    state.counters["wall_s"] = wall;
    state.counters["x_realtime"] = simulated / wall;
    state.counters["all_perfect"] = res.nowAP ? 1 : 0;
    state.counters["prefs_reads"] = static_cast<double>(reads);
    state.counters["peak_rss_mib"] = PeakRssMiB();
    std::printf(
        "auto play of %zu notes (%.1f s simulated): wall %.3f s, %.1fx real time, %s, peak RSS %.1f MiB, "
        "stored-preference reads %zu (all while the screen is built)\n",
        facts.times.size(), simulated, wall, simulated / wall, res.nowAP ? "ALL PERFECT" : "not ALL PERFECT",
        PeakRssMiB(), reads);
}
BENCHMARK(BM_AutoPlayScaling)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// korvex render end to end, as a user runs it, at 60 frames a second: the built-in songs (their
// music) and the 4,000-note chart (with a silent track as long as it), at the game's own size and at
// 1080x1728. Wall time and how many times faster than the video's length.
void WriteSilentTrack(const std::string& path, double seconds) {
    const int rate = 44100;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream wav(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
    wav << "RIFF";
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

void BM_RenderVideo(benchmark::State& state) {
    const int song = static_cast<int>(state.range(0)), width = static_cast<int>(state.range(1));
    const int height = width * 16 / 10;
    TempFolder folder;
    std::vector<std::string> args = {"--out", (folder.dir / "video.mp4").string(), "--size",
                                      std::to_string(width) + "x" + std::to_string(height), "--data-dir",
                                      (folder.dir / "data").string(), "--json"};
    if (song == 0) args.insert(args.end(), {"--builtin", "lumenfall", "--difficulty", "4"});
    if (song == 1) args.insert(args.end(), {"--builtin", "vesperine", "--difficulty", "4"});
    if (song == 2) {
        const std::string text = MakeChart(4080, 150, {8, 8, 16, 8, 12, 16, 8, 24});
        std::filesystem::create_directories(folder.dir / "dense");
        std::ofstream(folder.dir / "dense/maidata.txt", std::ios::binary) << text;
        WriteSilentTrack((folder.dir / "dense/track.mp3").string(), Probe(text).lastEvent + 4.0);
        args.insert(args.end(), {"--song", (folder.dir / "dense").string()});
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    double wall = 0, seconds = 0;
    for (auto _ : state) {
        // The progress lines would drown the figures.
        std::fflush(stderr);
        const int saved = dup(2);
        FILE* quiet = std::fopen("/dev/null", "w");
        dup2(fileno(quiet), 2);
        const auto t0 = std::chrono::steady_clock::now();
        const int code = RunRenderCommand(static_cast<int>(argv.size()), argv.data());
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        std::fclose(quiet);
        if (code != 0) {
            state.SkipWithError("the render failed");
            return;
        }
        state.SetIterationTime(wall);
    }
    // The video's length, from the frames written (the JSON went to stdout).
    FfmpegVideoPlayer movie;
    movie.SetUrl("file://" + (folder.dir / "video.mp4").string());
    if (movie.Prepare()) seconds = movie.length();
    state.counters["video_s"] = seconds;
    state.counters["wall_s"] = wall;
    state.counters["x_real_time"] = wall > 0 ? seconds / wall : 0;
    std::printf("render %s at %dx%d: %.1f s of video in %.1f s, %.2fx real time\n",
                song == 0 ? "lumenfall" : song == 1 ? "vesperine" : "4,080 notes", width, height, seconds, wall,
                wall > 0 ? seconds / wall : 0);
}
BENCHMARK(BM_RenderVideo)
    ->ArgsProduct({{0, 1, 2}, {600, 1080}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace korvex

BENCHMARK_MAIN();
