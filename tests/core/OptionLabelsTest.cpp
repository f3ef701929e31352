/*
 * Checks the text, colour and font size that OptionLabels gives for an option, and the longer
 * explanation that goes with it. The parameterised half runs a table: each row starts from default
 * OptionValues, lets a setup function change them, asks for one option's label and compares it
 * with the expected one, where an empty optional means that no label may come back. The plain
 * tests cover what a table row can't express: sweeping the options, stepping a value first,
 * passing a ring index, and reading explanations. Each test builds its own OptionValues, so their
 * order doesn't matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "core/OptionCatalogue.h"
#include "core/OptionLabels.h"

namespace korvex {
namespace {

using CONFIG = OptionCatalogue::CONFIG;
using ValueLabel = OptionLabels::ValueLabel;
constexpr Color RED = OptionLabels::RED;
constexpr Color BLUE = OptionLabels::BLUE;

// One row of the table. setup receives default values and changes just what the case needs, so an
// empty lambda tests the default itself. expected is std::nullopt when the stored value lies
// outside what the option can show.
struct LabelCase {
    CONFIG option;
    std::function<void(OptionValues&)> setup;
    std::optional<ValueLabel> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LabelCase. Without it a failing case would be printed as raw bytes. It shows only the option's
// number, so rows for the same option are told apart by their index in the test name.
void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << "option " << static_cast<int>(c.option);
}

class LabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(LabelTest, ShowsTheValueWithItsColourAndSize) {
    const LabelCase& c = GetParam();
    OptionValues v;
    c.setup(v);
    const auto label = OptionLabels::Label(v, c.option);
    // Presence is compared first and fatally: past this line both optionals are filled or both are
    // empty, so the return below is enough to protect the dereferences of label and expected.
    ASSERT_EQ(label.has_value(), c.expected.has_value());
    if (!label) return;
    EXPECT_EQ(label->text, c.expected->text);
    EXPECT_EQ(label->colour, c.expected->colour);
    EXPECT_EQ(label->fontSize, c.expected->fontSize);
}

// Builds an expected label. A colour or size left out is expected to be absent from the real label
// too; it doesn't mean that the field goes unchecked.
ValueLabel L(std::string text, std::optional<Color> colour = {}, std::optional<int> size = {}) {
    return {std::move(text), colour, size};
}

// The rows favour edges. A HiSpeed of 9.999 rounds up to "10.00" at two decimals. JudgeTiming
// shows its sign, with "±" at zero, while an Answer_Offset of -0.0004 rounds to "0.000" with no
// minus. Show_Bg changes wording between 5, "ON(BG) / +5", and 6, "ON(MV) / +1", and has no label
// at 11. Mirror 3, Bg_Info 18 and AutoRetry -1 also fall outside their ranges and expect
// std::nullopt.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelTest,
    testing::Values(
        LabelCase{CONFIG::HISPEED, [](OptionValues&) {}, L("2.00")},
        LabelCase{CONFIG::HISPEED, [](OptionValues& v) { v.HiSpeed = 9.999f; }, L("10.00")},
        LabelCase{CONFIG::MIRROR, [](OptionValues&) {}, L("OFF", BLUE)},
        LabelCase{CONFIG::MIRROR, [](OptionValues& v) { v.Mirror = 2; }, L("RANDOM", RED)},
        LabelCase{CONFIG::MIRROR, [](OptionValues& v) { v.Mirror = 3; }, std::nullopt},
        LabelCase{CONFIG::TURN, [](OptionValues& v) { v.Turn = 3; }, L("+3")},
        LabelCase{CONFIG::BG_INFO, [](OptionValues&) {}, L("OFF", BLUE, 45)},
        LabelCase{CONFIG::BG_INFO, [](OptionValues& v) { v.Bg_Info = 3; }, L("PCOMBO+", RED, 45)},
        LabelCase{CONFIG::BG_INFO, [](OptionValues& v) { v.Bg_Info = 17; },
                  L("BORDER / 自己ベスト", RED, 30)},
        LabelCase{CONFIG::BG_INFO, [](OptionValues& v) { v.Bg_Info = 18; }, std::nullopt},
        LabelCase{CONFIG::AUTO_RETRY, [](OptionValues& v) { v.AutoRetry = 5; },
                  L("BORDER / FULLCOMBO", RED, 25)},
        LabelCase{CONFIG::AUTO_RETRY, [](OptionValues& v) { v.AutoRetry = -1; }, std::nullopt},
        LabelCase{CONFIG::CRITICALMODE, [](OptionValues&) {}, L("ON", RED)},
        LabelCase{CONFIG::CHARENGE, [](OptionValues&) {}, L("OFF", BLUE)},
        LabelCase{CONFIG::CHARENGE, [](OptionValues& v) { v.CharengeLife = 5; }, L("LIFE: 5", RED)},
        LabelCase{CONFIG::PERFECT_RECOVER, [](OptionValues&) {}, L("0", BLUE)},
        LabelCase{CONFIG::PERFECT_RECOVER, [](OptionValues& v) { v.PerfectRecover = 12; }, L("12", RED)},
        LabelCase{CONFIG::DAMAGE_MISS, [](OptionValues&) {}, L("1", RED)},
        LabelCase{CONFIG::JUDGE_TIMING, [](OptionValues&) {}, L("±0.000", BLUE)},
        LabelCase{CONFIG::JUDGE_TIMING, [](OptionValues& v) { v.JudgeTiming = -0.001f; }, L("-0.001", RED)},
        LabelCase{CONFIG::JUDGE_TIMING, [](OptionValues& v) { v.JudgeTiming = 0.5f; }, L("+0.500", RED)},
        LabelCase{CONFIG::FIRST_OFFSET, [](OptionValues& v) { v.FirstOffset = -10; }, L("-10.000", RED)},
        LabelCase{CONFIG::STAR_APPEARANCE, [](OptionValues&) {}, L("GRADUALLY", BLUE)},
        LabelCase{CONFIG::HOLD_JUDGE, [](OptionValues& v) { v.HoldJudge = 1; }, L("KEEP")},
        LabelCase{CONFIG::SIZE_NOTE, [](OptionValues& v) { v.NotesSize = 0; }, L("INVISIBLE", BLUE)},
        LabelCase{CONFIG::SIZE_SLIDE, [](OptionValues& v) { v.SlideSize = 1.5f; }, L("1.50", RED)},
        LabelCase{CONFIG::ANSWER_OFFSET, [](OptionValues& v) { v.Answer_Offset = -0.0004f; }, L("0.000")},
        LabelCase{CONFIG::ANSWER_OFFSET, [](OptionValues& v) { v.Answer_Offset = -1.25f; }, L("-1.250")},
        LabelCase{CONFIG::VOL_MUSIC, [](OptionValues&) {}, L("5")},
        LabelCase{CONFIG::SHOW_BG, [](OptionValues& v) { v.Show_Bg = 0; }, L("OFF", BLUE)},
        LabelCase{CONFIG::SHOW_BG, [](OptionValues& v) { v.Show_Bg = 5; }, L("ON(BG) / +5", RED)},
        LabelCase{CONFIG::SHOW_BG, [](OptionValues& v) { v.Show_Bg = 6; }, L("ON(MV) / +1", RED)},
        LabelCase{CONFIG::SHOW_BG, [](OptionValues& v) { v.Show_Bg = 11; }, std::nullopt},
        LabelCase{CONFIG::SHOW_JUDGE, [](OptionValues& v) { v.Show_Judge = 2; },
                  L("EXCEPT PERFECT", RED, 30)},
        LabelCase{CONFIG::SHOW_FASTLATE, [](OptionValues& v) { v.Show_FastLate = 2; },
                  L("EXCEPT PERFECT2600", RED, 25)},
        LabelCase{CONFIG::SHOW_JUDGETIME, [](OptionValues&) {}, L("LESS GREAT", RED, 40)},
        LabelCase{CONFIG::SENSOR_TYPE, [](OptionValues& v) { v.Sensor_Type = 1; }, L("CIRCLE", RED)},
        LabelCase{CONFIG::DRAW_SENSOR, [](OptionValues&) {}, L("OFF", BLUE)},
        LabelCase{
            CONFIG::SENSOR_RADIUS, [](OptionValues&) {},
            L("<color=#ff0000>A:1.5</color><color=#0000ff> B:1.0</color><color=#0000ff> C:1.0</color>")},
        LabelCase{CONFIG::TOUCH_RADIUS, [](OptionValues&) {}, L("0.50")}));

// Guards against adding an option to the catalogue without giving it texts: the loop goes by
// number, so a new entry below CONFIG_MAX is covered with no change here.
TEST(OptionLabelsTest, EveryOptionHasALabelAndAnExplanationAtItsDefault) {
    const OptionValues defaults;
    for (int o = 0; o < OptionCatalogue::CONFIG_MAX; ++o) {
        EXPECT_TRUE(OptionLabels::Label(defaults, CONFIG(o)).has_value()) << o;
        EXPECT_FALSE(OptionLabels::Explanation(defaults, CONFIG(o)).empty()) << o;
    }
    // The end marker is not an option, so it must yield an empty result from both functions
    // instead of reading past their tables.
    EXPECT_FALSE(OptionLabels::Label(defaults, CONFIG::MAX).has_value());
    EXPECT_TRUE(OptionLabels::Explanation(defaults, CONFIG::MAX).empty());
}

TEST(OptionLabelsTest, ClampedBackgroundAtTheTopReadsAsTheFifthMovieLevel) {
    OptionValues v;
    v.Show_Bg = 10;
    // Steps upward from the top value, which must hold at 10 and not wrap round. The label then
    // counts from the first movie level: 6 reads as +1, so 10 reads as +5.
    OptionCatalogue::Step(v, CONFIG::SHOW_BG, true);
    EXPECT_EQ(v.Show_Bg, 10);
    EXPECT_EQ(OptionLabels::Label(v, CONFIG::SHOW_BG)->text, "ON(MV) / +5");
}

// The third argument is the index of the ring being edited: 0 for A, 1 for B, 2 for C. Exactly
// that ring is red and the others are blue; the table's row without the argument shows A in red.
TEST(OptionLabelsTest, SensorRadiusMarksTheEditedRingInRed) {
    OptionValues v;
    v.SensorC_Radius = 0.5f;
    EXPECT_EQ(OptionLabels::Label(v, CONFIG::SENSOR_RADIUS, 2)->text,
              "<color=#0000ff>A:1.5</color><color=#0000ff> B:1.0</color><color=#ff0000> C:0.5</color>");
    // SensorRadiusText gives the same marked-up string directly. Moving the index to 1 moves the
    // red to B, while C keeps its changed radius of 0.5.
    EXPECT_EQ(OptionLabels::SensorRadiusText(v, 1),
              "<color=#0000ff>A:1.5</color><color=#ff0000> B:1.0</color><color=#0000ff> C:0.5</color>");
}

// One OptionValues is changed step by step through the whole test. That works because each
// explanation depends on its own option's value alone, so the out-of-range Bg_Info left behind
// doesn't disturb the later checks.
TEST(OptionLabelsTest, ExplanationsFollowTheValueWhereTheyDependOnIt) {
    OptionValues v;
    v.Bg_Info = static_cast<int>(OptionCatalogue::BGINFO::PCOMBO);
    EXPECT_EQ(OptionLabels::Explanation(v, CONFIG::BG_INFO),
              "中央の表示情報を変更します。\nパーフェクトコンボ数を表示します。\nパーフェクト以外の判定時、"
              "コンボが切れます。");
    v.Bg_Info = 40;  // restored from outside: the fixed part only
    EXPECT_EQ(OptionLabels::Explanation(v, CONFIG::BG_INFO), "中央の表示情報を変更します。\n");

    // AutoRetry is still at its default here, so the text ends by saying that there is no
    // automatic retry. This check must stay ahead of the assignment that follows it.
    EXPECT_EQ(OptionLabels::Explanation(v, CONFIG::AUTO_RETRY),
              "スコアが基準を満たなくなった際、自動でリトライをします。\n※ライフ設定中は反映されません。\n"
              "自動でリトライしません。");
    v.AutoRetry = static_cast<int>(OptionCatalogue::AUTORETRY::ALLPERFECT_PLUS);
    // Only the ending is compared, since the fixed opening of this explanation was already matched
    // in full above.
    EXPECT_TRUE(OptionLabels::Explanation(v, CONFIG::AUTO_RETRY)
                    .ends_with("理論値スコアではなくなった場合、リトライします。"));

    v.StarAppearance = 1;
    EXPECT_EQ(OptionLabels::Explanation(v, CONFIG::STAR_APPEARANCE),
              "スライドの星の出現方法を設定します。\n常に表示させます。");
    v.Show_FastLate = static_cast<int>(Define::FASTLATE_TYPE::GRGD_ONLY);
    EXPECT_EQ(OptionLabels::Explanation(v, CONFIG::SHOW_FASTLATE),
              "ノーツのFast/Lateを表示します。\nGREAT/GOODのみFast/Lateを表示します。");
    v.Show_JudgeTime = static_cast<int>(Define::JUDGETIME_TYPE::LESS_2600);
    EXPECT_EQ(OptionLabels::Explanation(v, CONFIG::SHOW_JUDGETIME),
              "判定のズレを表示します。\n全ての時間を表示します。");
    EXPECT_EQ(OptionLabels::Explanation(v, CONFIG::HISPEED), "ノーツの速さを変更します。");
}

// Ordinary formatting keeps the sign of a negative zero and of a small negative that rounds to
// zero, giving "-0.00". Fixed drops the sign only in those cases: -0.004 becomes "0.00", but
// -0.006 rounds to a real hundredth and stays "-0.01".
TEST(OptionLabelsTest, FixedNeverPrintsNegativeZero) {
    EXPECT_EQ(OptionLabels::Fixed(-0.0f, 2), "0.00");
    EXPECT_EQ(OptionLabels::Fixed(-0.004f, 2), "0.00");
    EXPECT_EQ(OptionLabels::Fixed(-0.006f, 2), "-0.01");
}

}  // namespace
}  // namespace korvex
