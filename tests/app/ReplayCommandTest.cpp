// Replays end to end, as the player runs the commands: a kept play leaves its replay beside its
// record, korvex play --replay gives the very result again and keeps nothing, korvex replay show
// tells what a file holds, and a replay of another chart or a damaged, cut or newer file is refused
// with a message, never played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "JsonValue.h"
#include "ProgramRun.h"
#include "core/Sha256.h"

namespace {

namespace fs = std::filesystem;
using korvex::JsonValue;
using korvex::test::ProgramRun;
using korvex::test::RunKorvex;

class ReplayCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korvex-replay-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "score" / "Taps");
        fs::copy_file(std::string(KORVEX_TEST_DATA) + "/play/taps.txt",
                      dir / "score" / "Taps" / "maidata.txt");
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedConfig_ = old;
        hadConfig_ = std::getenv("XDG_CONFIG_HOME") != nullptr;
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    void TearDown() override {
        if (hadConfig_)
            ::setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    ProgramRun Play(const std::string& args, bool stderrToo = false) {
        return RunKorvex("play --headless --json --no-audio --data-dir " + dir.string() + " " + args,
                         stderrToo);
    }
    JsonValue Parse(const ProgramRun& r) {
        JsonValue v;
        EXPECT_TRUE(korvex::JsonParser(r.out).Parse(v)) << r.out;
        return v;
    }
    // The result's fields, without what the play kept.
    static std::string Result(const std::string& json) { return json.substr(0, json.find(", \"record\"")); }
    // A play of the taps chart with CRITICAL PERFECT, PERFECT, FAST, LATE and a miss: touches off
    // the beat by fractions of a frame, one slid on from the inner ring, one held beside another
    // finger, and a pause (held, then tapped away) before the last.
    std::string Recorded() {
        const std::string touches = Write("touches.txt",
                                          "0.0021 0 down A1\n0.0504 0 up A1\n"
                                          "0.4623 1 down B3\n0.4701 1 move A3\n0.6 1 up A3\n"
                                          "1.0377 2 down A5\n1.1 3 down C\n1.3 2 up A5\n1.35 3 up C\n"
                                          "1.6 9 down -3.7 7.85\n2.8 9 up -3.7 7.85\n"
                                          "3.4 9 down -3.7 7.85\n3.45 9 up -3.7 7.85\n"
                                          "3.6 4 down A7\n3.66 4 up A7\n");
        first = Play("--song " + (dir / "score" / "Taps").string() + " --touches " + touches);
        EXPECT_EQ(first.code, 0) << first.out;
        const JsonValue record = Parse(first)["record"];
        EXPECT_EQ(record["replay"].kind, JsonValue::STRING) << first.out;
        return record["replay"].s;
    }

    fs::path dir;
    ProgramRun first;
    std::string savedConfig_;
    bool hadConfig_ = false;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ReplayCommandTest, AKeptPlaysReplayPlaysBackToTheSameResultAndKeepsNothing) {
    const std::string replay = Recorded();
    EXPECT_EQ(fs::path(replay).parent_path(), dir / "save" / "Taps" / "replays");
    EXPECT_TRUE(fs::exists(replay));
    EXPECT_NE(first.out.find("\"fast\": 1, \"late\": 1"), std::string::npos) << first.out;

    // The song is the one it names; the result is the recorded one, to the last count.
    const ProgramRun again = Play("--replay " + replay);
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(Result(again.out), Result(first.out));
    const JsonValue record = Parse(again)["record"];
    EXPECT_FALSE(record["saved"].b);
    EXPECT_EQ(record["why"].s, "a replay watched keeps nothing");
    EXPECT_EQ(record["played"].n, 1);
    EXPECT_EQ(record["replay"].kind, JsonValue::NUL);
    EXPECT_EQ(
        std::distance(fs::directory_iterator(dir / "save" / "Taps" / "replays"), fs::directory_iterator{}),
        1);

    // What the file holds.
    const ProgramRun shown = RunKorvex("replay show --json " + replay, false);
    ASSERT_EQ(shown.code, 0) << shown.out;
    const JsonValue v = Parse(shown);
    EXPECT_EQ(v["format"].n, 1);
    EXPECT_EQ(v["chart_sha256"].s, korvex::Sha256::HexOf(ReadAll((dir / "score/Taps/maidata.txt").string())));
    EXPECT_EQ(v["song"].s, "score/Taps");
    EXPECT_EQ(v["difficulty"].n, 0);
    EXPECT_EQ(v["events"].n, 15);
    EXPECT_EQ(v["settings"]["conf_CriticalMode"].kind, JsonValue::NUMBER);
    EXPECT_EQ(v["settings"]["practice"].kind, JsonValue::NUL);
    const std::size_t at = shown.out.find("\"result\": {") + 11;
    EXPECT_EQ("{" + shown.out.substr(at, shown.out.find(", \"game_version\"") - at - 1),
              Result(first.out).substr(0, Result(first.out).find(", \"retry\"")));
}

// A movie sets the game clock to its start when the clock reaches it, and the clock then goes
// back onto the music: the inputs after it are met on those clocks in the replay too.
TEST_F(ReplayCommandTest, AMovieThatMovesTheClockReplaysAlike) {
    const fs::path song = dir / "score" / "Movie";
    fs::create_directories(song);
    fs::copy_file(std::string(KORVEX_TEST_DATA) + "/video/counter.mp4", song / "mv.mp4");
    Write("score/Movie/maidata.txt",
          "&title=Movie\n&wholebpm=120\n&first=0\n&mv_wait=0.5037\n&inote_1=(120){8}1,2,3,4,5,6,7,8,E\n");
    const std::string touches = Write("movie.txt",
                                      "0.0041 0 down A1\n0.03 0 up A1\n0.2612 1 down A2\n0.3 1 up A2\n"
                                      "0.5038 2 down A3\n0.53 2 up A3\n0.7429 3 down A4\n0.78 3 up A4\n"
                                      "1.0131 4 down A5\n1.05 4 up A5\n1.2532 5 down A6\n1.29 5 up A6\n");
    const std::string options = "--option conf_ShowBg=8 ";
    const ProgramRun played = Play(options + "--song " + song.string() + " --touches " + touches);
    ASSERT_EQ(played.code, 0) << played.out;
    const ProgramRun again = Play(options + "--replay " + Parse(played)["record"]["replay"].s);
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(Result(again.out), Result(played.out));
}

TEST_F(ReplayCommandTest, AutoPlayKeepsNoReplay) {
    const ProgramRun r = Play("--song " + (dir / "score" / "Taps").string() + " --auto");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Parse(r)["record"]["replay"].kind, JsonValue::NUL);
    EXPECT_FALSE(fs::exists(dir / "save" / "Taps" / "replays"));
}

TEST_F(ReplayCommandTest, OtherChartsAndBrokenFilesAreRefused) {
    const std::string replay = Recorded();
    const std::string bytes = ReadAll(replay);
    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x20;
    std::string newer = bytes;
    newer[4] = 7;
    const std::string other =
        Write("other.txt", "&title=Other\n&wholebpm=120\n&first=0\n&inote_1=(120){4}2,4,E\n");
    struct Case {
        std::string args;
        int code;
        std::string says;
    } cases[] = {
        {"--replay " + replay + " --chart " + other, 1,
         "has SHA-256 " + korvex::Sha256::HexOf(ReadAll(other))},
        {"--replay " + Write("flipped.replay", flipped), 1, "damaged"},
        {"--replay " + Write("cut.replay", bytes.substr(0, bytes.size() - 9)), 1, "damaged"},
        {"--replay " + Write("newer.replay", newer), 1, "newer version of the game"},
        {"--replay " + Write("chart.replay", ReadAll(other)), 1, "not a replay file"},
        {"--replay " + (dir / "none.replay").string(), 1, "no such file"},
        {"--replay " + replay + " --auto", 2, "--auto"},
        {"--replay " + replay + " --difficulty 1", 2, "--difficulty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun r = Play(c.args, true);
        EXPECT_EQ(r.code, c.code) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("\"score\""), std::string::npos) << r.out;
    }
    // The mismatch names both charts' hashes.
    const ProgramRun r = Play("--replay " + replay + " --chart " + other, true);
    EXPECT_NE(r.out.find(Parse(RunKorvex("replay show --json " + replay, false))["chart_sha256"].s),
              std::string::npos)
        << r.out;
    EXPECT_EQ(RunKorvex("replay show " + (dir / "flipped.replay").string()).code, 1);
    EXPECT_EQ(RunKorvex("replay list").code, 2);
}

}  // namespace
