#pragma once
// The mode-select screen's design: the play field with its rim buttons and sensors, the mode list
// and the profile list above it, the explanation and the profile display inside it, the credits,
// the sound players, the fade and the driver (SelectModeProcess).
#include <string_view>

#include "core/Messages.h"

namespace korvex {

class Scene;
class SceneManager;
struct ScreenContext;

class SelectModeScreen {
  public:
    static constexpr std::string_view NAME = "SelectMode";
    // What the credits list (Msg::CREDITS around them): each library with its licence, then the
    // fonts.
    static constexpr const char* LIBRARIES =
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
        "fontconfig ─ MIT License\n";
    static constexpr const char* FONTS = "Noto Sans CJK ─ SIL Open Font License 1.1\n";

    static void Build(Scene& scene, ScreenContext& context);
    // Registers this screen alone (app/Screens.cpp registers them all).
    static void Register(SceneManager& scenes, ScreenContext& context);
};

}  // namespace korvex
