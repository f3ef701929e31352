// Where replays go and which stay: beside the song's record file, named by difficulty and time,
// at most KEEP_PER_SONG a song with the best of each difficulty always kept, and nothing removed
// that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/Define.h"
#include "platform/Files.h"
#include "platform/Resources.h"
#include "scoring/ReplayFile.h"
#include "scoring/ReplayStore.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using Entry = ReplayStore::Entry;

Entry E(const std::string& name, int difficulty, float score, std::int64_t at) {
    return {name, difficulty, score, score / 10000, at};
}

TEST(ReplayStoreTest, FoldersAndChartsOfASong) {
    ScratchFolder dir;
    Define::SetFolderPath(dir.path());
    SongChoice local;
    local.fileName = "Pack/Song";
    EXPECT_EQ(ReplayStore::FolderFor(local), dir / "save/Pack/Song/replays");
    EXPECT_EQ(ReplayStore::ChartFileOf(local), dir / "score/Pack/Song/maidata.txt");
    EXPECT_EQ(ReplayStore::SongPathOf(local), "score/Pack/Song");
    SongChoice online = local;
    online.online = true;
    online.serverName = "Home";
    EXPECT_EQ(ReplayStore::FolderFor(online), dir / "save/sftp/Home/Pack/Song/replays");
    EXPECT_EQ(ReplayStore::SongPathOf(online), "sftp/Home/Pack/Song");
    SongChoice builtIn;
    builtIn.musicNo = SongChoice::LUMENFALL;
    EXPECT_EQ(ReplayStore::FolderFor(builtIn), dir / "save/Lumenfall/replays");
    EXPECT_EQ(ReplayStore::ChartFileOf(builtIn), Resources::AssetDir() + "/Lumenfall/maidata.txt");
    EXPECT_EQ(ReplayStore::BuiltInOf(builtIn), ReplayData::BuiltIn::LUMENFALL);
    EXPECT_EQ(ReplayStore::SongPathOf(builtIn), "");
    SongChoice leaving;
    leaving.fileName = "../elsewhere";
    EXPECT_EQ(ReplayStore::FolderFor(leaving), "");
    EXPECT_EQ(ReplayStore::FileName(3, 1700000123), "3-20231114-221523.replay");
    EXPECT_EQ(ReplayStore::FileName(0, 0, 2), "0-19700101-000000-2.replay");
}

TEST(ReplayStoreTest, TheBestOfEachDifficultyStaysAndThenTheNewest) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<std::string> dropped;
    };
    std::vector<Entry> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(E("p" + std::to_string(i), 3, 1000.0f + i, 100 + i));
    // The first play is the best one; eleven worse ones come after it.
    std::vector<Entry> bestFirst = twelve;
    bestFirst[0].score = 5000;
    // Equal scores: the first to reach it is the best.
    std::vector<Entry> ties;
    for (int i = 0; i < 11; ++i) ties.push_back(E("t" + std::to_string(i), 2, 700, 10 + i));
    // The best of all seven difficulties, old, and five newer plays.
    std::vector<Entry> seven;
    for (int d = 0; d < 7; ++d) seven.push_back(E("best" + std::to_string(d), d, 9000, d));
    for (int i = 0; i < 5; ++i) seven.push_back(E("new" + std::to_string(i), 0, 1, 100 + i));
    const Case cases[] = {
        {"room for all", {E("a", 0, 1, 1), E("b", 1, 2, 2)}, {}},
        {"the oldest go", twelve, {"p0", "p1"}},
        {"the best stays", bestFirst, {"p1", "p2"}},
        {"the first of equal ones", ties, {"t1"}},
        {"seven bests and the three newest", seven, {"new0", "new1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> dropped = ReplayStore::Prunable(c.entries);
        std::sort(dropped.begin(), dropped.end());
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_LE(c.entries.size() - dropped.size(), static_cast<std::size_t>(ReplayStore::KEEP_PER_SONG));
    }
}

TEST(ReplayStoreTest, SavingPrunesTheFolderAndLeavesWhatItCannotRead) {
    ScratchFolder dir;
    const std::string folder = dir / "save/Song/replays";
    ReplayData r;
    r.chartSha256 = std::string(64, 'c');
    r.difficulty = 2;
    // A file of a newer format and a stranger's file stay untouched and uncounted.
    ASSERT_TRUE(Files::CreateFolders(folder));
    std::string future = ReplayFile::Encode(r);
    future[4] = 9;
    ASSERT_TRUE(Files::WriteText(folder + "/9-20990101-000000.replay", future));
    ASSERT_TRUE(Files::WriteText(folder + "/notes.txt", "mine"));
    std::vector<std::string> saved;
    for (int i = 0; i < 13; ++i) {
        r.playedAt = 1700000000 + i / 2;  // two plays a second: the second one is "-2"
        r.result.score = i == 4 ? 99999.0f : static_cast<float>(i);
        auto path = ReplayStore::Save(r, folder);
        ASSERT_TRUE(path) << path.error();
        saved.push_back(*path);
    }
    EXPECT_EQ(saved[1], folder + "/2-20231114-221320-2.replay");
    const std::vector<Entry> left = ReplayStore::List(folder);
    ASSERT_EQ(left.size(), static_cast<std::size_t>(ReplayStore::KEEP_PER_SONG));
    const auto best = ReplayStore::Best(left, 2);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->path, saved[4]);
    EXPECT_EQ(left.back().path, saved[12]);
    EXPECT_FALSE(Files::Exists(saved[0]));
    EXPECT_TRUE(Files::Exists(folder + "/9-20990101-000000.replay"));
    EXPECT_TRUE(Files::Exists(folder + "/notes.txt"));
}

}  // namespace
}  // namespace korvex
