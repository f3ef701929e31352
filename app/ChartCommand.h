#pragma once
// "korvex chart": inspects one chart file without the game. `check` runs the chart checker and
// the timeline build and prints the first fault as the player's dialog would; `timeline`
// prints everything the build made as one JSON object.

namespace korvex {

// argv starts after "chart". Exit codes: 0 fine, 1 the chart has a fault, 2 usage or file error.
int RunChartCommand(int argc, char** argv);

}  // namespace korvex
