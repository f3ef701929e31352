// "korvex calibrate" end to end in the headless host: scripted taps on its clock, the answer as
// JSON and text, and what it stores.
#include <gtest/gtest.h>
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

// Fixture for runs that share one scratch folder: it holds the data folder, the preference store
// and the tap script. The child processes inherit XDG_CONFIG_HOME, so a value stored by one run
// can be read back by the next within the same test.
class CalibrateCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests in one process
        // reuse the same path, so the folder is emptied first in case an earlier run ended before
        // TearDown.
        dir = std::filesystem::temp_directory_path() / ("korvex-calibrate-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The headless run keeps the stored preferences: a scratch store, not the user's.
        hadConfig_ = std::getenv("XDG_CONFIG_HOME") != nullptr;
        // Copied before setenv, which may invalidate the pointer getenv returned. The separate
        // flag tells an unset variable from one set to an empty string, so TearDown can restore
        // either.
        if (hadConfig_) savedConfig_ = std::getenv("XDG_CONFIG_HOME");
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    void TearDown() override {
        if (hadConfig_)
            ::setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir);
    }
    // A tap on a rim button `late` seconds after each of the first `n` clicks.
    std::string Taps(double late, int n = 16) {
        std::string text = "# one tap per click\n";
        for (int k = 0; k < n; ++k) {
            char line[96];
            // Clicks fall every 0.5 s from 1.0 s. With `late` 0.03 the first tap lands at 1.03 and
            // the sixteenth at 1.0 + 7.5 + 0.03 = 8.53; a negative `late` taps before the click.
            const double t = 1.0 + 0.5 * k + late;
            // Each tap is a press and a release 50 ms later, so it is over well before the next
            // click. The buttons cycle A1 to A8, the ninth tap being on A1 again.
            std::snprintf(line, sizeof line, "%.4f 0 down A%d\n%.4f 0 up A%d\n", t, k % 8 + 1, t + 0.05,
                          k % 8 + 1);
            text += line;
        }
        const std::string path = (dir / "taps.txt").string();
        // The temporary stream is flushed and closed at the end of this statement, before the
        // program reads the file. A second call overwrites the same script.
        std::ofstream(path) << text;
        return path;
    }
    ProgramRun Calibrate(const std::string& args, bool stderrToo = false) {
        return korvex::test::RunKorvex("calibrate --headless --data-dir " + dir.string() + " " + args,
                                       stderrToo);
    }
    // Asks a separate process, so the answer comes from the store on disk and not from the
    // calibrating run's memory. The tests take an empty answer to mean nothing was stored.
    std::string Stored() { return korvex::test::RunKorvex("prefs get conf_JudgeTiming", false).out; }

    std::filesystem::path dir;
    std::string savedConfig_;
    bool hadConfig_ = false;
};

TEST_F(CalibrateCommandTest, TapsThirtyMillisecondsLateProposePlusPointThree) {
    ProgramRun r = Calibrate("--json --touches " + Taps(0.03));
    ASSERT_EQ(r.code, 0) << r.out;
    korvex::JsonValue v;
    ASSERT_TRUE(korvex::JsonParser(r.out).Parse(v)) << r.out;
    EXPECT_EQ(v["taps"].n, 16);
    EXPECT_DOUBLE_EQ(v["mean_ms"].n, 30.0);
    EXPECT_DOUBLE_EQ(v["spread_ms"].n, 0.0);
    // 30 ms late becomes 0.3, that is 30 / 100.
    EXPECT_DOUBLE_EQ(v["proposed"]["conf_JudgeTiming"].n, 0.3);
    ASSERT_EQ(v["offsets_ms"].items.size(), 16u);
    EXPECT_DOUBLE_EQ(v["offsets_ms"].items[15].n, 30.0);
    EXPECT_DOUBLE_EQ(v["latency_ms"].n, 0.0);  // the simulated output is heard as mixed
    EXPECT_TRUE(v["finished"].b);
    // --json stores nothing.
    EXPECT_FALSE(v["stored"].b);
    EXPECT_EQ(Stored(), "");

    // Without it the proposal is stored, as confirming it on the screen does.
    ProgramRun text = Calibrate("--no-audio --touches " + Taps(0.03));
    ASSERT_EQ(text.code, 0) << text.out;
    EXPECT_NE(text.out.find("mean: +30.0 ms"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("proposed: conf_JudgeTiming +0.300 (stored)"), std::string::npos) << text.out;
    // The text output pads the value to three decimals, while the store holds the short form; the
    // line break comes from `prefs get`.
    EXPECT_EQ(Stored(), "0.3\n");
}

TEST_F(CalibrateCommandTest, TooFewTapsProposeNothingAndStoreNothing) {
    ProgramRun r = Calibrate("--json --touches " + Taps(-0.02, 7));
    ASSERT_EQ(r.code, 0) << r.out;
    korvex::JsonValue v;
    ASSERT_TRUE(korvex::JsonParser(r.out).Parse(v)) << r.out;
    EXPECT_EQ(v["taps"].n, 7);
    EXPECT_DOUBLE_EQ(v["mean_ms"].n, -20.0);
    // No proposal is an empty object, not null or a missing key, so both the kind and the field
    // count are checked.
    EXPECT_TRUE(v["proposed"].kind == korvex::JsonValue::OBJECT && v["proposed"].fields.empty()) << r.out;
    // The list keeps a place for clicks without a tap: after seven taps, index 7 is the eighth
    // click and holds null.
    EXPECT_TRUE(v["offsets_ms"].items[7].kind == korvex::JsonValue::NUL);
    // Run without --json, the mode that would store a proposal, so the empty store checked below
    // also covers the case of no taps at all.
    ProgramRun none = Calibrate("");
    ASSERT_EQ(none.code, 0) << none.out;
    EXPECT_NE(none.out.find("taps: 0 of 16"), std::string::npos) << none.out;
    EXPECT_NE(none.out.find("proposed: nothing"), std::string::npos) << none.out;
    EXPECT_EQ(Stored(), "");
}

TEST_F(CalibrateCommandTest, BadArguments) {
    EXPECT_EQ(Calibrate("--touches").code, 2);
    EXPECT_EQ(Calibrate("--touches " + (dir / "missing.txt").string()).code, 2);
    // "press" is not one of the actions Taps writes. The complaint has to name the script's line,
    // and stderr is captured too so that it can be found.
    std::ofstream(dir / "bad.txt") << "1.0 0 press A1\n";
    ProgramRun bad = Calibrate("--touches " + (dir / "bad.txt").string(), true);
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.out.find("line 1"), std::string::npos) << bad.out;
    EXPECT_EQ(Calibrate("--fast").code, 2);
    ProgramRun help = korvex::test::RunKorvex("calibrate --help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("conf_JudgeTiming"), std::string::npos);
}

}  // namespace
