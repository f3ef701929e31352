// "korvex play" end to end in the headless host: auto play, scripted touches, bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "JsonValue.h"
#include "ProgramRun.h"

namespace {

using korvex::test::ProgramRun;

// The caller adds Common() itself. The program inherits XDG_CONFIG_HOME from this process, so the
// fixture decides which preferences it sees.
ProgramRun Play(const std::string& args) {
    return korvex::test::RunKorvex("play --headless --json " + args, false);
}

// A plain substring search, so the expected text must match the printed JSON down to its spacing.
bool Has(const ProgramRun& r, const std::string& text) {
    return r.out.find(text) != std::string::npos;
}

// Gives each test an empty folder for data and preferences. Runs within one test share both, which
// is how play counts and experience add up from play to play, and how a later "prefs get" reads
// what a play stored. The folder name holds the process id, so test processes running side by side
// do not meet.
class PlayCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("korvex-play-" + std::to_string(getpid()));
        // Tests in one process use the same folder name, so anything left from before has to go
        // first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Headless plays keep the stored preferences: a scratch store, not the user's.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedConfig_ = old;
        // Kept apart from the text because an unset variable and an empty one must be restored
        // differently. Both are read before setenv replaces the value.
        hadConfig_ = std::getenv("XDG_CONFIG_HOME") != nullptr;
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    void TearDown() override {
        if (hadConfig_)
            ::setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a program is given the path.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // The space at the end lets further options be appended directly.
    std::string Common() const { return "--data-dir " + dir.string() + " "; }
    std::filesystem::path dir;
    std::string savedConfig_;
    bool hadConfig_ = false;
};

// The checks here do not stop the test, so output that fails to parse shows up again as failures
// in the caller's comparisons.
korvex::JsonValue Record(const ProgramRun& r) {
    korvex::JsonValue v;
    EXPECT_TRUE(korvex::JsonParser(r.out).Parse(v)) << r.out;
    EXPECT_TRUE(v["record"].kind == korvex::JsonValue::OBJECT) << r.out;
    return v["record"];
}

// Binary mode keeps the \r\n line ends the record file is compared with. A file that cannot be
// opened reads as empty.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PlayCommandTest, AutoPlayOfTheBuiltInSongIsAllPerfect) {
    ProgramRun r = Play(Common() + "--builtin lumenfall --auto");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(Has(r, "\"ap\": true")) << r.out;
    EXPECT_TRUE(Has(r, "\"achievement\": 100")) << r.out;
    EXPECT_TRUE(Has(r, "\"miss\": [0, 0, 0, 0]")) << r.out;
}

TEST_F(PlayCommandTest, ScriptedTouchesAreJudgedOnTheGameClock) {
    const std::string chart = std::string(KORVEX_TEST_DATA) + "/play/taps.txt";
    // 120 BPM quarters from 0: the taps fall at 0, 0.5, 1.0 and 1.5 s.
    const std::string exact = Write("exact.txt",
                                    "0.0 0 down A1\n0.05 0 up A1\n"
                                    "0.5 1 down A3\n0.55 1 up A3\n"
                                    "1.0 2 down A5\n1.05 2 up A5\n"
                                    "1.5 3 down 0.0 -3.4\n1.55 3 up 0.0 -3.4\n");
    // The first number in each list counts taps, so three hits and the stray press give 3 there
    // and 1 under "miss".
    ProgramRun hit = Play(Common() + "--chart " + chart + " --no-audio --touches " + exact);
    ASSERT_EQ(hit.code, 0) << hit.out;
    EXPECT_TRUE(Has(hit, "\"critical_perfect\": [3, 0, 0, 0]")) << hit.out;  // the fourth press is off A7
    EXPECT_TRUE(Has(hit, "\"miss\": [1, 0, 0, 0]")) << hit.out;

    // Without a touch script or auto play nobody presses anything, yet the play runs to its end
    // and exits with 0.
    ProgramRun none = Play(Common() + "--chart " + chart + " --no-audio");
    ASSERT_EQ(none.code, 0) << none.out;
    EXPECT_TRUE(Has(none, "\"miss\": [4, 0, 0, 0]")) << none.out;
    EXPECT_TRUE(Has(none, "\"fc\": false")) << none.out;
}

// Exit code 2 stands for arguments that are refused, including a chart path that does not exist
// and a touch script that does not parse. Exit code 1 stands for a chart that was found but cannot
// be played.
TEST_F(PlayCommandTest, BadInputIsRefusedWithoutPlaying) {
    const std::string chart = std::string(KORVEX_TEST_DATA) + "/play/taps.txt";
    // Differs from an accepted line in its finger number, 12.
    const std::string badTouches = Write("bad.txt", "0.5 12 down A1\n");
    // Played with --no-audio below, so that the missing music file cannot be the cause of the
    // failure.
    const std::string badChart = Write("bad-chart.txt", "&inote_1=1,2,E\n");
    struct Case {
        std::string args;
        int code;
    } cases[] = {
        {"", 2},
        {"--chart " + chart + " --builtin lumenfall", 2},
        {"--chart " + (dir / "missing.txt").string(), 2},
        {"--chart " + chart + " --touches " + badTouches, 2},
        {"--chart " + chart + " --option conf_Nothing=1", 2},
        {"--chart " + chart + " --option conf_Turn=1.5", 2},
        {"--chart " + chart + " --difficulty 7", 2},
        {"--chart " + badChart + " --no-audio", 1},  // no tempo in the first cell: the chart error
        {"--chart " + chart, 1},                     // its music file is not there
    };
    for (const Case& c : cases) {
        ProgramRun r = Play(Common() + c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
    }
}

TEST_F(PlayCommandTest, APlayIsKeptInItsRecordFileAndTheProfile) {
    namespace fs = std::filesystem;
    // Four taps each 30 ms late: PERFECT, not critical, an ALL PERFECT worth 10 + 50 + 100.
    const std::string late = Write("late.txt",
                                   "0.03 0 down A1\n0.08 0 up A1\n0.53 1 down A3\n0.58 1 up A3\n"
                                   "1.03 2 down A5\n1.08 2 up A5\n1.53 3 down A7\n1.58 3 up A7\n");
    // Below score/ in the data folder, so the record file takes the same relative path, pack/Taps,
    // below save/.
    const fs::path song = dir / "score" / "pack" / "Taps";
    fs::create_directories(song);
    fs::copy_file(std::string(KORVEX_TEST_DATA) + "/play/taps.txt", song / "maidata.txt");
    const std::string file = (dir / "save" / "pack" / "Taps" / "achisav.txt").string();
    const std::string args = Common() + "--song " + song.string() + " --no-audio --touches " + late;

    // Two plays in a row: the second is no new best, and the experience adds up in the store.
    struct Expect {
        bool newBest;
        // Levels 2 to 5 take 10 + 20 + 33 + 48 = 111, so the first 160 experience ends at level 5
        // with 49 over. The second play makes that 209; levels 6 and 7 take 142 of it and leave
        // 67.
        int played, level, exp;
    } plays[] = {{true, 1, 5, 49}, {false, 2, 7, 67}};
    for (const Expect& e : plays) {
        const ProgramRun r = Play(args);
        ASSERT_EQ(r.code, 0) << r.out;
        const korvex::JsonValue rec = Record(r);
        EXPECT_EQ(rec["file"].s, file);
        EXPECT_TRUE(rec["saved"].b) << r.out;
        EXPECT_FALSE(rec.has("why")) << r.out;
        // The second play repeats the same touches and so the same score; equalling the best is
        // not a new best.
        EXPECT_EQ(rec["new_best"].b, e.newBest) << r.out;
        EXPECT_EQ(rec["best_score"].n, 2000) << r.out;
        EXPECT_EQ(rec["best_rank"].s, "SSS+") << r.out;
        EXPECT_EQ(rec["played"].n, e.played) << r.out;
        EXPECT_EQ(rec["exp_gain"].n, 160) << r.out;
        EXPECT_EQ(rec["level"].n, e.level) << r.out;
        EXPECT_EQ(rec["exp"].n, e.exp) << r.out;
    }
    EXPECT_NE(ReadAll(file).find("&played1=2\r\n"), std::string::npos);
    // Asks a separate run of the program, which shows that the level was stored and not just
    // printed.
    const ProgramRun stored = korvex::test::RunKorvex("prefs get prof_Level", false);
    EXPECT_EQ(stored.out, "7\n");

    // Auto play keeps nothing and says so; the records stay as they were.
    const std::string before = ReadAll(file);
    const ProgramRun autoPlay = Play(Common() + "--song " + song.string() + " --no-audio --auto");
    ASSERT_EQ(autoPlay.code, 0) << autoPlay.out;
    const korvex::JsonValue a = Record(autoPlay);
    EXPECT_FALSE(a["saved"].b);
    EXPECT_EQ(a["why"].s, "auto play");
    // Still the count of the two real plays: the record is reported but not advanced.
    EXPECT_EQ(a["played"].n, 2);
    EXPECT_EQ(a["exp_gain"].n, 0);
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(PlayCommandTest, APlayWorthSeventyExperienceReachesLevelFour) {
    // 201 taps an eighth apart at 240 BPM: 200 plain PERFECTs (30 ms late) and one GREAT
    // (80 ms late), a full combo worth 200 / 100 x 10 + 50 = 70 experience.
    std::string chart = "&title=Two hundred\n&wholebpm=240\n&first=0\n&lv_1=3\n&inote_1=(240){8}";
    std::string touches;
    for (int i = 0; i < 201; ++i) {
        // The buttons go round 1 to 8, so the ninth tap is on button 1 again, one second after the
        // first.
        const int button = 1 + i % 8;
        chart += std::to_string(button) + ",";
        // Tap 1 is due at 0.125 s and pressed at 0.155 s; the last, tap 200, is due at 25 s and
        // pressed at 25.08 s.
        const double t = 0.125 * i + (i == 200 ? 0.08 : 0.03);
        // Ten fingers take turns. Each lifts 30 ms after its press and is next needed 1.25 s
        // later, so no finger is pressed twice without a release.
        const std::string at = " " + std::to_string(i % 10) + " ";
        touches += std::to_string(t) + at + "down A" + std::to_string(button) + "\n";
        touches += std::to_string(t + 0.03) + at + "up A" + std::to_string(button) + "\n";
    }
    chart += "E\n";
    const std::string file = Write("maidata.txt", chart);
    const std::string script = Write("two-hundred.txt", touches);
    const ProgramRun r = Play(Common() + "--chart " + file + " --no-audio --touches " + script);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(Has(r, "\"perfect\": [200, 0, 0, 0], \"great\": [1, 0, 0, 0]")) << r.out;
    const korvex::JsonValue rec = Record(r);
    // The single GREAT keeps the 100 for an ALL PERFECT out of the sum, leaving 20 + 50.
    EXPECT_EQ(rec["exp_gain"].n, 70) << r.out;
    // Levels 2, 3 and 4 take 10 + 20 + 33; 7 are left towards the next 48.
    EXPECT_EQ(rec["level"].n, 4) << r.out;
    EXPECT_EQ(rec["exp"].n, 7) << r.out;
    EXPECT_EQ(korvex::test::RunKorvex("prefs get prof_NecessaryExp", false).out, "48\n");
}

TEST_F(PlayCommandTest, RecordFolderNamesAndFilesThatCannotBeRead) {
    namespace fs = std::filesystem;
    // A chart outside <data folder>/score/: its folder's own name.
    const fs::path song = dir / "elsewhere" / "Outside";
    fs::create_directories(song);
    fs::copy_file(std::string(KORVEX_TEST_DATA) + "/play/taps.txt", song / "chart.txt");
    const fs::path file = dir / "save" / "Outside" / "achisav.txt";
    const std::string args = Common() + "--chart " + (song / "chart.txt").string() + " --no-audio";
    ProgramRun first = Play(args);
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_EQ(Record(first)["file"].s, file.string());
    EXPECT_TRUE(Record(first)["saved"].b);
    EXPECT_EQ(Record(first)["played"].n, 1);

    // A record file that is not one: the play is shown and printed, nothing is written, and a
    // play above the recorded best is no new best, as nothing was kept.
    const std::string broken = "&score1=5\r\n";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << broken;
    const std::string hits = Write("hits.txt",
                                   "0.03 0 down A1\n0.08 0 up A1\n0.53 1 down A3\n0.58 1 up A3\n"
                                   "1.03 2 down A5\n1.08 2 up A5\n1.53 3 down A7\n1.58 3 up A7\n");
    ProgramRun second = Play(args + " --touches " + hits);
    ASSERT_EQ(second.code, 0) << second.out;
    const korvex::JsonValue rec = Record(second);
    EXPECT_FALSE(rec["saved"].b);
    EXPECT_NE(rec["why"].s.find("damaged"), std::string::npos) << second.out;
    EXPECT_FALSE(rec["new_best"].b) << second.out;
    EXPECT_EQ(rec["best_score"].n, 5) << second.out;
    EXPECT_EQ(rec["exp_gain"].n, 0);
    EXPECT_EQ(ReadAll(file), broken);

    // The hidden song: stored preferences, no file.
    ProgramRun hidden = Play(Common() + "--builtin vesperine --no-audio");
    ASSERT_EQ(hidden.code, 0) << hidden.out;
    const korvex::JsonValue h = Record(hidden);
    EXPECT_EQ(h["file"].kind, korvex::JsonValue::NUL);
    EXPECT_TRUE(h["saved"].b);
    EXPECT_EQ(h["played"].n, 1);
    EXPECT_EQ(korvex::test::RunKorvex("prefs get SecretMusic_Vesperin_PlayCnt", false).out, "1\n");
    EXPECT_FALSE(fs::exists(dir / "save" / "secret"));
}

}  // namespace

namespace {

// The value is start, length and speed. The refused ones have too short a length, a start that is
// no number, negative or fractional, a speed between the steps or outside the range, a field too
// few or too many, a NaN, or nothing at all.
TEST_F(PlayCommandTest, PracticePlaysTheStretchAtItsSpeedAndRefusesOtherValues) {
    const std::string chart = std::string(KORVEX_TEST_DATA) + "/play/pause.txt";
    for (const char* bad : {"1,3,1", "x,5,1", "-1,5,1", "1.5,5,1", "1,5,0.6", "1,5,2.25", "1,5,0.25", "1,5",
                            "1,5,1,2", "1,5,nan", ""}) {
        SCOPED_TRACE(bad);
        // The quotes keep the empty value as an argument of its own; without them the option would
        // have no value.
        const ProgramRun r = korvex::test::RunKorvex("play --headless --no-audio --chart " + chart + " " +
                                                     Common() + "--practice '" + bad + "'");
        EXPECT_EQ(r.code, 2);
        // The message has to name the option, so a refusal for some other reason does not pass.
        EXPECT_TRUE(Has(r, "--practice")) << r.out;
    }
    // The tap at 4 s and the hold from 6 s to 8 s lie in the stretch; auto play at double speed
    // hits both as it does at normal speed, and nothing is kept.
    const ProgramRun r = Play("--no-audio --auto --chart " + chart + " " + Common() + "--practice 3,6,2.0");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(Has(r, "\"practice\": {\"start\": 3, \"length\": 6, \"speed\": 2.0}")) << r.out;
    // Taps are counted first and holds second, so this is the one tap and the one hold.
    EXPECT_TRUE(Has(r, "\"critical_perfect\": [1, 1, 0, 0]")) << r.out;
    EXPECT_TRUE(Has(r, "\"why\": \"a practice play is not kept\"")) << r.out;
    // Stored as the panel stores them.
    EXPECT_EQ(korvex::test::RunKorvex("prefs get Practice_StartTime", false).out, "3\n");
    // Read by a later run, so the values outlast the practice play although its result is not
    // kept.
    EXPECT_EQ(korvex::test::RunKorvex("prefs get Practice_LengthTime", false).out, "6\n");
}

}  // namespace
