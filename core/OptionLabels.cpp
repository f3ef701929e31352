/*
 * Turns option values into the texts the option list shows: a short label, with a colour and font
 * size where it has them, and a longer explanation. Constant tables hold the words; option-wide
 * ones are indexed by CONFIG, the others directly by the stored value, so their order must follow
 * the enums and the value ranges of the catalogue. Label and Explanation each switch on the
 * option, read its field and look the value up after a range check, because a stored value may lie
 * outside its table. Nothing here changes the values or keeps state between calls.
 */
#include "core/OptionLabels.h"

#include <array>
#include <cstdio>
#include <type_traits>

#include "core/Messages.h"

namespace korvex {

namespace {

using CONFIG = OptionCatalogue::CONFIG;
using ValueLabel = OptionLabels::ValueLabel;
constexpr Color RED = OptionLabels::RED;
constexpr Color BLUE = OptionLabels::BLUE;

// The explanation of each option (core/Messages); for BG_INFO and AUTO_RETRY the head that the
// text of the value follows; none where the whole text depends on the value.
constexpr Msg NONE = Msg::MAX;
// Indexed by the number of the CONFIG entry, so a new option needs its line at the same position
// as in the enum. A missing line at the end still compiles: the array fills up with the Msg of
// value 0, not with NONE.
constexpr std::array<Msg, OptionCatalogue::CONFIG_MAX> EXPLANATIONS = {{
    Msg::EXPLAIN_HISPEED,
    Msg::EXPLAIN_MIRROR,
    Msg::EXPLAIN_TURN,
    Msg::EXPLAIN_BG_INFO,
    Msg::EXPLAIN_AUTO_RETRY,
    Msg::EXPLAIN_CRITICALMODE,
    Msg::EXPLAIN_CHARENGE,
    Msg::EXPLAIN_PERFECT_RECOVER,
    Msg::EXPLAIN_DAMAGE_GREAT,
    Msg::EXPLAIN_DAMAGE_GOOD,
    Msg::EXPLAIN_DAMAGE_MISS,
    Msg::EXPLAIN_JUDGE_TIMING,
    Msg::EXPLAIN_FIRST_OFFSET,
    Msg::EXPLAIN_STAR_ROTE,
    NONE,  // STAR_APPEARANCE (by value)
    Msg::EXPLAIN_HOLD_JUDGE,
    Msg::EXPLAIN_SLIDE_SKIP,
    Msg::EXPLAIN_SIZE_NOTE,
    Msg::EXPLAIN_SIZE_SLIDE,
    Msg::EXPLAIN_AUTO_MODE,
    Msg::EXPLAIN_AUTO_HIDESLIDE,
    Msg::EXPLAIN_ANSWER_SOUND,
    Msg::EXPLAIN_ANSWER_OFFSET,
    Msg::EXPLAIN_VOL_MUSIC,
    Msg::EXPLAIN_VOL_ANSWER,
    Msg::EXPLAIN_VOL_TAP,
    Msg::EXPLAIN_VOL_EX,
    Msg::EXPLAIN_VOL_HOLD,
    Msg::EXPLAIN_VOL_SLIDE,
    Msg::EXPLAIN_VOL_BREAK,
    Msg::EXPLAIN_VOL_DAMAGE,
    Msg::EXPLAIN_VOL_VOICE,
    Msg::EXPLAIN_VOL_SE,
    Msg::EXPLAIN_SHOW_BG,
    Msg::EXPLAIN_SHOW_JUDGE,
    NONE,  // SHOW_FASTLATE (by value)
    NONE,  // SHOW_JUDGETIME (by value)
    Msg::EXPLAIN_SENSOR_TYPE,
    Msg::EXPLAIN_DRAW_SENSOR,
    Msg::EXPLAIN_SENSOR_RADIUS,
    Msg::EXPLAIN_TOUCH_RADIUS,
    Msg::EXPLAIN_CAMERA_ZOOM,
    Msg::EXPLAIN_RESUME_COUNTDOWN,
}};

// One row for a value that has both a label and an explanation. Keeping them together means
// BG_INFO and AUTO_RETRY need one table each for Label and Explanation.
struct ValueEntry {
    std::string_view label;  // NONE in `labelText`: this text as it is
    // When this is not NONE it wins over `label`, which such rows leave empty.
    Msg labelText;
    Color colour;
    int fontSize;
    Msg text;  // added to the explanation
};

// The row number is the stored conf_BgInfo, 0 to 17, so the order is that of BGINFO. The longer
// best-score label has font size 30 where the others have 45.
constexpr std::array<ValueEntry, static_cast<size_t>(OptionCatalogue::BGINFO::MAX)> BGINFO_VALUES = {{
    {"OFF", NONE, BLUE, 45, Msg::BGINFO_OFF},
    {"COMBO", NONE, RED, 45, Msg::BGINFO_COMBO},
    {"PCOMBO", NONE, RED, 45, Msg::BGINFO_PCOMBO},
    {"PCOMBO+", NONE, RED, 45, Msg::BGINFO_PCOMBO_PLUS},
    {"SCORE:+", NONE, RED, 45, Msg::BGINFO_SCORE_PLUS},
    {"SCORE:-", NONE, RED, 45, Msg::BGINFO_SCORE_MINUS},
    {"SCORE:LOST", NONE, RED, 45, Msg::BGINFO_SCORE_LOST},
    {"ADS:+", NONE, RED, 45, Msg::BGINFO_ADSCORE_PLUS},
    {"ADS:-", NONE, RED, 45, Msg::BGINFO_ADSCORE_MINUS},
    {"ADS:LOST", NONE, RED, 45, Msg::BGINFO_ADSCORE_LOST},
    {"ADR:+", NONE, RED, 45, Msg::BGINFO_ADRATE_PLUS},
    {"ADR:-", NONE, RED, 45, Msg::BGINFO_ADRATE_MINUS},
    {"Achievement:+", NONE, RED, 45, Msg::BGINFO_ACHIEVEMENT_PLUS},
    {"Achievement:-", NONE, RED, 45, Msg::BGINFO_ACHIEVEMENT_MINUS},
    {"BORDER / S", NONE, RED, 45, Msg::BGINFO_BORDER_S},
    {"BORDER / SS", NONE, RED, 45, Msg::BGINFO_BORDER_SS},
    {"BORDER / SSS", NONE, RED, 45, Msg::BGINFO_BORDER_SSS},
    {{}, Msg::LABEL_BORDER_BESTSCORE, RED, 30, Msg::BGINFO_BORDER_BESTSCORE},
}};

// The row number is the stored conf_AutoRetry, 0 to 7, in the order of AUTORETRY.
constexpr std::array<ValueEntry, static_cast<size_t>(OptionCatalogue::AUTORETRY::MAX)> AUTORETRY_VALUES = {{
    {"OFF", NONE, BLUE, 45, Msg::AUTORETRY_OFF},
    {"BORDER / S", NONE, RED, 45, Msg::AUTORETRY_BORDER_S},
    {"BORDER / SS", NONE, RED, 45, Msg::AUTORETRY_BORDER_SS},
    {"BORDER / SSS", NONE, RED, 45, Msg::AUTORETRY_BORDER_SSS},
    {{}, Msg::LABEL_BORDER_BESTSCORE, RED, 30, Msg::AUTORETRY_BORDER_BESTSCORE},
    {"BORDER / FULLCOMBO", NONE, RED, 25, Msg::AUTORETRY_FULLCOMBO},
    {"BORDER / ALLPERFECT", NONE, RED, 25, Msg::AUTORETRY_ALLPERFECT},
    {"BORDER / ALLPERFECT+", NONE, RED, 25, Msg::AUTORETRY_ALLPERFECT_PLUS},
}};

// Explanations by stored conf_ShowFastLate. The catalogue wraps that key at 3, so this table and
// SHOW_FASTLATE_CHOICES both need four entries in the same order.
constexpr std::array<Msg, static_cast<size_t>(Define::FASTLATE_TYPE::MAX)> FASTLATE_TEXTS = {{
    Msg::FASTLATE_OFF,
    Msg::FASTLATE_GRGD_ONLY,
    Msg::FASTLATE_EXCEPT_PERFECT,
    Msg::FASTLATE_ALL,
}};

// Explanations by stored conf_ShowJudgeTime, row for row beside SHOW_JUDGETIME_CHOICES.
constexpr std::array<Msg, static_cast<size_t>(Define::JUDGETIME_TYPE::MAX)> JUDGETIME_TEXTS = {{
    Msg::JUDGETIME_OFF,
    Msg::JUDGETIME_LESS_GREAT,
    Msg::JUDGETIME_LESS_PERFECT,
    Msg::JUDGETIME_LESS_2600,
}};

constexpr std::array<Msg, 2> STAR_APPEARANCE_TEXTS = {{
    Msg::STAR_APPEARANCE_GRADUALLY,
    Msg::STAR_APPEARANCE_ALWAYS,
}};

// A label alone, for options whose explanation lives in another table. An empty colour or font
// size is passed on as empty, which leaves that choice to the screen.
struct Choice {
    std::string_view label;
    std::optional<Color> colour;
    std::optional<int> fontSize;
};

// Shared by all plain switches: position 0 is off and 1 is on, matching the stored number.
constexpr std::array<Choice, 2> OFF_ON = {{{"OFF", BLUE, {}}, {"ON", RED, {}}}};
constexpr std::array<Choice, 3> MIRROR_CHOICES = {{{"OFF", BLUE, {}}, {"ON", RED, {}}, {"RANDOM", RED, {}}}};
constexpr std::array<Choice, 2> STAR_APPEARANCE_CHOICES = {{{"GRADUALLY", BLUE, {}}, {"ALWAYS", RED, {}}}};
// Neither choice counts as off or on, so no colour is set.
constexpr std::array<Choice, 2> HOLD_JUDGE_CHOICES = {{{"RELEASE", {}, {}}, {"KEEP", {}, {}}}};
constexpr std::array<Choice, 3> SHOW_JUDGE_CHOICES = {{
    {"OFF", BLUE, 45},
    {"ON", RED, 45},
    {"EXCEPT PERFECT", RED, 30},
}};
constexpr std::array<Choice, 4> SHOW_FASTLATE_CHOICES = {{
    {"OFF", BLUE, 45},
    {"GREAT/GOOD ONLY", RED, 30},
    {"EXCEPT PERFECT2600", RED, 25},
    {"ALL", RED, 45},
}};
constexpr std::array<Choice, 4> SHOW_JUDGETIME_CHOICES = {{
    {"OFF", BLUE, 45},
    {"LESS GREAT", RED, 40},
    {"LESS PERFECT2600", RED, 25},
    {"ALL", RED, 45},
}};
constexpr std::array<Choice, 2> SENSOR_TYPE_CHOICES = {{{"ORIGINAL", BLUE, {}}, {"CIRCLE", RED, {}}}};

// The array is passed only for its length, which the compiler deduces. Negative values are refused
// too, since indexing a std::array with [] does no check of its own.
template <typename T, size_t N>
bool InRange(const std::array<T, N>&, int value) {
    return value >= 0 && value < static_cast<int>(N);
}

// Gives no label for a value outside the table; Label passes that straight on to its caller.
template <size_t N>
std::optional<ValueLabel> Pick(const std::array<Choice, N>& choices, int value) {
    if (!InRange(choices, value)) return std::nullopt;
    const Choice& c = choices[value];
    return ValueLabel{std::string(c.label), c.colour, c.fontSize};
}

// Overload for the tables whose label may be a translated text. Tr is called on each request, so
// the constant table holds only the message key.
template <size_t N>
std::optional<ValueLabel> Pick(const std::array<ValueEntry, N>& entries, int value) {
    if (!InRange(entries, value)) return std::nullopt;
    const ValueEntry& e = entries[value];
    return ValueLabel{e.labelText == NONE ? std::string(e.label) : Tr(e.labelText), e.colour, e.fontSize};
}

ValueLabel Plain(std::string text, std::optional<Color> colour = std::nullopt) {
    return ValueLabel{std::move(text), colour, std::nullopt};
}

// 0 in blue as "±0.000"; otherwise the signed value in red.
ValueLabel Offset(float value) {
    if (value == 0) return Plain("±0.000", BLUE);
    // Only the plus has to be added, as Fixed already writes the minus: 0.012 gives "+0.012" and
    // -0.012 gives "-0.012".
    return Plain((value > 0 ? "+" : "") + OptionLabels::Fixed(value, 3), RED);
}

// Call it only for options of TYPE::INT. The keys of float options have a null intField, and
// reading through that is undefined behaviour.
int IntOf(const OptionValues& values, CONFIG option) {
    return values.*OptionCatalogue::KeyOf(option).intField;
}
// The counterpart for TYPE::FLOAT, with the same condition on floatField. For SENSOR_RADIUS it
// would read ring A only, so SensorRadiusText asks KeyOf for each ring itself.
float FloatOf(const OptionValues& values, CONFIG option) {
    return values.*OptionCatalogue::KeyOf(option).floatField;
}

}  // namespace

std::string OptionLabels::Fixed(float value, int decimals) {
    // Large enough for any float at the two or three decimals used here: the greatest has 39
    // digits before the point, plus sign, point and decimals.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
    std::string text = buf;
    // Zero, or a value that rounds to zero from below, would otherwise read "-0.00".
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string OptionLabels::SensorRadiusText(const OptionValues& values, int selectedRing) {
    // One name per ring, so the length has to follow SENSOR_RING_MAX, which bounds the loop. The
    // blank before B and C separates the parts.
    static constexpr std::array<std::string_view, 3> names = {{"A:", " B:", " C:"}};
    std::string text;
    for (int ring = 0; ring < OptionCatalogue::SENSOR_RING_MAX; ++ring) {
        // Each ring closes the tag of the one before it, and the return closes the last, so tags
        // never nest. A selectedRing outside 0 to 2 leaves all three blue.
        if (ring > 0) text += "</color>";
        text += ring == selectedRing ? "<color=#ff0000>" : "<color=#0000ff>";
        text += names[ring];
        text += Fixed(values.*OptionCatalogue::KeyOf(CONFIG::SENSOR_RADIUS, ring).floatField, 1);
    }
    return text + "</color>";
}

std::optional<ValueLabel> OptionLabels::Label(const OptionValues& values, CONFIG option, int selectedRing) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new option without a label here.
    switch (option) {
        case CONFIG::HISPEED:
        case CONFIG::TOUCH_RADIUS:
        case CONFIG::CAMERA_ZOOM:
            return Plain(Fixed(FloatOf(values, option), 2));
        case CONFIG::MIRROR:
            return Pick(MIRROR_CHOICES, values.Mirror);
        case CONFIG::TURN:
            return Plain("+" + std::to_string(values.Turn));
        case CONFIG::BG_INFO:
            return Pick(BGINFO_VALUES, values.Bg_Info);
        case CONFIG::AUTO_RETRY:
            return Pick(AUTORETRY_VALUES, values.AutoRetry);
        case CONFIG::CRITICALMODE:
        case CONFIG::STAR_ROTE:
        case CONFIG::SLIDE_SKIP:
        case CONFIG::AUTO_MODE:
        case CONFIG::AUTO_HIDESLIDE:
        case CONFIG::ANSWER_SOUND:
        case CONFIG::DRAW_SENSOR:
        case CONFIG::RESUME_COUNTDOWN:
            // These options share one table, so the field is found through the catalogue rather
            // than named in each case.
            return Pick(OFF_ON, IntOf(values, option));
        case CONFIG::CHARENGE:
            // A life of 0 means the option is off; 300 reads "LIFE: 300".
            if (values.CharengeLife == 0) return Plain("OFF", BLUE);
            return Plain("LIFE: " + std::to_string(values.CharengeLife), RED);
        case CONFIG::PERFECT_RECOVER:
            // Typed values may be any integer here, so negatives occur as well and show in red
            // like other non-zero values.
            return Plain(std::to_string(values.PerfectRecover), values.PerfectRecover != 0 ? RED : BLUE);
        case CONFIG::DAMAGE_GREAT:
        case CONFIG::DAMAGE_GOOD:
        case CONFIG::DAMAGE_MISS:
            return Plain(std::to_string(IntOf(values, option)), RED);
        case CONFIG::JUDGE_TIMING:
        case CONFIG::FIRST_OFFSET:
            return Offset(FloatOf(values, option));
        case CONFIG::STAR_APPEARANCE:
            return Pick(STAR_APPEARANCE_CHOICES, values.StarAppearance);
        case CONFIG::HOLD_JUDGE:
            return Pick(HOLD_JUDGE_CHOICES, values.HoldJudge);
        case CONFIG::SIZE_NOTE:
        case CONFIG::SIZE_SLIDE: {
            const float size = FloatOf(values, option);
            // The catalogue's minimum is 0 and steps clamp to it, so stepping down reaches exactly
            // 0 and the comparison needs no tolerance.
            if (size == 0) return Plain("INVISIBLE", BLUE);
            return Plain(Fixed(size, 2), RED);
        }
        case CONFIG::ANSWER_OFFSET:
            // Unlike the two timing offsets above, this one has no plus sign and no colour.
            return Plain(Fixed(values.Answer_Offset, 3));
        case CONFIG::VOL_MUSIC:
        case CONFIG::VOL_ANSWER:
        case CONFIG::VOL_TAP:
        case CONFIG::VOL_EX:
        case CONFIG::VOL_HOLD:
        case CONFIG::VOL_SLIDE:
        case CONFIG::VOL_BREAK:
        case CONFIG::VOL_DAMAGE:
        case CONFIG::VOL_VOICE:
        case CONFIG::VOL_SE:
            return Plain(std::to_string(IntOf(values, option)));
        case CONFIG::SHOW_BG: {
            // One number holds both the kind of background and its level: 1 to 5 are BG levels and
            // 6 to 10 are MV levels counted from 1 again. So 3 reads "ON(BG) / +3" and 7 reads
            // "ON(MV) / +2".
            const int bg = values.Show_Bg;
            if (bg == 0) return Plain("OFF", BLUE);
            if (bg >= 1 && bg <= 5) return Plain("ON(BG) / +" + std::to_string(bg), RED);
            if (bg >= 6 && bg <= 10) return Plain("ON(MV) / +" + std::to_string(bg - 5), RED);
            return std::nullopt;
        }
        case CONFIG::SHOW_JUDGE:
            return Pick(SHOW_JUDGE_CHOICES, values.Show_Judge);
        case CONFIG::SHOW_FASTLATE:
            return Pick(SHOW_FASTLATE_CHOICES, values.Show_FastLate);
        case CONFIG::SHOW_JUDGETIME:
            return Pick(SHOW_JUDGETIME_CHOICES, values.Show_JudgeTime);
        case CONFIG::SENSOR_TYPE:
            return Pick(SENSOR_TYPE_CHOICES, values.Sensor_Type);
        case CONFIG::SENSOR_RADIUS:
            return Plain(SensorRadiusText(values, selectedRing));
        case CONFIG::MAX:
            break;
    }
    // Reached by MAX and by numbers that are no CONFIG entry.
    return std::nullopt;
}

OptionLabels::ValueLabel OptionLabels::LanguageLabel(Language language) {
    // Blue follows LANGUAGE_DEFAULT rather than a fixed language, so changing the default moves
    // the colour along with it.
    const bool byDefault = language == OptionCatalogue::LANGUAGE_DEFAULT;
    return ValueLabel{Tr(language == Language::EN ? Msg::LANGUAGE_EN : Msg::LANGUAGE_JA),
                      byDefault ? BLUE : RED, std::nullopt};
}

std::string OptionLabels::LanguageExplanation() {
    return Tr(Msg::EXPLAIN_LANGUAGE);
}

std::string OptionLabels::Explanation(const OptionValues& values, CONFIG option) {
    // Guards the lookup in EXPLANATIONS below, which is indexed by the option without a further
    // check.
    if (option < CONFIG::HISPEED || option >= CONFIG::MAX) return {};
    // A value without a text of its own (stored outside the range) gets the fixed part only.
    const auto textOf = [](const auto& table, int value) -> std::string {
        if (!InRange(table, value)) return {};
        // The element type decides at compile time how the message is reached: ValueEntry rows
        // hold it in `text`, the other tables are the messages themselves. The decay strips the
        // const reference that indexing yields, without which the types would never compare equal.
        if constexpr (std::is_same_v<std::decay_t<decltype(table[0])>, ValueEntry>)
            return Tr(table[value].text);
        else
            return Tr(table[value]);
    };
    const Msg fixed = EXPLANATIONS[static_cast<size_t>(option)];
    // NONE is only a marker, so it is tested here and not handed to Tr.
    std::string text = fixed == NONE ? std::string() : Tr(fixed);
    switch (option) {
        case CONFIG::BG_INFO:
            // The head comes first and the text of the value is appended to it.
            return text += textOf(BGINFO_VALUES, values.Bg_Info);
        case CONFIG::AUTO_RETRY:
            return text += textOf(AUTORETRY_VALUES, values.AutoRetry);
        case CONFIG::STAR_APPEARANCE:
            // For this option and the next two the fixed part is NONE, so the text of the value is
            // the whole explanation, and a value outside the table gives an empty string.
            return textOf(STAR_APPEARANCE_TEXTS, values.StarAppearance);
        case CONFIG::SHOW_FASTLATE:
            return textOf(FASTLATE_TEXTS, values.Show_FastLate);
        case CONFIG::SHOW_JUDGETIME:
            return textOf(JUDGETIME_TEXTS, values.Show_JudgeTime);
        default:
            return text;
    }
}

}  // namespace korvex
