// Fuzz target: any bytes as a record file "achisav.txt", read and merged into. Reading never
// fails hard; a merge either refuses the text or writes 84 CR LF lines after a BOM that read back
// whole and take a second merge with the play count one higher. A broken promise aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/ScoreFile.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "fuzz_score: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using korvex::ScoreFile;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ScoreFile::Grid grid;
    (void)ScoreFile::Read(text, grid);

    korvex::ScorePlay play;
    play.difficulty = size % ScoreFile::DIFFICULTY_MAX;
    play.rank = "S";
    play.bestRank = size > 0 ? std::string(text.substr(0, 4)) : "-";
    play.best = size % 2 == 0;
    play.criticalMode = size % 3 == 0;
    play.totalScore = play.bestScore = 1234;
    play.theoreticalScore = 2000;
    play.bestAdsLost = 10;
    play.lostADS = 3;
    std::string merged, error;
    if (!ScoreFile::Merge(text, play, merged, error)) {
        if (error.empty()) Broken("a refused merge without a reason");
        return 0;
    }
    if (!merged.starts_with(ScoreFile::BOM) || !merged.ends_with("\r\n"))
        Broken("merged file without BOM or end");
    size_t lines = 0;
    for (size_t pos = 0; (pos = merged.find("\r\n", pos)) != std::string::npos; pos += 2) ++lines;
    if (lines != ScoreFile::LINE_COUNT) Broken("merged file is not 84 lines");
    ScoreFile::Grid after;
    if (!ScoreFile::Read(merged, after)) Broken("merged file does not read whole");
    std::string again;
    if (!ScoreFile::Merge(merged, play, again, error)) Broken("merged file refuses the next merge");
    ScoreFile::Grid twice;
    (void)ScoreFile::Read(again, twice);
    const int d = play.difficulty;
    if (twice[d][ScoreFile::PLAYED] == after[d][ScoreFile::PLAYED] &&
        after[d][ScoreFile::PLAYED] != std::to_string(2147483647))
        Broken("the play count did not move");
    return 0;
}
