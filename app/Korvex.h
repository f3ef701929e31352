#pragma once

namespace korvex {

// The command line: picks the host and runs the game or one of the tools.
int RunKorvex(int argc, char** argv);

}  // namespace korvex
