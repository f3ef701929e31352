#pragma once

namespace korvex {

// `korvex replay show FILE [--json]`: what a replay file holds. argv starts after "replay".
int RunReplayCommand(int argc, char** argv);

}  // namespace korvex
