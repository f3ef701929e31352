#include "notes/SlideRoute.h"

#include <algorithm>

namespace korvex {

SlideRouteData SlideRoute::Build(const std::vector<Vector2>& parts, Vector2 end, const Lookup& lookup) {
    SlideRouteData route;
    bool inside = false;  // the previous point lay inside a sensor
    const int count = static_cast<int>(parts.size());
    for (int i = 0; i <= count; ++i) {
        // The end point is read after the parts; it is no part, so an exit there has index `count`.
        const int sensor = lookup(i < count ? parts[i] : end);
        if (sensor < 0) {
            if (inside && !route.PassSensor.empty()) {
                // Leaving the same sensor again after coming back into it moves its exit on:
                // what lies behind is behind the later exit.
                if (route.SensorInParts.size() < route.PassSensor.size())
                    route.SensorInParts.push_back(i);
                else
                    route.SensorInParts.back() = i;
            }
            inside = false;
            continue;
        }
        if (route.PassSensor.empty() || route.PassSensor.back() != sensor) {
            if (!route.PassSensor.empty() && route.SensorInParts.size() < route.PassSensor.size()) {
                route.SensorInParts.push_back(i);
                ++route.directExits;
            }
            route.PassSensor.push_back(sensor);
        }
        inside = true;
    }
    return route;
}

int SlideRoute::InnerOf(int point) {
    return point >= Define::A1 && point <= Define::A8 ? point + Define::B1 : point;
}

void SlideRoute::SlideSkip(SlideRouteData& route, std::string_view slideType) {
    auto insertAt = [&route](std::size_t pos) {
        if (pos >= route.PassSensor.size()) return;
        route.PassSensor.insert(route.PassSensor.begin() + static_cast<std::ptrdiff_t>(pos),
                                InnerOf(route.PassSensor[pos]));
        if (pos < route.SensorInParts.size()) {
            const int exit = route.SensorInParts[pos];
            route.SensorInParts.insert(route.SensorInParts.begin() + static_cast<std::ptrdiff_t>(pos), exit);
        }
    };
    const bool straight = slideType.find_first_of("-^") != std::string_view::npos;
    if (straight && route.PassSensor.size() == 3) {
        insertAt(1);
    } else if (slideType.find('V') != std::string_view::npos && route.PassSensor.size() == 5) {
        insertAt(1);
        insertAt(4);
    }
}

SlideRoute::BarRange SlideRoute::FanColumn(int column) {
    switch (column) {
        case 0:
            return {0, 2};
        case 1:
            return {2, 5};
        case 2:
            return {5, 8};
        default:
            return {8, 11};
    }
}

}  // namespace korvex
