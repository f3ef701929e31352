#pragma once
// Scripted touches for "korvex play --touches": one per line,
//   <time> <finger 0-9> <down|move|up> <x> <y>      field units
//   <time> <finger 0-9> <down|move|up> <sensor>     A1..E8 or C: that sensor's centre
// <time> is on the game clock. Blank lines and lines starting with "#" are skipped.
#include <string>
#include <vector>

#include "core/Define.h"
#include "platform/Result.h"

namespace korvex {

struct ScriptedTouch {
    enum class Action { Down, Move, Up };
    double time = 0;
    int finger = 0;
    Action action = Action::Down;
    Vector2 field{};
};

Result<std::vector<ScriptedTouch>> ParseTouchScript(const std::string& text);

}  // namespace korvex
