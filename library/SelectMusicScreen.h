#pragma once
// The song-select screen's design: the play field with its rim buttons and sensors, the folder
// and song lists above it, the song's details inside it, the button art, the preview player, the
// sound players, the fade and the browser (ReadMusicList).
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;
struct ScreenContext;

class SelectMusicScreen {
  public:
    static constexpr std::string_view NAME = "SelectMusic";
    static void Build(Scene& scene, ScreenContext& context);
    // Registers this screen alone (app/Screens.cpp registers them all).
    static void Register(SceneManager& scenes, ScreenContext& context);
};

}  // namespace korvex
