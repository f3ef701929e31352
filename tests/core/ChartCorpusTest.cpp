// Every difficulty of the real charts in the shared corpus reads and builds: no crash, no hang,
// every time finite. These charts use more than the grammar knows; the rest is passed over.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/Readmaidata.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"

namespace korvex {
namespace {

TEST(ChartCorpusTest, EveryDifficultyReadsAndBuilds) {
    const std::filesystem::path corpus = std::filesystem::path(KORVEX_SHARED_DIR) / "corpus";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "needs the shared chart corpus, not found at " << corpus;
    int charts = 0, streams = 0, notes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start, so this is a prefix test; other
        // entries in the corpus are passed over and not counted.
        if (name.rfind("chart-0", 0) != 0) continue;
        Readmaidata r;
        // The reader looks under <root>/score/<name>; read the text directly instead.
        std::ifstream in(entry.path() / "maidata.txt", std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        r.ReadText(text, name, true, nullptr);
        EXPECT_FALSE(r.strInfo[Readmaidata::TITLE].empty()) << name;
        ++charts;
        for (int d = 0; d < 7; ++d) {
            // The seven difficulties sit in consecutive slots from INOTE_1, and a chart leaves the
            // ones it doesn't have empty.
            const std::string& stream = r.strInfo[Readmaidata::INOTE_1 + d];
            if (stream.empty()) continue;
            ++streams;
            TimelineRecorder rec;
            // The one recorder fills both roles the builder asks for, so everything built ends up
            // in `rec`.
            TimelineBuilder tb(rec, rec);
            float first = 0;
            const auto start = std::chrono::steady_clock::now();
            const TimelineResult result = tb.Run(stream, first, {});
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Wall-clock time for the build alone, since reading the text was done before the
            // clock started. The limit is there to catch a hang or runaway growth, not to measure
            // speed.
            EXPECT_LT(seconds, 2.0) << name << " " << d;
            EXPECT_TRUE(result.ok) << name << " difficulty " << d << ": " << result.message << " at cell "
                                   << result.cell;
            EXPECT_TRUE(rec.initialised) << name << " " << d;
            // The grammar reads every note these charts write.
            EXPECT_TRUE(tb.Warnings.empty()) << name << " " << d << ": " << tb.Warnings.front();
            EXPECT_GT(rec.notes.size(), 0u) << name << " " << d;
            EXPECT_TRUE(std::isfinite(tb.LastTiming)) << name << " " << d;
            // Equal neighbours pass, so times may repeat but never step back.
            EXPECT_TRUE(std::is_sorted(tb.StorageTiming.begin(), tb.StorageTiming.end())) << name;
            for (const NotePlan& n : rec.notes) {
                // A note belongs to either a touch sensor or a rim button. With a sensor, `button`
                // must be 0; without one, `sensor` is negative and `button` runs from 1 to 8.
                if (n.sensor >= 0)
                    ASSERT_TRUE(n.sensor < Define::TOUCH_SENSOR_MAX && n.button == 0) << name;
                else
                    ASSERT_TRUE(n.button >= 1 && n.button <= 8) << name;
                // Infinity would pass the sign test on its own, so finiteness is checked as well.
                // A length of 0 is allowed.
                ASSERT_TRUE(std::isfinite(n.time) && std::isfinite(n.holdLength) && n.holdLength >= 0)
                    << name;
                for (const SlidePathPlan& p : n.paths) {
                    for (const SlideStarPlan& s : p.stars) {
                        ASSERT_TRUE(std::isfinite(s.init.FinishTime)) << name << " " << p.SlideType;
                        // No slide star may finish after LastTiming, so that time covers the
                        // slides and not just the moments notes are hit.
                        ASSERT_LE(s.init.FinishTime, tb.LastTiming) << name << " " << p.SlideType;
                    }
                }
            }
            notes += static_cast<int>(rec.notes.size());
        }
    }
    // Without these counts the test would pass on a corpus where nothing matched the prefix or no
    // stream had any text.
    EXPECT_EQ(charts, 8);
    EXPECT_GE(streams, 8);
    // Stored as properties in the test report, where a change in how much was read can be seen
    // even if every check passes.
    RecordProperty("streams", streams);
    RecordProperty("notes", notes);
}

}  // namespace
}  // namespace korvex
