/*
 * Holds the data folder paths and the fixed tables for points, sensors, colours and display names.
 * The paths live in function-local statics that take their default from the environment on first
 * use and can be replaced through SetFolderPath. The name functions answer an unknown number with
 * an empty string, and SensorIndex answers an unknown name with -1, so callers can test the
 * result.
 */
#include "core/Define.h"

#include <cstdlib>

namespace korvex {
namespace {

std::string DefaultDataRoot() {
    // This directory is used exactly as given, whereas the fallbacks below get "/KorvexPLUS"
    // appended. A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("KORVEX_DATA_DIR"); dir && *dir) return dir;
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        base = ".";
    }
    return base + "/KorvexPLUS";
}

std::string& Root() {
    // Built on the first call, so it is ready even for other static initialisers; changes to the
    // environment after that have no effect.
    static std::string root = DefaultDataRoot();
    return root;
}

std::string& IosRoot() {
    // A copy of the root and not a reference to it, which is why SetFolderPath has to assign both.
    static std::string root = Root();
    return root;
}

constexpr std::array<Vector2, 16> MakeSensors() {
    std::array<Vector2, 16> s{};
    // The inner ring is the outer one at half size. Each ring starts right of the top and runs
    // clockwise: s[0] is {1.36, 3.27} and s[9] is {1.635, 0.68}.
    const float pq[2][2] = {{1.36f, 3.27f}, {0.68f, 1.635f}};
    for (int ring = 0; ring < 2; ++ring) {
        const float p = pq[ring][0], q = pq[ring][1];
        const Vector2 v[8] = {{p, q}, {q, p}, {q, -p}, {p, -q}, {-p, -q}, {-q, -p}, {-q, p}, {-p, q}};
        for (int i = 0; i < 8; ++i) s[ring * 8 + i] = v[i];
    }
    return s;
}

}  // namespace

const std::string& Define::FolderPath() {
    return Root();
}
const std::string& Define::iOSFolderPath() {
    return IosRoot();
}
void Define::SetFolderPath(const std::string& path) {
    Root() = path;
    IosRoot() = path;
}

// Same order as the names in PointName: eight outer points, eight inner points, then the centre.
const std::array<Vector3, 17> Define::posPOINTS = {{
    {1.52f, 3.67f, 0},
    {3.67f, 1.52f, 0},
    {3.67f, -1.52f, 0},
    {1.52f, -3.67f, 0},
    {-1.52f, -3.67f, 0},
    {-3.67f, -1.52f, 0},
    {-3.67f, 1.52f, 0},
    {-1.52f, 3.67f, 0},
    {0.765f, 1.83f, 0},
    {1.83f, 0.765f, 0},
    {1.83f, -0.765f, 0},
    {0.765f, -1.83f, 0},
    {-0.765f, -1.83f, 0},
    {-1.83f, -0.765f, 0},
    {-1.83f, 0.765f, 0},
    {-0.765f, 1.83f, 0},
    {0, 0, 0},
}};

const std::array<Vector2, 16> Define::posSENSORS = MakeSensors();

const std::array<Color, 7> Define::LEVEL_COLORS = {{
    {0, 0, 1, 1},
    {0, 1, 0, 1},
    {1, 0.92156863f, 0.015686275f, 1},
    {1, 0, 0, 1},
    {1, 0, 1, 1},
    {1, 1, 1, 1},
    {1, 0.39f, 0.78f, 1},
}};

// Differs from LEVEL_COLORS only at index 5, which is magenta here and white there.
const std::array<Color, 7> Define::JUDGELINE_COLORS = {{
    {0, 0, 1, 1},
    {0, 1, 0, 1},
    {1, 0.92156863f, 0.015686275f, 1},
    {1, 0, 0, 1},
    {1, 0, 1, 1},
    {1, 0, 1, 1},
    {1, 0.39f, 0.78f, 1},
}};

const char* Define::PointName(int point) {
    static const char* const names[17] = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "B1",
                                          "B2", "B3", "B4", "B5", "B6", "B7", "B8", "C"};
    return point >= 0 && point < 17 ? names[point] : "";
}

// Numbers below SENSOR_D1 go to PointName, which also answers "" for anything out of range.
const char* Define::SensorName(int sensor) {
    static const char* const names[TOUCH_SENSOR_MAX - SENSOR_D1] = {
        "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8"};
    if (sensor >= SENSOR_D1 && sensor < TOUCH_SENSOR_MAX) return names[sensor - SENSOR_D1];
    return PointName(sensor);
}

int Define::SensorIndex(std::string_view name) {
    if (name == "C" || name == "C1" || name == "C2") return C;
    if (name.size() != 2 || name[1] < '1' || name[1] > '8') return -1;
    // Relies on each letter's eight enumerators being consecutive: "B3" gives k = 2 and so B1 + 2.
    const int k = name[1] - '1';
    switch (name[0]) {
        case 'A':
            return A1 + k;
        case 'B':
            return B1 + k;
        case 'D':
            return SENSOR_D1 + k;
        case 'E':
            return SENSOR_E1 + k;
        default:
            return -1;
    }
}

const char* Define::DifficultName(int difficulty) {
    static const char* const names[7] = {"EASY",   "NORMAL",   "ADVANCED", "EXPERT",
                                         "MASTER", "REMASTER", "UTAGE"};
    return difficulty >= 0 && difficulty < 7 ? names[difficulty] : "";
}

const char* Define::JudgeNoteTypeName(JUDGENOTE_TYPE type) {
    // Without a default case, compilers can warn when a new enumerator has no name here. MAX and
    // values outside the enum reach the empty string.
    switch (type) {
        case JUDGENOTE_TYPE::TAP:
            return "TAP";
        case JUDGENOTE_TYPE::HOLD:
            return "HOLD";
        case JUDGENOTE_TYPE::BREAK:
            return "BREAK";
        case JUDGENOTE_TYPE::STAR:
            return "STAR";
        case JUDGENOTE_TYPE::STARBREAK:
            return "STARBREAK";
        case JUDGENOTE_TYPE::EX_TAP:
            return "EX_TAP";
        case JUDGENOTE_TYPE::EX_HOLD:
            return "EX_HOLD";
        case JUDGENOTE_TYPE::EX_STAR:
            return "EX_STAR";
        case JUDGENOTE_TYPE::MAX:
            break;
    }
    return "";
}

}  // namespace korvex
