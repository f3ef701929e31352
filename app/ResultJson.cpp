/*
 * Turns a play's numbers into JSON text and writes the result fields through the caller's Json
 * writer, with JsonDecimal building on JsonNumber.
 */
#include "app/ResultJson.h"

#include <cmath>
#include <cstdio>

#include "app/Json.h"

namespace korvex {

std::string JsonNumber(double v) {
    // JSON has no form for NaN or infinity, so both become 0.
    if (!std::isfinite(v)) return "0";
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char b[32];
        std::snprintf(b, sizeof b, "%.0f", v);
        return b;
    }
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", v);
    // Trailing zeros go, but the loop stops at the point: 12.5 is "12.5000", then "12.5". 3.00001
    // rounds to "3.0000", shrinks to "3." and gets its zero back below.
    std::string s = b;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s += "0";
    return s;
}

std::string JsonDecimal(double v) {
    std::string s = JsonNumber(v);
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

void WriteResultFields(Json& j, const ReplayResult& r) {
    // The names follow the index order of r.counts, so reordering either one alone would mislabel
    // the counts.
    static constexpr const char* kCounts[5] = {"critical_perfect", "perfect", "great", "good", "miss"};
    j.Key("score");
    j.Raw(JsonNumber(r.score));
    j.Key("achievement");
    j.Raw(JsonDecimal(r.achievement));
    j.Key("rank");
    j.String(r.rank);
    j.Key("counts");
    j.Begin('{');
    for (int k = 0; k < 5; ++k) {
        j.Key(kCounts[k]);
        j.Begin('[');
        for (int v : r.counts[static_cast<std::size_t>(k)]) j.Int(v);
        j.End(']');
    }
    j.End('}');
    j.Key("fast");
    j.Int(r.fast);
    j.Key("late");
    j.Int(r.late);
    j.Key("max_combo");
    j.Int(r.maxCombo);
    j.Key("total_combo");
    j.Int(r.totalCombo);
    j.Key("additional_score");
    j.Raw(JsonNumber(r.additionalScore));
    j.Key("ad_rate");
    j.Raw(JsonDecimal(r.adRate));
    j.Key("life");
    j.Int(r.life);
    j.Key("ap");
    j.Bool(r.ap);
    j.Key("fc");
    j.Bool(r.fc);
    j.Key("failed");
    j.Bool(r.failed);
}

}  // namespace korvex
