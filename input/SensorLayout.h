#pragma once
// The two sets of touch sensors of the play field: A1..A8 on the rim, B1..B8 on the inner ring and
// C in the centre. Each sensor is an object whose tag and name are both "Sensor_" + its point name.
//
// "ORIGINAL": ring segments for A and B and a disc for C, like a round touch panel. Neighbouring
// areas are kept apart by a gap, so a finger moving along a slide path leaves one sensor before it
// enters the next.
// "CIRCLE": circles at the sensor centres, their radii set from the options.
//
// Both sets also hold D1..D8 on the rim at the boundaries between neighbouring buttons (D1 at the
// top, between A8 and A1) and E1..E8 between the B and A rings at the boundaries between
// neighbouring B areas (E1 at the top). Only touch notes ask about them; they overlap the A and
// B areas, which keep their own rules.
#include <array>
#include <string>
#include <vector>

#include "core/Define.h"

namespace korvex {

class GameObject;
class Scene;
class Preferences;
class PlaySettings;

class SensorLayout {
  public:
    static constexpr float A_INNER = 2.75f;
    static constexpr float A_OUTER = 4.6f;
    static constexpr float B_INNER = 0.95f;
    static constexpr float B_OUTER = 2.3f;
    static constexpr float C_RADIUS = 0.7f;
    // World units between neighbouring areas: wide enough that every slide path has a part
    // between one sensor and the next.
    static constexpr float GAP = 0.5f;
    // "ORIGINAL" D and E discs: centre distance from the field centre and radius.
    static constexpr float D_DISTANCE = (A_INNER + A_OUTER) / 2.0f;
    static constexpr float D_RADIUS = 0.6f;
    static constexpr float E_DISTANCE = (B_OUTER + A_INNER) / 2.0f;
    static constexpr float E_RADIUS = 0.5f;

    // "Sensor_A1" .. "Sensor_C" for Define::POINT values 0..16, then "Sensor_D1" .. "Sensor_E8"
    // for the touch sensors 17..32 (Define::SensorName).
    static std::string SensorTag(int point);
    // Centre of a sensor of the "CIRCLE" set, any of the 33.
    static Vector2 CircleCentre(int sensor);
    // Centre of a sensor in the set chosen by conf_SensorType (`circle`): where touch notes show.
    static Vector2 Centre(int sensor, bool circle);

    // The outline of an "ORIGINAL" area in field coordinates.
    static std::vector<Vector2> OriginalOutline(int point);

    struct Sets {
        GameObject* original = nullptr;  // parent of the 17 "ORIGINAL" areas
        GameObject* circle = nullptr;    // parent of the 17 "CIRCLE" areas
        std::array<GameObject*, 17> originalSensors{};
        std::array<GameObject*, 17> circleSensors{};
        // D1..D8, E1..E8 (index = sensor - Define::SENSOR_D1).
        std::array<GameObject*, 16> originalTouch{};
        std::array<GameObject*, 16> circleTouch{};
    };

    // Builds both sets under `parent` (both active; Apply picks one).
    static Sets Build(Scene& scene, GameObject* parent);

    // Shows the set chosen by conf_SensorType and hides the other; the "CIRCLE" areas take the
    // radii conf_SensorARad, conf_SensorBRad and conf_SensorCRad.
    static void Apply(const Sets& sets, const Preferences& prefs);
    // The same from a play's settings snapshot.
    static void Apply(const Sets& sets, const PlaySettings& settings);

  private:
    static void Apply(const Sets& sets, bool circle, float radA, float radB, float radC);
};

}  // namespace korvex
