// "korvex chart check|timeline", run as a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/JsonValue.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

// The two streams stay apart so that stdout can be parsed as JSON or compared to the last byte
// while stderr serves as the failure message.
struct Outcome {
    int status = -1;  // exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Reads in binary so that the bytes are compared as written. A file that is missing or empty gives
// an empty string, not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Wraps a string for the shell. Inside single quotes only the quote itself is special, so it is
// closed, escaped and reopened: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Fixture that writes charts into a folder of its own and runs the program through the shell. Run
// and Timeline both go through Korvex, which leaves the output in two files there and reads them
// back before returning.
class ChartCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id plus test name, so tests running in parallel processes, or one after another
        // in the same one, do not share charts, output or preferences.
        dir_ = fs::temp_directory_path() / ("korvex-chartcmd-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the text as the chart file and returns its path. The default name is overwritten by
    // the next call, so a test that still needs its first chart must give the second one another
    // name.
    std::string Chart(const std::string& text, const std::string& name = "maidata.txt") {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    Outcome Run(const std::vector<std::string>& args) { return Korvex("chart", args); }
    // Any command, with stored preferences of the test's own (the messages follow their language).
    Outcome Korvex(const std::string& command, const std::vector<std::string>& args) {
        // The variable is set for this one command, so the test process keeps its own environment
        // and has nothing to restore. Preferences live in the test's folder and carry over from
        // one call to the next. A program that hangs is ended after 60 seconds, and `timeout` then
        // exits with 124, which none of the tests expects.
        std::string cmd = "XDG_CONFIG_HOME=" + Quote((dir_ / "config").string()) + " timeout 60 " +
                          Quote(KORVEX_BINARY) + " " + command;
        for (const std::string& a : args) cmd += " " + Quote(a);
        cmd += " >" + Quote((dir_ / "out").string()) + " 2>" + Quote((dir_ / "err").string());
        const int raw = std::system(cmd.c_str());
        Outcome o;
        // std::system returns a wait status, not an exit code. When the shell could not be started
        // or was killed by a signal, the status stays at -1 and fails the comparison in the test.
        if (raw != -1 && WIFEXITED(raw)) o.status = WEXITSTATUS(raw);
        o.out = ReadAll(dir_ / "out");
        o.err = ReadAll(dir_ / "err");
        return o;
    }

    // Runs `chart timeline` with --json added last and returns the parsed answer. A chart error
    // exits with 1 but still prints JSON, so tests of broken charts pass 1 as `expectStatus`. The
    // checks here do not stop the test: after a parse failure the caller goes on with whatever was
    // read.
    JsonValue Timeline(const std::vector<std::string>& args, int expectStatus = 0) {
        std::vector<std::string> all = {"timeline"};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back("--json");
        const Outcome o = Run(all);
        EXPECT_EQ(o.status, expectStatus) << o.err;
        JsonValue v;
        EXPECT_TRUE(JsonParser(o.out).Parse(v)) << o.out;
        return v;
    }

    fs::path dir_;
};

TEST_F(ChartCommandTest, CheckPrintsOkOrTheFirstFaultAsTheDialogShowsIt) {
    struct Case {
        const char* stream;
        int status;
        const char* out;
    };
    // A chart fault exits with 1 and its message goes to stdout. The note number in a message
    // counts written notes and not comma slots: in "1,,2h[4]" the hold stands in the third slot
    // but is reported as note 2, because the empty slot is skipped.
    const Case cases[] = {
        {"(120){4}1,2,3,4,E", 0, "OK\n"},
        // The checker's message, with its line break.
        {"(120){4}1,,2h[4],E", 1,
         "エラー検知: 2ノーツ目\nホールドまたはスライドの長さが「：」で分けられていません。\n"},
        {"(0){4}1,E", 1, "BPMを0にすることはできません。\n"},
        // Passes the checker, stopped by the build.
        {"(120){4}1,<STOP=x>2,E", 1, "譜面停止記述が正しくありません。選曲画面に移行します。\n"},
        {"{4}1,E", 1, "BPMが正しくありません。選曲画面に移行します。\n"},
        {"(120){4}1,<LIFE=1.5>,E", 1, "強制ライフ変更記述が正しくありません。選曲画面に移行します。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        const Outcome o = Run({"check", Chart(std::string("&title=t\n&inote_1=") + c.stream + "\n")});
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.out, c.out);
    }
}

TEST_F(ChartCommandTest, CheckTakesTheDifficulty) {
    // Two faults in different places: slot 2 has a bad start offset and a good stream, slot 3 a
    // good offset and a tempo of 0. The message therefore shows which slot was checked.
    const std::string file = Chart("&first_2=zz\n&inote_2=(120)1,E\n&inote_3=(120)1,(0)2,E\n");
    // Without --difficulty: the first one with a stream (here the second slot).
    Outcome o = Run({"check", file});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "&first=(または&first_2=)の値が正しくありません。\n");
    // --difficulty counts from 0 while the chart keys count from 1, so 2 picks &inote_3 and 0
    // picks &inote_1, which this chart does not have.
    o = Run({"check", file, "--difficulty", "2"});
    EXPECT_EQ(o.out, "BPMを0にすることはできません。\n");
    o = Run({"check", file, "--difficulty", "0"});  // no stream: the build has no tempo
    EXPECT_EQ(o.out, "BPMが正しくありません。選曲画面に移行します。\n");
}

// The stored language (korvex prefs set Korvex_Language) gives the checker's messages in English;
// anything but ja and en is refused.
TEST_F(ChartCommandTest, CheckSpeaksTheStoredLanguage) {
    const std::string file = Chart("&title=t\n&inote_1=(120){4}1,,2h[4],E\n");
    // The language is written to the test's preference folder, so it applies to the later runs in
    // this test until it is set again.
    Outcome o = Korvex("prefs", {"set", "Korvex_Language", "en"});
    ASSERT_EQ(o.status, 0) << o.err;
    o = Run({"check", file});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "Error found: note 2\nThe length of a hold or slide is not split by \":\".\n");
    // A second file name, because the first chart is checked once more after the language is set
    // back.
    const JsonValue v = Timeline({Chart("&inote_1=(120){x}1,E\n", "b.txt")}, 1);
    EXPECT_EQ(v["error"].s, "The note value (the number in {}) is not valid. Going back to song select.");

    o = Korvex("prefs", {"set", "Korvex_Language", "fr"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "korvex prefs: Korvex_Language takes ja or en, not \"fr\"\n");
    EXPECT_EQ(Korvex("prefs", {"set", "Korvex_Language", "ja"}).status, 0);
    EXPECT_EQ(Run({"check", file}).out,
              "エラー検知: 2ノーツ目\nホールドまたはスライドの長さが「：」で分けられていません。\n");
}

TEST_F(ChartCommandTest, TimelineListsEverythingTheBuildMade) {
    // At 120 BPM with {4} a comma is 0.5 s, and &first_1 shifts everything by 0.5. The slots
    // therefore fall at 0.5 (tap), 1.0 (hold), 1.5 (stop and 3-7), 2.0 (the pair), 2.5 (fade,
    // judge line, life, speed), 3.0, 3.5 and 4.0 (the last three slides), and E at 4.5. The stop
    // of 0.5 s is listed on its own and does not push the later times back.
    const std::string file = Chart(
        "&first_1=0.5\n&inote_1=(120){4}1,2h[4:1],<STOP=4:1>3-7[4:1],1-5[4:1]*-3[8:1]/4,"
        "<FadeIn=4:1><JudgeLine=OFF><LIFE=5><HS*2>5,1w5[4:1],1$-5[4:1],1v5[4:1],E\n");
    const JsonValue v = Timeline({file});
    for (const char* key : {"bpm", "first", "data_end", "last_timing", "counts", "answer_times", "stops",
                            "fades", "judge_line", "life", "notes", "slides", "error"})
        EXPECT_TRUE(v.has(key)) << key;
    EXPECT_DOUBLE_EQ(v["bpm"].n, 120);
    EXPECT_DOUBLE_EQ(v["first"].n, 0.5);
    EXPECT_TRUE(v["data_end"].b);
    EXPECT_DOUBLE_EQ(v["last_timing"].n, 4.5);
    EXPECT_EQ(v["error"].kind, JsonValue::NUL);
    // The seven taps are 1, 4 and 5 plus the star heads of 3-7, 1-5, 1w5 and 1v5. The head shared
    // by 1-5 and *-3 counts once, and 1$-5 adds none because it has no head. Slides count as five
    // although six are listed below.
    EXPECT_EQ(v["counts"]["tap"].n, 7);
    EXPECT_EQ(v["counts"]["hold"].n, 1);
    EXPECT_EQ(v["counts"]["slide"].n, 5);
    EXPECT_EQ(v["counts"]["break"].n, 0);
    ASSERT_EQ(v["stops"].items.size(), 1u);
    EXPECT_DOUBLE_EQ(v["stops"][0][0].n, 1.5);
    EXPECT_DOUBLE_EQ(v["stops"][0][1].n, 0.5);
    ASSERT_EQ(v["fades"].items.size(), 1u);
    EXPECT_TRUE(v["fades"][0]["in"].b);
    EXPECT_DOUBLE_EQ(v["fades"][0]["start"].n, 2.5);
    EXPECT_DOUBLE_EQ(v["fades"][0]["length"].n, 0.5);
    EXPECT_DOUBLE_EQ(v["judge_line"][0]["time"].n, 2.5);
    EXPECT_FALSE(v["judge_line"][0]["on"].b);
    EXPECT_EQ(v["life"][0]["life"].n, 5);

    const JsonValue& notes = v["notes"];
    ASSERT_EQ(notes.items.size(), 9u);
    EXPECT_EQ(notes[0]["kind"].s, "TAP");
    EXPECT_EQ(notes[1]["kind"].s, "HOLD");
    EXPECT_DOUBLE_EQ(notes[1]["end"].n, 1.5);
    EXPECT_EQ(notes[2]["kind"].s, "STAR");
    EXPECT_EQ(notes[2]["button"].n, 3);
    // The notes at 3 and 4 are the star on 1 and the tap on 4, joined by "/" in one slot. The star
    // on 3 is alone in its slot and is not marked.
    EXPECT_TRUE(notes[3]["each"].b);
    EXPECT_TRUE(notes[4]["each"].b);
    EXPECT_FALSE(notes[2]["each"].b);
    EXPECT_DOUBLE_EQ(notes[5]["hispeed"].n, 2.0);  // default speed option 2 gives 1.0, times 2
    EXPECT_EQ(notes[7]["kind"].s, "SLIDE_NO_HEAD");

    const JsonValue& slides = v["slides"];
    ASSERT_EQ(slides.items.size(), 6u);
    EXPECT_EQ(slides[0]["path"].s, "3-7[4:1]");
    EXPECT_DOUBLE_EQ(slides[0]["head_time"].n, 1.5);
    // The star waits one beat after its head: 1.5 + 0.5 = 2.0. It then travels for [4:1], another
    // 0.5 s, and arrives at 2.5.
    EXPECT_DOUBLE_EQ(slides[0]["start"].n, 2.0);
    EXPECT_DOUBLE_EQ(slides[0]["finish"].n, 2.5);
    // 0.05 s before the finish: the 0.5 s of travel in 20 steps is 0.025 s a step, and 2.0 + 18 ×
    // 0.025 = 2.45.
    EXPECT_NEAR(slides[0]["judge_time"].n, 2.45, 1e-6);
    EXPECT_EQ(slides[0]["stars"].n, 1);
    ASSERT_EQ(slides[0]["parts"].items.size(), 20u);
    EXPECT_NEAR(slides[0]["parts"][0][0].n, 3.67, 1e-6);
    EXPECT_NEAR(slides[0]["parts"][0][1].n, -1.52, 1e-6);
    // The second branch is written as "*-3[8:1]" without a start button; the listed path has the
    // shared head's button filled in.
    EXPECT_EQ(slides[2]["path"].s, "1-3[8:1]");
    EXPECT_EQ(slides[3]["stars"].n, 3);
    EXPECT_EQ(slides[3]["parts"].items.size(), 22u);
    // 1w5 has its head at 3.0, so its stars leave at 3.5. With 0.025 s a step, 17 steps give a
    // judge time of 3.925.
    EXPECT_NEAR(slides[3]["judge_time"].n, 3.5 + 17 * 0.025, 1e-6);
    EXPECT_EQ(slides[5]["stars"].n, 0);  // "v" between opposite buttons: no path, no star
    EXPECT_TRUE(slides[5]["parts"].items.empty());
}

TEST_F(ChartCommandTest, TimelineNamesTouchNotesFireworksAndMarks) {
    // The hold's "[#1.5]" is a length in seconds, not in beats: it starts in the second slot at
    // 0.5 and ends at 2.0. Z9 names no place the build knows, so it becomes a warning and the list
    // has five notes.
    const std::string file = Chart("&inote_1=(120){4}E5f,Ch[#1.5],1bx/B2,2bh[4:1],Z9,E\n");
    const JsonValue v = Timeline({file});
    const JsonValue& notes = v["notes"];
    ASSERT_EQ(notes.items.size(), 5u);
    EXPECT_EQ(notes[0]["kind"].s, "TOUCH");
    EXPECT_EQ(notes[0]["sensor"].s, "E5");
    EXPECT_EQ(notes[0]["button"].kind, JsonValue::NUL);
    EXPECT_TRUE(notes[0]["firework"].b);
    EXPECT_EQ(notes[1]["kind"].s, "TOUCH_HOLD");
    EXPECT_EQ(notes[1]["sensor"].s, "C");
    EXPECT_DOUBLE_EQ(notes[1]["end"].n, 2.0);
    EXPECT_FALSE(notes[1]["firework"].b);
    EXPECT_EQ(notes[2]["kind"].s, "BREAK");
    EXPECT_TRUE(notes[2]["break"].b);
    EXPECT_TRUE(notes[2]["ex"].b);
    EXPECT_EQ(notes[2]["button"].n, 1);
    EXPECT_FALSE(notes[2].has("sensor"));
    EXPECT_EQ(notes[3]["sensor"].s, "B2");
    EXPECT_EQ(notes[4]["kind"].s, "HOLD");
    EXPECT_TRUE(notes[4]["break"].b);
    EXPECT_FALSE(notes[4]["ex"].b);
    // The score engine's four counts take touch notes as taps and touch holds as holds.
    EXPECT_EQ(v["counts"]["tap"].n, 2);
    EXPECT_EQ(v["counts"]["hold"].n, 1);
    EXPECT_EQ(v["counts"]["break"].n, 2);
    EXPECT_EQ(v["counts"]["touch"].n, 2);
    EXPECT_EQ(v["counts"]["touch_hold"].n, 1);
    ASSERT_EQ(v["warnings"].items.size(), 1u);
    // The number is 5 because 1bx/B2 counts as one: E5f, Ch, 1bx/B2, 2bh, Z9.
    EXPECT_EQ(v["warnings"][0].s, "エラー検知: 5ノーツ目\n読み取れない記述「Z9」は演奏されません。");

    // The checker names the same token but lets the chart play.
    const Outcome check = Run({"check", file});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, "エラー検知: 5ノーツ目\n読み取れない記述「Z9」は演奏されません。\nOK\n");
}

TEST_F(ChartCommandTest, TimelineKeepsWhatWasBuiltBeforeAChartError) {
    // The bad {x} stands before the third slot. The tap, the star and its slide come from the two
    // slots before it, 3 and 4 are never built, and E is not reached, so data_end stays false.
    const JsonValue v = Timeline({Chart("&inote_1=(120){4}1,2-6[4:1],{x}3,4,E\n")}, 1);
    EXPECT_EQ(v["error"].s, "音符({}内の数値)が正しくありません。選曲画面に移行します。");
    EXPECT_EQ(v["notes"].items.size(), 2u);
    EXPECT_EQ(v["slides"].items.size(), 1u);
    EXPECT_FALSE(v["data_end"].b);
    EXPECT_DOUBLE_EQ(v["first"].n, 0.0);
}

TEST_F(ChartCommandTest, TimelinePlacementAndSpeedOptions) {
    const std::string file = Chart("&inote_1=(120){4}1,7,1>3[4:1],E\n");
    auto buttons = [](const JsonValue& v) {
        std::vector<int> b;
        for (const JsonValue& n : v["notes"].items) b.push_back(static_cast<int>(n["button"].n));
        return b;
    };
    EXPECT_EQ(buttons(Timeline({file})), (std::vector<int>{1, 7, 1}));
    // Mirroring maps button b to 9 - b: 1 becomes 8 and 7 becomes 2.
    EXPECT_EQ(buttons(Timeline({file, "--mirror"})), (std::vector<int>{8, 2, 8}));
    // Turning adds to the button and wraps after 8: 1 + 3 = 4, and 7 + 3 = 10 becomes 2.
    EXPECT_EQ(buttons(Timeline({file, "--turn", "3"})), (std::vector<int>{4, 2, 4}));
    const JsonValue turned = Timeline({file, "--turn", "2"});
    EXPECT_NEAR(turned["slides"][0]["parts"][0][0].n, 3.67, 1e-3);  // 1>3 becomes 3<5, from A3
    EXPECT_NEAR(turned["slides"][0]["parts"][0][1].n, -1.52, 1e-3);
    // The number after --random is a seed. The same seed must give the same buttons and, as the
    // slide point compared below shows, the same path.
    const JsonValue r1 = Timeline({file, "--random", "7"}), r2 = Timeline({file, "--random", "7"});
    EXPECT_EQ(buttons(r1), buttons(r2));
    EXPECT_EQ(r1["slides"][0]["parts"][5][0].n, r2["slides"][0]["parts"][5][0].n);
    // Half the option, as with the default, where 2 gives 1.0: option 5 gives 2.5.
    EXPECT_DOUBLE_EQ(Timeline({file, "--hispeed", "5"})["notes"][0]["hispeed"].n, 2.5);
}

TEST_F(ChartCommandTest, HelpAndBadArguments) {
    for (const char* sub : {"check", "timeline"}) {
        const Outcome o = Run({sub, "--help"});
        EXPECT_EQ(o.status, 0);
        EXPECT_NE(o.out.find("usage: korvex chart"), std::string::npos);
    }
    const std::string file = Chart("&inote_1=(120)1,E\n");
    // Wrong usage exits with 2, apart from the 1 of a faulty chart, and an unreadable file belongs
    // here too. The values lie just outside the range: seven difficulties run from 0 to 6, and a
    // turn of 8 would be a full circle. --mirror belongs to `timeline` alone and cannot be
    // combined with --random.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"nonsense"},
        {"check"},
        {"check", (dir_ / "missing.txt").string()},
        {"check", file, "--difficulty", "7"},
        {"check", file, "--difficulty"},
        {"check", file, "--mirror"},
        {"timeline", file, "--mirror", "--random", "3"},
        {"timeline", file, "--turn", "8"},
        {"timeline", file, "--hispeed", "fast"},
        {"timeline", file, "--random", "-1"},
        {"timeline", file, file},
    };
    for (const auto& args : bad) {
        const Outcome o = Run(args);
        // The first case has no arguments, so args[0] must not be read for it.
        EXPECT_EQ(o.status, 2) << (args.empty() ? "" : args[0]) << " " << o.out;
        EXPECT_FALSE(o.err.empty());
    }
}

// Every community chart and difficulty: both commands answer (exit 0 or 1) in time and the
// timeline is valid JSON whose error agrees with the check of the build.
TEST_F(ChartCommandTest, CommunityChartsRunThrough) {
    const fs::path corpus = fs::path(KORVEX_SHARED_DIR) / "corpus";
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "needs the shared chart corpus, not found at " << corpus;
    for (int i = 1; i <= 8; ++i) {
        const std::string file = (corpus / ("chart-0" + std::to_string(i)) / "maidata.txt").string();
        const std::string text = ReadAll(file);
        for (int d = 0; d < 7; ++d) {
            // Slots without a stream are passed over, since checking one reports a missing tempo.
            // The "=" keeps the search to a whole key.
            if (text.find("inote_" + std::to_string(d + 1) + "=") == std::string::npos) continue;
            SCOPED_TRACE(file + " difficulty " + std::to_string(d));
            const Outcome check = Run({"check", file, "--difficulty", std::to_string(d)});
            // Also fails on a crash or a run cut off after 60 seconds, as neither gives 0 or 1.
            EXPECT_TRUE(check.status == 0 || check.status == 1) << check.status << check.err;
            const Outcome tl = Run({"timeline", file, "--difficulty", std::to_string(d), "--json"});
            EXPECT_TRUE(tl.status == 0 || tl.status == 1) << tl.status << tl.err;
            JsonValue v;
            ASSERT_TRUE(JsonParser(tl.out).Parse(v));
            // The exit status and the error field must tell the same story: null exactly when the
            // status is 0.
            EXPECT_EQ(v["error"].kind == JsonValue::NUL, tl.status == 0);
            if (check.status == 0) {
                EXPECT_EQ(tl.status, 0);
                EXPECT_FALSE(v["notes"].items.empty());
            }
            // Every note these charts write is read: nothing is passed over.
            EXPECT_EQ(check.out, "OK\n");
            EXPECT_TRUE(v["warnings"].items.empty());
        }
    }
}

}  // namespace
}  // namespace korvex
