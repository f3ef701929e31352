#pragma once
// "korvex import PATH": adds a song folder or a zip of one to the library, as dropping it onto
// the window does.

namespace korvex {

// argv starts after "import". Exit codes: 0 imported, 1 refused (the reason on stderr, nothing
// written), 2 bad arguments.
int RunImportCommand(int argc, char** argv);

}  // namespace korvex
