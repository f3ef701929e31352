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

TEST(ChartFuzzSeedTest, SeedsKeepEveryBuildPromise) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KORVEX_TEST_DATA) /
                                                             "../fuzz/corpus/chart"))
        files.push_back(e.path());
    EXPECT_GE(files.size(), 6u);
    for (const auto& f : files) EXPECT_EQ(fuzz::RunChart(ReadAll(f)), "") << f;
}

TEST(ChartFuzzSeedTest, RealChartsKeepEveryBuildPromise) {
    const std::filesystem::path corpus = std::filesystem::path(KORVEX_SHARED_DIR) / "corpus";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "needs the shared chart corpus, not found at " << corpus;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(corpus)) {
        if (std::filesystem::is_regular_file(e.path() / "maidata.txt"))
            files.push_back(e.path() / "maidata.txt");
    }
    EXPECT_FALSE(files.empty());
    for (const auto& f : files) EXPECT_EQ(fuzz::RunChart(ReadAll(f)), "") << f;
}

}  // namespace
}  // namespace korvex
