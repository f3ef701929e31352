#pragma once
// Values every screen shares: the data root, the field geometry, the colour tables and
// the enumerations that name buttons, difficulties, note kinds and judgement codes.
#include <array>
#include <string>
#include <string_view>

namespace korvex {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    bool operator==(const Color&) const = default;
};

class Define {
  public:
    enum POINT { A1, A2, A3, A4, A5, A6, A7, A8, B1, B2, B3, B4, B5, B6, B7, B8, C, POINT_MAX };
    enum class SE_UI { SELECT = 0, DECISION = 1, MUSIC_DECISION = 2, CANCEL = 3, MAX = 4 };
    enum class DIFFICULT { EASY = 0, NORMAL, ADVANCED, EXPERT, MASTER, REMASTER, UTAGE, MAX };
    enum class NOTE_TYPE { TAP = 0, HOLD = 1, SLIDE = 2, BREAK = 3, MAX = 4 };
    enum class JUDGENOTE_TYPE {
        TAP = 1,
        HOLD = 2,
        BREAK = 3,
        STAR = 4,
        STARBREAK = 5,
        EX_TAP = 6,
        EX_HOLD = 7,
        EX_STAR = 8,
        MAX = 9
    };
    enum class JUDGE {
        PERFECT = 1,
        FASTPERFECT,
        LATEPERFECT,
        FASTGREAT,
        LATEGREAT,
        FASTGOOD,
        LATEGOOD,
        BREAK2600,
        BREAKFAST2550,
        BREAKLATE2550,
        BREAKFAST2500,
        BREAKLATE2500,
        BREAKFAST2000,
        BREAKLATE2000,
        BREAKFAST1500,
        BREAKLATE1500,
        BREAKFAST1250,
        BREAKLATE1250,
        BREAKFAST1000,
        BREAKLATE1000,
        MISS,
        MAX
    };
    enum class FASTLATE_TYPE { OFF = 0, GRGD_ONLY, EXCEPT_PERFECT, ALL, MAX };
    enum class JUDGETIME_TYPE { OFF = 0, LESS_GREAT, LESS_PERFECT, LESS_2600, MAX };
    enum class JUDGE_MODE { NORMAL = 0, MAJI, GACHI, GORI, MAX };

    static constexpr int DIFFICULT_MAX = static_cast<int>(DIFFICULT::MAX);

    // The data root: the per-user data folder followed by "/KorvexPLUS".
    static const std::string& FolderPath();
    static const std::string& iOSFolderPath();
    // Points the data root elsewhere (the --data-dir option, tests). Takes the folder that
    // holds "KorvexPLUS"'s content directly.
    static void SetFolderPath(const std::string& path);

    static const std::array<Vector3, 17> posPOINTS;
    static const std::array<Vector2, 16> posSENSORS;
    static const std::array<Color, 7> LEVEL_COLORS;
    static const std::array<Color, 7> JUDGELINE_COLORS;

    static const char* PointName(int point);  // "A1".."A8", "B1".."B8", "C"
    // Touch sensors: the 17 points, then D1..D8 on the rim between the buttons (D1 at the top,
    // between A8 and A1) and E1..E8 between the B and A rings (E1 at the top). D and E exist
    // for touch notes only.
    static constexpr int SENSOR_D1 = 17;
    static constexpr int SENSOR_E1 = 25;
    static constexpr int TOUCH_SENSOR_MAX = 33;
    static const char* SensorName(int sensor);  // PointName, then "D1".."D8", "E1".."E8"
    // The sensor a chart names ("A1".."E8", "C"; "C1" and "C2" are C); -1 for anything else.
    static int SensorIndex(std::string_view name);
    static const char* DifficultName(int difficulty);  // "EASY".."UTAGE"
    static const char* JudgeNoteTypeName(JUDGENOTE_TYPE type);
};

}  // namespace korvex
