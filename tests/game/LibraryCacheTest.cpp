// The cache of the last library scan: its file keeps any bytes, a damaged file is refused, and a
// scan through it gives what a scan from disk gives, taking a song's changed chart or records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Readmaidata.h"
#include "core/ScoreFile.h"
#include "library/LibraryScan.h"
#include "library/ReadMusicList.h"
#include "platform/Files.h"
#include "platform/MemoryPreferences.h"
#include "platform/Resources.h"
#include "scoring/FileRecordStorage.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using maidata = ReadMusicList::maidata;

class LibraryCacheTest : public ::testing::Test {
  protected:
    void Song(const std::string& path, const std::string& header) {
        ASSERT_TRUE(Files::CreateFolders(data_ / ("score/" + path)));
        ASSERT_TRUE(Files::WriteText(data_ / ("score/" + path + "/maidata.txt"), header));
    }
    ReadMusicList::ScanSource Source(bool cached) {
        ReadMusicList::ScanSource s;
        s.FolderPath = data_.path();
        s.AssetDir = Resources::AssetDir();
        s.Storage = &storage_;
        s.Prefs = &prefs_;
        if (cached) s.CachePath = ReadMusicList::CachePathOf(s);
        return s;
    }
    // The songs of a scan as the cache file writes them, so that two scans compare field by field.
    static std::string Fields(const SongList& songs) {
        LibraryCache c;
        for (const maidata& r : songs) {
            maidata m = r;
            m.No = 0;
            c.Add(ReadMusicList::SongPath(r), FileStamp{}, FileStamp{}, m);
        }
        return c.Text();
    }
    std::string Scan(bool cached) {
        ReadMusicList list;
        list.LoadMusic(Source(cached));
        EXPECT_TRUE(list.scanMessages.empty()) << list.scanMessages.front();
        return Fields(list.mAllData);
    }

    ScratchFolder data_;
    FileRecordStorage storage_;
    MemoryPreferences prefs_;
};

TEST_F(LibraryCacheTest, TheFileKeepsAnyBytesAndRefusesDamage) {
    maidata m;
    m.ParentFolder.reset();
    m.FolderName = "a:b~c";
    m.Title = std::string("line\nbreak\0zero", 15);
    m.Ruby = "12:34";
    m.First[2].reset();
    m.First[3] = "";
    m.ADRate[6] = "~";
    m.BackLv = {-999, 1e8f, 3.0e38f, 13.5f, -0.0f, 0, 1};
    m.Playcnt[5] = 2147483647;
    m.AP[1] = m.FC[2] = m.ExistMusic[6] = true;
    LibraryCache c;
    c.folders = {"ALL MUSIC", "Pop"};
    c.Add("a:b~c", FileStamp{true, -5, 84, 99}, FileStamp{}, m);
    const std::string text = c.Text();
    Result<LibraryCache> back = LibraryCache::FromText(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->Text(), text);
    EXPECT_EQ(back->folders, c.folders);
    const maidata* kept = back->Reuse("a:b~c", FileStamp{true, -5, 84, 99}, FileStamp{});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Title, m.Title);
    EXPECT_FALSE(kept->First[2].has_value());
    EXPECT_EQ(kept->BackLv[2], 3.0e38f);
    EXPECT_NE(kept->Ranking, nullptr);
    // A changed chart or record file is not reused.
    EXPECT_EQ(back->Reuse("a:b~c", FileStamp{true, -5, 85, 99}, FileStamp{}), nullptr);
    EXPECT_EQ(back->Reuse("a:b~c", FileStamp{true, -5, 84, 99}, FileStamp{true, 1, 1, 1}), nullptr);

    // Every cut of the file, a wrong header and trailing bytes are refused, never half read.
    for (size_t cut = 0; cut < text.size(); cut += 7)
        EXPECT_FALSE(LibraryCache::FromText(text.substr(0, cut))) << cut;
    EXPECT_FALSE(LibraryCache::FromText("korvex library cache 0\n"));
    EXPECT_FALSE(LibraryCache::FromText(text + "x"));
    EXPECT_FALSE(LibraryCache::FromText(text.substr(0, text.size() - 3) + "999999999999:"));
}

TEST_F(LibraryCacheTest, AScanThroughTheCacheSeesWhatTheDiskHolds) {
    Song("Pop/One", "&title=One\n&title_ruby=1\n&lv_1=3\n&inote_1=1,E\n");
    Song("Pop/Two", "&title=Two\n&title_ruby=2\n&lv_1=5\n&inote_1=1,E\n");
    Song("Top", "&title=Top\n&title_ruby=t\n&lv_4=13+\n&inote_4=1,E\n");
    const std::string plain = Scan(false);
    EXPECT_EQ(Scan(true), plain);  // writes the cache
    ASSERT_TRUE(Files::Exists(data_ / "cache/library.txt"));
    EXPECT_EQ(Scan(true), plain);  // through it

    // A new title, a play saved, a song gone and one added: the next scan has them all.
    Song("Pop/Two", "&title=Two, edited\n&title_ruby=2\n&lv_1=6\n&inote_1=1,E\n");
    ScorePlay play;
    play.rank = "A";
    ChartLocation where;
    where.FolderPath = data_.path();
    ASSERT_TRUE(Readmaidata::SaveScore("Pop/One", where, play, storage_).saved);
    ASSERT_TRUE(Files::DeleteTree(data_ / "score/Top"));
    Song("Pop/Three", "&title=Three\n&title_ruby=3\n&inote_1=1,E\n");
    const std::string changed = Scan(false);
    EXPECT_NE(changed, plain);
    EXPECT_EQ(Scan(true), changed);

    // A damaged cache file: the scan reads every song and writes a good file again.
    ASSERT_TRUE(Files::WriteText(data_ / "cache/library.txt", "korvex library cache 1\n12:cut"));
    EXPECT_EQ(Scan(true), changed);
    EXPECT_TRUE(LibraryCache::Load(data_ / "cache/library.txt"));
}

}  // namespace
}  // namespace korvex
