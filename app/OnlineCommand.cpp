/*
 * Runs the song browser's online work from the command line: testing and storing a server,
 * mirroring its song list, and fetching one song's media. RunOnlineCommand collects the options in
 * an Arguments value and passes it to one handler. Sync and Media both begin with StartVisit,
 * which opens the stores, connects and mirrors, and hands over either a ready Visit or an exit
 * code. Refusals pass through Refuse, so they look alike in text and JSON. Connect has to have
 * stored a server before the other two can use it.
 */
#include "app/OnlineCommand.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "app/Json.h"
#include "app/LibraryCommand.h"
#include "app/TerminalText.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "core/Readmaidata.h"
#include "library/ReadMusicList.h"
#include "online/SftpMirror.h"
#include "online/SftpServerSettings.h"
#include "online/SongMediaDownload.h"
#include "platform/LibsshSftp.h"
#include "platform/desktop/SecretCredentials.h"
#include "platform/desktop/SqlitePreferences.h"
#include "scoring/RankingFile.h"

namespace korvex {
namespace {

// The arguments were fine but the work failed: no connection, no sync, no chart or no audio.
constexpr int kRefused = 1;
// Returned for wrong arguments, and also when the stored preferences cannot be opened.
constexpr int kUsage = 2;

const char* const kOnlineHelp =
    "usage: korvex online connect --name NAME --host HOST --port PORT --user USER --password-stdin\n"
    "                             [--json] [--data-dir DIR]\n"
    "       korvex online sync [--json] [--data-dir DIR]\n"
    "       korvex online media --song PATH [--json] [--data-dir DIR]\n"
    "\n"
    "connect  the connection test of the online list: connects to the SFTP server HOST:PORT as\n"
    "         USER with the password read from the first line of standard input, checks the\n"
    "         server's key (remembered on the first connection, a changed one refused) and\n"
    "         disconnects. On success the settings are stored (name, address, port, user name)\n"
    "         and the password goes to the credential storage, as the screen does; exit 0.\n"
    "         Otherwise the dialog's message is printed and nothing is stored; exit 1.\n"
    "sync     the song browser's song-list sync on the stored server: mirrors the folders,\n"
    "         charts and rankings into <data folder>/sftp/<server name>/; prints the counts and\n"
    "         every entry skipped, and builds the song library from the mirror as the browser\n"
    "         does (--json gives it as \"library\", in the form of korvex library list --json).\n"
    "         Exit 0 when the sync completed, 1 otherwise.\n"
    "media    the song browser's media download for the song at PATH on the stored server\n"
    "         (\"Folder/Song\" or \"Song\"): connects, mirrors the song list, then fetches the\n"
    "         song's audio and picture into the mirror root in the background. Exit 0 when the\n"
    "         audio arrived, 1 otherwise (the message is printed).\n"
    "\n"
    "  --json          print the outcome as one JSON object\n"
    "  --data-dir DIR  the data folder (default $XDG_DATA_HOME/KorvexPLUS, or KORVEX_DATA_DIR)\n"
    "  --help          this text\n";

// Returns the text with its quotes, ready to paste into a JSON format string. Quotes, backslashes
// and control bytes are escaped; other bytes pass unchanged, so UTF-8 text stays as it is.
std::string JsonString(std::string_view s) {
    std::string out = "\"";
    // The type has to be unsigned: as a signed char, a UTF-8 byte such as 0xC3 would be negative
    // and fall under the 0x20 test below.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

struct Arguments {
    std::string command;
    // Optional, so that an option never given differs from one given with an empty value. Each
    // handler checks the ones it needs.
    std::optional<std::string> name, host, port, user, song;
    bool passwordStdin = false;
    bool json = false;
    bool help = false;
};

int Usage(const std::string& message) {
    TerminalPrintf(stderr, "korvex online: %s\n%s", message.c_str(), kOnlineHelp);
    return kUsage;
}

// Prints a refusal: the message alone, or inside the JSON object.
int Refuse(bool json, const std::string& message, const std::string& jsonFields = "") {
    if (json) {
        // jsonFields is pasted in front of "message", so it must be empty or a run of complete
        // fields ending in a comma.
        std::printf("{\"ok\":false,%s\"message\":%s}\n", jsonFields.c_str(), JsonString(message).c_str());
    } else {
        TerminalPrintf(stderr, "%s\n", message.c_str());
    }
    return kRefused;
}

// Owns both stores for the length of a command; the handlers pass them on as plain references or
// pointers.
struct Services {
    std::unique_ptr<SqlitePreferences> prefs;
    std::unique_ptr<SecretCredentials> credentials;
};

// Prints the reason itself before returning nothing, so callers only have to leave with an exit
// code.
std::optional<Services> OpenServices() {
    auto prefs = SqlitePreferences::Open();
    if (!prefs) {
        TerminalPrintf(stderr, "korvex online: cannot open the stored preferences: %s\n",
                       prefs.error().c_str());
        return std::nullopt;
    }
    return Services{std::move(*prefs), std::make_unique<SecretCredentials>()};
}

// The arguments are checked before standard input is read, so a wrong command line never waits for
// a password.
int Connect(const Arguments& a) {
    if (!a.name || !a.host || !a.port || !a.user)
        return Usage("connect needs --name, --host, --port and --user");
    if (!a.passwordStdin)
        return Usage("connect reads the password from standard input: give --password-stdin");
    std::string password;
    // Only the first line is read. If the input is empty the password is empty too, and the
    // connection test still runs with it.
    std::getline(std::cin, password);
    // Input with Windows line ends leaves a carriage return that getline keeps; it would otherwise
    // count as part of the password.
    if (!password.empty() && password.back() == '\r') password.pop_back();

    // Opened before connecting because the test is handed both stores. If they cannot be opened,
    // no connection is tried.
    auto services = OpenServices();
    if (!services) return kUsage;
    SftpServerSettings settings;
    settings.ServerName = *a.name;
    settings.Address = *a.host;
    settings.Port = *a.port;
    settings.UserName = *a.user;
    LibsshSftp client;
    Status tested =
        SftpServerSettings::ConnectionTest(client, settings, password, LibsshSftp::DefaultKnownHostsFile(),
                                           *services->prefs, *services->credentials);
    // Assigning the same length writes over the characters, where clear() would only reset the
    // size. The test has returned by now, so the value is no longer needed here.
    password.assign(password.size(), '\0');
    if (!tested) return Refuse(a.json, tested.error(), "\"connected\":false,");
    if (a.json) {
        // The port is kept as text throughout, so it appears as a JSON string, not as a number.
        std::printf("{\"ok\":true,\"connected\":true,\"server\":%s,\"host\":%s,\"port\":%s,\"user\":%s}\n",
                    JsonString(settings.ServerName).c_str(), JsonString(settings.Address).c_str(),
                    JsonString(settings.Port).c_str(), JsonString(settings.UserName).c_str());
    } else {
        TerminalPrintf(stdout, "connected to %s; settings stored\n", settings.ServerName.c_str());
    }
    return 0;
}

// The stored server, connected and mirrored, as the song browser starts in online mode.
struct Visit {
    Services services;
    SftpServerSettings stored;
    std::string root;
    // Held by pointer because the mirror is built on this object: moving the Visit moves the
    // pointer, while the client keeps its address.
    std::unique_ptr<LibsshSftp> client = std::make_unique<LibsshSftp>();
    // Declared after the client, so it is destroyed before it. Keep that order, since the mirror
    // works through the client.
    std::unique_ptr<SftpMirror> mirror;
    double syncSeconds = 0;
};

// Returns the visit, or an exit code after printing why there is none.
std::variant<Visit, int> StartVisit(const Arguments& a) {
    // Each early return drops the half-built Visit and whatever it owns. The steps depend on each
    // other: preferences give the server, the server name gives the root, the credentials complete
    // the settings, and only then is there a connection to mirror over.
    auto services = OpenServices();
    if (!services) return kUsage;
    Visit v;
    v.services = std::move(*services);
    v.stored = SftpServerSettings::Load(*v.services.prefs);
    // Done before any network use, so a server name that yields no mirror folder ends the visit
    // without a connection.
    auto root = SftpMirror::RootFor(Define::FolderPath(), v.stored.ServerName);
    if (!root) return Refuse(a.json, Tr(SftpServerSettings::CONNECT_FAILED) + "\n" + root.error());
    v.root = *root;
    auto settings = v.stored.ClientSettings(*v.services.credentials, LibsshSftp::DefaultKnownHostsFile());
    if (!settings) return Refuse(a.json, settings.error());
    // The message has two parts, a translated general line and then the detail from the client on
    // a line of its own.
    if (Status s = v.client->Connect(*settings); !s)
        return Refuse(a.json, Tr(SftpServerSettings::CONNECT_FAILED) + "\n" + s.error());
    v.mirror = std::make_unique<SftpMirror>(*v.client, v.root);
    // Set before Sync starts, so the mirror already has the settings it would need to connect
    // again.
    v.mirror->ReconnectWith(*settings);
    // A steady clock does not jump when the system time is changed. Only the sync is timed;
    // connecting has already happened.
    const auto start = std::chrono::steady_clock::now();
    Status synced = v.mirror->Sync();
    v.syncSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!synced) return Refuse(a.json, Tr(Msg::ONLINE_SYNC_FAILED) + "\n" + synced.error());
    // The Visit holds unique pointers and cannot be copied; it is moved into the variant.
    return v;
}

int Sync(const Arguments& a) {
    auto started = StartVisit(a);
    // An int in the variant means that the reason has already been printed, so the code is passed
    // on as it is. After this check the variant can only hold a Visit, and std::get cannot throw.
    if (auto* code = std::get_if<int>(&started)) return *code;
    const Visit& v = std::get<Visit>(started);
    // The library the browser builds from the mirror once the sync has returned.
    ReadMusicList library;
    // Uses the same server name that the mirror root was made from, so scan and mirror refer to
    // the same server.
    ScanLibrary(library, v.services.prefs.get(), "korvex online", true, v.stored.ServerName);
    if (a.json) {
        // The array is left open here and closed by the "]" in the format string below. With
        // messages a and b the text is ["a","b" before that bracket is added; with none it is just
        // "[". The size test puts a comma before each entry but the first.
        std::string skipped = "[";
        for (const std::string& m : v.mirror->skipped())
            skipped += (skipped.size() > 1 ? "," : "") + JsonString(m);
        // The mirror's own counts keep their names; the library is "library list --json"'s object.
        Json list;
        // Passes mAllData, so the embedded library lists every song in scan order, like a listing
        // without --folder.
        LibraryJson(list, library, library.mAllData);
        TerminalPrintf(
            stdout,
            "{\"ok\":true,\"mirror\":%s,\"folders\":%d,\"files\":%d,\"skipped\":%s],\"seconds\":%.3f,"
            "\"library\":%s}\n",
            JsonString(v.root).c_str(), v.mirror->folders(), v.mirror->files(), skipped.c_str(),
            v.syncSeconds, list.out.c_str());
    } else {
        TerminalPrintf(stdout, "%s: %d folders, %d files, %zu skipped, %.3f s\n", v.root.c_str(),
                       v.mirror->folders(), v.mirror->files(), v.mirror->skipped().size(), v.syncSeconds);
    }
    return 0;
}

int Media(const Arguments& a) {
    if (!a.song) return Usage("media needs --song PATH");
    // The path comes from the command line and is used below to find the chart inside the mirror.
    // It is checked before the visit starts, so a refused path causes no connection.
    if (!Readmaidata::IsSafeName(*a.song)) return Usage("--song wants a song path inside the mirror");
    auto started = StartVisit(a);
    if (auto* code = std::get_if<int>(&started)) return *code;
    Visit& v = std::get<Visit>(started);
    const std::string* root = &v.root;
    const SftpServerSettings& stored = v.stored;
    LibsshSftp& client = *v.client;
    const SftpMirror& mirror = *v.mirror;
    const double syncSeconds = v.syncSeconds;

    Readmaidata chart;
    ChartLocation where;
    where.FolderPath = Define::FolderPath();
    where.OnlineMode = true;
    where.SftpServerName = stored.ServerName;
    // As the browser's chart read: the song's ranking is read too (a missing one made blank).
    where.ReadRanking = [](const std::string& path) { (void)RankingFile().ReadRanking(path); };
    // Reads the chart from the copy that the sync has just made. The chart has to come first
    // because it names the audio and picture to fetch.
    if (!chart.ReadFile(*a.song, where)) return Refuse(a.json, Tr(Msg::ONLINE_NO_CHART_ON_SERVER, {*a.song}));
    SongMedia song;
    // Splits at the first slash: "Folder/Song" gives parent "Folder" and name "Song", while "Song"
    // alone gives an empty parent.
    const size_t slash = a.song->find('/');
    song.ParentFolder = slash == std::string::npos ? "" : a.song->substr(0, slash);
    song.FolderName = slash == std::string::npos ? *a.song : a.song->substr(slash + 1);
    // A chart that names no audio file falls back to track.mp3, and one without a picture to
    // bg.jpg below.
    song.Trackname =
        chart.strInfo[Readmaidata::TRACK].empty() ? "track.mp3" : chart.strInfo[Readmaidata::TRACK];
    song.Bgname = chart.strInfo[Readmaidata::BG].empty() ? "bg.jpg" : chart.strInfo[Readmaidata::BG];

    // The browser's frame loop: it polls the flags and never waits on the transfer.
    SongMediaDownload media(client, *root, song, SftpMirror::LogToStderr);
    while (!media.done()) std::this_thread::sleep_for(std::chrono::milliseconds(8));
    // The results are read only after done() has turned true; before that the background transfer
    // may still change them.
    const bool audio = media.flags().isMusicLoaded;
    const bool picture = media.flags().isExistBg;
    std::string message = media.failureMessage();
    // Makes sure a missing audio file has an explanation, even when the download itself reported
    // no failure.
    if (!audio && message.empty()) message = Tr(Msg::ONLINE_NO_AUDIO_ON_SERVER, {song.Trackname});
    // Shared by the success and the refusal output. It ends in a comma because both place
    // "message" right after it. A path is left empty when its file did not arrive.
    const std::string fields = "\"audio\":" + std::string(audio ? "true" : "false") +
                               ",\"picture\":" + (picture ? "true" : "false") +
                               ",\"audioPath\":" + JsonString(audio ? *root + "/" + song.Trackname : "") +
                               ",\"picturePath\":" + JsonString(picture ? *root + "/" + song.Bgname : "") +
                               ",\"charts\":" + std::to_string(mirror.files()) +
                               ",\"syncSeconds\":" + std::to_string(syncSeconds) + ",";
    // The audio alone decides the exit code. If only the picture is missing, the command still
    // succeeds and reports the picture as absent.
    if (!audio) return Refuse(a.json, message, fields);
    if (a.json) {
        std::printf("{\"ok\":true,%s\"message\":%s}\n", fields.c_str(), JsonString(message).c_str());
    } else {
        TerminalPrintf(stdout, "audio: %s/%s\npicture: %s\n", root->c_str(), song.Trackname.c_str(),
                       picture ? (*root + "/" + song.Bgname).c_str() : "(none)");
        // A download that brought the audio can still carry a message; it goes to stderr, so
        // stdout holds just the two result lines.
        if (!message.empty()) TerminalPrintf(stderr, "%s\n", message.c_str());
    }
    return 0;
}

}  // namespace

// Options are all gathered before a command runs, so they may stand before or after it: "--json
// sync" and "sync --json" do the same.
int RunOnlineCommand(int argc, char** argv) {
    Arguments a;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the following argument and steps over it, so the loop does not see the value as an
        // option. At the end of the line it returns false and leaves the target as it was.
        auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            a.help = true;
        } else if (arg == "--json") {
            a.json = true;
        } else if (arg == "--password-stdin") {
            a.passwordStdin = true;
        } else if (arg == "--name") {
            ok = value(a.name);
        } else if (arg == "--host") {
            ok = value(a.host);
        } else if (arg == "--port") {
            ok = value(a.port);
        } else if (arg == "--user") {
            ok = value(a.user);
        } else if (arg == "--song") {
            ok = value(a.song);
        } else if (arg == "--data-dir") {
            std::optional<std::string> dir;
            ok = value(dir);
            // Takes effect during parsing, and so before any handler opens the preferences or asks
            // for the data folder.
            if (ok) Define::SetFolderPath(*dir);
        } else if (arg == "--password") {
            // Has its own branch ahead of the general one, so the user is told what to use instead
            // of just reading "unknown argument".
            return Usage("the password is never given on the command line; use --password-stdin");
        } else if (a.command.empty() && !arg.starts_with("-")) {
            // The first word without a leading dash is the command. A second one finds the name
            // already set and is refused as unknown.
            a.command = arg;
        } else {
            return Usage("unknown argument \"" + std::string(arg) + "\"");
        }
        // One check serves all options that take a value; `ok` stays true for the others.
        if (!ok) return Usage(std::string(arg) + " needs a value");
    }
    // Looked at only after the loop, so a wrong argument anywhere on the line is reported even if
    // --help is there too. Without one, help wins over the command.
    if (a.help) {
        std::fputs(kOnlineHelp, stdout);
        return 0;
    }
    if (a.command == "connect") return Connect(a);
    if (a.command == "sync") return Sync(a);
    if (a.command == "media") return Media(a);
    return Usage(a.command.empty() ? "connect, sync or media?" : "unknown command \"" + a.command + "\"");
}

}  // namespace korvex
