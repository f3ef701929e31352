#pragma once
// The title screen's design: the sky, the emblem round the logo (a turning ring, a running light), the
// scrolling tag line, the pulsing prompt, the version line, the voice, the start sound and the theme, the
// fade and its driver (TitleManager) with the art's motion (TitleArt).
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;
struct ScreenContext;

class TitleScreen {
  public:
    static constexpr std::string_view NAME = "Title";
    // The emblem moves every turn; the window draws it this often (the turns keep their rate).
    static constexpr int DRAW_FRAME_RATE = 25;
    static void Build(Scene& scene, ScreenContext& context);
    // Registers this screen alone (app/Screens.cpp registers them all).
    static void Register(SceneManager& scenes, ScreenContext& context);
};

}  // namespace korvex
