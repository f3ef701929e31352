#pragma once
// The result screen's design: the header with the level plate and title, achievement and rank,
// the record line, the judgement breakdown, timing, life and additional score, the navigator with
// its voice, the profile display, the two rim buttons (5 next, 4 retry) with their sensors and
// the finger circles, and the fade.
#include <string_view>

#include "ui/SceneObject.h"

namespace korvex {

class Scene;
class SceneManager;
struct ScreenContext;

class ResultScreen {
  public:
    static constexpr std::string_view NAME = "Result";
    // Where leaving the result leads outside course mode: the song selection.
    static inline const SceneObject NEXT_SCREEN{"SelectMusic"};
    static void Build(Scene& scene, ScreenContext& context);
    // Registers this screen alone (app/Screens.cpp registers them all).
    static void Register(SceneManager& scenes, ScreenContext& context);
};

}  // namespace korvex
