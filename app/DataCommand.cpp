/*
 * Turns the words after "data" into one export or import of the player's transfer file. The whole
 * argument list is read first, so a bad argument ends the command before the preferences are
 * opened. After that the data folder is set, the file path settled and the stored preferences
 * opened, in that order, and SaveTransfer does the transfer itself. Its Outcome decides the exit
 * code and what is printed: failures go to stderr as the game's message plus a reason, results to
 * stdout.
 */
#include "app/DataCommand.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/TerminalText.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "platform/desktop/SqlitePreferences.h"
#include "profile/SaveTransfer.h"

namespace korvex {
namespace {

// Given when the arguments were fine but the preferences did not open or the transfer was not ok.
constexpr int kRefused = 1;
constexpr int kUsage = 2;

const char* const kHelp =
    "usage: korvex data export [FILE] [--data-dir DIR]\n"
    "       korvex data import [FILE] [--data-dir DIR]\n"
    "\n"
    "The player's transfer file, as the profile list saves and loads it: 41 options, the\n"
    "profile (name, title, level, experience) and the player id, in the binary record format\n"
    "of .NET (MS-NRBF).\n"
    "\n"
    "  export          write the stored values to FILE (created or replaced)\n"
    "  import          read FILE and store its values; a file that is refused changes nothing.\n"
    "                  A value the game would not store (an option outside its range, all three\n"
    "                  damages 0, a level outside 1..1000000, a negative experience) is stored\n"
    "                  as its default, and a \"replaced:\" line names it\n"
    "  FILE            default: DIR/player/profile.sv\n"
    "  --data-dir DIR  the data folder (default $XDG_DATA_HOME/KorvexPLUS, or KORVEX_DATA_DIR)\n"
    "  --help          this text\n"
    "\n"
    "The stored preferences are the game's own ($XDG_CONFIG_HOME/korvex/preferences.db).\n"
    "Exit status: 0 done; 1 the file was refused or could not be written (the game's message\n"
    "and the reason on stderr); 2 bad arguments.\n";

int Usage(const std::string& problem) {
    TerminalPrintf(stderr, "korvex data: %s\n%s", problem.c_str(), kHelp);
    return kUsage;
}

// A name or title that is absent prints as "(none)", while one that is present but empty prints as
// nothing.
std::string Text(const std::optional<std::string>& text) {
    return text ? *text : "(none)";
}

}  // namespace

int RunDataCommand(int argc, char** argv) {
    std::string verb, file, dataDir;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--data-dir") {
            // The next word is taken as the folder whatever it looks like, even when it starts
            // with a dash.
            if (i + 1 >= argc) return Usage("--data-dir needs a folder");
            dataDir = argv[++i];
        } else if (arg.starts_with("-") && arg != "-") {
            // A lone "-" does not get here: it counts as a command or FILE word.
            return Usage("unknown argument \"" + std::string(arg) + "\"");
        } else if (verb.empty()) {
            if (arg != "export" && arg != "import")
                return Usage("unknown command \"" + std::string(arg) + "\"");
            verb = arg;
        } else if (file.empty()) {
            file = arg;
        } else {
            return Usage("only one FILE");
        }
    }
    if (verb.empty()) return Usage("export or import?");
    // Set before the default path is asked for, because that path lies inside the data folder.
    if (!dataDir.empty()) Define::SetFolderPath(dataDir);
    if (file.empty()) file = SaveTransfer::DefaultPath();

    const bool save = verb == "export";
    auto prefs = SqlitePreferences::Open();
    if (!prefs) {
        TerminalPrintf(stderr, "korvex: %s\nkorvex: cannot open the stored preferences: %s\n",
                       Tr(save ? SaveTransfer::MSG_SAVE_FAILED : SaveTransfer::MSG_LOAD_FAILED).c_str(),
                       prefs.error().c_str());
        return kRefused;
    }
    const SaveTransfer::Outcome done = save ? SaveTransfer::TransferData_Save(**prefs, file)
                                            : SaveTransfer::TransferData_Load(**prefs, file);
    if (!done.ok) {
        TerminalPrintf(stderr, "korvex: %s\nkorvex: %s\n", done.message.c_str(), done.detail.c_str());
        return kRefused;
    }
    TerminalPrintf(stdout, "%s\nfile: %s\n", done.message.c_str(), file.c_str());
    if (!save) {
        TerminalPrintf(stdout, "name: %s\ntitle: %s\n", Text(done.data.prof_Name).c_str(),
                       Text(done.data.prof_Title).c_str());
        // One line for each value that was stored as its default, with the value from the file
        // before the arrow and the stored one after it.
        for (const SAVEDATA::Replacement& r : done.replaced)
            TerminalPrintf(stdout, "replaced: %s %s -> %s (out of range; the default is stored)\n",
                           std::string(r.key).c_str(), r.was.c_str(), r.now.c_str());
    }
    return 0;
}

}  // namespace korvex
