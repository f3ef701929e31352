// Fuzz target: any bytes as a ranking file from a server. Reading never fails; what is read
// writes back to a text that reads the same; a merged play keeps the places in score order and
// puts the player in the list when the score beats the last place.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/ChartText.h"
#include "scoring/RankingFile.h"

namespace {

void Broken(const char* what) {
    std::fprintf(stderr, "fuzz_ranking: %s\n", what);
    std::abort();
}

double Score(const std::string& text) {
    int v = 0;
    return korvex::ChartText::ParseInt(text, v) ? v : 0.0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using korvex::RankingFile;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RankingFile::Grid grid = RankingFile::Parse(text);
    const RankingFile::Grid again = RankingFile::Parse(RankingFile::Format(grid));
    // A value can hold neither a line break nor lose its text after the first "=".
    if (again != grid) Broken("a read ranking does not write back to the same ranking");

    RankingFile::Play play;
    play.difficulty = size % korvex::Define::DIFFICULT_MAX;
    play.userId = "fuzz-player";
    play.userName = "Fuzz";
    play.score = static_cast<float>(size * 997 % 1010001);
    play.adscore = static_cast<float>(size % 300);
    const double last = Score(grid[play.difficulty][RankingFile::SCORE][RankingFile::PLACES - 1]);
    RankingFile::Merge(grid, play);
    const auto& scores = grid[play.difficulty][RankingFile::SCORE];
    for (int p = 1; p < RankingFile::PLACES; ++p)
        if (Score(scores[p - 1]) < Score(scores[p])) Broken("the merged places are out of score order");
    bool listed = false;
    for (int p = 0; p < RankingFile::PLACES; ++p)
        listed = listed || grid[play.difficulty][RankingFile::USERID][p] == play.userId;
    if (play.score > last && !listed) Broken("a score above the last place is not listed");
    if (RankingFile::Parse(RankingFile::Format(grid)) != grid) Broken("a merged ranking does not read back");
    return 0;
}
