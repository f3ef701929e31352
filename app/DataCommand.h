#pragma once
// "korvex data export|import": the profile list's save and load of the player's transfer file,
// without the game.

namespace korvex {

// argv starts after "data". Exit codes: 0 done, 1 the file was refused or could not be written
// (the dialog's message and the reason on stderr), 2 bad arguments.
int RunDataCommand(int argc, char** argv);

}  // namespace korvex
