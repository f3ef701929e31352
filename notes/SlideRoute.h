#pragma once
// The sensor route of a slide path: which sensors the path crosses, in order, and for each of
// them the index of the first part after it (the parts a finger that passed that sensor has left
// behind). Pure rules over a lookup from a field position to the sensor there, so the route can
// be read from any sensor layout and checked without a screen.
//
// A path that runs from one sensor straight into the next (no part between them outside every
// sensor, which happens where sensor areas touch or overlap) still records an exit for the first
// one: the index of the first part inside the next. So there is an exit index for every route
// sensor but the last, whatever the layout; `directExits` counts the transitions that had no part
// outside every sensor.
#include <functional>
#include <string_view>
#include <vector>

#include "core/Define.h"

namespace korvex {

struct SlideRouteData {
    std::vector<int> PassSensor;     // Define::POINT values, no two neighbours equal
    std::vector<int> SensorInParts;  // exit part index per route sensor (all but possibly the last)
    int directExits = 0;
};

class SlideRoute {
  public:
    // The sensor at a field position (Define::POINT value), or -1 when it lies outside every sensor.
    using Lookup = std::function<int(Vector2)>;

    // `parts` the part positions in travel order; `end` the point the star ends on, which is read
    // too, so a route always ends on the sensor of the path's end even when the last part lies
    // outside it.
    static SlideRouteData Build(const std::vector<Vector2>& parts, Vector2 end, const Lookup& lookup);

    // The slide-skip route: a straight or round path over exactly three sensors gets the inner
    // sensor of route sensor 1 put before it; a "V" path over five sensors the same at positions 1
    // and 4. The exit index at each insertion is repeated, so the indexes stay in step.
    static void SlideSkip(SlideRouteData& route, std::string_view slideType);

    // The inner-ring sensor of the same number as an outer one; other sensors are their own.
    static int InnerOf(int point);

    // Fan bars hidden when every route has passed sensor `column` (0..2): the first and one past
    // the last bar of the first set (the mirrored set is 11 bars on).
    struct BarRange {
        int from, to;
    };
    static BarRange FanColumn(int column);
    static constexpr int FAN_BARS = 22;
};

}  // namespace korvex
