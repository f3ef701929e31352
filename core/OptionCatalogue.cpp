/*
 * Changes option values by one step up or down or from typed text, prints them for editing and
 * checks candidate numbers, driven by the rows of KEYS. A row points at its OptionValues field
 * through a member pointer, so the functions keep no state of their own and write only into the
 * values the caller passes. Step and Enter find the row with KeyOf, work out the new value under
 * its step or entry rule, then store it. Enter parses first and writes nothing when it returns
 * false. The table's layout is proved at compile time, which lets the rest use those pointers
 * unchecked.
 */
#include "core/OptionCatalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace korvex {

namespace {

using CONFIG = OptionCatalogue::CONFIG;
using OptionKey = OptionCatalogue::OptionKey;

// The table is data that several components trust blindly: check its shape when compiling.
consteval bool KeysAreConsistent() {
    const auto& keys = OptionCatalogue::KEYS;
    for (int i = 0; i < OptionCatalogue::KEY_MAX; ++i) {
        const OptionKey& k = keys[i];
        // The rings of SENSOR_RADIUS fill consecutive rows from the row numbered like the option
        // itself, so the row index minus that number is the ring. Other options have a single row,
        // ring 0.
        const int ring = k.option == CONFIG::SENSOR_RADIUS ? i - static_cast<int>(CONFIG::SENSOR_RADIUS) : 0;
        if (OptionCatalogue::KeyIndex(k.option, ring) != i) return false;
        if (!k.name.starts_with("conf_")) return false;
        // An INT row has intField and no floatField, a FLOAT row the reverse; Step, Enter and
        // KeyboardText pick the pointer by type without a null check.
        if ((k.type == OptionCatalogue::TYPE::INT) != (k.intField != nullptr)) return false;
        if ((k.type == OptionCatalogue::TYPE::FLOAT) != (k.floatField != nullptr)) return false;
        if (k.defaultValue < k.min || k.defaultValue > k.max) return false;
        for (int j = 0; j < i; ++j)
            if (keys[j].name == k.name) return false;
    }
    // Pins RESUME_COUNTDOWN to the last row, so a row added after it stops the build.
    return OptionCatalogue::KeyIndex(CONFIG::RESUME_COUNTDOWN) == OptionCatalogue::KEY_MAX - 1;
}
static_assert(OptionCatalogue::CONFIG_MAX == 43);
static_assert(KeysAreConsistent());

bool IsOption(CONFIG option) {
    return option >= CONFIG::HISPEED && option < CONFIG::MAX;
}

// Rounds half away from zero and never yields −0, which would print as "-0.00".
double RoundTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Adding 0.0 turns −0 into +0: −0.004 at 2 decimals rounds to −0, and the sum is 0.
    return std::round(value * scale) / scale + 0.0;
}

bool OtherDamagesZero(const OptionValues& v, CONFIG option) {
    for (CONFIG d : {CONFIG::DAMAGE_GREAT, CONFIG::DAMAGE_GOOD, CONFIG::DAMAGE_MISS})
        if (d != option && v.*OptionCatalogue::KeyOf(d).intField != 0) return false;
    return true;
}

float StepFloat(const OptionKey& key, float value, bool up) {
    // A non-finite stored value (a damaged transfer file) steps from the default instead.
    const double from = std::isfinite(value) ? value : key.defaultValue;
    // The clamp also pulls in a value stored outside the range: with 0..10 and a stored 50, a
    // small step down gives 10.
    const double to = std::clamp(from + (up ? 1.0 : -1.0) * key.stepSize, double(key.min), double(key.max));
    // Rounding keeps binary drift from piling up over many steps: 0.1f is about 0.1000000015 as a
    // double, and a step of 0.1 at 1 decimal still lands on 0.2.
    return static_cast<float>(RoundTo(to, key.decimals));
}

int StepInt(const OptionKey& key, const OptionValues& values, int value, bool up) {
    // 64-bit so that a typed INT_MAX can still be stepped.
    const long long next = static_cast<long long>(value) + (up ? 1 : -1);
    const long long min = static_cast<long long>(key.min);
    const long long max = static_cast<long long>(key.max);
    switch (key.step) {
        case OptionCatalogue::STEP::CLAMP:
            return static_cast<int>(std::clamp(next, min, max));
        case OptionCatalogue::STEP::DAMAGE: {
            // The three damages are never all 0: with the other two at 0 this one stays above 0.
            const long long low = OtherDamagesZero(values, key.option) ? 1 : min;
            // With the other two at 0, a step down from 1 gives 0, which is under low, so the
            // value wraps to max.
            if (next > max) return static_cast<int>(low);
            if (next < low) return static_cast<int>(max);
            return static_cast<int>(next);
        }
        case OptionCatalogue::STEP::WRAP:
            break;
    }
    // A stored value well beyond the range wraps too: with 0..5, a step down from 9 gives 8, still
    // over max, so 0.
    if (next > max) return static_cast<int>(min);
    if (next < min) return static_cast<int>(max);
    return static_cast<int>(next);
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Strips a leading '+' (from_chars takes only '-') and insists on a digit or point after the
// sign, so "+-1", "inf" and "nan" are refused.
bool SplitSign(std::string_view& text, bool allowPoint) {
    // Index of the character after a kept '-'. A removed '+' leaves it at 0, so in "+-1" the '-'
    // itself is tested as a digit and fails.
    size_t body = 0;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    else if (!text.empty() && text.front() == '-')
        body = 1;
    if (text.size() <= body) return false;
    const char c = text[body];
    return (c >= '0' && c <= '9') || (allowPoint && c == '.');
}

}  // namespace

const OptionKey* OptionCatalogue::FindKey(std::string_view name) {
    for (const auto& key : KEYS)
        if (key.name == name) return &key;
    return nullptr;
}

void OptionCatalogue::Step(OptionValues& values, CONFIG option, bool up, int ring) {
    if (!IsOption(option)) return;
    if (option == CONFIG::SENSOR_RADIUS && (ring < 0 || ring >= SENSOR_RING_MAX)) return;
    const OptionKey& key = KeyOf(option, ring);
    if (key.type == TYPE::FLOAT) {
        float& field = values.*key.floatField;
        field = StepFloat(key, field, up);
    } else {
        int& field = values.*key.intField;
        field = StepInt(key, values, field, up);
    }
}

bool OptionCatalogue::TakesKeyboard(CONFIG option) {
    return IsOption(option) && KeyOf(option).entry != ENTRY::NONE;
}

std::string OptionCatalogue::KeyboardText(const OptionValues& values, CONFIG option) {
    if (!IsOption(option)) return {};
    const OptionKey& key = KeyOf(option);
    if (key.type == TYPE::INT) return std::to_string(values.*key.intField);
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float,
    // and fixed keeps exponents out. Adding 0.0f prints −0 as "0".
    const auto result =
        std::to_chars(buf, buf + sizeof buf, values.*key.floatField + 0.0f, std::chars_format::fixed);
    if (result.ec != std::errc()) return {};
    return std::string(buf, result.ptr);
}

bool OptionCatalogue::Enter(OptionValues& values, CONFIG option, std::string_view text) {
    if (!TakesKeyboard(option)) return false;
    const OptionKey& key = KeyOf(option);
    if (key.type == TYPE::FLOAT) {
        std::optional<double> typed = ParseFloat(text);
        if (!typed) return false;
        double value = *typed;
        if (key.entry == ENTRY::CLAMP) value = std::clamp(value, double(key.min), double(key.max));
        if (key.entryDecimals >= 0) value = RoundTo(value, key.entryDecimals);
        // Tested before the cast because a double beyond float's range has no defined conversion.
        // It also catches an infinity made when RoundTo scales a huge number.
        if (std::fabs(value) > std::numeric_limits<float>::max()) return false;
        values.*key.floatField = static_cast<float>(value) + 0.0f;
        return true;
    }
    std::optional<int> typed = ParseInt(text);
    if (!typed) return false;
    int value = *typed;
    switch (key.entry) {
        case ENTRY::CLAMP:
            value = std::clamp(value, static_cast<int>(key.min), static_cast<int>(key.max));
            break;
        case ENTRY::DAMAGE:
            // A negative damage would heal on every miss.
            value = std::max(value, 0);
            // With the other two at 0, a typed "0" or "-5" is stored as 1.
            if (value == 0 && OtherDamagesZero(values, option)) value = 1;
            break;
        case ENTRY::ANY:
        // Not reached, as TakesKeyboard has already turned such options away.
        case ENTRY::NONE:
            break;
    }
    values.*key.intField = value;
    return true;
}

// Judges a number for one row without storing it. The rule that the three damages are never all 0
// needs the other values, so it stays with Step and Enter, and a damage of 0 passes here.
bool OptionCatalogue::Accepts(const OptionKey& key, double value) {
    if (!std::isfinite(value)) return false;
    if (key.type == TYPE::FLOAT) {
        // Compared as stored: a float at the end of the range is in it.
        const float f = static_cast<float>(value);
        // With a min of 0.1f, the double 0.1 lies slightly below it, yet as a float it is equal
        // and passes.
        return std::fabs(value) <= std::numeric_limits<float>::max() && f >= key.min && f <= key.max;
    }
    if (value != std::floor(value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return false;
    switch (key.entry) {
        case ENTRY::ANY:
            return true;
        case ENTRY::DAMAGE:
            return value >= 0;
        case ENTRY::CLAMP:
        case ENTRY::NONE:
            break;
    }
    return value >= key.min && value <= key.max;
}

std::optional<int> OptionCatalogue::ParseInt(std::string_view text) {
    text = Trim(text);
    if (!SplitSign(text, false)) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be used up, so "12a" fails, as does a number too big for int; "
    // +7 " gives 7.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> OptionCatalogue::ParseFloat(std::string_view text) {
    text = Trim(text);
    if (!SplitSign(text, true)) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // ".5" and "1e3" are taken, while "1e400" is out of range and "." has no digits, so both fail.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace korvex
