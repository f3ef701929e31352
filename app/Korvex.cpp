/*
 * Reads the command line and either hands it to a command or opens the game. The first word picks
 * the command; without one, or with "field", the remaining words are options that fill an Options,
 * which RunGame turns into a host, the screens and one run. The stored language is looked up
 * before any of this, so commands and game both start out in it. The exit code is the command's
 * own, or 2 for a bad option and 1 when the game cannot start or its screenshot cannot be saved.
 */
#include "app/Korvex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CalibrateCommand.h"
#include "app/ChartCommand.h"
#include "app/CourseCommand.h"
#include "app/DataCommand.h"
#include "app/HostFactory.h"
#include "app/ImportCommand.h"
#include "app/LibraryCommand.h"
#include "app/OnlineCommand.h"
#include "app/PlayCommand.h"
#include "app/PrefsCommand.h"
#include "app/RenderCommand.h"
#include "app/ReplayCommand.h"
#include "app/Screens.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "core/OptionCatalogue.h"
#include "gameplay/FieldScreen.h"
#include "input/KeyBindingPrefs.h"
#include "online/OnlineRankingUpload.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/SceneManager.h"
#include "platform/desktop/SqlitePreferences.h"
#include "shell/TitleScreen.h"
#include "state/GameConfig.h"
#include "state/GameSession.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

namespace korvex {
namespace {

constexpr const char* kUsage =
    "usage: korvex [options]             open the game on the title screen\n"
    "       korvex play ...              play one chart (korvex play --help)\n"
    "       korvex render ...            an MP4 video of an auto play or a replay (korvex render --help)\n"
    "       korvex replay show FILE      what a replay file holds (korvex replay --help)\n"
    "       korvex chart check|timeline  inspect a chart file (korvex chart --help)\n"
    "       korvex calibrate ...         the timing calibration (korvex calibrate --help)\n"
    "       korvex data export|import    the player's transfer file (korvex data --help)\n"
    "       korvex prefs list|get|set|delete  the stored preferences (korvex prefs --help)\n"
    "       korvex course list|play      the courses of the data folder (korvex course --help)\n"
    "       korvex online connect|media  the SFTP server test and song media (korvex online --help)\n"
    "       korvex library list          the songs the song-select screen finds (korvex library --help)\n"
    "       korvex import PATH           add a song folder or zip to the library (korvex import --help)\n"
    "       korvex field [options]       the field check screen: sensors, touches, sound, text\n"
    "\n"
    "options of the game and the field screen:\n"
    "  --data-dir DIR      the data folder (default $XDG_DATA_HOME/KorvexPLUS, or KORVEX_DATA_DIR)\n"
    "  --size WxH          window size in pixels (default 600x960)\n"
    "  --headless          run without window or sound device, on a simulated clock\n"
    "  --seconds S         stop after S seconds (headless: of the simulated clock; default 5)\n"
    "  --screenshot FILE   save the last frame as PNG when stopping\n"
    "  --help              this text\n"
    "\n"
    "title: any key or touch goes on. mode select: the up and down arrows (or buttons 1 and 4) move,\n"
    "Return (or button 5) confirms, Escape (or button 6) goes back.\n"
    "song select: the up and down arrows (or holding buttons 1 and 4) scroll, Return confirms,\n"
    "Escape goes back, W and S change the difficulty, M and N the sort and its order, K picks a\n"
    "random song, R rescans the songs, P switches practice mode, V (on a confirmed song) watches\n"
    "the difficulty's best replay; the mouse acts as a finger. result: Return or button 5 goes on,\n"
    "button 4 retries, button 3 or V watches the play's replay (Escape ends a replay).\n"
    "field and play keys: W E D C X Z A Q (or the numpad's 8 9 6 3 2 1 4 7) are the buttons 1 to 8;\n"
    "the mouse acts as a finger; a game controller's buttons press them too. The keys and the\n"
    "controller's buttons are stored bindings: korvex prefs set Key_Button1 J (korvex prefs --help).\n";

// What the command line asks of RunGame. A negative seconds means that no time was given, and an
// empty screenshot that none is wanted.
struct Options {
    bool headless = false;
    double seconds = -1;
    std::string screenshot;
    int width = 600;
    int height = 960;
    bool field = false;
};

// True only when both numbers are read and each lies in 1..16384: "600x960" passes, "600" and
// "600x0" do not. A refused text may already have changed w and h, so the caller must stop then.
bool ParseSize(const char* text, int& w, int& h) {
    return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

// Sets up one run in a fixed order: host, language, key bindings, navigator, context, screens,
// first scene. The later steps need the host, and a failure to create it or to go to the first
// screen returns 1 before anything runs.
int RunGame(const Options& opt) {
    // The game session and the navigator outlive the host, whose screens they are handed to.
    GameSession session;
    // Declared ahead of the host as well, so it is destroyed after it: locals go in reverse order.
    OnlineRankingUpload::Uploads uploads;
    // Both are built from the host yet must be declared before it, so they start empty and are
    // filled with emplace once it exists.
    std::optional<Navigator> navigator;
    std::optional<ScreenContext> context;
    HostChoice choice;
    // storedPreferences stays false, so a headless run here gets a plain HeadlessHost and
    // CreateHost does not open the stored preferences for it.
    choice.headless = opt.headless;
    choice.width = opt.width;
    choice.height = opt.height;
    auto host = CreateHost(choice);
    if (!host) {
        std::fprintf(stderr, "korvex: %s\n", host.error().c_str());
        return 1;
    }
    Host& h = **host;
    // The window's preferences are the stored ones; a headless run's own keep the language found
    // at start unless they name one.
    GameConfig::ApplyLanguage(h.preferences());
    KeyBindingPrefs::Apply(h.preferences(), h.input());
    navigator.emplace(h.scenes());
    context.emplace(ScreenContext{h, session, *navigator, {}});
    // A play in online mode sends its ranking after the result is saved.
    OnlineRankingUpload::Install(*context, uploads);
    // Comes before Go, which names a screen to open.
    RegisterScreens(h.scenes(), *context);
    if (Status s = navigator->Go(opt.field ? FieldScreen::NAME : TitleScreen::NAME); !s) {
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
        return 1;
    }
    h.engine().LoadPendingScene();

    // The window runs until it is closed unless a time is given; the headless host 5 s by default.
    h.RunFor(opt.seconds >= 0 ? opt.seconds : opt.headless ? 5.0 : -1.0);

    // Taken after the run has ended, so it shows the last frame. A failed save makes the exit code
    // 1 although the game itself ran.
    if (!opt.screenshot.empty()) {
        if (Status saved = h.SaveScreenshot(opt.screenshot); !saved) {
            std::fprintf(stderr, "korvex: screenshot: %s\n", saved.error().c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

// The command must be the first word: "korvex --headless play" is read as options and stops at
// "play" as an unknown argument.
int RunKorvex(int argc, char** argv) {
    // Every command's messages and the game's texts in the player's language. Only read here:
    // a command that never opens the stored preferences leaves them as they are.
    if (auto stored =
            SqlitePreferences::PeekText(SqlitePreferences::DefaultPath(), OptionCatalogue::LANGUAGE_KEY))
        Messages::SetLanguage(OptionCatalogue::LanguageOf(*stored));
    // Commands get the words after their own: "korvex data export x.sv" has argc 4, so
    // RunDataCommand is called with 2 and sees "export" and "x.sv".
    if (argc >= 2 && std::string_view(argv[1]) == "chart") return RunChartCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::string_view(argv[1]) == "calibrate") return RunCalibrateCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::string_view(argv[1]) == "data") return RunDataCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::string_view(argv[1]) == "course") return RunCourseCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::string_view(argv[1]) == "play") return RunPlayCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::string_view(argv[1]) == "render") return RunRenderCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::string_view(argv[1]) == "prefs") return RunPrefsCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::string_view(argv[1]) == "replay") return RunReplayCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::string_view(argv[1]) == "online") return RunOnlineCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::string_view(argv[1]) == "library") return RunLibraryCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::string_view(argv[1]) == "import") return RunImportCommand(argc - 2, argv + 2);
    // With no command the game opens on the title screen; "field" opens the field check.
    const bool field = argc >= 2 && std::string_view(argv[1]) == "field";
    Options opt;
    opt.field = field;
    // Starts past the program name, and past "field" too when it was given.
    for (int i = field ? 2 : 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Returns the word after the current option and moves i onto it, so the loop does not read
        // it again as an option. When there is none it prints the complaint and returns null, on
        // which the callers return 2.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "korvex: %s needs a value\n", what);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--headless") {
            opt.headless = true;
        } else if (a == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return 2;
            // Takes effect at once, before RunGame creates the host.
            Define::SetFolderPath(v);
        } else if (a == "--seconds") {
            const char* v = value("--seconds");
            if (!v) return 2;
            char* end = nullptr;
            opt.seconds = std::strtod(v, &end);
            // No number at all ("abc") leaves end at v, and a tail ("5s") leaves it on the s. !(x
            // >= 0) also turns away NaN, which x < 0 would let through, and the upper limit, 24
            // hours, turns away infinity. 0 is allowed.
            if (end == v || *end || !(opt.seconds >= 0) || opt.seconds > 86400) {
                std::fprintf(stderr, "korvex: --seconds wants a number of seconds, not \"%s\"\n", v);
                return 2;
            }
        } else if (a == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return 2;
            opt.screenshot = v;
        } else if (a == "--size") {
            const char* v = value("--size");
            if (!v) return 2;
            if (!ParseSize(v, opt.width, opt.height)) {
                std::fprintf(stderr, "korvex: --size wants WIDTHxHEIGHT, not \"%s\"\n", v);
                return 2;
            }
        } else {
            std::fprintf(stderr, "korvex: unknown argument \"%s\"\n%s", argv[i], kUsage);
            return 2;
        }
    }
    return RunGame(opt);
}

}  // namespace korvex
