#pragma once
// The game screen's design: the field, the background, the notes' parent, the judgement
// displays, the score panel, the effects, the sound players and the driver with the judge engine.
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;
struct ScreenContext;

class GameScreen {
  public:
    static constexpr std::string_view NAME = "Game";
    static void Build(Scene& scene, ScreenContext& context);
    // Registers this screen alone (app/Screens.cpp registers them all).
    static void Register(SceneManager& scenes, ScreenContext& context);
};

}  // namespace korvex
