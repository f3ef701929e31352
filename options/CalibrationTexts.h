#pragma once
// What the timing calibration screen says.
namespace korvex::CalibrationTexts {

inline constexpr const char* TITLE = "タイミング調整";
inline constexpr const char* GUIDE =
    "クリック音に合わせて16回タップしてください。\n(センサー・キー・ボタンのどれでも)";
inline constexpr const char* DONE = "決定で判定調整に保存します。";
inline constexpr const char* AGAIN_GUIDE = "もう一度試してください。";
inline constexpr const char* TOO_FEW = "タップが足りません(8回以上必要です)";
inline constexpr const char* MEAN = "平均 ";
inline constexpr const char* SPREAD = "ばらつき ";
inline constexpr const char* LATENCY = "出力遅延 ";
inline constexpr const char* UNKNOWN = "不明";
inline constexpr const char* PROPOSAL = "判定調整 ";
inline constexpr const char* CONFIRM = "決定";
inline constexpr const char* BACK = "戻る";
inline constexpr const char* AGAIN = "もう一度";
// The option screen's caption on button 5 at the judge timing row.
inline constexpr const char* OPEN = "調整";

}  // namespace korvex::CalibrationTexts
