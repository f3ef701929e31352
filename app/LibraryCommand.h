#pragma once
// "korvex library list": what the song library scan finds and how the browser orders it.

namespace korvex {

// argv starts after "library". Exit codes: 0 fine, 2 usage error (or an unknown folder).
int RunLibraryCommand(int argc, char** argv);

}  // namespace korvex
