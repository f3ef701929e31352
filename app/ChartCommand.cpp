/*
 * Inspects one chart outside the game: the arguments are parsed into Arguments, a Readmaidata is
 * filled from a file or a built-in song, and one difficulty's note stream is built into a
 * timeline. Both subcommands build through BuildRun, whose recorder collects the notes, fades and
 * line changes while the builder keeps counts, timings and warnings. The check subcommand runs
 * MaidataChecker first and builds only if that finds nothing; the timeline subcommand skips the
 * checker's verdict and prints whatever was built, complete or not, as JSON. A chart fault and a
 * usage or file error give different exit codes.
 */
#include "app/ChartCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Json.h"
#include "app/TerminalText.h"
#include "core/ChartText.h"
#include "core/MaidataChecker.h"
#include "core/OptionValues.h"
#include "core/Readmaidata.h"
#include "core/SlideStarSetup.h"
#include "core/TimelineBuilder.h"
#include "core/TimelineRecorder.h"
#include "platform/Resources.h"

namespace korvex {
namespace {

// The chart was read but has a fault. Keeping this apart from kUsage lets a script tell a bad
// chart from a bad call.
constexpr int kFault = 1;
constexpr int kUsage = 2;

const char* const kCheckHelp =
    "usage: korvex chart check (FILE | --builtin lumenfall|vesperine) [--difficulty D]\n"
    "\n"
    "Runs the chart checker the song browser runs, then the timeline build, on the chart\n"
    "file FILE (a maidata.txt). Prints OK and exits 0, or prints the first fault exactly as\n"
    "the game's dialog shows it and exits 1. A note the game cannot read is passed over, not a\n"
    "fault: the first one is named on a line before the OK.\n"
    "\n"
    "  --builtin NAME  one of the built-in songs' charts instead of a file\n"
    "  --difficulty D  difficulty 0 (EASY) .. 6 (UTAGE); default: the first with a note stream\n"
    "  --help          this text\n"
    "\n"
    "Exit status 2: bad arguments or an unreadable file.\n";

const char* const kTimelineHelp =
    "usage: korvex chart timeline (FILE | --builtin lumenfall|vesperine) [--difficulty D]\n"
    "                             [--mirror | --random SEED] [--turn K] [--hispeed X] [--json]\n"
    "\n"
    "Builds the timeline of one difficulty of the chart file FILE as the game screen does and\n"
    "prints it as one JSON object (the only output form; --json is accepted for clarity):\n"
    "tempo, first offset, count-in clicks (\"count_in\"), end marker, last timing, note\n"
    "counts, answer-sound times, stops, fades, judge-line switches, life changes, every note\n"
    "made and every slide path with its star's times and parts, and the checker's warning for\n"
    "every token passed over. Touch notes are kinds TOUCH and TOUCH_HOLD with their \"sensor\"\n"
    "(A1..E8, C) and no button; every note tells \"firework\", \"break\" and \"ex\". Times are\n"
    "seconds on the game clock.\n"
    "\n"
    "  --difficulty D  difficulty 0 (EASY) .. 6 (UTAGE); default: the first with a note stream\n"
    "  --mirror        mirror option on\n"
    "  --random SEED   random option on, the button table shuffled from SEED (an integer)\n"
    "  --turn K        turn option 0..7 (ignored with --random)\n"
    "  --hispeed X     speed option (conf_Hispeed) for this run\n"
    "  --help          this text\n"
    "\n"
    "On a chart error \"error\" holds its message, the lists hold what was built before the\n"
    "failing cell, and the exit status is 1. Exit status 2: bad arguments or an unreadable file.\n";

const char* const kChartHelp =
    "usage: korvex chart check (FILE | --builtin lumenfall|vesperine) [--difficulty D]\n"
    "       korvex chart timeline (FILE | --builtin lumenfall|vesperine) [options] [--json]\n"
    "\n"
    "Inspects a chart file (maidata.txt). `korvex chart check --help` and\n"
    "`korvex chart timeline --help` describe each.\n";

// After a successful parse without help, exactly one of file and builtin is non-empty. An unset
// difficulty leaves the choice to ChooseDifficulty, and an unset hispeed keeps the default speed.
struct Arguments {
    std::string command;
    std::string file;
    std::string builtin;  // "lumenfall" or "vesperine" instead of a file
    std::optional<int> difficulty;
    bool mirror = false;
    std::optional<unsigned long long> randomSeed;
    int turn = 0;
    std::optional<float> hispeed;
    bool help = false;
};

// The whole text must be one number: "12x" fails because parsing stops before the end, "+5"
// because from_chars takes no plus sign, and a number too large for long long because ec reports
// it. On failure out keeps its earlier value, so callers test the result before looking at it.
bool ParseInteger(std::string_view s, long long& out) {
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
}

int Usage(const std::string& message, const char* help) {
    TerminalPrintf(stderr, "korvex chart: %s\n\n%s", message.c_str(), help);
    return kUsage;
}

// Returns -1 when the arguments are usable, else the exit status (usage printed).
int ParseArguments(int argc, char** argv, Arguments& a) {
    if (argc < 1) return Usage("a subcommand is needed", kChartHelp);
    a.command = argv[0];
    // Help before any subcommand leaves command as "--help" or "-h", which RunChartCommand answers
    // with the general text.
    if (a.command == "--help" || a.command == "-h") {
        a.help = true;
        return -1;
    }
    if (a.command != "check" && a.command != "timeline")
        return Usage("unknown subcommand '" + a.command + "'", kChartHelp);
    const char* help = a.command == "check" ? kCheckHelp : kTimelineHelp;
    const bool timeline = a.command == "timeline";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option. A null result means the command line ended; callers must test that before
        // parsing.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)what;
            return argv[++i];
        };
        long long n = 0;
        // Returning at once skips the checks after the loop, so help works without a chart file
        // and whatever follows it is not read.
        if (arg == "--help" || arg == "-h") {
            a.help = true;
            return -1;
        } else if (arg == "--difficulty") {
            const char* v = value("D");
            if (!v || !ParseInteger(v, n) || n < 0 || n > 6)
                return Usage("--difficulty needs a number from 0 to 6", help);
            a.difficulty = static_cast<int>(n);
        } else if (arg == "--builtin") {
            const char* v = value("NAME");
            if (!v || (std::string_view(v) != "lumenfall" && std::string_view(v) != "vesperine"))
                return Usage("--builtin needs lumenfall or vesperine", help);
            a.builtin = v;
        } else if (timeline && arg == "--mirror") {
            a.mirror = true;
        } else if (timeline && arg == "--random") {
            const char* v = value("SEED");
            if (!v || !ParseInteger(v, n) || n < 0)
                return Usage("--random needs a non-negative integer seed", help);
            a.randomSeed = static_cast<unsigned long long>(n);
        } else if (timeline && arg == "--turn") {
            const char* v = value("K");
            if (!v || !ParseInteger(v, n) || n < 0 || n > 7)
                return Usage("--turn needs a number from 0 to 7", help);
            a.turn = static_cast<int>(n);
        } else if (timeline && arg == "--hispeed") {
            const char* v = value("X");
            float x = 0;
            // Written as !(x > 0) rather than x <= 0 so that NaN, for which each comparison is
            // false, is refused along with zero and negative numbers.
            if (!v || !ChartText::ParseFloat(v, x) || !(x > 0))
                return Usage("--hispeed needs a positive number", help);
            a.hispeed = x;
        } else if (timeline && arg == "--json") {
            // The only output form.
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage("unknown option '" + arg + "'", help);
        } else if (a.file.empty()) {
            a.file = arg;
        } else {
            return Usage("only one chart file can be given", help);
        }
    }
    // These rules concern pairs of arguments, so they wait until the whole line has been read; the
    // order in which the options were given does not matter.
    if (a.mirror && a.randomSeed) return Usage("--mirror and --random cannot be combined", help);
    if (!a.file.empty() && !a.builtin.empty()) return Usage("give a chart file or --builtin, not both", help);
    if (a.file.empty() && a.builtin.empty()) return Usage("a chart file is needed", help);
    return -1;
}

// The chart as the game reads it; false (and a message) for a missing or unreadable file.
bool ReadChart(const std::string& file, Readmaidata& reader) {
    std::error_code ec;
    // With an error code passed in, a path that cannot be examined gives false instead of an
    // exception. A folder is refused here as well.
    if (!std::filesystem::is_regular_file(file, ec)) {
        TerminalPrintf(stderr, "korvex chart: no chart file at %s\n", file.c_str());
        return false;
    }
    // Binary mode hands the bytes to the reader as they are in the file, line endings included.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Tests the input stream, so a file that could not be opened is caught here. An empty file
    // passes: copying nothing sets the fail bit on text, not on in, and the reader then gets an
    // empty string.
    if (!in || in.bad()) {
        TerminalPrintf(stderr, "korvex chart: cannot read %s\n", file.c_str());
        return false;
    }
    // The name of the folder that holds the chart: songs/abc/maidata.txt gives "abc". Making the
    // path absolute first gives a bare "maidata.txt" the current folder's name instead of an empty
    // one.
    const std::string folder = std::filesystem::absolute(file, ec).parent_path().filename().string();
    reader.ReadText(std::move(text).str(), folder, true, nullptr);
    return true;
}

int ChooseDifficulty(const Readmaidata& reader, const std::optional<int>& given) {
    // A difficulty given by the user is taken even if its note stream is empty; the search below
    // is only for the default.
    if (given) return *given;
    for (int d = 0; d < Define::DIFFICULT_MAX; ++d) {
        if (!reader.strInfo[Readmaidata::INOTE_1 + d].empty()) return d;
    }
    // No difficulty has a note stream. Falling back to 0 keeps the index valid and leaves the
    // empty stream to the checker or the builder.
    return 0;
}

// The first offset the browser hands to the game: the header's value, 0 when it does not read.
float FirstOffset(const Readmaidata& reader, int d) {
    float first = 0;
    // Set again on failure, so the result is 0 whatever the parser may have left in the variable.
    if (!ChartText::ParseFloat(reader.strInfo[Readmaidata::FIRST_1 + d], first)) first = 0;
    return first;
}

// The builder is handed the recorder for both of its outputs and fills it during Run. Members are
// initialised in the order they are declared, so the recorder has to stay above the builder.
struct BuildRun {
    TimelineRecorder recorder;
    TimelineBuilder builder{recorder, recorder};
    TimelineResult result;
};

void Build(BuildRun& run, const Readmaidata& reader, int d, const TimelineOptions& options) {
    // INOTE_1 is the slot of difficulty 0 and the others follow it, so d is simply added;
    // FirstOffset does the same from FIRST_1.
    run.result = run.builder.Run(reader.strInfo[Readmaidata::INOTE_1 + d], FirstOffset(reader, d), options);
}

// The options of a player who has changed nothing: buttons neither mirrored, turned nor shuffled,
// and the values a fresh OptionValues holds. RunCheck uses them as they are; RunTimeline replaces
// the placement and perhaps the speed.
TimelineOptions DefaultOptions() {
    const OptionValues defaults;
    TimelineOptions o;
    o.placement = ButtonPlacement::FromOptions(0, 0, nullptr);
    // The builder takes half the speed option, so an option of 7 becomes 3.5. RunTimeline must
    // halve --hispeed in the same way.
    o.DefaultSpeed = defaults.HiSpeed * 0.5f;
    o.SlideSize = defaults.SlideSize;
    o.AnswerOffset = defaults.Answer_Offset;
    return o;
}

int RunCheck(const Arguments& a) {
    Readmaidata reader;
    if (a.builtin == "lumenfall") {
        reader.ReadLumenfall(Resources::AssetDir());
    } else if (a.builtin == "vesperine") {
        reader.ReadSecret(Resources::AssetDir());
    } else if (!ReadChart(a.file, reader)) {
        return kUsage;
    }
    const int d = ChooseDifficulty(reader, a.difficulty);
    std::string message = MaidataChecker::Check(reader.strInfo, d);
    // Some faults show only when the notes are built, so a chart that passes the checker is built
    // as well. The first message found wins, and a checker fault spares the build.
    if (message.empty()) {
        BuildRun run;
        Build(run, reader, d, DefaultOptions());
        if (!run.result.ok) message = run.result.message;
    }
    if (message.empty()) {
        // What the game passes over plays without it: a warning before the "OK".
        if (const std::string warning = MaidataChecker::Warning(reader.strInfo, d); !warning.empty())
            TerminalPrintf(stdout, "%s\n", warning.c_str());
        TerminalPrintf(stdout, "OK\n");
        return 0;
    }
    // The fault is the answer to the question asked, so it goes to stdout; only usage and file
    // errors go to stderr.
    TerminalPrintf(stdout, "%s\n", message.c_str());
    return kFault;
}

bool IsEachTemplate(NotePlan::TEMPLATE t) {
    return t == NotePlan::EACH || t == NotePlan::EX_EACH;
}

bool IsHold(const NotePlan& n) {
    return n.Component() == NotePlan::MOVE_HOLD;
}

// The star whose times stand for the path: the fan's middle one, else the only one.
const SlideStarPlan* ScoringStar(const SlidePathPlan& p) {
    // Null for a path without stars, which callers must handle. If no star has haveScore set, the
    // first one stands in.
    for (const SlideStarPlan& s : p.stars) {
        if (s.init.haveScore) return &s;
    }
    return p.stars.empty() ? nullptr : &p.stars.front();
}

// Reads both halves of the run: counts, timings and warnings from the builder, notes and screen
// changes from the recorder. It works on a failed build too, giving shorter lists and a filled
// "error".
std::string TimelineJson(const BuildRun& run, float first, int countIn) {
    const TimelineBuilder& b = run.builder;
    const TimelineRecorder& r = run.recorder;
    Json j;
    j.Begin('{');
    j.Key("bpm");
    j.Number(b.BPM);
    j.Key("first");
    j.Number(first);
    j.Key("count_in");
    j.Int(countIn);
    j.Key("data_end");
    j.Bool(b.DataEndFlg);
    j.Key("last_timing");
    j.Number(b.LastTiming);
    j.Key("counts");
    j.Begin('{');
    j.Key("tap");
    j.Int(b.TapNum);
    j.Key("hold");
    j.Int(b.HoldNum);
    j.Key("slide");
    j.Int(b.SlideNum);
    j.Key("break");
    j.Int(b.BreakNum);
    j.Key("touch");
    j.Int(b.TouchNum);
    j.Key("touch_hold");
    j.Int(b.TouchHoldNum);
    j.End('}');
    j.Key("answer_times");
    j.Begin('[');
    for (const float t : b.StorageTiming) j.Number(t);
    j.End(']');
    j.Key("stops");
    j.Begin('[');
    // Times and lengths sit in two separate vectors. Stopping at the shorter one keeps the pairs
    // in step: three times and two lengths give two stops.
    for (size_t i = 0; i < b.StopTiming.size() && i < b.StopLength.size(); ++i) {
        j.Begin('[');
        j.Number(b.StopTiming[i]);
        j.Number(b.StopLength[i]);
        j.End(']');
    }
    j.End(']');
    j.Key("fades");
    j.Begin('[');
    for (const auto& f : r.fades) {
        j.Begin('{');
        j.Key("in");
        j.Bool(f.FadeIn);
        j.Key("start");
        j.Number(f.start);
        j.Key("length");
        j.Number(f.time);
        j.Key("alpha");
        j.Number(f.alpha);
        j.End('}');
    }
    j.End(']');
    j.Key("judge_line");
    j.Begin('[');
    for (const auto& l : r.judgeLines) {
        j.Begin('{');
        j.Key("on");
        j.Bool(l.ON);
        j.Key("time");
        j.Number(l.time);
        j.End('}');
    }
    j.End(']');
    j.Key("life");
    j.Begin('[');
    for (const auto& l : r.lifeChanges) {
        j.Begin('{');
        j.Key("time");
        j.Number(l.time);
        j.Key("life");
        j.Int(l.life);
        j.End('}');
    }
    j.End(']');

    j.Key("notes");
    j.Begin('[');
    for (const NotePlan& n : r.notes) {
        // The template alone cannot tell for each note: TOUCH and TOUCH_HOLD are templates
        // themselves and so never EACH. The text of the note's cell is therefore searched for '/'
        // too, after the index is checked against both ends of NotePos.
        const bool inGroup =
            IsEachTemplate(n.Template) || (n.cell >= 0 && static_cast<size_t>(n.cell) < b.NotePos.size() &&
                                           ChartText::Contains(b.NotePos[n.cell], '/'));
        j.Begin('{');
        j.Key("kind");
        // The two touch templates are tested first, because the judge type's name is meant for the
        // remaining kinds. Of those, a note that was not registered is listed as SLIDE_NO_HEAD.
        if (n.Template == NotePlan::TOUCH)
            j.String("TOUCH");
        else if (n.Template == NotePlan::TOUCH_HOLD)
            j.String("TOUCH_HOLD");
        else
            j.String(n.registered ? Define::JudgeNoteTypeName(n.judgeType) : "SLIDE_NO_HEAD");
        j.Key("button");
        // A sensor of 0 or more marks a note that sits on a sensor. Its button is written as null
        // and "sensor" is added; for other notes that key is absent.
        if (n.sensor >= 0)
            j.Null();
        else
            j.Int(n.button);
        if (n.sensor >= 0) {
            j.Key("sensor");
            j.String(Define::SensorName(n.sensor));
        }
        j.Key("firework");
        j.Bool(n.firework);
        j.Key("break");
        j.Bool(n.isBreak);
        j.Key("ex");
        j.Bool(n.isEx);
        j.Key("time");
        j.Number(n.time);
        j.Key("end");
        // A hold at 4.0 with a length of 1.5 ends at 5.5. For the other kinds the end equals the
        // time, so the key is there for each note.
        j.Number(IsHold(n) || n.Template == NotePlan::TOUCH_HOLD ? n.time + n.holdLength : n.time);
        j.Key("hispeed");
        j.Number(n.HiSpeed);
        j.Key("each");
        j.Bool(inGroup);
        j.End('}');
    }
    j.End(']');

    j.Key("slides");
    j.Begin('[');
    // A second pass over the notes, giving one entry per path rather than per note: a note with
    // two paths yields two entries with the same head_time.
    for (const NotePlan& n : r.notes) {
        for (const SlidePathPlan& p : n.paths) {
            const SlideStarPlan* star = ScoringStar(p);
            j.Begin('{');
            j.Key("path");
            j.String(p.SlideType);
            j.Key("head_time");
            j.Number(n.time);
            j.Key("built");
            j.Bool(p.path.built);
            if (star) {
                j.Key("start");
                j.Number(star->init.StartTime);
                j.Key("finish");
                j.Number(star->init.FinishTime);
                j.Key("judge_time");
                j.Number(star->init.JudgeTiming);
            } else {
                // A path that stopped building has no star; its length still reads.
                const SlideStarTimes t = SlideStarSetup::Times(p.SlideType, n.bpm, n.time);
                j.Key("start");
                j.Number(t.StartTime);
                j.Key("finish");
                j.Number(t.FinishTime);
                j.Key("judge_time");
                j.Null();
            }
            j.Key("stars");
            j.Int(static_cast<long long>(p.stars.size()));
            j.Key("parts");
            j.Begin('[');
            // Each part is a triple: x, y, rotation.
            for (const SlidePart& part : p.path.parts) {
                j.Begin('[');
                j.Number(part.pos.x);
                j.Number(part.pos.y);
                j.Number(part.rotation);
                j.End(']');
            }
            j.End(']');
            j.End('}');
        }
    }
    j.End(']');

    j.Key("warnings");
    j.Begin('[');
    for (const std::string& w : b.Warnings) j.String(w);
    j.End(']');

    j.Key("error");
    // Null means the build went through. With a message here, the lists above hold only what came
    // before the failure.
    if (run.result.ok)
        j.Null();
    else
        j.String(run.result.message);
    j.End('}');
    return j.out;
}

int RunTimeline(const Arguments& a) {
    Readmaidata reader;
    if (a.builtin == "lumenfall") {
        reader.ReadLumenfall(Resources::AssetDir());
    } else if (a.builtin == "vesperine") {
        reader.ReadSecret(Resources::AssetDir());
    } else if (!ReadChart(a.file, reader)) {
        return kUsage;
    }
    const int d = ChooseDifficulty(reader, a.difficulty);
    TimelineOptions options = DefaultOptions();
    if (a.randomSeed) {
        // The engine starts from the given seed, so a seed repeats its button table with the same
        // standard library. The distribution's results are not fixed by the C++ standard, so
        // another library may give another table.
        std::mt19937_64 engine(*a.randomSeed);
        // Mode 2 is the shuffle, with the turn passed as 0. The callback treats max as exclusive
        // while the distribution includes its upper end, hence max - 1: a call with 0 and 8 draws
        // from 0 to 7. It refers to the local engine, so it is valid only inside this block.
        options.placement = ButtonPlacement::FromOptions(2, 0, [&engine](int min, int max) {
            return std::uniform_int_distribution<int>(min, max - 1)(engine);
        });
    } else {
        // Mode 1 mirrors and mode 0 does not. Neither draws random numbers, so no callback is
        // passed.
        options.placement = ButtonPlacement::FromOptions(a.mirror ? 1 : 0, a.turn, nullptr);
    }
    if (a.hispeed) options.DefaultSpeed = *a.hispeed * 0.5f;
    BuildRun run;
    Build(run, reader, d, options);
    // Printed before the result is looked at, so a chart with a fault still yields its object,
    // with exit code 1.
    std::printf("%s\n", TimelineJson(run, FirstOffset(reader, d), reader.CountIn()).c_str());
    return run.result.ok ? 0 : kFault;
}

}  // namespace

int RunChartCommand(int argc, char** argv) {
    Arguments a;
    // A status of 0 or more is final and its message is already printed; -1 means go on.
    if (const int status = ParseArguments(argc, argv, a); status >= 0) return status;
    if (a.help) {
        const char* text = a.command == "check"      ? kCheckHelp
                           : a.command == "timeline" ? kTimelineHelp
                                                     : kChartHelp;
        std::fputs(text, stdout);
        return 0;
    }
    return a.command == "check" ? RunCheck(a) : RunTimeline(a);
}

}  // namespace korvex
