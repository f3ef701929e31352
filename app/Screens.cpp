#include "app/Screens.h"

#include "course/CourseScreen.h"
#include "gameplay/FieldScreen.h"
#include "gameplay/GameScreen.h"
#include "library/SelectMusicScreen.h"
#include "modeselect/SelectModeScreen.h"
#include "online/SelectOnlineScreen.h"
#include "options/CalibrationScreen.h"
#include "options/GameConfigScreen.h"
#include "results/ResultScreen.h"
#include "shell/TitleScreen.h"
#include "ui/ScreenContext.h"

namespace korvex {

void RegisterScreens(SceneManager& scenes, ScreenContext& context, const StandInScreens& standIns) {
    TitleScreen::Register(scenes, context);
    SelectModeScreen::Register(scenes, context);
    SelectMusicScreen::Register(scenes, context);
    GameConfigScreen::Register(scenes, context);
    CalibrationScreen::Register(scenes, context);
    GameScreen::Register(scenes, context);
    ResultScreen::Register(scenes, context);
    CourseScreen::Register(scenes, context);
    SelectOnlineScreen::Register(scenes, context);
    FieldScreen::Register(scenes, context);
    for (const auto& [name, builder] : standIns) scenes.Register(name, builder);
}

}  // namespace korvex
