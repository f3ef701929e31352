#pragma once
// The field check screen: the play field with both sensor layouts, finger circles, the touch sound,
// looping music with its exact position, a Japanese label and the frame-rate read-out.
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;

class FieldScreen {
  public:
    static constexpr std::string_view NAME = "Field";
    static void Build(Scene& scene);
    static void Register(SceneManager& scenes);
};

}  // namespace korvex
