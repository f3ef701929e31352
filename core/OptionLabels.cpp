#include "core/OptionLabels.h"

#include <array>
#include <cstdio>
#include <type_traits>

namespace korvex {

namespace {

using CONFIG = OptionCatalogue::CONFIG;
using ValueLabel = OptionLabels::ValueLabel;
constexpr Color RED = OptionLabels::RED;
constexpr Color BLUE = OptionLabels::BLUE;

// Texts stay one per line (formatter off), as the player reads them.
// clang-format off
// The fixed explanation of each option; for BG_INFO and AUTO_RETRY the head that the text of
// the value follows; empty where the whole text depends on the value.
constexpr std::array<std::string_view, OptionCatalogue::CONFIG_MAX> EXPLANATIONS = {{
    "ノーツの速さを変更します。",  // HISPEED
    "ノーツを左右反転またはランダムにします。",  // MIRROR
    "ノーツの進行方向を変更します。",  // TURN
    "中央の表示情報を変更します。\n",  // BG_INFO
    "スコアが基準を満たなくなった際、自動でリトライをします。\n※ライフ設定中は反映されません。\n",  // AUTO_RETRY
    "クリティカル判定を有効にします。\nOFFの場合、アディショナルスコアは反映されません。",  // CRITICALMODE
    "ライフを設定します。\nライフが設定されている場合、中央の表示情報はライフが優先されます。",  // CHARENGE
    "設定したパーフェクト数を獲得する度ライフを１つ回復します。\n設定値が０の場合は回復しません。\nまた設定しているライフ数を超えて回復することはできません。",  // PERFECT_RECOVER
    "Greatのダメージを設定します。\nライフが設定されている場合のみ反映されます。",  // DAMAGE_GREAT
    "Goodのダメージを設定します。\nライフが設定されている場合のみ反映されます。",  // DAMAGE_GOOD
    "Missのダメージを設定します。\nライフが設定されている場合のみ反映されます。",  // DAMAGE_MISS
    "判定を調整します。\nFASTが多い場合は-、LATEが多い場合は+へ調整してください。",  // JUDGE_TIMING
    "譜面全てのfirstを調整します。\nこれはmaidataのfirstに、この値を加算(または減算)するオプションです。",  // FIRST_OFFSET
    "スライドの星を回転させます。",  // STAR_ROTE
    {},  // STAR_APPEARANCE (by value)
    "ホールドの終点判定を設定できます。\nタイミングよく離したい場合はRELEASE、\n自動で判定させたい場合はKEEPを選択してください。\n※KEEP設定時の場合でも、途中で離した場合はGOODになります。",  // HOLD_JUDGE
    "スライドのセンサーが1個飛ばし可能になります。\n※スライドの巻き込みが気になる場合はOFF推奨。",  // SLIDE_SKIP
    "スライド以外のノーツサイズを変更します。",  // SIZE_NOTE
    "スライドのサイズを変更します。",  // SIZE_SLIDE
    "オートで進行します。\n※ONの場合、スコアやプレイ回数は反映されません。",  // AUTO_MODE
    "オートプレイ時、スライドを星に合わせて消します。",  // AUTO_HIDESLIDE
    "アンサーサウンドが聞こえるようになります。\n※端末のスペックによってはOFF推奨。",  // ANSWER_SOUND
    "アンサーサウンドが鳴るタイミングを変更します。\n※ノーツのタイミングは変更されません。",  // ANSWER_OFFSET
    "楽曲の音量を設定します。",  // VOL_MUSIC
    "アンサーサウンドの音量を設定します。",  // VOL_ANSWER
    "タップの効果音量を設定します。",  // VOL_TAP
    "Exノーツの効果音量を設定します。",  // VOL_EX
    "ホールドの効果音量を設定します。",  // VOL_HOLD
    "スライドの効果音量を設定します。",  // VOL_SLIDE
    "ブレイクの効果音量を設定します。",  // VOL_BREAK
    "ライフが減る音量を設定します。",  // VOL_DAMAGE
    "ネモリちゃんのボイス音量を設定します。",  // VOL_VOICE
    "効果音の音量を設定します。",  // VOL_SE
    "bg.jpgまたはmv.mp4がある場合、背景画像(映像)を表示します。\n明るさも設定できます。\n※Android10はMV非対応です。",  // SHOW_BG
    "ノーツの判定結果を表示します。\n※OFFにするとFAST/LATEも非表示になります。",  // SHOW_JUDGE
    {},  // SHOW_FASTLATE (by value)
    {},  // SHOW_JUDGETIME (by value)
    "センサーを変更します。\n※ORIGINALは標準形状、CIRCLEは円のセンサーになっています。",  // SENSOR_TYPE
    "全てのセンサー(当たり判定)を描画します。\n選曲画面とゲーム画面のみ反映されます。",  // DRAW_SENSOR
    "各判定センサー(CIRCLEセンサーのみ)の大きさを変更します。\n※反応しにくい場合は値を大きくしてみてください。\n「次へ」ボタンを押すと、変更するセンサーが切り替わります。",  // SENSOR_RADIUS
    "タッチセンサーの大きさを変更します。\n※反応しにくい場合は値を大きくしてみてください。",  // TOUCH_RADIUS
    "ゲームプレイ中の画面を拡大します。\nプレイエリアが狭いと感じたら変更してください。",  // CAMERA_ZOOM
    "ポーズから再開する際、3・2・1のカウントダウンの後に再開します。\nOFFの場合はタップしてすぐに再開します。",  // RESUME_COUNTDOWN
}};

struct ValueEntry {
    std::string_view label;
    Color colour;
    int fontSize;
    std::string_view text;  // added to the explanation
};

constexpr std::array<ValueEntry, static_cast<size_t>(OptionCatalogue::BGINFO::MAX)> BGINFO_VALUES = {{
    {"OFF", BLUE, 45, "何も表示しません。"},  // OFF
    {"COMBO", RED, 45, "コンボ数を表示します。"},  // COMBO
    {"PCOMBO", RED, 45, "パーフェクトコンボ数を表示します。\nパーフェクト以外の判定時、コンボが切れます。"},  // PCOMBO
    {"PCOMBO+", RED, 45, "理論値パーフェクトコンボ数を表示します。\nパーフェクトまたはBREAK2600以外の判定時、コンボが切れます。"},  // PCOMBO_PLUS
    {"SCORE:+", RED, 45, "スコアを加算型で表示します。"},  // SCORE_PLUS
    {"SCORE:-", RED, 45, "理論値スコアから減算型で表示します。"},  // SCORE_MINUS
    {"SCORE:LOST", RED, 45, "スコアの失点数を表示します。"},  // SCORE_LOST
    {"ADS:+", RED, 45, "アディショナルスコアを加算型で表示します。"},  // ADSCORE_PLUS
    {"ADS:-", RED, 45, "理論値アディショナルスコアから減算型で表示します。"},  // ADSCORE_MINUS
    {"ADS:LOST", RED, 45, "アディショナルスコアの失点数を表示します。"},  // ADSCORE_LOST
    {"ADR:+", RED, 45, "アディショナルレートを加算型で表示します。"},  // ADRATE_PLUS
    {"ADR:-", RED, 45, "アディショナルレートを減算型で表示します。"},  // ADRATE_MINUS
    {"Achievement:+", RED, 45, "加算型達成率を表示します。"},  // ACHIEVEMENT_PLUS
    {"Achievement:-", RED, 45, "減算型達成率を表示します。"},  // ACHIEVEMENT_MINUS
    {"BORDER / S", RED, 45, "RANK Sまでの失点スコアを表示します。"},  // BORDER_S
    {"BORDER / SS", RED, 45, "RANK SSまでの失点スコアを表示します。"},  // BORDER_SS
    {"BORDER / SSS", RED, 45, "RANK SSSまでの失点スコアを表示します。"},  // BORDER_SSS
    {"BORDER / 自己ベスト", RED, 30, "自己ベストまでの失点スコアを表示します。"},  // BORDER_BESTSCORE
}};

constexpr std::array<ValueEntry, static_cast<size_t>(OptionCatalogue::AUTORETRY::MAX)> AUTORETRY_VALUES = {{
    {"OFF", BLUE, 45, "自動でリトライしません。"},  // OFF
    {"BORDER / S", RED, 45, "RANK S未満のスコアになった場合、リトライします。"},  // BORDER_S
    {"BORDER / SS", RED, 45, "RANK SS未満のスコアになった場合、リトライします。"},  // BORDER_SS
    {"BORDER / SSS", RED, 45, "RANK SSS未満のスコアになった場合、リトライします。"},  // BORDER_SSS
    {"BORDER / 自己ベスト", RED, 30, "自己ベスト未満のスコアになった場合、リトライします。"},  // BORDER_BESTSCORE
    {"BORDER / FULLCOMBO", RED, 25, "コンボが途切れた場合、リトライします。"},  // FULLCOMBO
    {"BORDER / ALLPERFECT", RED, 25, "パーフェクト以外の判定が出た場合、リトライします。"},  // ALLPERFECT
    {"BORDER / ALLPERFECT+", RED, 25, "理論値スコアではなくなった場合、リトライします。"},  // ALLPERFECT_PLUS
}};

constexpr std::array<std::string_view, static_cast<size_t>(Define::FASTLATE_TYPE::MAX)> FASTLATE_TEXTS = {{
    "ノーツのFast/Lateを表示しません。",  // OFF
    "ノーツのFast/Lateを表示します。\nGREAT/GOODのみFast/Lateを表示します。",  // GRGD_ONLY
    "ノーツのFast/Lateを表示します。\nGREAT/GOOD/BREAK2550/BREAK2500のみFast/Lateを表示します。",  // EXCEPT_PERFECT
    "ノーツのFast/Lateを表示します。\nBREAK2600以外のFast/Lateを表示します。\n※TAP/HOLDのPERFECTは、BREAK2600を基準にします。",  // ALL
}};

constexpr std::array<std::string_view, static_cast<size_t>(Define::JUDGETIME_TYPE::MAX)> JUDGETIME_TEXTS = {{
    "判定のズレを表示しません。",  // OFF
    "判定のズレを表示します。\nGREAT以下の判定のみ時間を表示します。",  // LESS_GREAT
    "判定のズレを表示します。\nGREAT以下、またはBREAKが2600未満だった場合のみ時間を表示します。",  // LESS_PERFECT
    "判定のズレを表示します。\n全ての時間を表示します。",  // LESS_2600
}};

constexpr std::array<std::string_view, 2> STAR_APPEARANCE_TEXTS = {{
    "スライドの星の出現方法を設定します。\n星が動き出すタイミングを透明度で表現します。",
    "スライドの星の出現方法を設定します。\n常に表示させます。",
}};

// clang-format on

struct Choice {
    std::string_view label;
    std::optional<Color> colour;
    std::optional<int> fontSize;
};

constexpr std::array<Choice, 2> OFF_ON = {{{"OFF", BLUE, {}}, {"ON", RED, {}}}};
constexpr std::array<Choice, 3> MIRROR_CHOICES = {{{"OFF", BLUE, {}}, {"ON", RED, {}}, {"RANDOM", RED, {}}}};
constexpr std::array<Choice, 2> STAR_APPEARANCE_CHOICES = {{{"GRADUALLY", BLUE, {}}, {"ALWAYS", RED, {}}}};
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

template <typename T, size_t N>
bool InRange(const std::array<T, N>&, int value) {
    return value >= 0 && value < static_cast<int>(N);
}

template <size_t N>
std::optional<ValueLabel> Pick(const std::array<Choice, N>& choices, int value) {
    if (!InRange(choices, value)) return std::nullopt;
    const Choice& c = choices[value];
    return ValueLabel{std::string(c.label), c.colour, c.fontSize};
}

template <size_t N>
std::optional<ValueLabel> Pick(const std::array<ValueEntry, N>& entries, int value) {
    if (!InRange(entries, value)) return std::nullopt;
    const ValueEntry& e = entries[value];
    return ValueLabel{std::string(e.label), e.colour, e.fontSize};
}

ValueLabel Plain(std::string text, std::optional<Color> colour = std::nullopt) {
    return ValueLabel{std::move(text), colour, std::nullopt};
}

// 0 in blue as "±0.000"; otherwise the signed value in red.
ValueLabel Offset(float value) {
    if (value == 0) return Plain("±0.000", BLUE);
    return Plain((value > 0 ? "+" : "") + OptionLabels::Fixed(value, 3), RED);
}

int IntOf(const OptionValues& values, CONFIG option) {
    return values.*OptionCatalogue::KeyOf(option).intField;
}
float FloatOf(const OptionValues& values, CONFIG option) {
    return values.*OptionCatalogue::KeyOf(option).floatField;
}

}  // namespace

std::string OptionLabels::Fixed(float value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
    std::string text = buf;
    // Zero, or a value that rounds to zero from below, would otherwise read "-0.00".
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string OptionLabels::SensorRadiusText(const OptionValues& values, int selectedRing) {
    static constexpr std::array<std::string_view, 3> names = {{"A:", " B:", " C:"}};
    std::string text;
    for (int ring = 0; ring < OptionCatalogue::SENSOR_RING_MAX; ++ring) {
        if (ring > 0) text += "</color>";
        text += ring == selectedRing ? "<color=#ff0000>" : "<color=#0000ff>";
        text += names[ring];
        text += Fixed(values.*OptionCatalogue::KeyOf(CONFIG::SENSOR_RADIUS, ring).floatField, 1);
    }
    return text + "</color>";
}

std::optional<ValueLabel> OptionLabels::Label(const OptionValues& values, CONFIG option, int selectedRing) {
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
            return Pick(OFF_ON, IntOf(values, option));
        case CONFIG::CHARENGE:
            if (values.CharengeLife == 0) return Plain("OFF", BLUE);
            return Plain("LIFE: " + std::to_string(values.CharengeLife), RED);
        case CONFIG::PERFECT_RECOVER:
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
            if (size == 0) return Plain("INVISIBLE", BLUE);
            return Plain(Fixed(size, 2), RED);
        }
        case CONFIG::ANSWER_OFFSET:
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
    return std::nullopt;
}

std::string OptionLabels::Explanation(const OptionValues& values, CONFIG option) {
    if (option < CONFIG::HISPEED || option >= CONFIG::MAX) return {};
    // A value without a text of its own (stored outside the range) gets the fixed part only.
    const auto textOf = [](const auto& table, int value) -> std::string_view {
        if (!InRange(table, value)) return {};
        if constexpr (std::is_same_v<std::decay_t<decltype(table[0])>, ValueEntry>)
            return table[value].text;
        else
            return table[value];
    };
    std::string text(EXPLANATIONS[static_cast<size_t>(option)]);
    switch (option) {
        case CONFIG::BG_INFO:
            return text += textOf(BGINFO_VALUES, values.Bg_Info);
        case CONFIG::AUTO_RETRY:
            return text += textOf(AUTORETRY_VALUES, values.AutoRetry);
        case CONFIG::STAR_APPEARANCE:
            return std::string(textOf(STAR_APPEARANCE_TEXTS, values.StarAppearance));
        case CONFIG::SHOW_FASTLATE:
            return std::string(textOf(FASTLATE_TEXTS, values.Show_FastLate));
        case CONFIG::SHOW_JUDGETIME:
            return std::string(textOf(JUDGETIME_TEXTS, values.Show_JudgeTime));
        default:
            return text;
    }
}

}  // namespace korvex
