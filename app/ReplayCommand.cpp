/*
 * Prints what a replay file holds, as one JSON object or as plain text. The command function sorts
 * its arguments, has the file decoded into a ReplayData, and hands that to one of two writers,
 * which return the whole output as a string. Both writers take phase, input kind and built-in song
 * names from the same helpers, so the two forms use the same words. The exit code is 0 after
 * printing or help, 1 when the file can't be read and 2 for wrong usage.
 */
#include "app/ReplayCommand.h"

#include <cstdio>
#include <string>

#include "app/Json.h"
#include "app/ResultJson.h"
#include "app/TerminalText.h"
#include "core/Define.h"
#include "scoring/ReplayFile.h"

namespace korvex {
namespace {

constexpr const char* kUsage =
    "usage: korvex replay show FILE [--json] [--events]\n"
    "\n"
    "Shows what a replay file holds: the chart it was recorded on (its SHA-256), the song, the\n"
    "difficulty, the settings the play used, the number of inputs and the result. korvex play\n"
    "--replay FILE plays it back.\n"
    "\n"
    "  --json              print {\"format\", \"chart_sha256\", \"song\", \"difficulty\", \"settings\",\n"
    "                      \"events\", \"result\", ...} (difficulty 0..6 as korvex play --difficulty)\n"
    "  --events            list the inputs too, one a line: the phase (lead-in, play, paused),\n"
    "                      its time in seconds, the kind, the finger, button or key, and the\n"
    "                      field position; with --json an \"inputs\" array of such objects\n"
    "  --data-dir DIR      the data folder (taken, not needed)\n";

// Returns the exit code so that a caller can report and leave in one statement. The message may
// quote an argument as typed, hence TerminalPrintf, which escapes control characters.
int Usage(const std::string& message) {
    TerminalPrintf(stderr, "korvex replay: %s\n(korvex replay --help tells more)\n", message.c_str());
    return 2;
}

const char* PhaseName(ReplayEvent::Phase p) {
    switch (p) {
        case ReplayEvent::Phase::LEAD_IN:
            return "lead-in";
        case ReplayEvent::Phase::PAUSED:
            return "paused";
        default:
            return "play";
    }
}

// Looks the name up by the enum's numeric value, so the table has to keep the order of
// InputEvent::Kind: value 3 gives "finger-cancel". A value past the last entry gives "?".
const char* KindName(InputEvent::Kind k) {
    static constexpr const char* kNames[] = {"finger-down",   "finger-move", "finger-up",
                                             "finger-cancel", "mouse-down",  "mouse-up",
                                             "mouse-move",    "key-down",    "key-up"};
    const auto i = static_cast<std::size_t>(k);
    return i < sizeof kNames / sizeof kNames[0] ? kNames[i] : "?";
}

// Null means the replay names no built-in song. Both writers test for it before using the result
// as a string.
const char* BuiltInName(ReplayData::BuiltIn b) {
    switch (b) {
        case ReplayData::BuiltIn::LUMENFALL:
            return "lumenfall";
        case ReplayData::BuiltIn::HIDDEN:
            return "vesperine";
        default:
            return nullptr;
    }
}

std::string ShowJson(const ReplayData& r, std::size_t bytes, bool events) {
    Json j;
    j.Begin('{');
    j.Key("format");
    j.Int(r.format);
    j.Key("chart_sha256");
    j.String(r.chartSha256);
    j.Key("song");
    if (r.song.empty())
        j.Null();
    else
        j.String(r.song);
    j.Key("builtin");
    if (const char* b = BuiltInName(r.builtIn))
        j.String(b);
    else
        j.Null();
    j.Key("difficulty");
    j.Int(r.difficulty);
    j.Key("settings");
    j.Begin('{');
    // The stored settings come first under their own keys, then fixed fields in the same object. A
    // float keeps a decimal point even when whole, 2 as 2.0, which tells it from an integer
    // setting.
    for (const ReplaySetting& s : r.settings) {
        j.Key(s.key);
        if (s.isFloat)
            j.Raw(JsonDecimal(s.floatValue));
        else
            j.Int(s.intValue);
    }
    j.Key("first");
    j.Raw(JsonDecimal(r.first));
    j.Key("wait");
    j.Raw(JsonDecimal(r.wait));
    j.Key("seek");
    j.Raw(JsonDecimal(r.seek));
    j.Key("random");
    j.Begin('[');
    for (int p : r.randomPos) j.Int(p);
    j.End(']');
    j.Key("practice");
    if (r.practice.on) {
        j.Begin('{');
        j.Key("start");
        j.Int(r.practice.start);
        j.Key("length");
        j.Int(r.practice.length);
        j.Key("speed");
        j.Raw(JsonDecimal(r.practice.speed));
        j.End('}');
    } else {
        j.Null();
    }
    j.End('}');
    j.Key("events");
    j.Int(static_cast<long long>(r.events.size()));
    j.Key("result");
    // WriteResultFields adds only keys and values, so the object around them is opened and closed
    // here.
    j.Begin('{');
    WriteResultFields(j, r.result);
    j.End('}');
    j.Key("game_version");
    j.String(r.gameVersion);
    j.Key("played_at");
    j.Int(r.playedAt);
    j.Key("play_seconds");
    j.Number(r.PlaySeconds());
    j.Key("bytes");
    j.Int(static_cast<long long>(bytes));
    if (events) {
        j.Key("inputs");
        j.Begin('[');
        for (const ReplayEvent& e : r.events) {
            j.Begin('{');
            j.Key("phase");
            j.String(PhaseName(e.phase));
            j.Key("time");
            j.Number(e.seconds());
            j.Key("kind");
            j.String(KindName(e.input.kind));
            j.Key("id");
            j.Int(e.input.id);
            // Kinds without a position leave x and y out, so a reader can't count on them in each
            // entry.
            if (InputEvent::HasPosition(e.input.kind)) {
                j.Key("x");
                j.Number(e.input.position.x);
                j.Key("y");
                j.Number(e.input.position.y);
            }
            j.End('}');
        }
        j.End(']');
    }
    j.End('}');
    return j.out;
}

std::string ShowText(const ReplayData& r, std::size_t bytes, bool events) {
    std::string out;
    char buf[512];
    const char* builtIn = BuiltInName(r.builtIn);
    std::snprintf(buf, sizeof buf, "song: %s, difficulty %d (%s)\n", builtIn ? builtIn : r.song.c_str(),
                  r.difficulty, Define::DifficultName(r.difficulty));
    out += buf;
    out += "chart: SHA-256 " + r.chartSha256 + "\n";
    std::snprintf(buf, sizeof buf,
                  "played with version %s; format %d, %zu bytes, %zu inputs over %.1f s of play\n",
                  r.gameVersion.c_str(), r.format, bytes, r.events.size(), r.PlaySeconds());
    out += buf;
    out += "settings:";
    for (const ReplaySetting& s : r.settings)
        out += " " + s.key + "=" + (s.isFloat ? JsonDecimal(s.floatValue) : std::to_string(s.intValue));
    out += "\n";
    // The strings from JsonNumber and JsonDecimal are temporaries that live until this statement
    // ends, so their c_str() pointers hold for the call but must not be kept.
    std::snprintf(
        buf, sizeof buf, "result: score %s  achievement %s%%  rank %s  max combo %d / %d  FAST %d  LATE %d\n",
        JsonNumber(r.result.score).c_str(), JsonDecimal(r.result.achievement).c_str(), r.result.rank.c_str(),
        r.result.maxCombo, r.result.totalCombo, r.result.fast, r.result.late);
    out += buf;
    for (std::size_t i = 0; events && i < r.events.size(); ++i) {
        const ReplayEvent& e = r.events[i];
        // The widths fit the longest names, 7 characters for "lead-in" and 13 for "finger-cancel",
        // so the columns line up.
        std::snprintf(buf, sizeof buf, "%-8s %12.6f  %-13s %3d", PhaseName(e.phase), e.seconds(),
                      KindName(e.input.kind), e.input.id);
        out += buf;
        if (InputEvent::HasPosition(e.input.kind)) {
            std::snprintf(buf, sizeof buf, "  %.4f %.4f", e.input.position.x, e.input.position.y);
            out += buf;
        }
        out += "\n";
    }
    return out;
}

}  // namespace

// Options may stand before, between or after the two plain words: the first is the subcommand, the
// second the file, and a third is an error. Arguments are taken left to right, so --help prints
// the usage only if no earlier one failed.
int RunReplayCommand(int argc, char** argv) {
    std::string sub, file;
    bool json = false, events = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--events") {
            events = true;
        } else if (arg == "--data-dir") {
            // The bound is tested before ++i takes the folder, so a trailing --data-dir is a usage
            // error and doesn't read past argv.
            if (i + 1 >= argc) return Usage("--data-dir needs a folder");
            Define::SetFolderPath(argv[++i]);
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage("unknown argument \"" + arg + "\"");
        } else if (sub.empty()) {
            sub = arg;
        } else if (file.empty()) {
            file = arg;
        } else {
            return Usage("one replay file at a time");
        }
    }
    if (sub != "show") return Usage(sub.empty() ? "say what: show" : "unknown command \"" + sub + "\"");
    if (file.empty()) return Usage("show needs a replay file");
    ReplayData r;
    std::string error;
    if (!ReplayFile::Read(file, r, error)) {
        TerminalPrintf(stderr, "korvex replay: %s\n", error.c_str());
        return 1;
    }
    // The size comes from encoding the decoded replay again, not from the file on disk.
    const std::size_t bytes = ReplayFile::Encode(r).size();
    // The text holds names from the file and a percent sign after the achievement, so it is passed
    // as an argument to "%s" and not as the format itself.
    if (json)
        std::printf("%s\n", ShowJson(r, bytes, events).c_str());
    else
        TerminalPrintf(stdout, "%s", ShowText(r, bytes, events).c_str());
    return 0;
}

}  // namespace korvex
