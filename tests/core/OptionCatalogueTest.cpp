/*
 * Checks how player options are looked up, stepped, typed and stored. The tests start from a
 * default OptionValues, change it through OptionCatalogue by stepping or by entering text, and
 * read the result through the member pointers that the KEYS table holds for each key. Tables of
 * cases drive the step and entry rules, while loops over the whole catalogue check that keys,
 * defaults, keyboard use and accepted values agree with one another. Each case builds its own
 * values, so no state passes from one test to the next. Float results are compared exactly, which
 * makes rounding part of what is tested.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "core/ConfKey.h"
#include "core/OptionCatalogue.h"
#include "core/OptionValues.h"

namespace korvex {
namespace {

using CONFIG = OptionCatalogue::CONFIG;
using TYPE = OptionCatalogue::TYPE;

// Follows the key's member pointer into v and returns a reference, so the same helper sets the
// start value and reads the result. It does not look at the key's type: pass an INT option.
int& IntField(OptionValues& v, CONFIG option) {
    return v.*OptionCatalogue::KeyOf(option).intField;
}
// The float counterpart of IntField. The ring picks one of the three keys of SENSOR_RADIUS; the
// other float options in these tables use ring 0.
float& FloatField(OptionValues& v, CONFIG option, int ring = 0) {
    return v.*OptionCatalogue::KeyOf(option, ring).floatField;
}

// Pins the names, order, types and defaults of the stored keys. Changing one of them here means
// that values already stored under the old name or type are no longer read the same way.
TEST(OptionCatalogueTest, FortyThreeOptionsOverFortyFiveUniqueKeysWithTheirTypesAndDefaults) {
    struct Expected {
        const char* name;
        TYPE type;
        // One float column serves both types; the int defaults are small whole numbers, which a
        // float holds exactly.
        float def;
    };
    // What a fresh install stores; other components read these keys directly.
    const Expected expected[] = {
        {"conf_Hispeed", TYPE::FLOAT, 2},      {"conf_Mirror", TYPE::INT, 0},
        {"conf_Turn", TYPE::INT, 0},           {"conf_BgInfo", TYPE::INT, 0},
        {"conf_AutoRetry", TYPE::INT, 0},      {"conf_CriticalMode", TYPE::INT, 1},
        {"conf_Life", TYPE::INT, 0},           {"conf_PerfectRecover", TYPE::INT, 0},
        {"conf_DamageGreat", TYPE::INT, 1},    {"conf_DamageGood", TYPE::INT, 1},
        {"conf_DamageMiss", TYPE::INT, 1},     {"conf_JudgeTiming", TYPE::FLOAT, 0},
        {"conf_FirstOffset", TYPE::FLOAT, 0},  {"conf_StarRote", TYPE::INT, 0},
        {"conf_StarAppearance", TYPE::INT, 0}, {"conf_HoldJudge", TYPE::INT, 0},
        {"conf_SlideSkip", TYPE::INT, 0},      {"conf_NoteSize", TYPE::FLOAT, 1},
        {"conf_SlideSize", TYPE::FLOAT, 1},    {"conf_Auto", TYPE::INT, 0},
        {"conf_AutoHideSlide", TYPE::INT, 0},  {"conf_AnsSound", TYPE::INT, 1},
        {"conf_AnsOffset", TYPE::FLOAT, 0},    {"conf_volMusic", TYPE::INT, 5},
        {"conf_volAns", TYPE::INT, 3},         {"conf_volTap", TYPE::INT, 3},
        {"conf_volEx", TYPE::INT, 3},          {"conf_volHold", TYPE::INT, 3},
        {"conf_volSlide", TYPE::INT, 3},       {"conf_volBreak", TYPE::INT, 3},
        {"conf_volDamage", TYPE::INT, 3},      {"conf_volVoice", TYPE::INT, 3},
        {"conf_volSE", TYPE::INT, 3},          {"conf_ShowBg", TYPE::INT, 1},
        {"conf_ShowJudge", TYPE::INT, 1},      {"conf_ShowFastLate", TYPE::INT, 0},
        {"conf_ShowJudgeTime", TYPE::INT, 1},  {"conf_SensorType", TYPE::INT, 0},
        {"conf_DrawSensor", TYPE::INT, 0},     {"conf_SensorARad", TYPE::FLOAT, 1.5f},
        {"conf_SensorBRad", TYPE::FLOAT, 1},   {"conf_SensorCRad", TYPE::FLOAT, 1},
        {"conf_TouchRad", TYPE::FLOAT, 0.5f},  {"conf_CameraZoom", TYPE::FLOAT, 1},
    };
    // Added later, at the end of the list: the count before a resume, off by default.
    const Expected added[] = {{"conf_ResumeCountdown", TYPE::INT, 0}};
    // 44 keys in the first table and 1 in the second. This keeps the index arithmetic in the loop
    // below inside both tables.
    static_assert(std::size(expected) + std::size(added) == 45);
    // Two fewer options than keys, because SENSOR_RADIUS alone spreads over three keys: 45 - 2 =
    // 43. These are ASSERTs so that a wrong size ends the test before the loop indexes the tables.
    ASSERT_EQ(OptionCatalogue::CONFIG_MAX, 43);
    ASSERT_EQ(OptionCatalogue::KEYS.size(), 45u);

    // Collects the names so that a duplicate shows afterwards as a set smaller than 45.
    std::set<std::string_view> names;
    const OptionValues defaults;
    for (int i = 0; i < OptionCatalogue::KEY_MAX; ++i) {
        const auto& key = OptionCatalogue::KEYS[i];
        SCOPED_TRACE(key.name);
        names.insert(key.name);
        // Positions run on from the first table into the second: key 44 reads added[44 - 44],
        // which is conf_ResumeCountdown. A new key at the end of the catalogue therefore needs a
        // row in added and new counts above.
        const Expected& want =
            i < static_cast<int>(std::size(expected)) ? expected[i] : added[i - std::size(expected)];
        EXPECT_EQ(key.name, want.name);
        EXPECT_EQ(key.type, want.type);
        EXPECT_EQ(key.defaultValue, want.def);
        // Compares addresses, not contents: the lookup must return the entry inside KEYS itself,
        // not a copy or another entry of the same name.
        EXPECT_EQ(OptionCatalogue::FindKey(key.name), &key);
        // A fresh value set starts at the same defaults.
        if (key.type == TYPE::INT) {
            EXPECT_EQ(defaults.*key.intField, want.def);
        } else {
            EXPECT_EQ(defaults.*key.floatField, want.def);
        }
    }
    EXPECT_EQ(names.size(), 45u);
    // Lookup is case-sensitive; the real key is spelled conf_Hispeed.
    EXPECT_EQ(OptionCatalogue::FindKey("conf_hispeed"), nullptr);

    // Every option owns its keys; SENSOR_RADIUS owns three, one per ring.
    for (int o = 0; o < OptionCatalogue::CONFIG_MAX; ++o)
        EXPECT_EQ(OptionCatalogue::KeyOf(CONFIG(o)).option, CONFIG(o)) << o;
    // Ring 2 is the third key of the option. CAMERA_ZOOM comes after it, so the next line shows
    // that the two extra keys do not shift the options that follow.
    EXPECT_EQ(OptionCatalogue::KeyOf(CONFIG::SENSOR_RADIUS, 2).name, "conf_SensorCRad");
    EXPECT_EQ(OptionCatalogue::KeyOf(CONFIG::CAMERA_ZOOM).name, "conf_CameraZoom");
}

// A ConfKeys constant used as an index gives a writable reference to the same field that the named
// member reaches, so the two ways of access cannot drift apart.
TEST(OptionCatalogueTest, TypedKeysReachTheirFields) {
    OptionValues v;
    v[ConfKeys::conf_volSE] = 7;
    v[ConfKeys::conf_SensorBRad] = 0.7f;
    EXPECT_EQ(v.Vol_SE, 7);
    EXPECT_EQ(v.SensorB_Radius, 0.7f);
    EXPECT_EQ(ConfKeys::conf_Life.Name(), "conf_Life");
    EXPECT_EQ(ConfKeys::conf_SensorARad.Default(), 1.5f);
    EXPECT_EQ(ConfKeys::conf_CriticalMode.Default(), 1);
}

// One step of an int option: the value before, the direction and the value after. The other fields
// keep their defaults.
struct IntStep {
    CONFIG option;
    int from;
    bool up;
    int expected;
};

class IntStepTest : public testing::TestWithParam<IntStep> {};

TEST_P(IntStepTest, StepsByItsRule) {
    const IntStep& c = GetParam();
    OptionValues v;
    // Written straight into the field, past any range check, which is how the cases can start from
    // INT_MAX or -4.
    IntField(v, c.option) = c.from;
    OptionCatalogue::Step(v, c.option, c.up);
    EXPECT_EQ(IntField(v, c.option), c.expected);
}

// The range is applied to the result of a step, not just at its ends: VOL_MUSIC at 50 stepped down
// gives 10, not 49, and SHOW_BG at -4 stepped up gives 0, not -3. From INT_MAX a plain int
// addition would overflow, which is undefined behaviour in C++, so the bounds have to be handled
// without it.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntStepTest,
    testing::Values(
        // wrapping
        IntStep{CONFIG::TURN, 7, true, 0}, IntStep{CONFIG::TURN, 0, false, 7},
        IntStep{CONFIG::TURN, 3, true, 4}, IntStep{CONFIG::BG_INFO, 0, false, 17},
        IntStep{CONFIG::BG_INFO, 17, true, 0}, IntStep{CONFIG::MIRROR, 2, true, 0},
        IntStep{CONFIG::AUTO_RETRY, 0, false, 7}, IntStep{CONFIG::CRITICALMODE, 1, true, 0},
        IntStep{CONFIG::CHARENGE, 999, true, 0}, IntStep{CONFIG::CHARENGE, 0, false, 999},
        IntStep{CONFIG::PERFECT_RECOVER, 0, false, 999}, IntStep{CONFIG::SHOW_JUDGE, 2, true, 0},
        IntStep{CONFIG::SHOW_FASTLATE, 0, false, 3}, IntStep{CONFIG::SHOW_JUDGETIME, 3, true, 0},
        IntStep{CONFIG::DRAW_SENSOR, 1, true, 0},
        // clamping: volumes and the background stop at their ends
        IntStep{CONFIG::VOL_MUSIC, 10, true, 10}, IntStep{CONFIG::VOL_TAP, 0, false, 0},
        IntStep{CONFIG::VOL_SE, 4, true, 5}, IntStep{CONFIG::SHOW_BG, 10, true, 10},
        IntStep{CONFIG::SHOW_BG, 0, false, 0}, IntStep{CONFIG::SHOW_BG, 5, true, 6},
        // values typed or restored outside the range come back into it, without overflow
        IntStep{CONFIG::PERFECT_RECOVER, INT_MAX, true, 0},
        IntStep{CONFIG::PERFECT_RECOVER, INT_MIN, false, 999}, IntStep{CONFIG::VOL_MUSIC, 50, false, 10},
        IntStep{CONFIG::SHOW_BG, -4, true, 0}));

// Like IntStep, with the ring for SENSOR_RADIUS. The expected value is the exact float that must
// be stored.
struct FloatStep {
    CONFIG option;
    int ring;
    float from;
    bool up;
    float expected;
};

class FloatStepTest : public testing::TestWithParam<FloatStep> {};

TEST_P(FloatStepTest, StepsClampsAndRounds) {
    const FloatStep& c = GetParam();
    OptionValues v;
    FloatField(v, c.option, c.ring) = c.from;
    OptionCatalogue::Step(v, c.option, c.up, c.ring);
    // Exact equality on purpose: a result that is merely close, such as 2 + 0.01 left unrounded,
    // may differ from the literal 2.01f in its last bits.
    EXPECT_EQ(FloatField(v, c.option, c.ring), c.expected);
}

// Floats stop at their ends instead of wrapping. HISPEED moves by 0.01 between 1 and 10, and
// JUDGE_TIMING by 0.001 between -2 and 2. A typed 0.0005 stepped up makes 0.0015, which is stored
// as 0.002 on the three-decimal grid. FIRST_OFFSET at -9.9995 would pass its end at -10.0005 and
// is held at -10. TOUCH_RADIUS stops at 0.01, so it never reaches zero by stepping.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatStepTest,
    testing::Values(
        FloatStep{CONFIG::HISPEED, 0, 10, true, 10}, FloatStep{CONFIG::HISPEED, 0, 1, false, 1},
        FloatStep{CONFIG::HISPEED, 0, 2, true, 2.01f}, FloatStep{CONFIG::HISPEED, 0, 2.01f, false, 2},
        FloatStep{CONFIG::HISPEED, 0, 15, false, 10},     // restored out of range
        FloatStep{CONFIG::HISPEED, 0, NAN, true, 2.01f},  // a broken value steps from the default
        FloatStep{CONFIG::JUDGE_TIMING, 0, 0, false, -0.001f}, FloatStep{CONFIG::JUDGE_TIMING, 0, 2, true, 2},
        FloatStep{CONFIG::JUDGE_TIMING, 0, -2, false, -2},
        FloatStep{CONFIG::JUDGE_TIMING, 0, 0.0005f, true, 0.002f},  // typed value, rounded on step
        FloatStep{CONFIG::FIRST_OFFSET, 0, 10, true, 10},
        FloatStep{CONFIG::FIRST_OFFSET, 0, -9.9995f, false, -10},
        FloatStep{CONFIG::SIZE_NOTE, 0, 0.01f, false, 0}, FloatStep{CONFIG::SIZE_NOTE, 0, 0, false, 0},
        FloatStep{CONFIG::SIZE_SLIDE, 0, 2, true, 2}, FloatStep{CONFIG::ANSWER_OFFSET, 0, -5, false, -5},
        FloatStep{CONFIG::ANSWER_OFFSET, 0, 0.001f, false, 0},
        FloatStep{CONFIG::SENSOR_RADIUS, 0, 1.5f, true, 1.5f},
        FloatStep{CONFIG::SENSOR_RADIUS, 1, 0.5f, false, 0.5f},
        FloatStep{CONFIG::SENSOR_RADIUS, 2, 1, true, 1.1f},
        FloatStep{CONFIG::TOUCH_RADIUS, 0, 0.01f, false, 0.01f},
        FloatStep{CONFIG::TOUCH_RADIUS, 0, 1, true, 1}, FloatStep{CONFIG::CAMERA_ZOOM, 0, 1, false, 1},
        FloatStep{CONFIG::CAMERA_ZOOM, 0, 1.99f, true, 2}));

// Without rounding after each step, small binary errors would add up over a long run and the value
// would miss the literal.
TEST(OptionCatalogueTest, RoundingKeepsLongRunsOfStepsOnTheGrid) {
    OptionValues v;
    // 91 steps of 0.01 from the default 2 give 2.91, and the same number back must return exactly
    // to 2.
    for (int i = 0; i < 91; ++i) OptionCatalogue::Step(v, CONFIG::HISPEED, true);
    EXPECT_EQ(v.HiSpeed, 2.91f);
    for (int i = 0; i < 91; ++i) OptionCatalogue::Step(v, CONFIG::HISPEED, false);
    EXPECT_EQ(v.HiSpeed, 2.0f);
    // 2500 steps of 0.001 would reach -2.5, so the last 500 press against the end at -2. The 1999
    // steps up then start from exactly -2 and land on -0.001.
    for (int i = 0; i < 2500; ++i) OptionCatalogue::Step(v, CONFIG::JUDGE_TIMING, false);
    EXPECT_EQ(v.JudgeTiming, -2.0f);
    for (int i = 0; i < 1999; ++i) OptionCatalogue::Step(v, CONFIG::JUDGE_TIMING, true);
    EXPECT_EQ(v.JudgeTiming, -0.001f);
    // Checked through the sign bit because -0.0 == 0.0 is true, so an equality test could not tell
    // a negative zero from a plain one.
    EXPECT_FALSE(std::signbit(OptionValues().JudgeTiming));
}

TEST(OptionCatalogueTest, SensorRadiusStepsOnlyTheChosenRing) {
    OptionValues v;
    OptionCatalogue::Step(v, CONFIG::SENSOR_RADIUS, false, 1);
    EXPECT_EQ(v.SensorA_Radius, 1.5f);
    EXPECT_EQ(v.SensorB_Radius, 0.9f);
    EXPECT_EQ(v.SensorC_Radius, 1.0f);
    const OptionValues before = v;
    // Rings 3 and -1 do not exist and MAX is no option. Such a step must be ignored; comparing
    // whole value sets also catches a write to some unrelated field.
    OptionCatalogue::Step(v, CONFIG::SENSOR_RADIUS, true, 3);
    OptionCatalogue::Step(v, CONFIG::SENSOR_RADIUS, true, -1);
    OptionCatalogue::Step(v, CONFIG::MAX, true);
    EXPECT_EQ(v, before);
}

// The three damage values before the step, then the option that is stepped and its expected value.
// All three are needed because the lower end of one depends on the other two.
struct DamageStep {
    int great, good, miss;
    CONFIG option;
    bool up;
    int expected;
};

class DamageStepTest : public testing::TestWithParam<DamageStep> {};

// The test sets the three fields together, since the defaults of 1 would otherwise hide the case
// where the others are zero.
TEST_P(DamageStepTest, NeverAllThreeZero) {
    const DamageStep& c = GetParam();
    OptionValues v;
    v.DamageGreat = c.great;
    v.DamageGood = c.good;
    v.DamageMiss = c.miss;
    OptionCatalogue::Step(v, c.option, c.up);
    EXPECT_EQ(IntField(v, c.option), c.expected);
}

// Zero is left out of the cycle while the other two are zero: MISS goes from 1 down to 999 and
// from 999 up to 1. As soon as another one is above zero, 0 is an ordinary value again, so 1, 0,
// 999 stepped up on MISS gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, DamageStepTest,
                         testing::Values(DamageStep{0, 0, 1, CONFIG::DAMAGE_MISS, false, 999},
                                         DamageStep{0, 0, 2, CONFIG::DAMAGE_MISS, false, 1},
                                         DamageStep{0, 0, 999, CONFIG::DAMAGE_MISS, true, 1},
                                         DamageStep{1, 0, 999, CONFIG::DAMAGE_MISS, true, 0},
                                         DamageStep{0, 1, 0, CONFIG::DAMAGE_MISS, false, 999},
                                         DamageStep{1, 1, 1, CONFIG::DAMAGE_GREAT, false, 0},
                                         DamageStep{1, 0, 0, CONFIG::DAMAGE_GOOD, false, 999},
                                         DamageStep{0, 5, 0, CONFIG::DAMAGE_GOOD, false, 4},
                                         // all three 0 (only possible from outside): the step repairs it
                                         DamageStep{0, 0, 0, CONFIG::DAMAGE_GREAT, true, 1},
                                         DamageStep{0, 0, 0, CONFIG::DAMAGE_GOOD, false, 999}));

TEST(OptionCatalogueTest, NoSequenceOfDamageStepsReachesAllZero) {
    const int starts[] = {0, 1, 2, 998, 999};
    const CONFIG damages[] = {CONFIG::DAMAGE_GREAT, CONFIG::DAMAGE_GOOD, CONFIG::DAMAGE_MISS};
    // Five values for each of three fields, less the all-zero start, give 124 starts. With three
    // options and two directions that is 744 runs of three steps, grouped around both ends of the
    // range, where wrapping happens.
    for (int a : starts)
        for (int b : starts)
            for (int c : starts) {
                // Stepping cannot be asked to keep a rule that is already broken at the start; the
                // all-zero start has its own cases in DamageStepTest.
                if (a == 0 && b == 0 && c == 0) continue;
                for (CONFIG d : damages)
                    for (bool up : {true, false}) {
                        OptionValues v;
                        v.DamageGreat = a;
                        v.DamageGood = b;
                        v.DamageMiss = c;
                        for (int i = 0; i < 3; ++i) OptionCatalogue::Step(v, d, up);
                        EXPECT_FALSE(v.DamageGreat == 0 && v.DamageGood == 0 && v.DamageMiss == 0)
                            << a << " " << b << " " << c << " " << int(d) << " " << up;
                        EXPECT_GE(IntField(v, d), 0);
                        EXPECT_LE(IntField(v, d), 999);
                    }
            }
}

// Walks the whole option list, so it fails both when a listed option refuses the keyboard and when
// an unlisted one, or a newly added one, takes it.
TEST(OptionCatalogueTest, KeyboardIsTakenByTheNumberOptionsOnly) {
    const std::set<CONFIG> typed = {CONFIG::HISPEED,      CONFIG::CHARENGE,     CONFIG::PERFECT_RECOVER,
                                    CONFIG::DAMAGE_GREAT, CONFIG::DAMAGE_GOOD,  CONFIG::DAMAGE_MISS,
                                    CONFIG::JUDGE_TIMING, CONFIG::FIRST_OFFSET, CONFIG::ANSWER_OFFSET};
    for (int o = 0; o < OptionCatalogue::CONFIG_MAX; ++o)
        EXPECT_EQ(OptionCatalogue::TakesKeyboard(CONFIG(o)), typed.count(CONFIG(o)) == 1) << o;
    EXPECT_FALSE(OptionCatalogue::TakesKeyboard(CONFIG::MAX));
}

// One typed text with the answer Enter must give and the value it must leave. For a refused text,
// expected is the value from before, usually the default.
struct Entry {
    CONFIG option;
    std::string text;
    bool accepted;
    float expected;  // the option's value afterwards (int options compare as whole numbers)
    // Optional preparation of the values, for rules that depend on other fields. Left empty, the
    // entry starts from the defaults.
    std::function<void(OptionValues&)> setup = nullptr;
};

class EntryTest : public testing::TestWithParam<Entry> {};

TEST_P(EntryTest, AppliesTheTypedTextByTheOptionsRule) {
    const Entry& c = GetParam();
    OptionValues v;
    if (c.setup) c.setup(v);
    // Copied after setup, so that a refused text is compared with the prepared values and not with
    // the defaults.
    const OptionValues before = v;
    EXPECT_EQ(OptionCatalogue::Enter(v, c.option, c.text), c.accepted) << '"' << c.text << '"';
    const auto& key = OptionCatalogue::KeyOf(c.option);
    if (key.type == TYPE::INT) {
        EXPECT_EQ(v.*key.intField, static_cast<int>(c.expected)) << '"' << c.text << '"';
    } else {
        EXPECT_EQ(v.*key.floatField, c.expected) << '"' << c.text << '"';
    }
    if (!c.accepted) {
        // A refusal must leave the whole value set alone, not just the field of this option.
        EXPECT_EQ(v, before);
    }
}

// DamageGreat keeps its default of 1, so typing 0 for it is what would make all three zero.
void OtherDamagesZero(OptionValues& v) {
    v.DamageGood = v.DamageMiss = 0;
}

// Numbers outside the range are accepted and brought to the nearest end, while text that is not
// one finite number is refused. Typing is not bound by the same limits as stepping:
// PERFECT_RECOVER keeps 5000 and -7, and DAMAGE_GREAT keeps 1200, though stepping wraps at 999.
// Rounding also differs by option: HISPEED turns 3.456 into 3.46, ANSWER_OFFSET turns 1.23456 into
// 1.235, but JUDGE_TIMING keeps 0.0005 as typed. A damage of 0 or -5 becomes 1 when the other two
// are zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryTest,
    testing::Values(
        Entry{CONFIG::HISPEED, "3.456", true, 3.46f}, Entry{CONFIG::HISPEED, "15", true, 10},
        Entry{CONFIG::HISPEED, "0", true, 1}, Entry{CONFIG::HISPEED, " 2.5 ", true, 2.5f},
        Entry{CONFIG::HISPEED, "+3", true, 3}, Entry{CONFIG::HISPEED, ".5", true, 1},
        Entry{CONFIG::HISPEED, "1e400", false, 2}, Entry{CONFIG::HISPEED, "abc", false, 2},
        Entry{CONFIG::HISPEED, "", false, 2}, Entry{CONFIG::HISPEED, "nan", false, 2},
        Entry{CONFIG::HISPEED, "inf", false, 2}, Entry{CONFIG::HISPEED, "-inf", false, 2},
        Entry{CONFIG::HISPEED, "+-3", false, 2}, Entry{CONFIG::HISPEED, "2,5", false, 2},
        Entry{CONFIG::HISPEED, "0x10", false, 2}, Entry{CONFIG::HISPEED, "3 4", false, 2},
        Entry{CONFIG::CHARENGE, "1500", true, 999}, Entry{CONFIG::CHARENGE, "-3", true, 0},
        Entry{CONFIG::CHARENGE, "12", true, 12}, Entry{CONFIG::CHARENGE, "12.5", false, 0},
        Entry{CONFIG::CHARENGE, "99999999999", false, 0}, Entry{CONFIG::CHARENGE, "ten", false, 0},
        Entry{CONFIG::PERFECT_RECOVER, "5000", true, 5000}, Entry{CONFIG::PERFECT_RECOVER, "-7", true, -7},
        Entry{CONFIG::DAMAGE_GREAT, "0", true, 1, OtherDamagesZero},
        Entry{CONFIG::DAMAGE_GREAT, "0", true, 0}, Entry{CONFIG::DAMAGE_GREAT, "1200", true, 1200},
        Entry{CONFIG::DAMAGE_GREAT, "-5", true, 0},
        Entry{CONFIG::DAMAGE_GREAT, "-5", true, 1, OtherDamagesZero},
        Entry{CONFIG::JUDGE_TIMING, "0.0005", true, 0.0005f}, Entry{CONFIG::JUDGE_TIMING, "-3", true, -2},
        Entry{CONFIG::JUDGE_TIMING, "-0", true, 0}, Entry{CONFIG::FIRST_OFFSET, "11", true, 10},
        Entry{CONFIG::FIRST_OFFSET, "-1.5", true, -1.5f},
        Entry{CONFIG::ANSWER_OFFSET, "1.23456", true, 1.235f}, Entry{CONFIG::ANSWER_OFFSET, "-6", true, -5},
        // options without typed input ignore the keyboard
        Entry{CONFIG::MIRROR, "1", false, 0}, Entry{CONFIG::SIZE_NOTE, "1.5", false, 1},
        Entry{CONFIG::VOL_MUSIC, "7", false, 5}));

// Accepts is the set the option screen can leave: every value stepping or typing reaches from
// the defaults passes, and a table of values it never leaves does not.
TEST(OptionCatalogueTest, AcceptsWhatTheScreenCanStoreAndNothingElse) {
    // Reads a key of either type as a double, the type Accepts takes. A double holds each float
    // and each 32-bit int exactly, so nothing is lost on the way.
    auto value = [](const OptionValues& v, const OptionCatalogue::OptionKey& k) {
        return k.type == TYPE::INT ? double(v.*k.intField) : double(v.*k.floatField);
    };
    for (int i = 0; i < OptionCatalogue::KEY_MAX; ++i) {
        const auto& key = OptionCatalogue::KEYS[i];
        SCOPED_TRACE(std::string(key.name));
        // The three SENSOR_RADIUS keys lie next to each other, so the distance from the first one
        // is the ring: conf_SensorARad gives 0 and conf_SensorCRad gives 2. This relies on the
        // option's number being equal to the index of its first key, which holds while the options
        // before it have one key each in the same order.
        const int ring =
            key.option == CONFIG::SENSOR_RADIUS ? i - static_cast<int>(CONFIG::SENSOR_RADIUS) : 0;
        for (bool up : {true, false}) {
            OptionValues v;
            EXPECT_TRUE(OptionCatalogue::Accepts(key, value(v, key)));
            // More steps than the 1000 values of a 0 to 999 option, so those go once round and
            // past their wrap. The ASSERT ends the test at the first refused value instead of
            // reporting each later one.
            for (int n = 0; n < 1100; ++n) {
                OptionCatalogue::Step(v, key.option, up, ring);
                ASSERT_TRUE(OptionCatalogue::Accepts(key, value(v, key))) << value(v, key);
            }
        }
        // Far beyond both ends, zero, a fraction and a small negative number. A text that Enter
        // refuses is skipped, such as 1.5 for an int option, because nothing was stored.
        for (const char* typed : {"99999999", "-99999999", "0", "1.5", "-0.001"}) {
            OptionValues v;
            if (OptionCatalogue::Enter(v, key.option, typed)) {
                EXPECT_TRUE(OptionCatalogue::Accepts(key, value(v, key))) << typed;
            }
        }
    }
    // Values just past an end, broken numbers and wrong kinds. 1e39 is finite as a double but too
    // large for a float, 2147483648 is one more than a 32-bit int can hold, and 0.5 is no whole
    // number for MIRROR.
    struct Refused {
        CONFIG option;
        double value;
    } refused[] = {
        {CONFIG::HISPEED, 0},
        {CONFIG::HISPEED, 10.01},
        {CONFIG::HISPEED, std::nan("")},
        {CONFIG::HISPEED, INFINITY},
        {CONFIG::JUDGE_TIMING, 1e39},
        {CONFIG::MIRROR, 3},
        {CONFIG::MIRROR, -1},
        {CONFIG::MIRROR, 0.5},
        {CONFIG::CHARENGE, 1000},
        {CONFIG::DAMAGE_MISS, -1},
        {CONFIG::VOL_MUSIC, 11},
        {CONFIG::SHOW_BG, -1},
        {CONFIG::TOUCH_RADIUS, 0},
        {CONFIG::PERFECT_RECOVER, 2147483648.0},
    };
    for (const Refused& r : refused)
        EXPECT_FALSE(OptionCatalogue::Accepts(OptionCatalogue::KeyOf(r.option), r.value))
            << static_cast<int>(r.option) << " " << r.value;
    // The rule speaks of the three damages together, so it is a separate check: a single 0 is fine
    // as long as another one is above it.
    EXPECT_TRUE(OptionCatalogue::DamagesAllZero(0, 0, 0));
    EXPECT_FALSE(OptionCatalogue::DamagesAllZero(0, 0, 1));
}

TEST(OptionCatalogueTest, KeyboardOpensWithThePlainValueAndTakesItBackUnchanged) {
    OptionValues v;
    EXPECT_EQ(OptionCatalogue::KeyboardText(v, CONFIG::HISPEED), "2");
    EXPECT_EQ(OptionCatalogue::KeyboardText(v, CONFIG::JUDGE_TIMING), "0");
    v.HiSpeed = 2.37f;
    v.JudgeTiming = -0.015f;
    v.FirstOffset = 0.0001f;
    v.CharengeLife = 10;
    EXPECT_EQ(OptionCatalogue::KeyboardText(v, CONFIG::HISPEED), "2.37");
    EXPECT_EQ(OptionCatalogue::KeyboardText(v, CONFIG::JUDGE_TIMING), "-0.015");
    EXPECT_EQ(OptionCatalogue::KeyboardText(v, CONFIG::FIRST_OFFSET), "0.0001");
    EXPECT_EQ(OptionCatalogue::KeyboardText(v, CONFIG::CHARENGE), "10");
    const OptionValues before = v;
    // Enters the texts one after another into the same values; the single comparison afterwards
    // covers the four options and also any field they should not touch.
    for (CONFIG o : {CONFIG::HISPEED, CONFIG::JUDGE_TIMING, CONFIG::FIRST_OFFSET, CONFIG::CHARENGE})
        EXPECT_TRUE(OptionCatalogue::Enter(v, o, OptionCatalogue::KeyboardText(v, o)));
    EXPECT_EQ(v, before);
}

}  // namespace
}  // namespace korvex
