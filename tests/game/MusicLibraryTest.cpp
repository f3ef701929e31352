// The song library scan (folders, records, statistics, the built-in songs, reload) and the sort
// and search of the browsed list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/ScoreFile.h"
#include "library/MusicSort.h"
#include "library/ReadMusicList.h"
#include "platform/Files.h"
#include "platform/MemoryPreferences.h"
#include "platform/Resources.h"
#include "scoring/FileRecordStorage.h"
#include "scoring/RecordKeeper.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using maidata = ReadMusicList::maidata;

// A record file with the given fields set: {difficulty, SAVE field} -> value.
std::string Records(const std::map<std::pair<int, int>, std::string>& set) {
    // Builds a whole record file, not just the given fields: a line for each of the 7 difficulties
    // and each field below ScoreFile::MAX, so a test states only what differs from a blank file.
    // Difficulties count from 0 in the map and from 1 in the file, so {3, PLAYED} becomes the
    // PLAYED key followed by "4=".
    std::string text(ScoreFile::BOM);
    for (int d = 0; d < 7; ++d) {
        for (int f = 0; f < ScoreFile::MAX; ++f) {
            auto it = set.find({d, f});
            const std::string value = it != set.end() ? it->second : std::string(ScoreFile::BlankValue(f));
            text += std::string(ScoreFile::Key(f)) + std::to_string(d + 1) + "=" + value + "\r\n";
        }
    }
    return text;
}

// Each test gets its own scratch folder, storage, preferences and list. Song and Save lay out the
// disk first, then Scan reads it into list_ for the checks.
class LibraryTest : public ::testing::Test {
  protected:
    // The path below "score" is either "Song" or "Folder/Song". A failed ASSERT in here leaves
    // only this helper, not the test that called it.
    void Song(const std::string& path, const std::string& header) {
        ASSERT_TRUE(Files::CreateFolders(data_ / ("score/" + path)));
        ASSERT_TRUE(Files::WriteText(data_ / ("score/" + path + "/maidata.txt"), header));
    }
    // The path is the song's own path below "score", repeated below "save"; that is how a record
    // file is matched to its song.
    void Save(const std::string& path, const std::string& text) {
        ASSERT_TRUE(Files::CreateFolders(data_ / ("save/" + path)));
        ASSERT_TRUE(Files::WriteText(data_ / ("save/" + path + "/achisav.txt"), text));
    }
    // CachePath stays unset, unlike in the cache tests. Calling this twice in a test loads into
    // the same list_, which is what the reload test relies on.
    void Scan() {
        ReadMusicList::ScanSource s;
        s.FolderPath = data_.path();
        s.AssetDir = Resources::AssetDir();
        s.Storage = &storage_;
        s.Prefs = &prefs_;
        list_.LoadMusic(s);
    }
    // Looks for the last part of the path only, so "Pop/One" is found as "One", and the first
    // match wins if two folders hold the same name. The pointer leads into the loaded list, so
    // look a song up again after another Scan().
    const maidata* Find(const std::string& name) const {
        for (const maidata& r : list_.mAllData)
            if (r.FolderName == name) return &r;
        return nullptr;
    }

    // Members are destroyed in reverse order: the list goes before the storage and preferences
    // whose addresses Scan() passed to it, and the folder goes last.
    ScratchFolder data_;
    FileRecordStorage storage_;
    MemoryPreferences prefs_;
    ReadMusicList list_;
};

// The key is what sorting by level compares. A "+" adds 0.5 and a "-" takes off 0.1, but a
// built-in song ignores the "-". The point in "12.5" is dropped, giving 125. No level gives -999,
// text that is no number gives 1e8, and a number too large for a float is held at the finite
// 3.0e38.
TEST(LevelKeyTest, Table) {
    struct Case {
        const char* level;
        bool builtIn;
        float key;
    } cases[] = {{"13", false, 13},     {"13+", false, 13.5f},
                 {"13-", false, 12.9f}, {"12.5", false, 125},
                 {"?", false, 1e8f},    {"", false, -999},
                 {"13-", true, 13},     {"14+", true, 14.5f},
                 {"★", false, 1e8f},    {"99999999999999999999999999999999999999999", false, 3.0e38f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ReadMusicList::LevelKey(c.level, c.builtIn), c.key) << c.level;
}

// With nothing at all in the data folder the scan still succeeds, and "ALL MUSIC" is there as
// folder 0.
TEST_F(LibraryTest, EmptyRootHoldsOnlyTheBuiltInSong) {
    Scan();
    ASSERT_EQ(list_.pFolderList, std::vector<std::string>{"ALL MUSIC"});
    ASSERT_EQ(list_.mAllData.size(), 1u);
    const maidata& r = list_.mAllData[0];
    EXPECT_EQ(r.FolderName, "Lumenfall");
    // An empty parent is not the same as no parent: this compares against a present, empty string,
    // while the hidden song's ParentFolder holds no value.
    EXPECT_EQ(r.ParentFolder, std::string());
    EXPECT_EQ(r.No, -1);
    EXPECT_EQ(r.Ranking, nullptr);
    ASSERT_EQ(list_.mFolderInfo.size(), 1u);
    EXPECT_EQ(list_.mFolderInfo[0].NumMusic, 1);
    // Its records live in the score folder "Lumenfall", created blank.
    EXPECT_TRUE(Files::Exists(data_ / "save/Lumenfall/achisav.txt"));
}

// One layout covers the rules for folders and records together: a song directly under "score",
// songs in a folder, a folder too deep, an empty one, and record fields that are not numbers.
TEST_F(LibraryTest, TwoLevelsRecordsAndStatistics) {
    Song("Top",
         "&title=Top Song\n&title_ruby=とっぷ\n&artist=Ann\n&wholebpm=180\n&first_4=1.5\n&lv_4=13+\n"
         "&des_4=Bo\n&des=Crew\n&inote_4=1,2,E\n&demo_seek=30\n&demo_len=20\n");
    // A top-level song with sub-folders: a song, its sub-folders are not scanned.
    Song("Top/Inner", "&title=Never listed\n&inote_1=1,E\n");
    Song("Pop/One", "&title=One\n&lv_1=5\n&inote_1=1,E\n");
    Song("Pop/Two", "&title=Two\n&lv_1=?\n&inote_1=1,E\n");
    // Deeper levels are ignored; a folder without songs is still a folder.
    Song("Deep/Sub/Song", "&title=Too deep\n&inote_1=1,E\n");
    ASSERT_TRUE(Files::CreateFolders(data_ / "score/Empty"));
    Save("Pop/One", Records({{{0, ScoreFile::AP}, "true"},
                             {{0, ScoreFile::FC}, "true"},
                             {{0, ScoreFile::SCORE_REMAIN}, "1234"},
                             {{0, ScoreFile::PLAYED}, "3"},
                             {{0, ScoreFile::SCORE}, "99000"}}));
    // A full combo without an AP, so that the AP and FC totals of the folder come out different (1
    // and 2).
    Save("Pop/Two", Records({{{0, ScoreFile::FC}, "true"}, {{0, ScoreFile::SCORE_REMAIN}, "-"}}));
    Save("Top", Records({{{3, ScoreFile::SCORE_REMAIN}, "0"}, {{3, ScoreFile::PLAYED}, "not a number"}}));
    Scan();

    // "Top" has a chart of its own, so it is a song and not a folder. The places in this list are
    // also the indexes into mFolderInfo and the argument of FolderSongs, so "Pop" is 3 below.
    EXPECT_EQ(list_.pFolderList, (std::vector<std::string>{"ALL MUSIC", "Deep", "Empty", "Pop"}));
    std::vector<std::string> order;
    for (const maidata& r : list_.mAllData) order.push_back(ReadMusicList::SongPath(r));
    // The built-in song leads, then come the songs inside folders, and the songs directly under
    // "score" come last although "Top" was written first.
    EXPECT_EQ(order, (std::vector<std::string>{"Lumenfall", "Pop/One", "Pop/Two", "Top"}));

    const maidata* top = Find("Top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->ParentFolder, std::string());
    EXPECT_EQ(top->Title, "Top Song");
    EXPECT_EQ(top->Ruby, "とっぷ");
    EXPECT_EQ(top->Bpm, "180");
    EXPECT_EQ(top->First[3], std::string("1.5"));
    // A difficulty without "&first_" gets this default as text, so the field has a value for a
    // scanned song; the hidden song leaves it without one.
    EXPECT_EQ(top->First[0], std::string("0.0f"));
    EXPECT_EQ(top->Lv[3], "13+");
    EXPECT_EQ(top->Lv[0], "-");
    EXPECT_FLOAT_EQ(top->BackLv[3], 13.5f);
    // A missing level shows as "-" but sorts as -999, below any real level.
    EXPECT_FLOAT_EQ(top->BackLv[0], -999);
    EXPECT_EQ(top->Des[3], "Bo");
    EXPECT_EQ(top->Des[0], "Crew");  // "&des=" for every difficulty without its own
    EXPECT_TRUE(top->ExistMusic[3]);
    EXPECT_FALSE(top->ExistMusic[0]);
    // The record file says "not a number" here, which counts as no plays.
    EXPECT_EQ(top->Playcnt[3], 0);
    EXPECT_EQ(top->Demoseek, "30");
    // The header names no track, so this is the default file name.
    EXPECT_EQ(top->Trackname, "track.mp3");
    EXPECT_TRUE(top->Ranking != nullptr);

    const maidata* one = Find("One");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->ParentFolder, std::string("Pop"));
    EXPECT_TRUE(one->AP[0]);
    EXPECT_EQ(one->Playcnt[0], 3);
    EXPECT_EQ(one->Score[0], "99000");
    // Running numbers in scan order after the built-in song's -1.
    EXPECT_EQ(one->No, 0);
    EXPECT_EQ(Find("Two")->No, 1);
    EXPECT_EQ(top->No, 2);

    ASSERT_EQ(list_.mFolderInfo.size(), 4u);
    const auto& all = list_.mFolderInfo[0];
    const auto& pop = list_.mFolderInfo[3];
    EXPECT_EQ(all.NumMusic, 4);
    EXPECT_EQ(pop.NumMusic, 2);
    EXPECT_EQ(list_.mFolderInfo[1].NumMusic, 0);
    EXPECT_EQ(list_.mFolderInfo[2].NumMusic, 0);
    EXPECT_EQ(pop.NumAP[0], 1);
    EXPECT_EQ(pop.NumFC[0], 2);
    EXPECT_EQ(pop.TotalRemain[0], 1234);  // "-" is skipped
    // Both full combos come from "Pop"; folder 0 adds up the songs of the whole library.
    EXPECT_EQ(all.NumFC[0], 2);
    EXPECT_EQ(all.TotalRemain[3], 0);
    EXPECT_EQ(list_.FolderSongs(3).size(), 2u);
    EXPECT_EQ(list_.FolderSongs(0).size(), 4u);
}

// The second scan replaces the songs (still 3 with the built-in one) but does not restart the
// numbering: A and B go from 0 and 1 to 2 and 3.
TEST_F(LibraryTest, ReloadContinuesTheNumbers) {
    Song("A", "&title=A\n&inote_1=1,E\n");
    Song("B", "&title=B\n&inote_1=1,E\n");
    Scan();
    EXPECT_EQ(Find("B")->No, 1);
    Scan();
    EXPECT_EQ(list_.mAllData.size(), 3u);
    EXPECT_EQ(Find("A")->No, 2);
    EXPECT_EQ(Find("B")->No, 3);
}

// SecretClear must be set before the scan for the hidden song to be listed. Its records come from
// the preferences, not from a record file, and fill difficulty index 4 only.
TEST_F(LibraryTest, HiddenSongFromStoredPreferences) {
    list_.SecretClear = true;
    prefs_.SetFloat(RecordKeeper::SecretMusic_Vesperin_HiScore, 123456.7f);
    prefs_.SetFloat(RecordKeeper::SecretMusic_Vesperin_HiAchieve, 98.5f);
    prefs_.SetString(RecordKeeper::SecretMusic_Vesperin_Rank, "SSS");
    prefs_.SetInt(RecordKeeper::SecretMusic_Vesperin_PlayCnt, 4);
    prefs_.SetInt(RecordKeeper::SecretMusic_Vesperin_AP, 1);
    Song("Folder/Song", "&title=S\n&inote_1=1,E\n");
    Scan();
    const maidata* secret = Find("Vesperine");
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->No, -2);
    EXPECT_FALSE(secret->ParentFolder.has_value());
    EXPECT_EQ(secret->Lv[4], "15");
    // The level shown and the key it sorts by differ for this song: "15" sorts as 14.5, level with
    // a "14+".
    EXPECT_FLOAT_EQ(secret->BackLv[4], 14.5f);
    // Stored numbers become text in the form record files use: 123456.7 is rounded to a whole
    // score, and 98.5 gets two decimals.
    EXPECT_EQ(secret->Score[4], "123457");
    EXPECT_EQ(secret->Achieve[4], "98.50");
    EXPECT_EQ(secret->Rank[4], "SSS");
    EXPECT_EQ(secret->Playcnt[4], 4);
    EXPECT_TRUE(secret->AP[4]);
    EXPECT_FALSE(secret->FC[4]);
    EXPECT_EQ(secret->ScoreRemain[4], "");  // absent key: empty, counted as 0 in the totals
    for (int d = 0; d < 7; ++d) EXPECT_EQ(secret->ExistMusic[d], d == 4);
    EXPECT_FALSE(secret->First[0].has_value());
    // Listed under "ALL MUSIC" only.
    EXPECT_EQ(list_.mFolderInfo[0].NumMusic, 3);
    EXPECT_EQ(list_.mFolderInfo[1].NumMusic, 1);
    EXPECT_EQ(list_.FolderSongs(1).size(), 1u);
}

TEST_F(LibraryTest, UnusableFoldersAndFilesNeverStopTheScan) {
    Song("Good", "&title=Good\n&track=../../escape.mp3\n&bg=/etc/passwd\n&inote_1=1,E\n");
    // A chart that exists but cannot be read is left out with a message (not taken for a folder).
    Song("Locked", "&title=Locked\n&inote_1=1,E\n");
    // Only the chart file loses its permissions. Its folder can still be listed, so the scan meets
    // a chart that exists but will not open.
    ASSERT_EQ(::chmod((data_ / "score/Locked/maidata.txt").c_str(), 0), 0);
    // A record file too short to be one: the song is listed with blank records.
    Song("Broken", "&title=Broken\n&inote_1=1,E\n");
    Save("Broken", "&score1=5\r\n");
    // Folder names with a backslash cannot be used as song names.
    Song("Odd\\Name", "&title=Odd\n&inote_1=1,E\n");
    Scan();
    const bool root = ::geteuid() == 0;  // root reads any file
    EXPECT_NE(Find("Good"), nullptr);
    // Comparing with root keeps the check meaningful both ways: the song must be listed for root
    // and must be absent for anyone else.
    EXPECT_EQ(Find("Locked") != nullptr, root);
    ASSERT_NE(Find("Broken"), nullptr);
    // The one field the short file does hold is still taken.
    EXPECT_EQ(Find("Broken")->Score[0], "5");
    EXPECT_EQ(Find("Odd\\Name"), nullptr);
    // The messages are joined so that the checks need only the song's name in one of them,
    // whatever their order or wording.
    std::string messages;
    for (const std::string& m : list_.scanMessages) messages += m + "\n";
    EXPECT_NE(messages.find("Broken"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Odd\\Name"), std::string::npos) << messages;
    if (!root) {
        EXPECT_NE(messages.find("Locked"), std::string::npos) << messages;
    }
    for (const std::string& f : list_.pFolderList) EXPECT_NE(f, "Locked");
    // The record file of the broken song is left exactly as it was.
    EXPECT_EQ(*Files::ReadText(data_ / "save/Broken/achisav.txt"), "&score1=5\r\n");
}

// ---- Sort and search ----

maidata Record(const std::string& name, const std::string& ruby, float level, const std::string& des,
               int played, const std::string& artist = "") {
    // Only difficulty index 3 is filled in, which is why the table test sorts with difficulty 3.
    // The fill with -999 has to come before the level is set, or it would wipe it.
    maidata r;
    r.FolderName = name;
    r.Ruby = ruby;
    r.Artist = artist;
    r.BackLv.fill(-999);
    r.BackLv[3] = level;
    r.Des[3] = des;
    r.Playcnt[3] = played;
    return r;
}

std::vector<std::string> Names(const SongList& list) {
    std::vector<std::string> out;
    for (const maidata& r : list) out.push_back(r.FolderName);
    return out;
}

TEST(MusicSortTest, FourKeysBothWaysWithTheReadingSecond) {
    // The starting order matters: "a" stands before "x" and both have the reading "b", so a sort
    // that is not stable would show up as the two swapped.
    const SongList list = SongList::Of({
        Record("c", "c", 13.5f, "Zed", 2),
        Record("a", "b", 13.5f, "Amy", 5),
        Record("q", "a", 1e8f, "Amy", 0),
        Record("n", "d", -999, "", 2),
        Record("x", "b", 12, "Amy", 5),
    });
    struct Case {
        // An order of 1 sorts ascending and 0 descending.
        ReadMusicList::SORT_TYPE type;
        int order;
        std::vector<std::string> expected;
    } cases[] = {
        // The reading alone; equal readings ("a" and "x" read "b") keep their order.
        {ReadMusicList::SORT_TYPE::NAME, 1, {"q", "a", "x", "c", "n"}},
        {ReadMusicList::SORT_TYPE::NAME, 0, {"n", "c", "a", "x", "q"}},
        // Missing difficulty (-999) first, "?" (1e8) last; ties by reading, ascending both ways.
        {ReadMusicList::SORT_TYPE::LEVEL, 1, {"n", "x", "a", "c", "q"}},
        {ReadMusicList::SORT_TYPE::LEVEL, 0, {"q", "a", "c", "x", "n"}},
        {ReadMusicList::SORT_TYPE::NOTES_DES, 1, {"n", "q", "a", "x", "c"}},
        {ReadMusicList::SORT_TYPE::NOTES_DES, 0, {"c", "q", "a", "x", "n"}},
        {ReadMusicList::SORT_TYPE::PLAYCNT, 1, {"q", "c", "n", "a", "x"}},
        {ReadMusicList::SORT_TYPE::PLAYCNT, 0, {"a", "x", "c", "n", "q"}},
        // A type outside the four leaves the list as it was.
        {ReadMusicList::SORT_TYPE::MAX, 1, {"c", "a", "q", "n", "x"}},
    };
    // The list is const and Sorted returns a new one, so each case starts from the same order and
    // no case depends on the one before.
    for (const Case& c : cases)
        EXPECT_EQ(Names(MusicSort::Sorted(list, static_cast<int>(c.type), c.order, 3)), c.expected)
            << static_cast<int>(c.type) << " order " << c.order;
    EXPECT_STREQ(MusicSort::TypeCaption(1), "レベル");
    EXPECT_STREQ(MusicSort::OrderCaption(0), "降順");
}

// The sort orders by ranks made once per library; a series of sorts (each stable over the order the
// one before left) must give what comparing the fields themselves gives, ties and all.
TEST(MusicSortTest, RankedSortsMatchFieldComparisonOverASeries) {
    // The seed is fixed and the numbers are cut down with a remainder rather than a standard
    // distribution, whose results differ between library implementations, so a failing step can be
    // repeated anywhere.
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Few values for 300 records, so ties are common. Readings compare byte by byte: "B" comes
    // before "a", and "a" with further bytes after it is a different reading from "a" alone, so
    // ranks must not merge them.
    const char* texts[] = {"", "a", "b", "B", "ab", "あ", "a\xE2\x80\x8B"};
    const float levels[] = {-999, 1e8f, 12, 12.9f, 13, 13.5f};
    std::vector<maidata> records;
    for (int i = 0; i < 300; ++i) {
        // The folder name is unique and takes no part in the sort, so comparing names afterwards
        // shows the exact order, ties included. The level, author and play count given here are
        // overwritten below for all 7 difficulties.
        maidata r = Record("s" + std::to_string(i), texts[pick(7)], 0, "", 0);
        for (int d = 0; d < 7; ++d) {
            r.BackLv[d] = levels[pick(6)];
            r.Des[d] = texts[pick(7)];
            r.Playcnt[d] = pick(4);
        }
        records.push_back(r);
    }
    // The reference: a stable sort on the fields, as the browser's rule states it.
    auto reference = [](std::vector<maidata>& list, int type, int order, int d) {
        // Compares one field and returns below, at or above 0. The subtraction for play counts
        // cannot overflow, as they lie between 0 and 3.
        auto primary = [&](const maidata& a, const maidata& b) {
            switch (type) {
                case 0:
                    return a.Ruby.compare(b.Ruby);
                case 1:
                    return a.BackLv[d] < b.BackLv[d] ? -1 : a.BackLv[d] > b.BackLv[d] ? 1 : 0;
                case 2:
                    return a.Des[d].compare(b.Des[d]);
                default:
                    return a.Playcnt[d] - b.Playcnt[d];
            }
        };
        std::stable_sort(list.begin(), list.end(), [&](const maidata& a, const maidata& b) {
            int c = primary(a, b);
            // Turning the sign leaves 0 as it is, so a descending sort does not reverse ties;
            // sorting backwards or reversing the result would. The reading then decides, and with
            // type 0 it has already been compared, so equal songs keep their places.
            if (order != 1) c = -c;
            if (c != 0) return c < 0;
            return type != 0 && a.Ruby < b.Ruby;
        });
    };
    SongList ranked = SongList::Of(records);
    // A folder's songs are a subset in library order; sort that too.
    std::vector<SongList::Place> odd;
    // Places 1, 3, 5 up to 299, so 150 songs.
    for (SongList::Place p = 1; p < records.size(); p += 2) odd.push_back(p);
    SongList part = ranked.At(odd);
    // Both copies are taken before the first sort, so each reference list starts in the same order
    // as the list it is compared with.
    std::vector<maidata> fields = records, partFields = part.Records();
    // Nothing is reset between steps. Sorting by level and then by reading must leave songs with
    // equal readings in the order the level sort gave them, so each step also checks what the
    // earlier ones left behind.
    for (int step = 0; step < 40; ++step) {
        const int type = pick(4), order = pick(2), d = pick(7);
        MusicSort::Sort(ranked, type, order, d);
        reference(fields, type, order, d);
        MusicSort::Sort(part, type, order, d);
        reference(partFields, type, order, d);
        std::vector<std::string> want, wantPart;
        for (const maidata& r : fields) want.push_back(r.FolderName);
        for (const maidata& r : partFields) wantPart.push_back(r.FolderName);
        // The test stops at the first difference, since every later step would start from lists
        // that no longer agree.
        ASSERT_EQ(Names(ranked), want) << "step " << step << " type " << type << " order " << order;
        ASSERT_EQ(Names(part), wantPart) << "step " << step;
    }
}

TEST(MusicSortTest, SearchLooksAtFolderNameAndArtistIgnoringCase) {
    maidata titled = Record("Plain", "p", 1, "", 0, "Nobody");
    // The only place where "Title" occurs, so the search for it below finds nothing: titles are
    // not searched.
    titled.Title = "Secret Title";
    const SongList list = SongList::Of(
        {Record("Blue Sky", "b", 1, "", 0, "Ann"), titled, Record("Red", "r", 1, "", 0, "SKYLINE"),
         Record("空の歌", "s", 1, "", 0, "歌手"), Record("Café Noir", "c", 1, "", 0, "ＫＯＲＶＥＸ"),
         Record("Москва", "m", 1, "", 0, "ΣΟΦΙΑ")});
    // Matches keep the order of the list. "sky" finds "Blue Sky" by its folder name and "Red" by
    // its artist "SKYLINE".
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {{"sky", {"Blue Sky", "Red"}},
                 {"ANN", {"Blue Sky"}},
                 {"Title", {}},
                 {"の歌", {"空の歌"}},
                 {"歌手", {"空の歌"}},
                 {"zzz", {}},
                 // Beyond ASCII: Latin-1, full-width, Cyrillic and Greek letters fold too.
                 {"CAFÉ", {"Café Noir"}},
                 {"ｋｏｒ", {"Café Noir"}},
                 {"МОСК", {"Москва"}},
                 {"σοφια", {"Москва"}},
                 {"cafe", {}}};
    // Folding covers case only, not accents: "CAFÉ" finds "Café Noir" but "cafe" does not.
    for (const Case& c : cases) EXPECT_EQ(Names(MusicSort::Search(list, c.text)), c.expected) << c.text;
    // Unlike the search, this wants the exact folder name, case included. Places count from 0, and
    // -1 means not found.
    EXPECT_EQ(MusicSort::IndexOf(list, "Red"), 2);
    EXPECT_EQ(MusicSort::IndexOf(list, "red"), -1);
}

}  // namespace
}  // namespace korvex
