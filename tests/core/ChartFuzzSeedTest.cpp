// The chart fuzz target's checks over its seed corpus and the shared real charts, so every
// build keeps what the fuzzer holds it to without a fuzzing compiler.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/ChartFuzz.h"

namespace korvex {
namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ChartFuzzSeedTest, SeedsAndRealChartsKeepEveryBuildPromise) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KORVEX_TEST_DATA) /
                                                             "../fuzz/corpus/chart"))
        files.push_back(e.path());
    const size_t seeds = files.size();
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(KORVEX_SHARED_DIR) / "corpus")) {
        if (std::filesystem::is_regular_file(e.path() / "maidata.txt"))
            files.push_back(e.path() / "maidata.txt");
    }
    EXPECT_GE(seeds, 6u);
    EXPECT_GT(files.size(), seeds);
    for (const auto& f : files) EXPECT_EQ(fuzz::RunChart(ReadAll(f)), "") << f;
}

}  // namespace
}  // namespace korvex
