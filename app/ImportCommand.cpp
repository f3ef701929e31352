/*
 * Adds one song folder or zip to the library from the command line. The arguments are checked
 * first, then the data folder is set and SongImport does the work with that folder as its target.
 * Its outcome carries either the new folder or a refusal, and SongImport::Message puts both into
 * words for the player.
 */
#include "app/ImportCommand.h"
#include "app/TerminalText.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "core/Define.h"
#include "library/SongImport.h"

namespace korvex {
namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;

const char* const kHelp =
    "usage: korvex import PATH [--data-dir DIR]\n"
    "\n"
    "Adds a song to the library, as dropping it onto the game window does. PATH is a song\n"
    "folder (one that holds maidata.txt) or a .zip of one; the song goes to\n"
    "DIR/score/Imported/<song>, where the song browser shows it in the folder \"Imported\".\n"
    "A zip whose files would land outside the song folder, that holds links, is damaged or\n"
    "too large, or a song without maidata.txt is refused and nothing is written. A song of\n"
    "the same name already in the library is kept and the import refused.\n"
    "\n"
    "  --data-dir DIR  the data folder (default $XDG_DATA_HOME/KorvexPLUS, or KORVEX_DATA_DIR)\n"
    "  --help          this text\n"
    "\n"
    "Exit status: 0 imported; 1 refused (the reason on stderr); 2 bad arguments.\n";

int Usage(const std::string& problem) {
    TerminalPrintf(stderr, "korvex import: %s\n%s", problem.c_str(), kHelp);
    return kUsage;
}

}  // namespace

int RunImportCommand(int argc, char** argv) {
    std::string path, dataDir;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--data-dir") {
            // The folder is the word after the option, so the option may not come last.
            if (i + 1 >= argc) return Usage("--data-dir needs a folder");
            dataDir = argv[++i];
        } else if (arg.starts_with("-")) {
            // A path that starts with a dash is refused here too; it can be given as ./-name
            // instead.
            return Usage("unknown argument \"" + std::string(arg) + "\"");
        } else if (path.empty()) {
            path = arg;
        } else {
            return Usage("only one PATH");
        }
    }
    if (path.empty()) return Usage("which song folder or zip?");
    // Must come before the import, which is handed the folder through Define::FolderPath().
    if (!dataDir.empty()) Define::SetFolderPath(dataDir);

    const auto outcome = SongImport::Import(path, Define::FolderPath());
    // A refused outcome has no folder to read, so outcome->folder is used only past this check.
    if (!outcome) {
        TerminalPrintf(stderr, "korvex: %s\n", SongImport::Message(outcome).c_str());
        return kRefused;
    }
    TerminalPrintf(stdout, "%s\nfolder: %s\n", SongImport::Message(outcome).c_str(), outcome->folder.c_str());
    return 0;
}

}  // namespace korvex
