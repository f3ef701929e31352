#pragma once
// Number texts of the score read-outs.
#include <string>

namespace korvex {

class ScoreText {
  public:
    // Whole number with a comma between groups of three digits ("-12,345"); rounded half away
    // from zero; never "-0"; NaN reads "0".
    static std::string Grouped(double value);
    // Two decimals ("99.50").
    static std::string TwoDecimals(double value);
    // The shortest text that reads back as the same float ("7600", "99.5").
    static std::string Plain(float value);
};

}  // namespace korvex
