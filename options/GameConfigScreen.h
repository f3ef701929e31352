#pragma once
// The option screen's design: the play field with its rim buttons and both sensor layouts, the
// option list with its fixed selection bar and frame, the explanation inside the field, the
// "次へ" button of the sensor-ring editor, and the editor itself (GameConfigEditor). Opened from
// song select, and back to it when left.
#include <string>
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;

class GameConfigScreen {
  public:
    static constexpr std::string_view NAME = "GameConfig";
    // The screen the option screen returns to when it is left.
    // The screen the option screen goes back to: song select unless the opener says otherwise.
    static inline std::string BACK = "SelectMusic";
    static void Build(Scene& scene);
    static void Register(SceneManager& scenes);
};

}  // namespace korvex
