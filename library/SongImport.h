#pragma once
// Adding a song to the library from outside: a song folder, or a .zip of one, as the player drops
// it onto the window or names it to "korvex import".
//
// Imported songs go to <data folder>/score/Imported/<song>, so the browser shows them together in
// the folder "Imported". The song's name is the dropped folder's name; for a zip, the name of the
// one folder it holds (when the chart is inside such a folder) or else the zip's own name.
//
// Everything that comes from outside is checked before it lands: zip entries that would leave the
// song folder ("..", absolute paths), links, special files, encrypted or damaged entries, and more
// files or bytes than a song needs are refused. The song is put together in a temporary folder in
// the data folder and renamed into place only when complete, so a refused import leaves nothing
// behind (and one cut off by a crash leaves only that hidden folder, cleared at the start of the next
// import). A song of the same name that is already in the library is never replaced: the import is refused
// and the stored song (and its records, which hang on its name) stays as it is.
#include <cstdint>
#include <string>

#include "platform/Result.h"

namespace korvex {

class Host;

class SongImport {
  public:
    // The library folder under "<data folder>/score" that imported songs go to.
    static constexpr const char* FOLDER = "Imported";

    // Limits on what one import may unpack; a song with its movie fits well inside them.
    struct Limits {
        std::uint64_t maxTotalBytes = 2ull << 30;
        std::uint64_t maxFiles = 4096;
        int maxDepth = 16;
    };

    struct Imported {
        std::string name;         // the song folder's name
        std::string libraryPath;  // relative to the library root: "Imported/<name>"
        std::string folder;       // the song folder on disk
    };

    // Imports the folder or zip at `source` into the library of `dataFolder`. The error says why
    // in the player's words; Message makes the dialog's sentence of it.
    static Result<Imported> Import(const std::string& source, const std::string& dataFolder,
                                   const Limits& limits);
    static Result<Imported> Import(const std::string& source, const std::string& dataFolder) {
        return Import(source, dataFolder, Limits{});
    }

    // The dialog's text for an outcome.
    static std::string Message(const Result<Imported>& outcome);

    // Makes the host import files dropped onto its window into the data folder and show the
    // outcome in the game's dialog.
    static void AcceptDrops(Host& host);
};

}  // namespace korvex
