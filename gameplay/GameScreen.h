#pragma once
// The game screen's design: the field, the background, the notes' parent, the judgement
// displays, the score panel, the effects, the sound players and the driver with the judge engine.
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;

class GameScreen {
  public:
    static constexpr std::string_view NAME = "Game";
    static void Build(Scene& scene);
    static void Register(SceneManager& scenes);
};

}  // namespace korvex
