// The sensor routes of slide paths, read from both sensor layouts of the game field: every shape
// between every pair of buttons it is written for, and the sharp paths between neighbouring
// sensors. A route begins on the path's start sensor, ends on its end sensor and has an exit part
// for every sensor but the last, in travel order.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/ConfKey.h"
#include "core/SlidePath.h"
#include "core/SlideStarSetup.h"
#include "input/SensorLayout.h"
#include "notes/MoveSlideStar.h"
#include "notes/SlideRoute.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/headless/HeadlessHost.h"
#include "state/GameConfig.h"
#include "ui/GameField.h"

namespace korvex {
namespace {

struct PathCase {
    std::string text;
    int start;  // Define::POINT
    int end;
};

int W(int k) {
    return ((k - 1) % 8 + 8) % 8 + 1;
}
std::string D(int k) {
    return std::to_string(W(k));
}

// Every shape between the buttons it is written for, from every start.
std::vector<PathCase> AllPaths() {
    std::vector<PathCase> out;
    const std::string len = "[4:1]";
    for (int s = 1; s <= 8; ++s) {
        for (int e = 1; e <= 8; ++e) {
            const int k = ((e - s) % 8 + 8) % 8;
            auto add = [&](const std::string& shape) {
                out.push_back({D(s) + shape + D(e) + len, s - 1, e - 1});
            };
            if (k != 0) add("-");
            if (k != 0 && k != 4) add("^");
            add(">");
            add("<");
            if (k != 4) add("v");
            for (const char* loop : {"p", "q", "pp", "qq"}) add(loop);
            if (k == 4) {
                add("s");
                add("z");
            }
            for (int t : {s + 2, s - 2}) {
                if (W(t) != W(e)) out.push_back({D(s) + "V" + D(t) + D(e) + len, s - 1, e - 1});
            }
        }
    }
    // Sharp paths between neighbouring sensors.
    auto A = [](int k) { return "A" + D(k); };
    auto B = [](int k) { return "B" + D(k); };
    for (int k = 1; k <= 8; ++k) {
        const int a = W(k) - 1, an = W(k + 1) - 1, b = 8 + W(k) - 1, bn = 8 + W(k + 1) - 1;
        out.push_back({"#" + A(k) + "-" + A(k + 1) + len, a, an});
        out.push_back({"#" + A(k) + "^" + A(k + 1) + len, a, an});
        out.push_back({"#" + B(k) + "-" + B(k + 1) + len, b, bn});
        out.push_back({"#" + A(k) + "-" + B(k) + len, a, b});
        out.push_back({"#" + B(k) + "-" + A(k) + len, b, a});
        out.push_back({"#" + A(k) + "-" + B(k + 1) + len, a, bn});
        out.push_back({"#" + B(k) + "-C" + len, b, Define::C});
        out.push_back({"#C-" + B(k) + len, Define::C, b});
    }
    return out;
}

class SlideRouteTest : public testing::TestWithParam<int> {};

TEST_P(SlideRouteTest, EveryRouteRunsFromStartToEndWithAnExitPerSensor) {
    const int layout = GetParam();
    HeadlessHost host(600, 960, 1.0 / 60.0);
    GameConfig::Set(host.preferences(), ConfKeys::conf_SensorType, layout);
    host.scenes().Register("Field", [&host](Scene& s) {
        GameField::Parts field = GameField::Build(s, 0, InputManager::SCENE::GAME);
        SensorLayout::Apply(field.sensors, host.preferences());
    });
    ASSERT_TRUE(host.LoadScene("Field").ok());
    host.RunFrames(1);

    const SlidePlacement placement;
    int paths = 0, direct = 0;
    std::string directList;
    for (const PathCase& c : AllPaths()) {
        SCOPED_TRACE(c.text);
        const SlidePathData path = SlidePath::CreateSlide(c.text, c.start % 8 + 1, placement);
        ASSERT_TRUE(path.built);
        const SlideStarInit star = SlideStarSetup::SetInit(c.text, path.parts, 0, 120, 0, placement);
        std::vector<Vector2> parts;
        for (const SlidePart& p : path.parts) parts.push_back(p.pos);
        const SlideRouteData route = SlideRoute::Build(parts, star.PartsPos.back(),
                                                       [](Vector2 p) { return MoveSlideStar::SensorAt(p); });
        ++paths;
        ASSERT_GE(route.PassSensor.size(), 2u);
        EXPECT_EQ(route.PassSensor.front(), c.start);
        EXPECT_EQ(route.PassSensor.back(), c.end);
        ASSERT_GE(route.SensorInParts.size() + 1, route.PassSensor.size());
        for (std::size_t i = 0; i < route.SensorInParts.size(); ++i) {
            EXPECT_GE(route.SensorInParts[i], i == 0 ? 1 : route.SensorInParts[i - 1]);
            EXPECT_LE(route.SensorInParts[i], static_cast<int>(parts.size()));
        }
        if (route.directExits > 0) {
            direct += route.directExits;
            if (directList.size() < 400) directList += c.text + " ";
        }
    }
    // The "ORIGINAL" areas are meant to keep a path from running straight from one sensor into the
    // next; that holds once their gaps are wider than a part step (GAP 0.5 with the radii
    // B_OUTER 2.3, B_INNER 0.95, C_RADIUS 0.7). The circles overlap by design.
    if (layout == 0 && SensorLayout::GAP >= 0.45f) {
        EXPECT_EQ(direct, 0) << directList;
    }
    std::printf("[ layout %d ] %d paths, %d sensor changes without a part between the sensors: %s\n", layout,
                paths, direct, directList.c_str());
}

INSTANTIATE_TEST_SUITE_P(Layouts, SlideRouteTest, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) {
                             return i.param == 0 ? "ORIGINAL" : "CIRCLE";
                         });

}  // namespace
}  // namespace korvex
