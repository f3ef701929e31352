#pragma once
// The timing calibration screen's design: the play field (any sensor takes a press), a panel
// above it with the guide, the sixteen offsets, the mean, the spread, the output latency and the
// proposal, a pulse in the field's centre on every click, and the captions of the buttons that
// confirm, leave and run again. Opened from the option screen, and back to it when left.
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;
struct ScreenContext;

class CalibrationScreen {
  public:
    static constexpr std::string_view NAME = "Calibration";
    static void Build(Scene& scene, ScreenContext& context);
    // Registers this screen alone (app/Screens.cpp registers them all).
    static void Register(SceneManager& scenes, ScreenContext& context);
};

}  // namespace korvex
