#pragma once
// "korvex online": the online list's connection test and the media download of one song, run
// without the window against the player's stored settings and credentials.

namespace korvex {

// argv starts after "online". Exit codes: 0 done, 1 refused (the dialog's message is printed),
// 2 usage error.
int RunOnlineCommand(int argc, char** argv);

}  // namespace korvex
