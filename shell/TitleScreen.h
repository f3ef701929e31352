#pragma once
// The title screen's design: the logo, the scrolling tag line, the pulsing prompt, the version
// line, the voice and start sound, the fade and its driver (TitleManager).
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;
struct ScreenContext;

class TitleScreen {
  public:
    static constexpr std::string_view NAME = "Title";
    static void Build(Scene& scene, ScreenContext& context);
    // Registers this screen alone (app/Screens.cpp registers them all).
    static void Register(SceneManager& scenes, ScreenContext& context);
};

}  // namespace korvex
