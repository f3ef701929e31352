// Timeline build of generated charts of about 1,000, 4,000 and 16,000 notes that mix every
// note kind, every slide shape and every control tag: time per note, how the time grows with
// the chart (16k / 4k is about 4 when the build is linear), heap used by one build and the
// process's peak resident memory.
//   bench_chart_build [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <string>

#include "core/Readmaidata.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"

// Heap accounting: every operator new goes to malloc, so the usable size of a block is known
// when it is freed. Only the plain forms are replaced; over-aligned ones keep the library's.
namespace {
std::atomic<long long> gLive{0}, gPeak{0}, gAllocs{0};

void* CountedNew(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    const long long live = gLive.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                           static_cast<long long>(malloc_usable_size(p));
    long long peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    gAllocs.fetch_add(1);
    return p;
}
void CountedDelete(void* p) {
    if (!p) return;
    gLive.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
    return CountedNew(size);
}
void* operator new[](std::size_t size) {
    return CountedNew(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    CountedDelete(p);
}
void operator delete[](void* p) noexcept {
    CountedDelete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    CountedDelete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    CountedDelete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    CountedDelete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    CountedDelete(p);
}

namespace korvex {
namespace {

// A small fixed generator, so every run builds the same charts.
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

// One cell each; b is the head button. Opposite ends where the shape needs them.
const Pattern kPatterns[] = {
    {1, [](int b) { return B(b); }},                                              // tap
    {1, [](int b) { return B(b) + "x"; }},                                        // EX tap
    {1, [](int b) { return B(b) + "b"; }},                                        // break
    {1, [](int b) { return B(b) + "h[4:1]"; }},                                   // hold
    {1, [](int b) { return B(b) + "xh[8:3]"; }},                                  // EX hold
    {2, [](int b) { return B(b) + "/" + B(b + 3); }},                             // each
    {3, [](int b) { return B(b) + B(b + 2) + B(b + 5); }},                        // short each
    {2, [](int b) { return B(b) + "b/" + B(b + 4) + "x"; }},                      // break + EX each
    {2, [](int b) { return B(b) + "h[2:1]/" + B(b + 4) + "h[2:1]"; }},            // hold each
    {1, [](int b) { return B(b) + "$"; }},                                        // star tap
    {1, [](int b) { return B(b) + "$b"; }},                                       // break star tap
    {1, [](int b) { return B(b) + "-" + B(b + 3) + "[4:1]"; }},                   // straight
    {1, [](int b) { return B(b) + "^" + B(b + 2) + "[4:1]"; }},                   // arc
    {1, [](int b) { return B(b) + "v" + B(b + 3) + "[4:1]"; }},                   // through the centre
    {1, [](int b) { return B(b) + "<" + B(b + 5) + "[4:1]"; }},                   // round the rim
    {1, [](int b) { return B(b) + ">" + B(b + 6) + "[8:3]"; }},                   // round the rim
    {1, [](int b) { return B(b) + "p" + B(b + 1) + "[4:1]"; }},                   // p curve
    {1, [](int b) { return B(b) + "q" + B(b + 7) + "[4:1]"; }},                   // q curve
    {1, [](int b) { return B(b) + "pp" + B(b + 4) + "[4:1]"; }},                  // pp curve
    {1, [](int b) { return B(b) + "qq" + B(b + 3) + "[4:1]"; }},                  // qq curve
    {1, [](int b) { return B(b) + "s" + B(b + 4) + "[4:1]"; }},                   // s
    {1, [](int b) { return B(b) + "z" + B(b + 4) + "[4:1]"; }},                   // z
    {1, [](int b) { return B(b) + "w" + B(b + 4) + "[4:1]"; }},                   // fan
    {1, [](int b) { return B(b) + "V" + B(b + 2) + B(b + 4) + "[4:1]"; }},        // V
    {1, [](int b) { return B(b) + "-" + B(b + 3) + "q" + B(b + 6) + "[2:1]"; }},  // chained
    {1, [](int b) { return B(b) + "-" + B(b + 4) + "[4:1]*-" + B(b + 2) + "[8:1]*w" + B(b + 4) + "[4:1]"; }},
    {1, [](int b) { return B(b) + "b-" + B(b + 4) + "[4:1]"; }},  // break slide
    {1, [](int b) { return B(b) + "x>" + B(b + 2) + "[8:1]"; }},  // EX slide
    {1, [](int b) { return B(b) + "$-" + B(b + 4) + "[4:1]"; }},  // "$" slide
    {1, [](int b) { return B(b) + "b-" + B(b + 4) + "[4:1]*-" + B(b + 2) + "[8:1]"; }},
    {2, [](int b) { return B(b) + "-" + B(b + 4) + "[4:1]/" + B(b + 4) + "q" + B(b) + "[4:1]"; }},
    {2, [](int b) { return B(b) + "x-" + B(b + 3) + "[4:1]*<" + B(b + 6) + "[4:1]/" + B(b + 4) + "$"; }},
    {1, [](int b) { return "#A" + B(b) + "-B" + B(b + 4) + "-C[4:1]"; }},  // sharp
    {1, [](int b) { return "#A" + B(b) + "^A" + B(b + 3) + "[4:1]"; }},    // sharp arc
    {1, [](int b) { return B(b) + "-" + B(b + 3) + "[4:1]*#A" + B(b) + "-C-A" + B(b + 4) + "[4:1]"; }},
    {1, [](int b) { return B(b) + "-" + B(b + 4) + "[160#8:2]"; }},   // own tempo
    {1, [](int b) { return B(b) + "-" + B(b + 4) + "[S160#4:1]"; }},  // own wait
};

const char* const kControls[] = {
    "(150)",
    "{8}",
    "{16}",
    "(180){12}",
    "<STOP=8:1>",
    "<HS*1.5>",
    "<HS=2>",
    "<FadeIn=4:1>",
    "<FadeOut=8:1_0.5>",
    "<LIFE=80>",
    "<JudgeLine=OFF>",
    "<JudgeLine=ON>",
    "{4}",
    "(120)",
};

// A chart file of about `notes` notes. Every pattern and control appears in order before any
// repeats, then they are drawn at random; rests and comment cells in between.
std::string MakeChart(int notes) {
    Lcg rng;
    std::string stream = "(150){8}";
    int made = 0, cells = 0;
    constexpr int kPatternCount = sizeof(kPatterns) / sizeof(kPatterns[0]);
    constexpr int kControlCount = sizeof(kControls) / sizeof(kControls[0]);
    while (made < notes) {
        if (cells % 12 == 5)
            stream += kControls[cells / 12 < kControlCount ? cells / 12 : rng.Next(kControlCount)];
        if (cells % 29 == 7) {
            stream += ",";
        } else if (cells % 97 == 13) {
            stream += "||a comment 1/2,";
        } else {
            const int p = cells < kPatternCount ? cells : rng.Next(kPatternCount);
            stream += kPatterns[p].make(1 + rng.Next(8)) + ",";
            made += kPatterns[p].notes;
        }
        if (++cells % 8 == 0) stream += "\n";
    }
    return "&title=generated\n&first=1.0\n&inote_1=" + stream + "E\n";
}

struct Built {
    size_t notes = 0, paths = 0, unbuilt = 0;
    bool ok = false;
};

Built BuildOnce(const std::string& stream) {
    TimelineRecorder rec;
    TimelineBuilder tb(rec, rec);
    Built b;
    b.ok = tb.Run(stream, 1.0f, {}).ok;
    b.notes = rec.notes.size();
    for (const NotePlan& n : rec.notes) {
        for (const SlidePathPlan& p : n.paths) {
            ++b.paths;
            b.unbuilt += p.path.built ? 0 : 1;
        }
    }
    benchmark::DoNotOptimize(tb.LastTiming);
    return b;
}

std::string StreamOf(const std::string& chart) {
    Readmaidata r;
    r.ReadText(chart, "bench", true, nullptr);
    return r.strInfo[Readmaidata::INOTE_1];
}

// Heap of one build at its peak (records included) and its allocations.
void MeasureHeap(benchmark::State& state, const std::function<void()>& run, size_t notes) {
    const long long base = gLive.load();
    gPeak.store(base);
    const long long allocs = gAllocs.load();
    run();
    state.counters["peak_heap_KiB"] = static_cast<double>(gPeak.load() - base) / 1024.0;
    state.counters["allocs_per_note"] =
        static_cast<double>(gAllocs.load() - allocs) / static_cast<double>(std::max<size_t>(notes, 1));
}

void BM_Build(benchmark::State& state) {
    const std::string stream = StreamOf(MakeChart(static_cast<int>(state.range(0))));
    const Built once = BuildOnce(stream);
    if (!once.ok || once.unbuilt != 0) state.SkipWithError("generated chart does not build cleanly");
    for (auto _ : state) benchmark::DoNotOptimize(BuildOnce(stream));
    state.counters["notes"] = static_cast<double>(once.notes);
    state.counters["paths"] = static_cast<double>(once.paths);
    state.counters["per_note"] =
        benchmark::Counter(static_cast<double>(once.notes),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    MeasureHeap(
        state, [&] { BuildOnce(stream); }, once.notes);
}

// The chart file read into its slots (the stream text the build starts from).
void BM_Read(benchmark::State& state) {
    const std::string chart = MakeChart(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(StreamOf(chart));
    state.counters["bytes"] = static_cast<double>(chart.size());
}

// The whole load: the chart file read into its slots, then the build.
void BM_ReadAndBuild(benchmark::State& state) {
    const std::string chart = MakeChart(static_cast<int>(state.range(0)));
    const size_t notes = BuildOnce(StreamOf(chart)).notes;
    for (auto _ : state) benchmark::DoNotOptimize(BuildOnce(StreamOf(chart)));
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["per_note"] =
        benchmark::Counter(static_cast<double>(notes),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    MeasureHeap(
        state, [&] { BuildOnce(StreamOf(chart)); }, notes);
}

// Megabytes of dense chart text (taps, groups, holds, slides, speed tags) read and built: 2.5 MB and
// 10 MB, whose time ratio shows the build stays linear in the input.
void BM_ReadAndBuildBytes(benchmark::State& state) {
    const std::string unit = "1,2/6,3h[4:1],4-8[8:1],5x,6b,7$,18,<HS*1.5>1,";
    std::string stream = "(150){16}";
    const auto bytes = static_cast<std::size_t>(state.range(0)) * 1000;
    while (stream.size() + unit.size() < bytes) stream += unit;
    stream += "E";
    const std::string chart = "&title=bytes\n&inote_1=" + stream + "\n";
    std::size_t notes = 0;
    for (auto _ : state) notes = BuildOnce(StreamOf(chart)).notes;
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["megabytes"] = static_cast<double>(chart.size()) / 1e6;
}
BENCHMARK(BM_ReadAndBuildBytes)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Read)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndBuild)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Prints, after the table, how the time grows from 4,000 to 16,000 notes and the process's
// peak resident memory.
class GrowthReporter : public benchmark::ConsoleReporter {
  public:
    GrowthReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median counts; a single run counts as itself.
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Iteration && !median_.count(r.run_name.str()))
                times_[r.run_name.str()] = r.GetAdjustedRealTime();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                times_[r.run_name.str()] = r.GetAdjustedRealTime();
                median_[r.run_name.str()] = true;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* family : {"BM_Read", "BM_Build", "BM_ReadAndBuild"}) {
            const auto a = times_.find(std::string(family) + "/4000");
            const auto b = times_.find(std::string(family) + "/16000");
            if (a != times_.end() && b != times_.end() && a->second > 0)
                std::printf("%s: 16000 / 4000 notes = %.2f (linear: 4)\n", family, b->second / a->second);
        }
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmHWM:", 0) == 0)
                std::printf("process peak resident memory %s\n", line.c_str() + 6);
        }
    }

  private:
    std::map<std::string, double> times_;
    std::map<std::string, bool> median_;
};

}  // namespace
}  // namespace korvex

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    korvex::GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
