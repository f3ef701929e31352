#pragma once
// The online list's design: the rim buttons and sensors of the play field, the five settings and
// the connection-test row above it, the explanation, and the driver (SelectOnlineProcess).
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;
struct ScreenContext;

class SelectOnlineScreen {
  public:
    static constexpr std::string_view NAME = "SelectOnline";

    static void Build(Scene& scene, ScreenContext& context);
    // Registers this screen alone (app/Screens.cpp registers them all).
    static void Register(SceneManager& scenes, ScreenContext& context);
};

}  // namespace korvex
