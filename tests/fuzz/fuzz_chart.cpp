// Fuzz target: any bytes as a chart file, through the reader, the checker and the timeline
// build of every difficulty. A broken promise of the build aborts with its description.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/ChartFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken =
        korvex::fuzz::RunChart(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "fuzz_chart: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
