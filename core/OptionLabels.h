#pragma once
// What the option list shows: the label of an option's current value (text, and where the
// option has one, its colour and font size) and the explanation below the list.
#include <optional>
#include <string>
#include <string_view>

#include "core/Define.h"
#include "core/Messages.h"
#include "core/OptionCatalogue.h"
#include "core/OptionValues.h"

namespace korvex {

class OptionLabels {
  public:
    struct ValueLabel {
        std::string text;
        std::optional<Color> colour;  // none: the screen's own colour
        std::optional<int> fontSize;  // none: the screen's own size
        bool operator==(const ValueLabel&) const = default;
    };

    static constexpr Color RED{1, 0, 0, 1};   // on, or away from zero
    static constexpr Color BLUE{0, 0, 1, 1};  // off, or zero

    // The label of the option's current value; none for a value the option has no label for
    // (a stored value outside its range), so the screen keeps the label it shows.
    // `selectedRing` marks the ring SENSOR_RADIUS is editing.
    static std::optional<ValueLabel> Label(const OptionValues& values, OptionCatalogue::CONFIG option,
                                           int selectedRing = 0);

    // The explanation of the option, built from the current value where it depends on it.
    static std::string Explanation(const OptionValues& values, OptionCatalogue::CONFIG option);

    // The language row the option screen shows after the options: the language's name (the
    // default in blue, the other in red) and its explanation.
    static ValueLabel LanguageLabel(Language language);
    static std::string LanguageExplanation();

    // "<color=#ff0000>A:1.5</color><color=#0000ff> B:1.0</color>..." with the edited ring in red.
    static std::string SensorRadiusText(const OptionValues& values, int selectedRing);

    // Fixed-point text with `decimals` digits; never "-0.00".
    static std::string Fixed(float value, int decimals);
};

}  // namespace korvex
