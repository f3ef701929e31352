// "korvex play" end to end in the headless host: auto play, scripted touches, bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"

namespace {

using korvex::test::ProgramRun;

ProgramRun Play(const std::string& args) {
    return korvex::test::RunKorvex("play --headless --json " + args, false);
}

bool Has(const ProgramRun& r, const std::string& text) {
    return r.out.find(text) != std::string::npos;
}

class PlayCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("korvex-play-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    std::string Common() const { return "--data-dir " + dir.string() + " "; }
    std::filesystem::path dir;
};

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
    ProgramRun hit = Play(Common() + "--chart " + chart + " --no-audio --touches " + exact);
    ASSERT_EQ(hit.code, 0) << hit.out;
    EXPECT_TRUE(Has(hit, "\"critical_perfect\": [3, 0, 0, 0]")) << hit.out;  // the fourth press is off A7
    EXPECT_TRUE(Has(hit, "\"miss\": [1, 0, 0, 0]")) << hit.out;

    ProgramRun none = Play(Common() + "--chart " + chart + " --no-audio");
    ASSERT_EQ(none.code, 0) << none.out;
    EXPECT_TRUE(Has(none, "\"miss\": [4, 0, 0, 0]")) << none.out;
    EXPECT_TRUE(Has(none, "\"fc\": false")) << none.out;
}

TEST_F(PlayCommandTest, BadInputIsRefusedWithoutPlaying) {
    const std::string chart = std::string(KORVEX_TEST_DATA) + "/play/taps.txt";
    const std::string badTouches = Write("bad.txt", "0.5 12 down A1\n");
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

}  // namespace
