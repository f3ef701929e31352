#pragma once
// The one place that registers every screen of the game with the platform's scene manager, each
// built with the program's ScreenContext. A caller that plays only part of the game (`korvex
// play`) replaces some screens by stand-ins of the same name.
#include <map>
#include <string>

#include "platform/GameObject.h"
#include "platform/SceneManager.h"

namespace korvex {

struct ScreenContext;

// Stand-in builders by screen name, registered instead of the game's screen of that name.
using StandInScreens = std::map<std::string, SceneBuilder>;

void RegisterScreens(SceneManager& scenes, ScreenContext& context, const StandInScreens& standIns = {});

}  // namespace korvex
