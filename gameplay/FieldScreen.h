#pragma once
// The field check screen: the play field with both sensor layouts, finger circles, the touch sound,
// looping music with its exact position, a Japanese label and the frame-rate read-out.
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;
struct ScreenContext;

class FieldScreen {
  public:
    static constexpr std::string_view NAME = "Field";
    static void Build(Scene& scene, ScreenContext& context);
    // Registers this screen alone (app/Screens.cpp registers them all).
    static void Register(SceneManager& scenes, ScreenContext& context);
};

}  // namespace korvex
