/*
 * Turns the arguments after "play" into one PlayRequest, hands it to a PlaySession and turns what
 * comes back into printed text and an exit code. The parser judges the form of each argument by
 * itself; whether options go together, and whether files and option keys exist, is settled later
 * in PlaySession::Open. Its refusals come back as a Failure, which is printed here. The result
 * goes to stdout, while errors and the clock report go to stderr, so a script can read stdout
 * alone.
 */
#include "app/PlayCommand.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/PlaySession.h"
#include "app/TerminalText.h"
#include "core/Define.h"
#include "gameplay/PracticeManager.h"

namespace korvex {
namespace {

// The limits quoted here, such as 0 to 6 or a length of at least 5, are typed by hand, while the
// checks below use Define::DIFFICULT_MAX and PracticeManager::MIN_LENGTH. Change the text along
// with them.
constexpr const char* kUsage =
    "usage: korvex play (--song DIR | --chart FILE | --builtin lumenfall|vesperine) [options]\n"
    "       korvex play --replay FILE [--song DIR | --chart FILE] [options]\n"
    "\n"
    "Plays one chart on the game screen with its own music, shows the result screen, keeps the\n"
    "play (without --auto) in <data folder>/save/<folder name>/achisav.txt and the profile, with\n"
    "its replay in save/<folder name>/replays/, and prints the result. The folder name is the song\n"
    "folder's path below <data folder>/score/ when it lies there, else its own name. In the window,\n"
    "button 5 or Enter leaves the result, button 3 or V watches the play's replay.\n"
    "\n"
    "  --song DIR          a song folder (maidata.txt beside its music and pictures)\n"
    "  --chart FILE        a chart file; its music and pictures are looked up beside it\n"
    "  --builtin NAME      one of the built-in songs: lumenfall or vesperine\n"
    "  --difficulty D      0 EASY .. 6 UTAGE (default: the first difficulty with notes)\n"
    "  --online            online mode: --song PATH is a mirrored song of the stored server\n"
    "                      (\"Folder/Song\" or \"Song\" below <data folder>/sftp/<server name>/, as\n"
    "                      korvex online sync left it); after a saved play the song's ranking is\n"
    "                      merged and uploaded, and --json gains \"ranking\"\n"
    "  --auto              auto play\n"
    "  --headless          no window and no sound device, on a simulated clock; the stored\n"
    "                      preferences are the window's own\n"
    "  --touches FILE      scripted touches, one per line:\n"
    "                        <time> <finger 0-9> <down|move|up> <x> <y>   (field units)\n"
    "                        <time> <finger 0-9> <down|move|up> <sensor>  (A1..A8, B1..B8, C, D1..D8, "
    "E1..E8)\n"
    "                      <time> is seconds on the game clock (0 when the music starts)\n"
    "  --replay FILE       watch a replay (save/<folder>/replays/*.replay): its inputs are played\n"
    "                      with its settings on the chart given, or else on the song it names,\n"
    "                      which must be the chart it was recorded on; nothing is kept. Without\n"
    "                      --auto, --touches, --practice, --online and --difficulty\n"
    "  --no-audio          play silence as long as the chart instead of its music\n"
    "  --option KEY=VALUE  set a stored option (conf_...) for this run only; may repeat\n"
    "  --json              print the result as one JSON object\n"
    "  --data-dir DIR      the data folder\n"
    "  --sync-report       print how far the game clock and the music's position drifted apart\n"
    "  --practice START,LENGTH,SPEED\n"
    "                      practice mode: play the stretch from START for LENGTH seconds (whole\n"
    "                      seconds, LENGTH at least 5) at SPEED 0.5 to 2.0 in steps of 0.25, with the\n"
    "                      pitch kept; stored as the practice panel stores them. Headless runs\n"
    "                      end after the stretch; the window repeats it until you quit (hold the\n"
    "                      pause button, then hold it again)\n"
    "  --screenshot T:FILE save a PNG of the screen when the game clock reaches T seconds, or with\n"
    "                      result:FILE of the result screen; may repeat\n"
    "\n"
    "Keys in the window: W E D C X Z A Q, or the numpad's 8 9 6 3 2 1 4 7, are the buttons 1 to 8\n"
    "(the ring of keys around S, clockwise from the top); the mouse acts as a finger.\n";

// Returns the usage exit code itself, so a caller can print and leave in one return statement.
int Usage(const std::string& message) {
    TerminalPrintf(stderr, "korvex play: %s\n(korvex play --help tells more)\n", message.c_str());
    return 2;
}

// Takes decimal text that strtol reads to its last character, so "12x" and "" are refused. `out`
// is written only on success.
bool ParseInt(const std::string& s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// START,LENGTH,SPEED as the practice panel takes them; an empty string when they are fine, else
// what is wrong.
std::string ParsePractice(const std::string& text, PracticeRequest& out) {
    const std::string want = "--practice wants START,LENGTH,SPEED (for example 30,20,0.75)";
    const auto comma1 = text.find(',');
    const auto comma2 = comma1 == std::string::npos ? comma1 : text.find(',', comma1 + 1);
    // Exactly two commas must be present. "30,20,0.75" has them at 2 and 5, which gives "30", "20"
    // and "0.75"; with no first comma, comma2 is npos as well and ends here.
    if (comma2 == std::string::npos || text.find(',', comma2 + 1) != std::string::npos) return want;
    const std::string start = text.substr(0, comma1), length = text.substr(comma1 + 1, comma2 - comma1 - 1),
                      speed = text.substr(comma2 + 1);
    // `out` is filled field by field, so after a refusal it may hold some of the values; the
    // caller must drop it then.
    if (!ParseInt(start, out.start) || out.start < 0)
        return "--practice: the start \"" + start + "\" is not a whole number of seconds from 0 up";
    if (!ParseInt(length, out.length) || out.length < PracticeManager::MIN_LENGTH)
        return "--practice: the length \"" + length + "\" is not a whole number of seconds from " +
               std::to_string(PracticeManager::MIN_LENGTH) + " up";
    char* end = nullptr;
    const double x = std::strtod(speed.c_str(), &end);
    // Narrowing to float could turn a near miss into a valid step: 0.7500000001 becomes 0.75f.
    // Comparing the float with the double that was read refuses it, and NaN too, since it equals
    // nothing.
    if (speed.empty() || *end || !PracticeManager::ValidTimeScale(static_cast<float>(x)) ||
        static_cast<double>(static_cast<float>(x)) != x)
        return "--practice: the speed \"" + speed + "\" is not one of 0.5, 0.75, ... 2.0 (steps of 0.25)";
    out.speed = static_cast<float>(x);
    return "";
}

}  // namespace

int RunPlayCommand(int argc, char** argv) {
    PlayRequest a;
    bool json = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value, whatever it looks like, and moves `i`
        // onto it, so the loop's own ++i then steps past it. False when nothing follows.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        // Acts as soon as it is reached: a bad argument before it is still refused with 2, and
        // those after it are not looked at.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--song") {
            if (!value(a.song)) return Usage("--song needs a folder");
        } else if (arg == "--chart") {
            if (!value(a.chart)) return Usage("--chart needs a file");
        } else if (arg == "--builtin") {
            if (!value(a.builtin)) return Usage("--builtin needs lumenfall or vesperine");
            if (a.builtin != "lumenfall" && a.builtin != "vesperine")
                return Usage("unknown built-in song \"" + a.builtin + "\"");
        } else if (arg == "--difficulty") {
            // A negative number must not get through, because PlaySession reads a difficulty below
            // 0 as "not given" and picks the first one with notes.
            if (!value(v) || !ParseInt(v, a.difficulty) || a.difficulty < 0 ||
                a.difficulty >= Define::DIFFICULT_MAX) {
                return Usage("--difficulty wants 0 to 6");
            }
        } else if (arg == "--online") {
            a.online = true;
        } else if (arg == "--auto") {
            a.autoPlay = true;
        } else if (arg == "--headless") {
            // With storedPreferences set, PlaySession::MakeHost leaves this run's options in the
            // overlay and does not write them into the host's preferences one by one.
            a.headless = true;
            // What the play keeps (records, profile) lasts, as in the window.
            a.host.storedPreferences = true;
        } else if (arg == "--no-audio") {
            a.noAudio = true;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--sync-report") {
            a.syncReport = true;
        } else if (arg == "--replay") {
            // Options that clash with a replay are refused in PlaySession::PlanReplay, once all
            // are known, so their order on the command line does not matter.
            if (!value(a.replayFile)) return Usage("--replay needs a file");
        } else if (arg == "--touches") {
            if (!value(a.touchesFile)) return Usage("--touches needs a file");
        } else if (arg == "--data-dir") {
            if (!value(a.dataDir)) return Usage("--data-dir needs a folder");
        } else if (arg == "--screenshot") {
            char* end = nullptr;
            if (!value(v) || v.find(':') == std::string::npos) return Usage("--screenshot wants T:FILE");
            // Tested before the number is read, since "result" is no time. The 7 is the length of
            // "result:".
            if (v.rfind("result:", 0) == 0) {
                a.shots.emplace_back(PlayRequest::RESULT_SHOT, v.substr(7));
                continue;
            }
            const double t = std::strtod(v.c_str(), &end);
            // The number must end right at the first colon: for "12.5:a.png" both are at index 4.
            // "12s:a.png" fails that test, and "inf:a.png" fails the finite one.
            if (end != v.c_str() + v.find(':') || !std::isfinite(t))
                return Usage("--screenshot wants T:FILE");
            // Cut at the first colon, so the file name may contain more of them.
            a.shots.emplace_back(t, v.substr(v.find(':') + 1));
        } else if (arg == "--practice") {
            if (!value(v)) return Usage("--practice wants START,LENGTH,SPEED");
            // Parsed into a local, so a half-filled request never reaches `a`.
            PracticeRequest p;
            if (std::string why = ParsePractice(v, p); !why.empty()) return Usage(why);
            a.practice = p;
        } else if (arg == "--option") {
            if (!value(v) || v.find('=') == std::string::npos) return Usage("--option wants KEY=VALUE");
            // Cut at the first '=', so a later one stays in the value. PlaySession::Plan checks
            // the key and the number.
            a.options.emplace_back(v.substr(0, v.find('=')), v.substr(v.find('=') + 1));
        } else {
            return Usage("unknown argument \"" + arg + "\"");
        }
    }
    // Copied out now because `a` is moved from on the next line.
    const bool syncReport = a.syncReport;
    PlaySession session(std::move(a));
    // Run uses the host that Open makes, so it must not be called after Open fails; the || sees to
    // that.
    if (!session.Open() || !session.Run()) {
        const PlaySession::Failure& f = session.failure();
        if (f.usage) return Usage(f.message);
        // The message is empty when the window was closed during the play: nothing is printed, but
        // the exit code is still 1.
        if (!f.message.empty()) TerminalPrintf(stderr, "korvex play: %s\n", f.message.c_str());
        return f.code != 0 ? f.code : 1;
    }
    // Both forms must be made while `session` lives, as they read the records through its host,
    // which its destructor ends. After an online play they also wait for the upload to finish.
    if (json)
        std::printf("%s\n", session.ResultJson().c_str());
    else
        TerminalPrintf(stdout, "%s", session.ResultText().c_str());
    if (syncReport) TerminalPrintf(stderr, "%s", PlaySession::SyncReport().c_str());
    return 0;
}

}  // namespace korvex
