#pragma once
// "korvex library list": what the song library scan finds and how the browser orders it.

#include <string>
#include <vector>

#include "library/ReadMusicList.h"

namespace korvex {

class Json;
class Preferences;

// The song library scan as the song-select screen makes it (of the mirror when
// ReadMusicList::OnlineMode is on), with the hidden song's state from `prefs` (may be null). The
// scan's problems go to stderr, each line led by `who`.
void ScanLibrary(ReadMusicList& list, const Preferences* prefs, const char* who, bool online = false,
                 const std::string& serverName = "");
// The library as "korvex library list --json" prints it: {"folders": [...], "songs": [...]}.
void LibraryJson(Json& j, const ReadMusicList& list, const SongList& songs);

// argv starts after "library". Exit codes: 0 fine, 2 usage error (or an unknown folder).
int RunLibraryCommand(int argc, char** argv);

}  // namespace korvex
