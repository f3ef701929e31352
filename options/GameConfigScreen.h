#pragma once
// The option screen's design: the play field with its rim buttons and both sensor layouts, the
// option list with its fixed selection bar and frame, the explanation inside the field, the
// "次へ" button of the sensor-ring editor, and the editor itself (GameConfigEditor). Opened from
// song select or the course screen, and back to the opener when left.
#include <string>
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;
struct ScreenContext;

class GameConfigScreen {
  public:
    static constexpr std::string_view NAME = "GameConfig";
    // Leaving goes back to whichever screen opened this one (the navigator); song select when
    // it was loaded on its own.
    static constexpr std::string_view BACK = "SelectMusic";
    static void Build(Scene& scene, ScreenContext& context);
    // Registers this screen alone (app/Screens.cpp registers them all).
    static void Register(SceneManager& scenes, ScreenContext& context);
};

}  // namespace korvex
