// Charts are outside input: hostile shapes must read and build without a crash, a hang, a
// non-finite time, and in time that grows linearly with the input.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

#include "core/Readmaidata.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"

namespace korvex {
namespace {

double Seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads a chart whose first stream is `stream` and builds it; returns the recorder's note count.
size_t ReadAndBuild(const std::string& stream) {
    Readmaidata r;
    r.ReadText("&title=x\n&inote_1=" + stream + "\n", "x", true, nullptr);
    TimelineRecorder rec;
    TimelineBuilder tb(rec, rec);
    const TimelineResult result = tb.Run(r.strInfo[Readmaidata::INOTE_1], 0, {});
    EXPECT_TRUE(std::isfinite(tb.nextTiming));
    EXPECT_TRUE(std::isfinite(tb.LastTiming));
    if (result.ok) {
        EXPECT_TRUE(rec.initialised);
    }
    return rec.notes.size();
}

std::string Repeat(std::string_view s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

TEST(ChartRobustnessTest, HostileShapesBuild) {
    const std::string cases[] = {
        "(120)" + Repeat(",", 100000) + "1,E",
        "(120)" + Repeat("/", 100000),
        "(120)1" + Repeat("/1", 50000),
        "(120)" + Repeat("(", 100000),
        "(120)1," + Repeat("(", 100000),
        "(120)1," + Repeat("{", 50000) + Repeat("}", 50000),
        "(120)1-" + Repeat("[", 100000),
        "(120)1h" + Repeat("[", 100000),
        "(120)" + Repeat("1-5[4:1]*", 20000),
        "(120)" + Repeat("<", 100000),
        "(120)<HS" + Repeat("*", 100000) + ">1",
        "(120)1\xff\xfe\x80,\xc3(,2\xe3\x80,E",
        "(120)" + Repeat("\xf0\x9f\x8e\xb5", 50000),
        "(120)1$" + Repeat("$b", 50000),
        "(120)" + Repeat("1w5[4:1]/", 10000),
        "(120)#" + Repeat("A1-", 30000) + "[4:1]",
        "(120)" + Repeat("9", 100000),
    };
    for (const std::string& stream : cases) {
        const double t = Seconds([&] { ReadAndBuild(stream); });
        EXPECT_LT(t, 5.0) << stream.substr(0, 40);
    }
    EXPECT_EQ(ReadAndBuild("(120)1" + Repeat("/1", 50000)), 50001u);
}

TEST(ChartRobustnessTest, TenMegabyteChartBuildsWhole) {
    // Dense realistic content: taps, groups, holds and slides. How the time grows with the size is
    // bench_chart_build's BM_ReadAndBuildBytes (a test on a shared machine cannot time it fairly).
    const std::string_view unit = "1,2/6,3h[4:1],4-8[8:1],5x,6b,7$,18,<HS*1.5>1,";
    auto chart = [&](size_t bytes) { return "(150){16}" + Repeat(unit, bytes / unit.size()) + "E"; };
    const size_t smallNotes = ReadAndBuild(chart(2'500'000)), largeNotes = ReadAndBuild(chart(10'000'000));
    EXPECT_GT(smallNotes, 0u);
    EXPECT_GT(largeNotes, 3 * smallNotes);
}

}  // namespace
}  // namespace korvex
