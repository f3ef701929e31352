#pragma once
// The song-select screen's design: the play field with its rim buttons and sensors, the folder
// and song lists above it, the song's details inside it, the button art, the preview player, the
// sound players, the fade and the browser (ReadMusicList).
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;

class SelectMusicScreen {
  public:
    static constexpr std::string_view NAME = "SelectMusic";
    static void Build(Scene& scene);
    // Registers this screen and the game screen it starts. While no result screen is registered,
    // "Result" hands straight back to this screen, so a play always returns to the browser.
    static void Register(SceneManager& scenes);
};

}  // namespace korvex
