#pragma once

namespace korvex {

// "korvex play": plays one chart on the game screen, in the window or headless, and prints the
// result. argv starts after "play". Exit codes: 0 played to its end, 1 the chart or its music
// could not be played, 2 usage or file error.
int RunPlayCommand(int argc, char** argv);

}  // namespace korvex
