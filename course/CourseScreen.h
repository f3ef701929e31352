#pragma once
// The course screen's design: the course list with its best records, the track list with the
// life rules, the track panel with the preview, the totals, the rim buttons with their sensors,
// the completion banner and the fade.
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;

class CourseScreen {
  public:
    // The name the result screen leads back to in course mode.
    static constexpr std::string_view NAME = "SelectCourse";
    static void Build(Scene& scene);
    static void Register(SceneManager& scenes);
};

}  // namespace korvex
