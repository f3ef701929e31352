// The transfer-file fuzz target's checks over its seed corpus (which holds the regression inputs
// the fuzzer found), so every build keeps what the fuzzer holds it to without a fuzzing compiler.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/TransferFuzz.h"

namespace korvex {
namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(TransferFuzzSeedTest, SeedsKeepEveryPromise) {
    size_t seeds = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KORVEX_TEST_DATA) /
                                                             "../fuzz/corpus/transfer")) {
        EXPECT_EQ(fuzz::RunTransfer(ReadAll(e.path())), "") << e.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 8u);
}

}  // namespace
}  // namespace korvex
