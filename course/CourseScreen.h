#pragma once
// The course screen's design: the course list with its best records, the track list with the
// life rules, the track panel with the preview, the totals, the rim buttons with their sensors,
// the completion banner and the fade.
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;
struct ScreenContext;

class CourseScreen {
  public:
    // The name the result screen leads back to in course mode.
    static constexpr std::string_view NAME = "SelectCourse";
    static void Build(Scene& scene, ScreenContext& context);
    // Registers this screen alone (app/Screens.cpp registers them all).
    static void Register(SceneManager& scenes, ScreenContext& context);
};

}  // namespace korvex
