// A record file survives its writer being killed at any moment: a child process saves plays in
// a loop and is killed with SIGKILL after a random time, again and again; every time the file is
// byte for byte the content before the save that was cut off or after it, never a mix, never
// empty, and always one the next save can merge into.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../platform/ScratchFolder.h"
#include "core/Readmaidata.h"
#include "core/ScoreFile.h"
#include "platform/Files.h"
#include "scoring/FileRecordStorage.h"

namespace korvex {
namespace {

ScorePlay Play() {
    ScorePlay p;
    p.difficulty = 2;
    p.rank = "S+";
    p.bestRank = "S";
    p.totalScore = p.bestScore = 98765;
    p.achievement = 98.12f;
    p.best = true;
    p.theoreticalScore = 100800;
    return p;
}

// The file after k saves from the blank one.
class Expected {
  public:
    const std::string& After(size_t k) {
        while (texts_.size() <= k) {
            std::string next, error;
            EXPECT_TRUE(ScoreFile::Merge(texts_.back(), Play(), next, error)) << error;
            texts_.push_back(next);
        }
        return texts_[k];
    }

  private:
    std::vector<std::string> texts_{ScoreFile::BlankText()};
};

// Saves until killed, one byte down the pipe after each save that returned.
[[noreturn]] void SaveForever(const ChartLocation& where, int done) {
    FileRecordStorage files;
    for (;;) {
        if (!Readmaidata::SaveScore("Song", where, Play(), files).saved) _exit(3);
        const char c = '.';
        if (::write(done, &c, 1) != 1) _exit(4);
    }
}

TEST(ScoreFileKillTest, KilledSaveLeavesTheOldOrTheNewFile) {
    ScratchFolder dir;
    ChartLocation where;
    where.FolderPath = dir.path();
    FileRecordStorage files;
    Readmaidata reader;
    ASSERT_TRUE(reader.ReadScore("Song", where, files)) << reader.scoreError;
    const std::string path = ScoreFile::PathOf("Song", where);

    Expected expected;
    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    size_t saves = 0;        // saves known to have replaced the file
    int cutAfterRename = 0;  // kills between the rename and the child's report
    constexpr int kRounds = 150;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            SaveForever(where, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped saving: " << status;
        char buf[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) saves += static_cast<size_t>(n);
        ::close(pipeFds[0]);

        auto text = Files::ReadText(path);
        ASSERT_TRUE(text.ok()) << text.error();
        if (*text == expected.After(saves + 1)) {
            ++saves;
            ++cutAfterRename;
        } else {
            ASSERT_EQ(*text, expected.After(saves))
                << "neither the old nor the new file after " << saves << " saves";
        }
        ScoreFile::Grid grid;
        ASSERT_TRUE(ScoreFile::Read(*text, grid));
        ASSERT_EQ(grid[2][ScoreFile::PLAYED], std::to_string(saves));
    }

    // Kills that landed inside a save leave their temporary file behind; count them to show
    // that the moments did fall inside the write.
    int leftovers = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/save/Song"))
        if (e.path().filename().string().starts_with(".achisav.txt.tmp-")) ++leftovers;
    std::printf(
        "[ kill test ] %d rounds, %zu saves, %d killed midway (temporary file left), %d killed "
        "between rename and report\n",
        kRounds, saves, leftovers, cutAfterRename);
    EXPECT_GT(saves, 0u);
    EXPECT_GT(leftovers, 0);
}

}  // namespace
}  // namespace korvex
