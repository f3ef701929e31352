/*
 * Matches presses to the calibration clicks and turns their offsets into a value for the option.
 * Press fills at most one slot of offsets_ for each click. The mean, the spread and the proposal
 * are worked out anew from the filled slots on every call, so they may be asked for while the run
 * is still going.
 */
#include "core/TimingCalibration.h"

#include <algorithm>
#include <cmath>

#include "core/OptionCatalogue.h"

namespace korvex {

int TimingCalibration::Press(double clock) {
    if (!std::isfinite(clock) || clock < FIRST - REACH || clock >= End()) return -1;
    // Half a beat either side of a click belongs to it; a press exactly between two goes to the later.
    const int k = std::clamp(static_cast<int>(std::floor((clock - FIRST) / INTERVAL + 0.5)), 0, CLICKS - 1);
    if (offsets_[k]) return -1;
    offsets_[k] = clock - ClickTime(k);
    return k;
}

int TimingCalibration::taps() const {
    return static_cast<int>(
        std::count_if(offsets_.begin(), offsets_.end(), [](auto& o) { return o.has_value(); }));
}

std::optional<double> TimingCalibration::mean() const {
    const int n = taps();
    if (n == 0) return std::nullopt;
    double sum = 0;
    for (const auto& o : offsets_)
        if (o) sum += *o;
    return sum / n;
}

std::optional<double> TimingCalibration::spread() const {
    const std::optional<double> m = mean();
    if (!m) return std::nullopt;
    double sum = 0;
    for (const auto& o : offsets_)
        if (o) sum += (*o - *m) * (*o - *m);
    return std::sqrt(sum / taps());
}

std::optional<float> TimingCalibration::Proposal() const {
    const std::optional<double> m = mean();
    if (!m || taps() < MIN_TAPS) return std::nullopt;
    const OptionCatalogue::OptionKey* key = OptionCatalogue::FindKey(KEY);
    const double scale = std::pow(10.0, key->decimals);
    const double units = std::round(*m / SECONDS_PER_UNIT * scale) / scale;
    // Adding 0.0f turns a negative zero into a plain one: a mean of -0.00001 s is -0.0001 units,
    // which rounds to -0 at three decimals.
    return static_cast<float>(std::clamp(units, double(key->min), double(key->max))) + 0.0f;
}

}  // namespace korvex
