/*
 * Lists the courses in the data folder or plays one through from the command line. Both
 * subcommands read the courses with ReadCourseList after the arguments are parsed, because
 * --data-dir decides where it looks. A play keeps one GameSession for the whole course: CourseRun
 * works out life and damage rules before a track, a new PlaySession plays the track on that shared
 * state, and CourseRun then says whether the course is over. Records are saved once, after the
 * last track played; a track that cannot be opened or finished ends the command before that point.
 */
#include "app/CourseCommand.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/Json.h"
#include "app/PlaySession.h"
#include "app/TerminalText.h"
#include "core/Define.h"
#include "course/CourseRun.h"
#include "course/ReadCourseList.h"
#include "scoring/ScoreText.h"
#include "state/GameSession.h"

namespace korvex {
namespace {

// Exit code for bad arguments, an unreadable course list and an unknown course name. A course that
// exists but cannot be started gives 1 instead.
constexpr int kUsage = 2;

const char* const kHelp =
    "usage: korvex course list [--data-dir DIR] [--json]\n"
    "       korvex course play --course NAME [--headless] [--no-audio] [--touches FILE]...\n"
    "                          [--data-dir DIR] [--json]\n"
    "\n"
    "list: the courses under DIR/course in the order the course screen shows them: each\n"
    "course's tracks with their difficulties, its life rules, its best records and whether it\n"
    "can be started (and why not). With --json, one JSON array of the course records.\n"
    "\n"
    "play: plays the course's tracks in order as the course screen does: the life carried from\n"
    "track to track, the bonus given back before each later track, the course over when the life\n"
    "is gone. The course's best records are written into its course.txt when it ends, finished\n"
    "or failed; the tracks' own record files are never touched. One --touches file per track, in\n"
    "order (see korvex play --help); a track without one gets no touches. With --json:\n"
    "  {\"tracks\": [<korvex play --json of each track played>], \"life\": n, \"cleared\": bool,\n"
    "   \"failed\": bool, \"total\": {\"score\", \"achievement\", \"ad_rate\", \"rank\"},\n"
    "   \"record\": {\"file\", \"saved\"}}\n"
    "\n"
    "  --course NAME   the course folder's name\n"
    "  --auto          refused: course tracks are never auto-played\n"
    "  --headless      no window and no sound device, on a simulated clock\n"
    "  --no-audio      play silence as long as each chart instead of its music\n"
    "  --touches FILE  scripted touches of the next track; may repeat\n"
    "  --data-dir DIR  the data folder (default $XDG_DATA_HOME/KorvexPLUS, or KORVEX_DATA_DIR)\n"
    "  --json          print JSON\n"
    "  --help          this text\n";

int Usage(const std::string& message) {
    TerminalPrintf(stderr, "korvex course: %s\n\n%s", message.c_str(), kHelp);
    return kUsage;
}

// What stops the course from being played through now, as the course screen would tell it.
std::string WhyNot(const ReadCourseList::COURSE& c) {
    return ReadCourseList::WhyNotPlayable(c);
}

void PrintJson(const std::vector<ReadCourseList::COURSE>& courses) {
    Json j;
    j.Begin('[');
    for (const ReadCourseList::COURSE& c : courses) {
        j.Begin('{');
        // Writes one key with a string value. Life, damage and the records are kept as text, so
        // they appear as JSON strings, not numbers.
        auto text = [&](const char* key, const std::string& value) {
            j.Key(key);
            j.String(value);
        };
        text("CourseName", c.CourseName);
        text("Designer", c.Designer);
        j.Key("Tracks");
        j.Begin('[');
        for (const std::string& t : c.Tracks) j.String(t);
        j.End(']');
        j.Key("Difficult");
        j.Begin('[');
        // Written as stored, where the lowest difficulty is 1. PrintText and Play subtract 1 to
        // get the numbering from 0 used elsewhere.
        for (int d : c.Difficult) j.Int(d);
        j.End(']');
        j.Key("TrackSecret");
        j.Begin('[');
        for (bool s : c.TrackSecret) j.Bool(s);
        j.End(']');
        text("Life", c.Life);
        text("Bonus", c.Bonus);
        text("Damage_Great", c.Damage_Great);
        text("Damage_Good", c.Damage_Good);
        text("Damage_Miss", c.Damage_Miss);
        text("Achievement", c.Achievement);
        text("Score", c.Score);
        text("ScoreRemain", c.ScoreRemain);
        text("Adr", c.Adr);
        text("Ads", c.Ads);
        text("PlayCnt", c.PlayCnt);
        text("Rank", c.Rank);
        const std::string why = WhyNot(c);
        j.Key("playable");
        j.Bool(why.empty());
        // The reason is present only for a course that cannot be played, and record_error below
        // only when there is one; readers must expect both keys to be missing.
        if (!why.empty()) text("why", why);
        // Records that do not read cleanly: shown as they are, never rewritten by a run.
        if (!c.RecordError.empty()) text("record_error", c.RecordError);
        j.End('}');
    }
    j.End(']');
    std::printf("%s\n", j.out.c_str());
}

void PrintText(const std::vector<ReadCourseList::COURSE>& courses) {
    // With no courses the loop below does nothing, so this line is the whole output and tells
    // which folder was searched.
    if (courses.empty()) TerminalPrintf(stdout, "no courses in %s/course\n", Define::FolderPath().c_str());
    for (const ReadCourseList::COURSE& c : courses) {
        TerminalPrintf(stdout, "%s%s%s\n", c.CourseName.c_str(), c.Designer.empty() ? "" : "  by ",
                       c.Designer.c_str());
        for (size_t i = 0; i < c.Tracks.size(); ++i) {
            // Tracks, Difficult and TrackSecret run in parallel, one entry per track. A stored
            // difficulty of 4 is looked up as DifficultName(3); a value outside 1 to 7 prints "?"
            // instead of being used as an index.
            const int d = c.Difficult[i];
            TerminalPrintf(stdout, "  %zu. %s  %s%s\n", i + 1, c.Tracks[i].c_str(),
                           d >= 1 && d <= 7 ? Define::DifficultName(d - 1) : "?",
                           c.TrackSecret[i] ? "  (secret)" : "");
        }
        TerminalPrintf(stdout, "  life %s  bonus %s  damage %s/%s/%s\n", c.Life.c_str(), c.Bonus.c_str(),
                       c.Damage_Great.c_str(), c.Damage_Good.c_str(), c.Damage_Miss.c_str());
        TerminalPrintf(stdout, "  best %s%%  score %s (-%s)  rate %s%% (-%s)  rank %s  played %s\n",
                       c.Achievement.c_str(), c.Score.c_str(), c.ScoreRemain.c_str(), c.Adr.c_str(),
                       c.Ads.c_str(), c.Rank.c_str(), c.PlayCnt.c_str());
        const std::string why = WhyNot(c);
        if (!why.empty()) TerminalPrintf(stdout, "  not playable: %s\n", why.c_str());
        if (!c.RecordError.empty())
            TerminalPrintf(stdout, "  records damaged, no run is saved until the file is mended: %s\n",
                           c.RecordError.c_str());
    }
}

// Infinity and NaN become 0.00. Play writes this text into its JSON without quotes, where neither
// would be a valid number.
std::string Decimals(float v) {
    return ScoreText::TwoDecimals(std::isfinite(v) ? v : 0.0f);
}

// Arguments, course and touch files are checked first, then the tracks are played in order, then
// the records are saved and the result is printed. The return value is the exit code. A course
// that was failed still returns 0 if its records were saved, since failing is a result and not an
// error of the command.
int Play(int argc, char** argv) {
    std::string name;
    std::vector<std::string> touches;
    bool json = false, headless = false, noAudio = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument and steps past it. A missing or empty value gives false and
        // leaves out as it was, so each caller can name the option in its message.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc || !*argv[i + 1]) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--no-audio") {
            noAudio = true;
        } else if (arg == "--auto") {
            // The game screen turns auto play off for every course track: an auto run would be an
            // ordinary run with no touches, reported as if it had been auto-played.
            return Usage("--auto: course tracks are never auto-played; give --touches instead");
        } else if (arg == "--course") {
            if (!value(name)) return Usage("--course needs a name");
        } else if (arg == "--touches") {
            if (!value(v)) return Usage("--touches needs a file");
            // The order on the command line is the order of the tracks: the first file goes to
            // track 1, the second to track 2.
            touches.push_back(v);
        } else if (arg == "--data-dir") {
            if (!value(v)) return Usage("--data-dir needs a folder");
            Define::SetFolderPath(v);
        } else {
            return Usage("unknown argument '" + std::string(arg) + "'");
        }
    }
    if (name.empty()) return Usage("play needs --course NAME");
    ReadCourseList list;
    if (Status s = list.ReadFile(); !s) {
        TerminalPrintf(stderr, "korvex course: %s\n", s.error().c_str());
        return kUsage;
    }
    // Points into list.mCourseInfo, so the list must stay alive and unchanged until the end of
    // this function.
    const ReadCourseList::COURSE* course = nullptr;
    for (const ReadCourseList::COURSE& c : list.mCourseInfo) {
        if (c.CourseName == name) course = &c;
    }
    if (!course) {
        TerminalPrintf(stderr, "korvex course: no course \"%s\" in %s/course\n", name.c_str(),
                       Define::FolderPath().c_str());
        return kUsage;
    }
    if (const std::string why = WhyNot(*course); !why.empty()) {
        TerminalPrintf(stderr, "korvex course: %s: %s\n", name.c_str(), why.c_str());
        return 1;
    }
    // Fewer files than tracks is fine, the later tracks then get no touches. More would leave
    // files that are never played, so that is refused before the first track starts.
    if (touches.size() > course->Tracks.size())
        return Usage("more --touches files than the course has tracks");

    // The course screen's choice of the course, then each track as its details screen starts it.
    GameSession game;
    Result<CourseProgress> begun = CourseRun::Begin(*course);
    if (!begun) {
        TerminalPrintf(stderr, "korvex course: %s: %s\n", name.c_str(), begun.error().c_str());
        return 1;
    }
    // The progress is moved into the session before CourseRun is built on it, because the session
    // is what each PlaySession is given.
    game.course = std::move(*begun);
    CourseRun run(*game.course);
    const std::string folder = Define::FolderPath();
    std::vector<std::string> played;
    bool ended = false;
    // Runs until the tracks are used up or TrackPlayed says the course is over. In a course of
    // three tracks that is lost on the second, the third is not started and played holds two
    // results.
    for (size_t i = 0; i < course->Tracks.size() && !ended; ++i) {
        game.course->track = static_cast<int>(i);
        // Called before each track, since the life and the damage for it depend on what the
        // earlier tracks left. The values are copied into game.song.course, where the game finds
        // them.
        const CourseRun::TrackStart start = run.StartTrack(static_cast<int>(i));
        game.song.course = CourseTrack{static_cast<int>(i), start.CourseLife, start.CourseDamage_GR,
                                       start.CourseDamage_GD, start.CourseDamage_MS};
        PlayRequest r;
        // The track is named by course folder and track together, as in "MyCourse/Track1".
        r.courseTrack = course->CourseName + "/" + course->Tracks[i];
        // The course file counts difficulties from 1 and the request from 0, so a stored 4 is
        // played as 3.
        r.difficulty = course->Difficult[i] - 1;
        r.headless = headless;
        // What the course keeps (the course file) lasts; so do the stored options, as in the window.
        r.host.storedPreferences = true;
        r.noAudio = noAudio;
        if (i < touches.size()) r.touchesFile = touches[i];
        // Made anew for each track and destroyed at the end of the turn; what has to last from
        // track to track lies in game and run.
        PlaySession session(std::move(r), &game);
        // Run is reached only if Open succeeded. Returning from here skips SaveRecords, so the
        // tracks already played leave no trace in the course file. A usage or file failure keeps
        // its code 2, anything else becomes 1.
        if (!session.Open() || !session.Run()) {
            const PlaySession::Failure& f = session.failure();
            TerminalPrintf(
                stderr, "korvex course: track %zu (%s): %s; the course is abandoned, nothing kept\n", i + 1,
                course->Tracks[i].c_str(), f.message.empty() ? "not finished" : f.message.c_str());
            return f.code == kUsage ? kUsage : 1;
        }
        // Taken before the course's verdict, so the track on which the life ran out is in the
        // output as well.
        played.push_back(session.ResultJson());
        ended = run.TrackPlayed();
    }
    // Reached by cleared and failed courses alike. If saving fails, the result is still printed
    // below and the exit code becomes 1.
    const Status saved = run.SaveRecords();
    if (!saved)
        TerminalPrintf(stderr, "korvex course: the course records were not saved: %s\n",
                       saved.error().c_str());

    const std::string file = ReadCourseList::CourseFolder(course->CourseName) + "/course.txt";
    const bool failed = run.CourseFailed();
    if (json) {
        Json j;
        j.Begin('{');
        j.Key("tracks");
        j.Begin('[');
        // Each entry is already a complete JSON object from ResultJson, so it goes in unquoted;
        // String would turn it into text.
        for (const std::string& t : played) j.Raw(t);
        j.End(']');
        j.Key("life");
        j.Int(run.CourseLife());
        j.Key("cleared");
        j.Bool(!failed);
        j.Key("failed");
        j.Bool(failed);
        j.Key("total");
        j.Begin('{');
        j.Key("score");
        j.Int(run.TotalScore());
        j.Key("achievement");
        // Raw keeps the two decimals as they are: 98.5 appears as 98.50, a number and not a
        // string.
        j.Raw(Decimals(run.TotalAchieve()));
        j.Key("ad_rate");
        j.Raw(Decimals(run.AvgAdr()));
        j.Key("rank");
        j.String(run.Rank());
        j.End('}');
        j.Key("record");
        j.Begin('{');
        j.Key("file");
        j.String(file);
        j.Key("saved");
        j.Bool(static_cast<bool>(saved));
        j.End('}');
        j.End('}');
        std::printf("%s\n", j.out.c_str());
    } else {
        // Shows the tracks played against those in the course, for example "failed after 2 of 3
        // tracks".
        TerminalPrintf(stdout, "course %s: %s after %zu of %zu tracks, life %d\n", course->CourseName.c_str(),
                       failed ? "failed" : "cleared", played.size(), course->Tracks.size(), run.CourseLife());
        for (size_t i = 0; i < played.size(); ++i) {
            // Results() is read with the index of played, so it has to hold one entry per track
            // played, in the same order.
            TerminalPrintf(stdout, "  %zu. %s  %s%%  score %d\n", i + 1, course->Tracks[i].c_str(),
                           Decimals(run.Results()[i].Achive).c_str(), run.Results()[i].Score);
        }
        TerminalPrintf(stdout, "total %s%%  score %d (-%d)  rate %s%%  rank %s\n",
                       Decimals(run.TotalAchieve()).c_str(), run.TotalScore(), run.TotalRemain(),
                       Decimals(run.AvgAdr()).c_str(), run.Rank().c_str());
        TerminalPrintf(stdout, "record: %s %s\n", file.c_str(), saved ? "saved" : "not saved");
    }
    return saved ? 0 : 1;
}

}  // namespace

int RunCourseCommand(int argc, char** argv) {
    if (argc < 1) return Usage("a subcommand is needed");
    const std::string_view command = argv[0];
    if (command == "--help" || command == "-h") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // Play gets the arguments after its own name and parses them itself, as it takes options that
    // list does not.
    if (command == "play") return Play(argc - 1, argv + 1);
    if (command != "list") return Usage("unknown subcommand '" + std::string(command) + "'");
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--data-dir") {
            // An empty folder name is refused like a missing one, the same rule that Play applies.
            if (i + 1 >= argc || !*argv[i + 1]) return Usage("--data-dir needs a folder");
            Define::SetFolderPath(argv[++i]);
        } else {
            return Usage("unknown argument '" + std::string(arg) + "'");
        }
    }
    // Read only after the loop, so a --data-dir anywhere on the line counts. An unreadable list
    // ends here with 2, while a list without courses is a normal result.
    ReadCourseList list;
    if (Status s = list.ReadFile(); !s) {
        TerminalPrintf(stderr, "korvex course: %s\n", s.error().c_str());
        return kUsage;
    }
    if (json)
        PrintJson(list.mCourseInfo);
    else
        PrintText(list.mCourseInfo);
    return 0;
}

}  // namespace korvex
