/*
 * Scans the song library and prints its folders and songs as plain text or as one JSON object.
 * RunLibraryCommand checks the arguments, opens the stored preferences if they exist, has
 * ScanLibrary fill a ReadMusicList, picks and orders the songs, then passes list and selection to
 * one of two printers. Folders, statistics and songs come from that one list, so the scan must
 * come before any printing. A chosen folder or search narrows the song part alone; the folder
 * statistics stay those of the whole scan.
 */
#include "app/LibraryCommand.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Json.h"
#include "app/TerminalText.h"
#include "core/ChartText.h"
#include "core/Define.h"
#include "library/MusicSort.h"
#include "library/ReadMusicList.h"
#include "platform/Files.h"
#include "platform/Resources.h"
#include "platform/desktop/SqlitePreferences.h"
#include "scoring/FileRecordStorage.h"
#include "scoring/RecordKeeper.h"

namespace korvex {
namespace {

// Exit code for wrong arguments, and also for a --folder name that the finished scan does not
// contain.
constexpr int kUsage = 2;

const char* const kHelp =
    "usage: korvex library list [--data-dir D] [--folder NAME] [--sort title|level|designer|played]\n"
    "                           [--descending] [--difficulty D] [--search TEXT] [--json]\n"
    "\n"
    "Scans the song folders under D/score (songs, and folders of songs one level down) with the\n"
    "player's records, as the song-select screen does, and prints the folder list with its\n"
    "statistics and the songs. Without --folder every song is listed in scan order (the built-in\n"
    "songs first); with --folder, that folder's songs (\"ALL MUSIC\": all of them) in the order the\n"
    "browser shows them for the difficulty chosen, after the search if one is given. Like the\n"
    "screen, the scan creates the blank record file of a song that has none.\n"
    "\n"
    "  --data-dir D     the data folder (default $XDG_DATA_HOME/KorvexPLUS, or KORVEX_DATA_DIR)\n"
    "  --folder NAME    one entry of the folder list\n"
    "  --sort KEY       title (the title's reading; the default), level, designer or played\n"
    "  --descending     the sort key from high to low (ties stay in title order)\n"
    "  --difficulty D   0 EASY .. 6 UTAGE, for the level, designer and play-count keys (default 0)\n"
    "  --search TEXT    only songs whose folder name or artist contains TEXT (any letter case)\n"
    "  --json           print JSON: {\"folders\": [...], \"songs\": [...]}\n"
    "  --help           this text\n";

// Returns the exit code so that a caller can report and leave in one statement. The text goes to
// stderr, which keeps stdout free for the listing.
int Usage(const std::string& message) {
    TerminalPrintf(stderr, "korvex library: %s\n\n%s", message.c_str(), kHelp);
    return kUsage;
}

// Keeps an absent text apart from an empty one: the first becomes null, the second an empty
// string.
void TextOrNull(Json& j, const ReadMusicList::Text& t) {
    if (t)
        j.String(*t);
    else
        j.Null();
}

// Writes the key and the brackets and leaves each element to the callback, so one helper serves
// strings, numbers, booleans and optional texts. An empty container gives an empty array, not a
// missing key.
template <typename T, typename F>
void Array(Json& j, const char* key, const T& values, F each) {
    j.Key(key);
    j.Begin('[');
    for (const auto& v : values) each(v);
    j.End(']');
}

// Writes one song as an object whose keys are the record's own field names. The lambdas pair a key
// with its value writer, so a new field needs one line here. A key changed here also changes the
// output of the online sync, which embeds the same objects.
void SongJson(Json& j, const ReadMusicList::maidata& r) {
    auto text = [&](const char* key, const std::string& v) {
        j.Key(key);
        j.String(v);
    };
    auto texts = [&](const char* key, const auto& vs) {
        Array(j, key, vs, [&](const auto& v) { j.String(v); });
    };
    auto optionals = [&](const char* key, const auto& vs) {
        Array(j, key, vs, [&](const ReadMusicList::Text& v) { TextOrNull(j, v); });
    };
    auto bools = [&](const char* key, const auto& vs) { Array(j, key, vs, [&](bool v) { j.Bool(v); }); };
    j.Begin('{');
    j.Key("ParentFolder");
    TextOrNull(j, r.ParentFolder);
    text("FolderName", r.FolderName);
    text("Title", r.Title);
    text("Ruby", r.Ruby);
    text("Artist", r.Artist);
    text("Bpm", r.Bpm);
    optionals("First", r.First);
    text("Wait", r.Wait);
    text("Seek", r.Seek);
    text("Demoseek", r.Demoseek);
    text("Demolength", r.Demolength);
    text("Trackname", r.Trackname);
    text("Bgname", r.Bgname);
    text("Mvname", r.Mvname);
    Array(j, "BackLv", r.BackLv, [&](float v) { j.Number(v); });
    texts("Lv", r.Lv);
    texts("Des", r.Des);
    texts("Score", r.Score);
    texts("Achieve", r.Achieve);
    texts("Rank", r.Rank);
    Array(j, "Playcnt", r.Playcnt, [&](int v) { j.Int(v); });
    texts("ScoreRemain", r.ScoreRemain);
    optionals("ADScoreRemain", r.ADScoreRemain);
    optionals("ADRate", r.ADRate);
    // Offline the table holds nothing but absent cells: shown as null, like an absent table.
    bool anyRanking = false;
    // One filled cell is enough to have the whole table printed, with null in its empty cells. If
    // every cell is empty, or there is no table, the flag stays false and a single null is
    // written.
    if (r.Ranking)
        for (const auto& d : *r.Ranking)
            for (const auto& k : d)
                for (const auto& cell : k) anyRanking = anyRanking || cell.has_value();
    j.Key("Ranking");
    if (!anyRanking) {
        j.Null();
    } else {
        j.Begin('[');
        // Dereferencing is valid here because anyRanking can only have become true by walking an
        // existing table. The three nested loops keep the table's shape, so a reader can index the
        // JSON as the code indexes the record.
        for (const auto& d : *r.Ranking) {
            j.Begin('[');
            for (const auto& k : d) {
                j.Begin('[');
                for (const auto& cell : k) TextOrNull(j, cell);
                j.End(']');
            }
            j.End(']');
        }
        j.End(']');
    }
    bools("AP", r.AP);
    bools("FC", r.FC);
    bools("ExistMusic", r.ExistMusic);
    j.Key("No");
    j.Int(r.No);
    j.End('}');
}

}  // namespace

// Writes into the caller's Json, so the caller decides where the text ends up: stdout for the
// listing, a field of a larger object for the online sync. `songs` is passed apart from the list
// because it may be a sorted or searched part of it.
void LibraryJson(Json& j, const ReadMusicList& list, const SongList& songs) {
    j.Begin('{');
    j.Key("folders");
    j.Begin('[');
    for (size_t c = 0; c < list.pFolderList.size(); ++c) {
        // Names and statistics sit in two containers that share an index, so mFolderInfo must have
        // an entry for each name in pFolderList.
        const ReadMusicList::FolderInfo& fi = list.mFolderInfo[c];
        j.Begin('{');
        j.Key("name");
        j.String(list.pFolderList[c]);
        j.Key("NumMusic");
        j.Int(fi.NumMusic);
        Array(j, "NumAP", fi.NumAP, [&](int v) { j.Int(v); });
        Array(j, "NumFC", fi.NumFC, [&](int v) { j.Int(v); });
        Array(j, "TotalRemain", fi.TotalRemain, [&](long long v) { j.Int(v); });
        j.End('}');
    }
    j.End(']');
    j.Key("songs");
    j.Begin('[');
    for (const ReadMusicList::maidata& r : songs) SongJson(j, r);
    j.End(']');
    j.End('}');
}

void ScanLibrary(ReadMusicList& list, const Preferences* prefs, const char* who, bool online,
                 const std::string& serverName) {
    // The scan source holds a plain pointer to this local, so it has to stay alive until LoadMusic
    // has returned.
    FileRecordStorage storage;
    // Must be set before LoadMusic runs. Null preferences or a missing value give false; only a
    // stored 1 turns it on.
    list.SecretClear = prefs && prefs->GetInt(RecordKeeper::SecretMusic_Vesperin_Clear, 0) == 1;
    ReadMusicList::ScanSource source;
    source.FolderPath = Define::FolderPath();
    source.AssetDir = Resources::AssetDir();
    source.Storage = &storage;
    source.Prefs = prefs;
    source.OnlineMode = online;
    source.SftpServerName = serverName;
    // Worked out last because it takes the source itself: the folders, mode and server name above
    // must already be filled in.
    source.CachePath = ReadMusicList::CachePathOf(source);
    list.LoadMusic(source);
    // Problems met by the scan do not stop it from the caller's point of view: they are printed
    // afterwards and nothing is returned, so the command goes on with what the list holds.
    for (const std::string& m : list.scanMessages) TerminalPrintf(stderr, "%s: %s\n", who, m.c_str());
}

namespace {

void PrintJson(const ReadMusicList& list, const SongList& songs) {
    Json j;
    LibraryJson(j, list, songs);
    std::printf("%s\n", j.out.c_str());
}

// `d` indexes the per-difficulty arrays without a check, so it must already lie in 0 to
// DIFFICULT_MAX - 1. The argument parser sees to that.
void PrintText(const ReadMusicList& list, const SongList& songs, int d) {
    TerminalPrintf(stdout, "folders:\n");
    for (size_t c = 0; c < list.pFolderList.size(); ++c) {
        const ReadMusicList::FolderInfo& fi = list.mFolderInfo[c];
        TerminalPrintf(stdout, "  %-24s %4d songs  AP %d  FC %d  remain %lld (%s)\n",
                       list.pFolderList[c].c_str(), fi.NumMusic, fi.NumAP[d], fi.NumFC[d], fi.TotalRemain[d],
                       Define::DifficultName(d));
    }
    TerminalPrintf(stdout, "songs:\n");
    for (const ReadMusicList::maidata& r : songs) {
        // A song shows one mark at most: AP hides FC. With both flags set the line ends in "  AP";
        // with FC alone it ends in "  FC".
        TerminalPrintf(stdout, "  %4d  %-32s %-6s %-20s score %s  %s%%  %s  played %d%s%s\n", r.No,
                       ReadMusicList::SongPath(r).c_str(), r.Lv[d].c_str(), r.Artist.c_str(),
                       r.Score[d].c_str(), r.Achieve[d].c_str(), r.Rank[d].c_str(), r.Playcnt[d],
                       r.AP[d] ? "  AP" : "", !r.AP[d] && r.FC[d] ? "  FC" : "");
    }
}

}  // namespace

// Parsing finishes before anything is scanned, so a bad argument costs no scan. Options may come
// in any order after the subcommand, and a repeated one overrides the earlier value.
int RunLibraryCommand(int argc, char** argv) {
    if (argc < 1) return Usage("a subcommand is needed");
    const std::string_view command = argv[0];
    if (command == "--help" || command == "-h") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (command != "list") return Usage("unknown subcommand '" + std::string(command) + "'");
    // browserOrder notes that an ordering option was given at all, whatever its value. The check
    // after the loop needs that, since the defaults alone cannot show whether the user asked for
    // them.
    bool json = false, descending = false, browserOrder = false;
    std::string folder, search;
    bool hasFolder = false, hasSearch = false;
    int sort = static_cast<int>(ReadMusicList::SORT_TYPE::NAME);
    int difficulty = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as the value and moves `i` past it. For "list --folder X", `i`
        // is 1 at the option and 2 after the call, so the loop goes on at 3. False means that the
        // line ended. A value starting with "--" is accepted as it stands.
        auto value = [&](const char* what, std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            (void)what;
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // Help ends the run at once, so arguments after it are not checked, while a mistake
            // before it is reported first.
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--data-dir") {
            if (!value("--data-dir", v) || v.empty()) return Usage("--data-dir needs a folder");
            // Changes the data folder for the whole process, and it has to happen before
            // ScanLibrary reads Define::FolderPath().
            Define::SetFolderPath(v);
        } else if (arg == "--folder") {
            if (!value("--folder", folder)) return Usage("--folder needs a folder name");
            hasFolder = true;
        } else if (arg == "--sort") {
            if (!value("--sort", v)) return Usage("--sort needs title, level, designer or played");
            if (v == "title")
                sort = static_cast<int>(ReadMusicList::SORT_TYPE::NAME);
            else if (v == "level")
                sort = static_cast<int>(ReadMusicList::SORT_TYPE::LEVEL);
            else if (v == "designer")
                sort = static_cast<int>(ReadMusicList::SORT_TYPE::NOTES_DES);
            else if (v == "played")
                sort = static_cast<int>(ReadMusicList::SORT_TYPE::PLAYCNT);
            else
                return Usage("--sort wants title, level, designer or played, not '" + v + "'");
            // Set for "title" too: although that is the default key, naming it without --folder is
            // still refused.
            browserOrder = true;
        } else if (arg == "--descending") {
            descending = true;
            browserOrder = true;
        } else if (arg == "--difficulty") {
            // The tests rely on their order: the value must exist before it is parsed, and parse
            // before its range is tested. 0 and 6 pass, 7 and -1 do not.
            if (!value("--difficulty", v) || !ChartText::ParseInt(v, difficulty) || difficulty < 0 ||
                difficulty >= Define::DIFFICULT_MAX)
                return Usage("--difficulty wants 0 to 6");
            browserOrder = true;
        } else if (arg == "--search") {
            if (!value("--search", search)) return Usage("--search needs a text");
            hasSearch = true;
            browserOrder = true;
        } else {
            return Usage("unknown argument '" + std::string(arg) + "'");
        }
    }
    // Without a folder the songs stay in scan order, where these options would have no effect, so
    // they are refused instead of being ignored.
    if (browserOrder && !hasFolder)
        return Usage("--sort, --descending, --difficulty and --search order one folder: give --folder");

    ReadMusicList list;
    // The hidden song's records and whether it is listed live in the stored preferences; a missing
    // preference file is not created by a listing.
    std::unique_ptr<SqlitePreferences> prefs;
    const std::string prefsPath = SqlitePreferences::DefaultPath();
    if (Files::Exists(prefsPath)) {
        // Unreadable preferences are not fatal. The pointer stays null, the reason is printed, and
        // the scan runs as if nothing were stored.
        if (auto opened = SqlitePreferences::Open(prefsPath))
            prefs = std::move(*opened);
        else
            TerminalPrintf(stderr, "korvex library: the stored preferences cannot be read: %s\n",
                           opened.error().c_str());
    }
    ScanLibrary(list, prefs.get(), "korvex library");

    // A separate SongList, so sorting and searching replace the selection and leave the list's own
    // data as scanned.
    SongList songs = list.mAllData;
    if (hasFolder) {
        int index = -1;
        // Stops at the first exact match, letter case included. -1 stands for not found, which is
        // why the index is signed.
        for (size_t c = 0; c < list.pFolderList.size() && index < 0; ++c) {
            if (list.pFolderList[c] == folder) index = static_cast<int>(c);
        }
        if (index < 0) return Usage("there is no folder '" + folder + "' in the library");
        // The third argument is the direction: 1 for ascending, 0 for descending.
        songs = MusicSort::Sorted(list.FolderSongs(index), sort, descending ? 0 : 1, difficulty);
        // An empty search text keeps the whole folder. A search without a match is no error: the
        // exit code stays 0, and with --json the empty "songs" array tells it without a message.
        if (hasSearch && !search.empty()) {
            songs = MusicSort::Search(songs, search);
            if (songs.empty() && !json)
                TerminalPrintf(stderr, "korvex library: no song matches '%s'\n", search.c_str());
        }
    }
    if (json)
        PrintJson(list, songs);
    else
        PrintText(list, songs, difficulty);
    return 0;
}

}  // namespace korvex
