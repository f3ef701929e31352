#pragma once
// The chart checker the song browser runs before a play: the offsets of the header and the
// brackets of every cell of the selected stream. Lighter than the timeline build: a chart that
// passes here can still stop the build.
#include <array>
#include <string>

#include "core/Readmaidata.h"

namespace korvex {

class MaidataChecker {
  public:
    // The message of the first problem of difficulty d (0..6), exactly as the dialog shows it
    // ("\n" a line break), or "" when there is none. An out-of-range difficulty has no slots of
    // its own: only the wait and seek are checked.
    static std::string Check(const std::array<std::string, Readmaidata::MAX>& strInfo, int difficulty);

    // The first note token of difficulty d that the game passes over (it plays without it), in
    // the same words, or "" when there is none: a warning, never a refusal.
    static std::string Warning(const std::array<std::string, Readmaidata::MAX>& strInfo, int difficulty);

    // Readmaidata.MaidataChecker without the dialog: reads the chart (a missing file leaves the
    // reader's slots as they were and is not reported) and checks it.
    static std::string Run(Readmaidata& reader, const std::string& name, const ChartLocation& where,
                           int difficulty);
};

}  // namespace korvex
