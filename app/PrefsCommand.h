#pragma once

namespace korvex {

// `korvex prefs list [--json] | get KEY | set KEY VALUE | delete KEY`: the stored preferences
// the game uses (options, profile, the hidden song's records, ...). argv starts after "prefs".
int RunPrefsCommand(int argc, char** argv);

}  // namespace korvex
