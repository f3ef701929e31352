// Fuzz target: any bytes as the player's transfer file, through the NRBF reader and writer and
// the record's conversions. A broken promise aborts with its description.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/TransferFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken =
        korvex::fuzz::RunTransfer(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "fuzz_transfer: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
