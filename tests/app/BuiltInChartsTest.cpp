// The built-in songs' charts: every difficulty passes the checker and auto play is ALL PERFECT.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramRun.h"

namespace {

using korvex::test::ProgramRun;

// Passes false as the second argument, as the course tests do when they parse a run's output as
// JSON. Both tests below read their results through this one call.
ProgramRun Korvex(const std::string& args) {
    return korvex::test::RunKorvex(args, false);
}

TEST(BuiltInChartsTest, EveryDifficultyChecksAndAutoPlaysToAllPerfect) {
    // The process id keeps test programs running side by side out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("korvex-builtin-" + std::to_string(getpid()));
    // Headless plays use the stored preferences: a scratch store, not the user's.
    const std::string config = (dir / "config").string();
    // The pointer belongs to the environment and may go stale at the setenv below. The text is
    // therefore copied first, and the pointer serves later only to tell whether the variable was
    // set.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    struct Chart {
        const char* name;
        int difficulty;
    } charts[] = {{"lumenfall", 0}, {"lumenfall", 1}, {"lumenfall", 2},
                  {"lumenfall", 3}, {"lumenfall", 4}, {"vesperine", 4}};
    for (const Chart& c : charts) {
        const std::string which =
            std::string("--builtin ") + c.name + " --difficulty " + std::to_string(c.difficulty);
        // The checker runs before the play, so a chart fault shows up under its own message.
        ProgramRun check = Korvex("chart check " + which);
        EXPECT_EQ(check.code, 0) << which << ": " << check.out;
        // The whole output is compared, so a chart that passes with a warning printed before OK
        // fails here too.
        EXPECT_EQ(check.out, "OK\n") << which;

        ProgramRun play = Korvex("play " + which + " --headless --auto --json --data-dir " + dir.string());
        // A failed run has no result worth searching, so the test stops here.
        ASSERT_EQ(play.code, 0) << which << ": " << play.out;
        EXPECT_NE(play.out.find("\"ap\": true"), std::string::npos) << which << ": " << play.out;
        EXPECT_NE(play.out.find("\"miss\": [0, 0, 0, 0]"), std::string::npos) << which << ": " << play.out;
        // This is a text search, not JSON parsing: the two keys must stand next to each other in
        // this order and with this spacing.
        EXPECT_NE(play.out.find("\"perfect\": [0, 0, 0, 0], \"great\": [0, 0, 0, 0]"), std::string::npos)
            << which << ": every note CRITICAL PERFECT: " << play.out;
    }
    // An unset variable and an empty one both leave savedConfig empty. Only the pointer tells them
    // apart, and a variable that was unset has to be removed again, not set to "".
    if (oldConfig)
        ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(dir);
}

// The community charts use the whole grammar: touch notes, touch holds, fireworks, break-EX
// notes, break holds, lengths in seconds and the backtick. Auto play of every difficulty plays
// every note CRITICAL PERFECT.
TEST(BuiltInChartsTest, EveryCommunityDifficultyAutoPlaysToAllPerfect) {
    const std::filesystem::path corpus = std::filesystem::path(KORVEX_SHARED_DIR) / "corpus";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "needs the shared chart corpus, not found at " << corpus;
    const auto dir = std::filesystem::temp_directory_path() / ("korvex-corpus-" + std::to_string(getpid()));
    int plays = 0;
    for (int i = 1; i <= 8; ++i) {
        const std::filesystem::path file = corpus / ("chart-0" + std::to_string(i)) / "maidata.txt";
        // A file that can't be opened gives an empty text and no difficulty, which the count at
        // the end then catches.
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (int d = 0; d < 7; ++d) {
            // Slots in the file count from 1 and the option from 0: difficulty 0 plays &inote_1.
            if (text.find("&inote_" + std::to_string(d + 1) + "=") == std::string::npos) continue;
            const std::string which = file.string() + " --difficulty " + std::to_string(d);
            ProgramRun play = Korvex("play --chart " + which +
                                     " --headless --auto --no-audio --json --data-dir " + dir.string());
            ASSERT_EQ(play.code, 0) << which << ": " << play.out;
            EXPECT_NE(play.out.find("\"ap\": true"), std::string::npos) << which << ": " << play.out;
            EXPECT_NE(play.out.find("\"miss\": [0, 0, 0, 0]"), std::string::npos)
                << which << ": " << play.out;
            EXPECT_NE(play.out.find("\"perfect\": [0, 0, 0, 0], \"great\": [0, 0, 0, 0]"), std::string::npos)
                << which << ": " << play.out;
            ++plays;
        }
    }
    // Without this total the test would pass even if the loops found no chart to play.
    EXPECT_EQ(plays, 11);
    std::filesystem::remove_all(dir);
}

}  // namespace
