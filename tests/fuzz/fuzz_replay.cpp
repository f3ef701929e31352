// Fuzz target: any bytes as a replay file. Reading never crashes, hangs or allocates more than
// the bytes can hold; a replay it accepts holds only values the game can play (kinds, phases,
// times, positions, the random table in range) and encodes to a file that reads back the same.
// The same bytes with their checksum made right go through the reader once more, so that the
// mutations reach the fields behind the checksum.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scoring/ReplayFile.h"

namespace {

using korvex::ReplayData;
using korvex::ReplayFile;

void Broken(const char* what) {
    std::fprintf(stderr, "fuzz_replay: %s\n", what);
    std::abort();
}

void Check(std::string_view bytes) {
    ReplayData r;
    std::string error;
    if (!ReplayFile::Decode(bytes, r, error)) {
        if (error.empty()) Broken("a refused replay says no reason");
        return;
    }
    if (r.format < 1 || r.format > ReplayData::FORMAT) Broken("a format out of range was read");
    if (r.difficulty < 0 || r.difficulty > 6) Broken("a difficulty out of range was read");
    if (r.chartSha256.size() != 64) Broken("the chart's hash is not 64 digits");
    bool seen[9] = {};
    for (int p : r.randomPos) {
        if (p < 1 || p > 8 || seen[p]) Broken("the random table is no permutation");
        seen[p] = true;
    }
    for (const korvex::ReplayEvent& e : r.events) {
        if (static_cast<int>(e.input.kind) >= static_cast<int>(korvex::InputEvent::Kind::Count))
            Broken("an unknown kind of input was read");
        if (static_cast<int>(e.phase) >= static_cast<int>(korvex::ReplayEvent::Phase::Count))
            Broken("an unknown phase was read");
        if (e.timeNs < -ReplayFile::TIME_LIMIT_NS || e.timeNs > ReplayFile::TIME_LIMIT_NS)
            Broken("an input's time out of range was read");
        if (!std::isfinite(e.input.position.x) || !std::isfinite(e.input.position.y))
            Broken("a position that is no number was read");
    }
    const std::string again = ReplayFile::Encode(r);
    ReplayData back;
    if (!ReplayFile::Decode(again, back, error)) Broken("a read replay does not encode to a readable one");
    if (!(back == r)) Broken("a read replay does not encode to the same replay");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    if (size >= ReplayFile::MAGIC.size() + 5) {
        std::string fixed(bytes);
        const std::uint32_t crc = ReplayFile::Crc32(std::string_view(fixed).substr(0, size - 4));
        for (int i = 0; i < 4; ++i) fixed[size - 4 + i] = static_cast<char>(crc >> (8 * i));
        Check(fixed);
    }
    return 0;
}
