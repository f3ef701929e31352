#pragma once
// The title screen's design: the logo, the scrolling tag line, the pulsing prompt, the version
// line, the voice and start sound, the fade and its driver (TitleManager).
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;

class TitleScreen {
  public:
    static constexpr std::string_view NAME = "Title";
    static void Build(Scene& scene);
    // Registers this screen and, when missing, mode select and everything it leads to.
    static void Register(SceneManager& scenes);
};

}  // namespace korvex
