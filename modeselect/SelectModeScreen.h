#pragma once
// The mode-select screen's design: the play field with its rim buttons and sensors, the mode list
// and the profile list above it, the explanation and the profile display inside it, the credits,
// the sound players, the fade and the driver (SelectModeProcess).
#include <string_view>

namespace korvex {

class Scene;
class SceneManager;
struct ScreenContext;

class SelectModeScreen {
  public:
    static constexpr std::string_view NAME = "SelectMode";
    // What the credits list: the game, then each library with its licence, then the fonts.
    static constexpr const char* CREDITS =
        "Korvex\n"
        "タッチで遊ぶリズムゲーム\n"
        "音・声・絵はすべてこのゲームのために作られたもの\n"
        "\n"
        "使用ライブラリ\n"
        "SDL2 ─ zlib License\n"
        "SDL_image ─ zlib License\n"
        "SDL_ttf ─ zlib License\n"
        "SDL_mixer ─ zlib License\n"
        "FFmpeg ─ GNU LGPL 2.1 or later\n"
        "SoundTouch ─ GNU LGPL 2.1\n"
        "SQLite ─ Public Domain\n"
        "libsecret ─ GNU LGPL 2.1 or later\n"
        "libssh ─ GNU LGPL 2.1\n"
        "libzip ─ BSD 3-Clause License\n"
        "fontconfig ─ MIT License\n"
        "\n"
        "フォント\n"
        "Noto Sans CJK ─ SIL Open Font License 1.1\n"
        "\n"
        "タッチかReturnで戻る";

    static void Build(Scene& scene, ScreenContext& context);
    // Registers this screen alone (app/Screens.cpp registers them all).
    static void Register(SceneManager& scenes, ScreenContext& context);
};

}  // namespace korvex
