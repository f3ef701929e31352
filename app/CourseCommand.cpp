#include "app/CourseCommand.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/Json.h"
#include "core/Define.h"
#include "course/ReadCourseList.h"

namespace korvex {
namespace {

constexpr int kUsage = 2;

const char* const kHelp =
    "usage: korvex course list [--data-dir DIR] [--json]\n"
    "\n"
    "Lists the courses under DIR/course in the order the course screen shows them: each\n"
    "course's tracks with their difficulties, its life rules, its best records and whether it\n"
    "can be started (and why not). With --json, one JSON array of the course records.\n"
    "\n"
    "  --data-dir DIR  the data folder (default $XDG_DATA_HOME/KorvexPLUS, or KORVEX_DATA_DIR)\n"
    "  --json          print JSON\n"
    "  --help          this text\n";

int Usage(const std::string& message) {
    std::fprintf(stderr, "korvex course: %s\n\n%s", message.c_str(), kHelp);
    return kUsage;
}

// What stops the course from being started now: its file, else its missing track folders.
std::string WhyNot(const ReadCourseList::COURSE& c) {
    if (!c.Playable()) return c.WhyUnplayable;
    const std::vector<int> missing = ReadCourseList::MissingTracks(c);
    return missing.empty() ? std::string() : ReadCourseList::MissingTracksMessage(missing);
}

void PrintJson(const std::vector<ReadCourseList::COURSE>& courses) {
    Json j;
    j.Begin('[');
    for (const ReadCourseList::COURSE& c : courses) {
        j.Begin('{');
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
        if (!why.empty()) text("why", why);
        j.End('}');
    }
    j.End(']');
    std::printf("%s\n", j.out.c_str());
}

void PrintText(const std::vector<ReadCourseList::COURSE>& courses) {
    if (courses.empty()) std::printf("no courses in %s/course\n", Define::FolderPath().c_str());
    for (const ReadCourseList::COURSE& c : courses) {
        std::printf("%s%s%s\n", c.CourseName.c_str(), c.Designer.empty() ? "" : "  by ", c.Designer.c_str());
        for (size_t i = 0; i < c.Tracks.size(); ++i) {
            const int d = c.Difficult[i];
            std::printf("  %zu. %s  %s%s\n", i + 1, c.Tracks[i].c_str(),
                        d >= 1 && d <= 7 ? Define::DifficultName(d - 1) : "?",
                        c.TrackSecret[i] ? "  (secret)" : "");
        }
        std::printf("  life %s  bonus %s  damage %s/%s/%s\n", c.Life.c_str(), c.Bonus.c_str(),
                    c.Damage_Great.c_str(), c.Damage_Good.c_str(), c.Damage_Miss.c_str());
        std::printf("  best %s%%  score %s (-%s)  rate %s%% (-%s)  rank %s  played %s\n",
                    c.Achievement.c_str(), c.Score.c_str(), c.ScoreRemain.c_str(), c.Adr.c_str(),
                    c.Ads.c_str(), c.Rank.c_str(), c.PlayCnt.c_str());
        const std::string why = WhyNot(c);
        if (!why.empty()) std::printf("  not playable: %s\n", why.c_str());
    }
}

}  // namespace

int RunCourseCommand(int argc, char** argv) {
    if (argc < 1) return Usage("a subcommand is needed");
    const std::string_view command = argv[0];
    if (command == "--help" || command == "-h") {
        std::fputs(kHelp, stdout);
        return 0;
    }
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
            if (i + 1 >= argc || !*argv[i + 1]) return Usage("--data-dir needs a folder");
            Define::SetFolderPath(argv[++i]);
        } else {
            return Usage("unknown argument '" + std::string(arg) + "'");
        }
    }
    ReadCourseList list;
    if (Status s = list.ReadFile(); !s) {
        std::fprintf(stderr, "korvex course: %s\n", s.error().c_str());
        return kUsage;
    }
    if (json)
        PrintJson(list.mCourseInfo);
    else
        PrintText(list.mCourseInfo);
    return 0;
}

}  // namespace korvex
