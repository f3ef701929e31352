// The course files: reading every course folder, the track lines and their difficulty words,
// courses that cannot be played, and the best records written back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ChartText.h"
#include "core/Define.h"
#include "course/CourseRun.h"
#include "course/ReadCourseList.h"
#include "platform/Files.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using COURSE = ReadCourseList::COURSE;

// Uses EXPECT and not ASSERT because a fatal assertion needs a function that returns void. A
// missing fixture is recorded as a failure and the caller goes on with an empty string.
std::string Fixture(const std::string& name) {
    Result<std::string> text = Files::ReadText(std::string(KORVEX_TEST_DATA) + "/course/" + name);
    EXPECT_TRUE(text) << text.error();
    return text ? *text : std::string();
}

// A data folder of its own with Define::FolderPath() pointing at it for the test.
class CourseFolderTest : public ::testing::Test {
  protected:
    // Define keeps the folder path in static state, so the old value is saved here and restored in
    // TearDown; otherwise later tests would look in a deleted scratch folder.
    void SetUp() override {
        saved_ = Define::FolderPath();
        Define::SetFolderPath(data_.path());
    }
    void TearDown() override { Define::SetFolderPath(saved_); }

    std::string CourseFile(const std::string& course) const {
        return data_ / ("course/" + course + "/course.txt");
    }
    // Writes the course file, replacing an earlier one, which lets the loops below start each
    // round from a fresh text. A failed ASSERT leaves only this helper, not the calling test.
    void AddCourse(const std::string& course, const std::string& text) {
        ASSERT_TRUE(Files::CreateFolders(data_ / ("course/" + course)));
        ASSERT_TRUE(Files::WriteText(CourseFile(course), text));
    }
    // Puts the error into the returned text, so a failed comparison prints why the file could not
    // be read.
    std::string Read(const std::string& course) const {
        Result<std::string> text = Files::ReadText(CourseFile(course));
        return text ? *text : "(unreadable: " + text.error() + ")";
    }

    ScratchFolder data_;
    std::string saved_;
};

// The courses are added out of order and come back sorted by folder name. The folder c-no-file has
// a track folder but no course.txt, so four folders give three courses.
TEST_F(CourseFolderTest, ReadsEveryCourseFolderInListingOrder) {
    AddCourse("b-full", Fixture("full.txt"));
    AddCourse("a-only-tracks", Fixture("only-tracks.txt"));
    ASSERT_TRUE(Files::CreateFolders(data_ / "course/c-no-file/Dawn"));
    AddCourse("d-unknown", Fixture("unknown-difficulty.txt"));

    ReadCourseList list;
    ASSERT_TRUE(list.ReadFile());
    ASSERT_EQ(list.nCourseNum, 3);
    ASSERT_EQ(list.mCourseInfo.size(), 3u);
    EXPECT_EQ(list.mCourseInfo[0].CourseName, "a-only-tracks");
    EXPECT_EQ(list.mCourseInfo[1].CourseName, "b-full");
    EXPECT_EQ(list.mCourseInfo[2].CourseName, "d-unknown");

    // Only track lines: every other item at its default.
    const COURSE& plain = list.mCourseInfo[0];
    EXPECT_EQ(plain.Tracks, (std::vector<std::string>{"Opening", "Closing"}));
    // The difficulty numbers run from 1 for EASY to 7 for UTAGE; here EXPERT is 4 and ADV is 3. 0
    // is kept for a word that is not known.
    EXPECT_EQ(plain.Difficult, (std::vector<int>{4, 3}));
    EXPECT_EQ(plain.TrackSecret, (std::vector<bool>{false, false}));
    EXPECT_EQ(plain.Designer, "");
    // The values are strings, so this joins five separate "1" defaults and is not a sum.
    EXPECT_EQ(plain.Life + plain.Bonus + plain.Damage_Great + plain.Damage_Good + plain.Damage_Miss, "11111");
    EXPECT_EQ(plain.Achievement, "0.00");
    EXPECT_EQ(plain.Score, "0");
    EXPECT_EQ(plain.ScoreRemain, "0");
    EXPECT_EQ(plain.Adr, "0.00");
    EXPECT_EQ(plain.Ads, "0");
    EXPECT_EQ(plain.PlayCnt, "0");
    EXPECT_EQ(plain.Rank, "-");
    EXPECT_TRUE(plain.Playable()) << plain.WhyUnplayable;

    // Byte-order mark, CR LF, a tab and a comment line; a third "/" part makes a track secret,
    // a fourth does not.
    const COURSE& full = list.mCourseInfo[1];
    EXPECT_EQ(full.Designer, "Kaede");
    EXPECT_EQ(full.Tracks, (std::vector<std::string>{"Dawn", "Noon", "Dusk", "Night"}));
    EXPECT_EQ(full.Difficult, (std::vector<int>{1, 5, 6, 7}));
    EXPECT_EQ(full.TrackSecret, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(full.Life, "12");
    EXPECT_EQ(full.Bonus, "4");
    EXPECT_EQ(full.Damage_Great + "/" + full.Damage_Good + "/" + full.Damage_Miss, "1/2/5");
    EXPECT_EQ(full.Achievement, "391.20");
    EXPECT_EQ(full.Score, "2500000");
    EXPECT_EQ(full.ScoreRemain, "1234");
    EXPECT_EQ(full.Adr, "88.50");
    EXPECT_EQ(full.Ads, "300");
    EXPECT_EQ(full.PlayCnt, "7");
    EXPECT_EQ(full.Rank, "SS");
    EXPECT_TRUE(full.Playable()) << full.WhyUnplayable;

    // Listed, one difficulty entry per track, and not playable, with the first fault named.
    const COURSE& unknown = list.mCourseInfo[2];
    EXPECT_EQ(unknown.Tracks, (std::vector<std::string>{"Known", "Unknown", "Bare"}));
    // A track with an unknown or missing difficulty still gets an entry, 0, so that Tracks,
    // Difficult and TrackSecret keep the same length and one index fits all three. The message
    // counts tracks from 1 and names the second, not the third.
    EXPECT_EQ(unknown.Difficult, (std::vector<int>{5, 0, 0}));
    EXPECT_EQ(unknown.WhyUnplayable, "2曲目の難易度「HARD」が不明です。");
}

TEST_F(CourseFolderTest, NoCourseFolderIsAnEmptyList) {
    ReadCourseList list;
    // A leftover count, to show that ReadFile resets it. A missing course folder is a successful
    // read of nothing, not an error.
    list.nCourseNum = 5;
    ASSERT_TRUE(list.ReadFile());
    EXPECT_EQ(list.nCourseNum, 0);
    EXPECT_TRUE(list.mCourseInfo.empty());
}

// Each difficulty has three spellings: the full word, a short form and its number. The line is
// split at "/", and a track is secret only with exactly three parts. "a/MST/" therefore counts as
// secret, its third part being empty, while "a/MST/x/y" has four and does not.
TEST(ReadCourseListTest, DifficultyWordsOfATrackLine) {
    struct Case {
        const char* line;
        const char* track;
        int difficulty;
        bool secret;
    } cases[] = {
        {"&track=a/EASY", "a", 1, false},
        {"&track=a/ESY", "a", 1, false},
        {"&track=a/1", "a", 1, false},
        {"&track=a/NORMAL", "a", 2, false},
        {"&track=a/NML", "a", 2, false},
        {"&track=a/2", "a", 2, false},
        {"&track=a/ADVANCED", "a", 3, false},
        {"&track=a/ADV", "a", 3, false},
        {"&track=a/3", "a", 3, false},
        {"&track=a/EXPERT", "a", 4, false},
        {"&track=a/EXP", "a", 4, false},
        {"&track=a/4", "a", 4, false},
        {"&track=a/MASTER", "a", 5, false},
        {"&track=a/MST", "a", 5, false},
        {"&track=a/5", "a", 5, false},
        {"&track=a/REMASTER", "a", 6, false},
        {"&track=a/RMS", "a", 6, false},
        {"&track=a/6", "a", 6, false},
        {"&track=a/UTAGE", "a", 7, false},
        {"&track=a/UTG", "a", 7, false},
        {"&track=a/7", "a", 7, false},
        {"&track=a/MST/", "a", 5, true},
        {"&track=a/MST/?", "a", 5, true},
        {"&track=a/MST/x/y", "a", 5, false},
        // Exact and case-sensitive.
        {"&track=a/mst", "a", 0, false},
        {"&track=a/MST ", "a", 0, false},
        {"&track=a/8", "a", 0, false},
        {"&track=a/05", "a", 0, false},
        {"&track=a/", "a", 0, false},
        {"&track=a", "a", 0, false},
        {"&track=曲 名/ADV", "曲 名", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ReadCourseList list;
        // A second line follows the track line, so the case with a space after MST also shows that
        // the difficulty word is not trimmed before it is compared.
        const COURSE course = list.ParseCourse("c", std::string(c.line) + "\r\n&life=3");
        ASSERT_EQ(course.Tracks.size(), 1u);
        ASSERT_EQ(course.Difficult.size(), 1u);
        ASSERT_EQ(course.TrackSecret.size(), 1u);
        EXPECT_EQ(course.Tracks[0], c.track);
        EXPECT_EQ(course.Difficult[0], c.difficulty);
        EXPECT_EQ(course.TrackSecret[0], c.secret);
        // Difficulty 0 is the one thing in this table that makes a course unplayable, so the two
        // must agree in each row.
        EXPECT_EQ(course.Playable(), c.difficulty != 0) << course.WhyUnplayable;
    }
}

// Life has to be at least 1, while the bonus and the damages may be 0 but not negative. Spaces
// around these numbers are accepted. The text in the message is the value as written in the file,
// and tracks are counted from 1.
TEST(ReadCourseListTest, CoursesThatCannotBePlayedSayWhy) {
    struct Case {
        const char* name;
        const char* text;
        const char* why;  // "" for a playable course
    } cases[] = {
        {"no tracks", "&des=x\r\n&life=3", "楽曲が登録されていません。"},
        {"empty file", "", "楽曲が登録されていません。"},
        {"parent folder", "&track=../MST", "1曲目のフォルダ名「..」は使えません。"},
        {"this folder", "&track=a/MST\r\n&track=./MST", "2曲目のフォルダ名「.」は使えません。"},
        {"no folder name", "&track=/MST", "1曲目のフォルダ名「」は使えません。"},
        {"backslash", "&track=..\\..\\x/MST", "1曲目のフォルダ名「..\\..\\x」は使えません。"},
        {"no difficulty part", "&track=a", "1曲目の難易度がありません。"},
        {"unknown word", "&track=a/HARD", "1曲目の難易度「HARD」が不明です。"},
        {"life 0", "&track=a/MST\r\n&life=0", "ライフの値「0」が正しくありません。"},
        {"life not a number", "&track=a/MST\r\n&life=ten", "ライフの値「ten」が正しくありません。"},
        {"life out of range", "&track=a/MST\r\n&life=99999999999",
         "ライフの値「99999999999」が正しくありません。"},
        {"negative bonus", "&track=a/MST\r\n&bonus=-1", "ボーナスの値「-1」が正しくありません。"},
        {"damage not a number", "&track=a/MST\r\n&damage=1/x/1", "ダメージの値「x」が正しくありません。"},
        {"negative damage", "&track=a/MST\r\n&damage=1/1/-2", "ダメージの値「-2」が正しくありません。"},
        {"bonus 0, damages 0", "&track=a/MST\r\n&bonus=0\r\n&damage=0/0/0", ""},
        {"numbers with spaces", "&track=a/MST\r\n&life= 7 \r\n&damage=1 / 2 / 3", ""},
        {"two damage parts", "&track=a/MST\r\n&damage=4/5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadCourseList list;
        // The comparison is with the whole message, and an empty one means playable, so the last
        // three rows also prove that no other fault is reported.
        EXPECT_EQ(list.ParseCourse("c", c.text).WhyUnplayable, c.why);
    }
}

// The three texts hold the same five lines with different line ends. Tabs are removed wherever
// they stand, even inside a key or a word: "M\tST" reads as MST and "dam\tage" as damage.
TEST(ReadCourseListTest, LineEndsTabsAndRepeatedKeys) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"LF", "&track=a/MST\n&track=b/EXP\n&life=9\n&damage=4/5\n&life=8"},
        {"CR", "&track=a/MST\r&track=b/EXP\r&life=9\r&damage=4/5\r&life=8"},
        {"CR LF with tabs", "\t&track=a/M\tST\r\n&track=b/EXP\t\r\n&life=9\r\n&dam\tage=4/5\r\n&life=8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadCourseList list;
        const COURSE course = list.ParseCourse("c", c.text);
        // A CR LF must count as one line end; taking CR and LF separately would add empty lines to
        // the five.
        EXPECT_EQ(list.splitData.size(), 5u);
        EXPECT_EQ(course.Tracks, (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(course.Difficult, (std::vector<int>{5, 4}));
        EXPECT_EQ(course.Life, "8");  // a later line overwrites an earlier one
        // Missing damage parts keep their defaults.
        EXPECT_EQ(course.Damage_Great + course.Damage_Good + course.Damage_Miss, "451");
    }
}

// The first argument is the new rank, the second the stored one. The stored rank survives only
// when it is a known rank above the new one: S against SS gives SS. An empty or "-" stored rank
// loses, and a new rank that is not known is returned as it is.
TEST(ReadCourseListTest, RankKeptWhenSaving) {
    struct Case {
        const char* rank;
        const char* best;
        const char* written;
    } cases[] = {
        {"S", "SS", "SS"}, {"SSS", "SS", "SSS"}, {"X+", "X", "X+"}, {"SS", "SS", "SS"}, {"A", "-", "A"},
        {"F", "", "F"},    {"B", "E", "B"},      {"?", "SSS", "?"}, {"", "A", ""},      {"S+", "S", "S+"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadCourseList::BetterRank(c.rank, c.best), c.written) << c.rank << c.best;
}

// After the course name come the rate, score, remain, additional rate, additional score, the
// previous play count and the rank. Then follow the flags for a best score and a best additional
// rate, and last the stored rank. A count of 0 is written as 1, because this run is added.
TEST_F(CourseFolderTest, SaveAddsEveryMissingRecordKeyInOrder) {
    AddCourse("c", Fixture("only-tracks.txt"));
    // Not a best run: a missing key is written whatever the condition.
    ASSERT_TRUE(
        ReadCourseList().SaveFile("c", "195.50", "2000", "40", "97.25", "12", 0, "SS", false, false, "-"));
    // Each added record brings its own CR LF in front. The fixture already ends with one, which
    // gives the empty line before save_achieve.
    EXPECT_EQ(Read("c"),
              "\xEF\xBB\xBF&track=Opening/EXPERT\r\n&track=Closing/ADV\r\n"
              "\r\n&save_achieve=195.50\r\n&save_score=2000\r\n&save_remain=40\r\n&save_adr=97.25\r\n"
              "&save_ads=12\r\n&save_played=1\r\n&save_rank=SS");
}

// The records move in groups. The score flag covers save_achieve, save_score and save_remain; the
// other flag covers save_adr and save_ads. The play count goes from 2 to 3 in each case, and the
// rank is compared on its own.
TEST_F(CourseFolderTest, SaveRewritesOnlyTheRecordsTheRunBeat) {
    const std::string tracks = "\xEF\xBB\xBF&track=Dawn/ESY\r\n&life=3\r\n";
    struct Case {
        const char* name;
        bool scoreBest, adrBest;
        const char* newRank;
        // Values of one group come from one run, even when a single one gets smaller. With the
        // better rate 95.50, save_ads drops from 20 to 7, because 7 belongs to that run.
        const char* records;
    } cases[] = {
        {"worse run", false, false, "S",
         "&save_achieve=190.00\r\n&save_score=1000\r\n&save_remain=50\r\n&save_adr=90.00\r\n&save_ads=20\r\n"
         "&save_played=3\r\n&save_rank=SS"},
        {"better score only", true, false, "SSS",
         "&save_achieve=199.00\r\n&save_score=1500\r\n&save_remain=5\r\n&save_adr=90.00\r\n&save_ads=20\r\n"
         "&save_played=3\r\n&save_rank=SSS"},
        {"better rate, lower score", false, true, "A",
         "&save_achieve=190.00\r\n&save_score=1000\r\n&save_remain=50\r\n&save_adr=95.50\r\n&save_ads=7\r\n"
         "&save_played=3\r\n&save_rank=SS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the stored records for each round; otherwise the play count and the bests of
        // one case would carry over into the next.
        AddCourse("c", Fixture("saved.txt"));
        ASSERT_TRUE(ReadCourseList().SaveFile("c", "199.00", "1500", "5", "95.50", "7", 2, c.newRank,
                                              c.scoreBest, c.adrBest, "SS"));
        EXPECT_EQ(Read("c"), tracks + c.records);
    }
}

TEST_F(CourseFolderTest, FinishedRunIsSavedAndReadBack) {
    AddCourse("c", Fixture("full.txt"));
    ReadCourseList list;
    ASSERT_TRUE(list.ReadFile());
    // A copy, not a reference: the second ReadFile below refills the list, and the old values are
    // still needed for the comparison at the end.
    const COURSE stored = list.mCourseInfo.at(0);

    Result<CourseRules> rules = CourseRules::Read(stored);
    ASSERT_TRUE(rules) << rules.error();
    CourseRun run(*rules, 4);
    for (int t = 0; t < 4; ++t) {
        run.StartTrack(t);
        // Four equal tracks make the totals easy to check: 4 x 99 = 396.00, 4 x 700000 = 2800000,
        // 4 x 800 = 3200 and 4 x 40 = 160. The additional rate is an average and stays 92.00.
        run.EndTrack(t, {99.f, 700000, 800, 92.f, 40, 0}, 5);
    }
    ASSERT_TRUE(run.Finished());
    // SaveArguments compares the run with the stored course. 2800000 beats 2500000 and 92.00 beats
    // 88.50, so both groups of records are replaced.
    const CourseRun::SaveRecord s = run.SaveArguments(stored);
    ASSERT_TRUE(list.SaveFile(stored.CourseName, s.achive, s.score, s.remain, s.adr, s.ads, s.playcnt, s.rank,
                              s.isScoreBest, s.isAdrBest, stored.Rank));

    ASSERT_TRUE(list.ReadFile());
    const COURSE& saved = list.mCourseInfo.at(0);
    EXPECT_EQ(saved.Achievement, "396.00");
    EXPECT_EQ(saved.Score, "2800000");
    EXPECT_EQ(saved.ScoreRemain, "3200");
    EXPECT_EQ(saved.Adr, "92.00");
    EXPECT_EQ(saved.Ads, "160");
    // The fixture holds 7 plays, and this run adds one.
    EXPECT_EQ(saved.PlayCnt, "8");
    EXPECT_EQ(saved.Rank, "SS");  // 396 over four tracks is SS, as was stored
    EXPECT_EQ(saved.Tracks, stored.Tracks);
    EXPECT_EQ(saved.Difficult, stored.Difficult);
    EXPECT_EQ(saved.TrackSecret, stored.TrackSecret);
    EXPECT_EQ(saved.Designer, "Kaede");
}

// A line is the record the reader takes it for: a track or designer line that contains a record
// key stays as it is, and the record is added.
TEST_F(CourseFolderTest, SaveNeverOverwritesTracksThatLookLikeRecords) {
    // Both lines contain the text of a record key after their own key, so a plain search for
    // "&save_score=" would hit the track line. Only save_played is a real record here, and it is
    // rewritten where it stands.
    AddCourse("c", "&track=x&save_score=1/MST\r\n&des=&save_rank=A\r\n&save_played=1");
    ASSERT_TRUE(ReadCourseList().SaveFile("c", "99.00", "5", "0", "90.00", "0", 1, "S", true, true, ""));
    // The text had no byte-order mark; saving adds one.
    EXPECT_EQ(Read("c"),
              "\xEF\xBB\xBF&track=x&save_score=1/MST\r\n&des=&save_rank=A\r\n&save_played=2"
              "\r\n&save_achieve=99.00\r\n&save_score=5\r\n&save_remain=0\r\n&save_adr=90.00\r\n&save_ads=0"
              "\r\n\r\n&save_rank=S");
    ReadCourseList list;
    ASSERT_TRUE(list.ReadFile());
    const COURSE& c = list.mCourseInfo.at(0);
    // The track name runs up to the slash, including the part that looks like a record.
    EXPECT_EQ(c.Tracks, std::vector<std::string>{"x&save_score=1"});
    EXPECT_EQ(c.Designer, "&save_rank=A");
    EXPECT_EQ(c.Score, "5");
    EXPECT_EQ(c.Rank, "S");
}

// The file is replaced by a rename, not rewritten in place: a second name for the old file still
// holds the old text, and no temporary file stays behind.
TEST_F(CourseFolderTest, SaveReplacesTheFileAtomically) {
    AddCourse("c", Fixture("saved.txt"));
    const std::string old = Read("c");
    const std::string link = data_ / "old-course.txt";
    // A hard link is a second name for the same file contents. Writing in place would change what
    // both names show, while a rename gives course.txt new contents and leaves the link with the
    // old ones. Both names lie in one scratch folder, as hard links cannot cross file systems.
    ASSERT_EQ(::link(CourseFile("c").c_str(), link.c_str()), 0);
    ASSERT_TRUE(ReadCourseList().SaveFile("c", "1", "1", "1", "1", "1", 2, "A", true, true, ""));
    EXPECT_EQ(*Files::ReadText(link), old);
    EXPECT_NE(Read("c"), old);
    std::vector<std::string> names;
    // Lists the course folder after saving; a temporary file left there would appear as a second
    // name.
    for (const auto& e : std::filesystem::directory_iterator(data_ / "course/c"))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"course.txt"});
}

TEST_F(CourseFolderTest, SaveRefusesBadNamesAndMissingFiles) {
    AddCourse("c", Fixture("saved.txt"));
    ASSERT_TRUE(Files::CreateFolders(data_ / "course/empty"));
    const std::string before = Read("c");
    // "../course/c" and "c/../c" lead to the existing course c and are still refused: the name has
    // to be a single folder name, whatever the path would resolve to. For "empty" and "absent" the
    // save fails without creating a file or a folder.
    for (const char* name : {"", ".", "..", "../course/c", "c/../c", "/etc", "empty", "absent"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadCourseList().SaveFile(name, "1", "1", "1", "1", "1", 0, "A", true, true, ""));
    }
    EXPECT_EQ(Read("c"), before);
    EXPECT_FALSE(Files::Exists(data_ / "course/empty/course.txt"));
    EXPECT_FALSE(Files::Exists(data_ / "course/absent"));
}

// Course records edited or damaged elsewhere: the course is still listed and playable, the
// records say what is wrong (course list prints it, the course screen's dialog after a run shows
// it), and a finished run never rewrites the file.
TEST_F(CourseFolderTest, DamagedRecordsAreNeverRewritten) {
    const std::string saved = Fixture("saved.txt");
    // Makes one change to the good fixture, so each case differs from a valid file in a single
    // place.
    auto with = [&](const char* from, const char* to) { return ChartText::ReplaceAll(saved, from, to); };
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"misspelt key", with("&save_score=1000", "&save_scroe=1000")},
        {"upper-case key", with("&save_played=2", "&SAVE_PLAYED=2")},
        {"score above 2^31 - 1", with("&save_score=1000", "&save_score=2147483648")},
        {"play count above 2^31 - 1", with("&save_played=2", "&save_played=99999999999")},
        {"negative play count", with("&save_played=2", "&save_played=-5")},
        {"score with a space", with("&save_score=1000", "&save_score= 1000")},
        {"rank that is none", with("&save_rank=SS", "&save_rank=ss")},
        {"one LF among CR LF", with("&save_score=1000\r\n", "&save_score=1000\n")},
        {"a record twice, different", saved + "\r\n&save_score=5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // If the fixture no longer contained the replaced text, the case would test an undamaged
        // file. This check catches that before anything else is compared.
        ASSERT_NE(c.text, saved);
        AddCourse("c", c.text);
        ReadCourseList list;
        ASSERT_TRUE(list.ReadFile());
        ASSERT_EQ(list.mCourseInfo.size(), 1u);
        const COURSE& course = list.mCourseInfo[0];
        EXPECT_FALSE(course.RecordError.empty());
        EXPECT_TRUE(course.Playable()) << course.WhyUnplayable;
        // The values passed would beat the stored ones and both flags are set, so a save that went
        // through would show in the file. The refusal must come before anything is written, the
        // play count included.
        const Status s =
            list.SaveFile("c", "199.00", "3000000", "5", "99.00", "1", 2, "SSS", true, true, course.Rank);
        EXPECT_FALSE(s);
        EXPECT_NE(s.error().find("damaged"), std::string::npos) << s.error();
        EXPECT_EQ(Read("c"), c.text);
    }
    // The largest values that fit are records like any other; the count stays at its largest.
    AddCourse("c", with("&save_played=2", "&save_played=2147483647"));
    // 2147483647 is 2^31 - 1, the largest 32-bit signed value. Adding this run would overflow it,
    // so the saved count stays there and the file remains readable as an undamaged one.
    ReadCourseList list;
    ASSERT_TRUE(list.ReadFile());
    EXPECT_EQ(list.mCourseInfo.at(0).RecordError, "");
    ASSERT_TRUE(list.SaveFile("c", "1.00", "1", "1", "1.00", "1", 2147483647, "A", false, false,
                              list.mCourseInfo.at(0).Rank));
    EXPECT_NE(Read("c").find("&save_played=2147483647"), std::string::npos) << Read("c");
}

// Two runs of one course saved one after the other, each started from the records as they were
// before either: both count, and the second (worse) one never replaces the first one's best.
TEST_F(CourseFolderTest, SaveCountsARunSavedMeanwhile) {
    AddCourse("c", Fixture("saved.txt"));
    ReadCourseList list;
    ASSERT_TRUE(list.ReadFile());
    // Both saves below use this same old state: a play count of 2 and the rank SS. They stand for
    // two runs that started before either was saved.
    const COURSE stored = list.mCourseInfo.at(0);
    ASSERT_TRUE(list.SaveFile("c", "199.00", "1800", "2", "95.00", "3", 2, "SSS", true, true, stored.Rank));
    // The flags say best because 1200 beats the 1000 known at the start, but the file now holds
    // 1800. SaveFile must compare with the file as it is now and count on from its 3, giving 4;
    // the 2 passed in would give 3 again.
    ASSERT_TRUE(list.SaveFile("c", "195.00", "1200", "9", "92.00", "8", 2, "S", true, true, stored.Rank));
    ASSERT_TRUE(list.ReadFile());
    const COURSE& now = list.mCourseInfo.at(0);
    EXPECT_EQ(now.PlayCnt, "4");
    EXPECT_EQ(now.Score, "1800");
    EXPECT_EQ(now.Achievement, "199.00");
    EXPECT_EQ(now.Adr, "95.00");
    EXPECT_EQ(now.Rank, "SSS");
}

TEST_F(CourseFolderTest, MissingTrackFolders) {
    // Of the four tracks only "two" gets a folder. The track ".." is reported as missing although
    // a parent folder exists, because it is not a usable track name.
    AddCourse("c", "&track=one/MST\r\n&track=two/MST\r\n&track=three/MST\r\n&track=../MST");
    ASSERT_TRUE(Files::CreateFolders(data_ / "course/c/two"));
    ReadCourseList list;
    ASSERT_TRUE(list.ReadFile());
    const std::vector<int> missing = ReadCourseList::MissingTracks(list.mCourseInfo.at(0));
    // The numbers count from 1, in track order, ready to be put into the message as they are.
    EXPECT_EQ(missing, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(ReadCourseList::MissingTracksMessage({1, 3}), "1曲目3曲目の楽曲が見つかりませんでした。");
}

}  // namespace
}  // namespace korvex
