#pragma once
// The rule of the timing calibration: sixteen clicks at 120 BPM, the first 1 s into the run's
// clock, and one press per click. A press answers the click nearest to it (within half a beat);
// the first press for a click is taken and later ones for it are not. Offsets are press − click
// in seconds, positive late. The answer is the judgement offset (conf_JudgeTiming, seconds × 10)
// that centres judging on the presses: a player who presses 30 ms late gets +0.300, which judges a
// press 30 ms after a note's time as exact.
#include <array>
#include <optional>
#include <string_view>

namespace korvex {

class TimingCalibration {
  public:
    static constexpr int CLICKS = 16;
    static constexpr double INTERVAL = 0.5;  // seconds between clicks (120 BPM)
    static constexpr double FIRST = 1.0;     // the first click on the run's clock
    static constexpr double REACH = INTERVAL / 2;
    // Fewer presses than this give no proposal: the mean of a handful says little.
    static constexpr int MIN_TAPS = CLICKS / 2;
    // The option the answer is for, and how its stored value relates to seconds.
    static constexpr std::string_view KEY = "conf_JudgeTiming";
    static constexpr double SECONDS_PER_UNIT = 0.1;

    static constexpr double ClickTime(int k) { return FIRST + INTERVAL * k; }
    // Presses from here on answer no click; the run is over.
    static constexpr double End() { return ClickTime(CLICKS - 1) + REACH; }

    // A press at `clock` seconds on the run's clock: the click it answers (0..CLICKS-1), or -1
    // when it answers none (too early, too late, not a number) or its click already has a press.
    int Press(double clock);
    void Clear() { offsets_.fill(std::nullopt); }

    const std::array<std::optional<double>, CLICKS>& offsets() const { return offsets_; }
    int taps() const;
    // Seconds; none without presses. The spread is the standard deviation of the offsets.
    std::optional<double> mean() const;
    std::optional<double> spread() const;
    // The stored value that centres judging on the presses: the mean in option units, rounded to
    // the option's three decimals and kept within its range; none below MIN_TAPS presses.
    std::optional<float> Proposal() const;

  private:
    std::array<std::optional<double>, CLICKS> offsets_{};
};

}  // namespace korvex
