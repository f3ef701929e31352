#pragma once
// Finds the font the labels are drawn with. Labels are Japanese, so the font must cover kana and
// kanji: the preferred family first, then any installed font with Japanese coverage.
#include <string>

#include "platform/Result.h"

namespace korvex {

struct FontFile {
    std::string path;
    int index = 0;  // face inside a collection (.ttc)
    std::string family;
};

class FontLocator {
  public:
    static constexpr const char* kPreferredFamily = "Noto Sans CJK JP";

    // The environment variable KORVEX_FONT (a font file path) overrides the search. The answer of
    // the first call is kept for the life of the process.
    static Result<FontFile> FindCjkFont();

    // The search itself, uncached, for tests: `family` first, then any font with Japanese coverage.
    static Result<FontFile> Search(const std::string& family);
};

}  // namespace korvex
