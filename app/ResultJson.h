#pragma once
// The result of a play as `korvex play --json` prints it, shared with `korvex replay show` so that
// a replay's recorded result and the result of playing it back are written alike.
#include <string>

#include "state/ReplayData.h"

namespace korvex {

class Json;

// A score as the commands print it: a whole number plainly, else up to four decimals.
std::string JsonNumber(double v);
// The same with at least one decimal ("75.0").
std::string JsonDecimal(double v);

// "score", "achievement", "rank", "counts", "fast", "late", "max_combo", "total_combo",
// "additional_score", "ad_rate", "life", "ap", "fc", "failed", into the object being written.
void WriteResultFields(Json& j, const ReplayResult& r);

}  // namespace korvex
