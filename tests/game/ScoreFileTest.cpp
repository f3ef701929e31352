// The record file "achisav.txt" byte for byte: the blank file of a new song, the older layouts,
// the merge of one play (best score, rank kept, marks, additional-score rule, play count), and
// files that must never be overwritten.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "../platform/ScratchFolder.h"
#include "core/ChartText.h"
#include "core/Readmaidata.h"
#include "core/ScoreFile.h"
#include "platform/Files.h"
#include "scoring/FileRecordStorage.h"

namespace korvex {
namespace {

// A fixture that cannot be read marks the test as failed but still returns an empty string, so the
// remaining checks run and may fail as a consequence.
std::string Fixture(const std::string& name) {
    auto text = Files::ReadText(std::string(KORVEX_TEST_DATA) + "/score/" + name);
    EXPECT_TRUE(text.ok()) << name;
    return text.ok() ? *text : std::string();
}

// Sets the root folder alone; tests of the online layout add the server fields to the returned
// value themselves.
ChartLocation Where(const std::string& root) {
    ChartLocation where;
    where.FolderPath = root;
    return where;
}

// Line `n` (from 0) of a file written with CR LF.
std::string LineOf(const std::string& text, int n) {
    size_t pos = text.starts_with(ScoreFile::BOM) ? ScoreFile::BOM.size() : 0;
    // Every step moves past one CR LF, so the text must hold at least n of them; for n = 2 the
    // position ends at the start of the third line.
    for (int i = 0; i < n; ++i) pos = text.find("\r\n", pos) + 2;
    // The last line may lack a break. The search then finds nothing, the length becomes very
    // large, and substr stops at the end of the text.
    return text.substr(pos, text.find("\r\n", pos) - pos);
}

class ScoreFileTest : public ::testing::Test {
  protected:
    // Puts `text` where the record file of song `name` lives.
    std::string Place(const std::string& name, const std::string& text) {
        // Asks the code under test for the path, so these tests stay valid if the folder layout
        // changes; the literal paths are checked in the blank-file test. The folders must exist
        // before the text is written.
        const std::string path = ScoreFile::PathOf(name, Where(dir.path()));
        EXPECT_TRUE(Files::CreateFolders(path.substr(0, path.find_last_of('/'))).ok());
        EXPECT_TRUE(Files::WriteText(path, text).ok());
        return path;
    }

    ScratchFolder dir;
    // One storage object serves both the reads and the saves of a test, as the calls take it as a
    // parameter.
    FileRecordStorage files;
};

// Compares the generated blank text with the fixture and then lets ReadScore create the file for
// four kinds of location. Reading an unknown song therefore has a side effect on disk, and it
// counts as success.
TEST_F(ScoreFileTest, NewSongGetsTheBlankFile) {
    const std::string blank = Fixture("blank.txt");
    EXPECT_EQ(ScoreFile::BlankText(), blank);
    EXPECT_TRUE(blank.starts_with("\xEF\xBB\xBF&score1=0\r\n&achievement1=0.0\r\n"));
    EXPECT_TRUE(blank.ends_with("&syncplayed7=0"));  // no break after the last line

    // A slash in the song name becomes a nested folder, and an online song goes below "sftp" and
    // the server's name, so it cannot collide with a local song called the same.
    struct Case {
        std::string name;
        bool online;
        std::string file;
    } cases[] = {
        {"Song A", false, "/save/Song A/achisav.txt"},
        {"pack/song", false, "/save/pack/song/achisav.txt"},
        {"Lumenfall", false, "/save/Lumenfall/achisav.txt"},
        {"remote", true, "/save/sftp/srv/remote/achisav.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartLocation where = Where(dir.path());
        where.OnlineMode = c.online;
        where.SftpServerName = "srv";
        Readmaidata reader;
        // A leftover value in the reader shows whether ReadScore really replaces the whole grid,
        // not just the fields it found.
        reader.strScore[0][0] = "stale";
        ASSERT_TRUE(reader.ReadScore(c.name, where, files)) << reader.scoreError;
        EXPECT_EQ(reader.strScore, ScoreFile::BlankGrid());
        auto written = Files::ReadText(dir.path() + c.file);
        ASSERT_TRUE(written.ok()) << written.error();
        EXPECT_EQ(*written, blank);
    }
}

TEST_F(ScoreFileTest, NamesThatLeaveTheRecordFolderAreRefused) {
    // Covers a name that climbs out at once, an absolute one, one that first goes down and then
    // climbs out, an empty one and one with an empty part. Reading has to refuse them as well as
    // saving, because reading creates the blank file.
    for (const char* name : {"../x", "/etc", "a/../../b", "", "a//b"}) {
        SCOPED_TRACE(name);
        Readmaidata reader;
        EXPECT_FALSE(reader.ReadScore(name, Where(dir.path()), files));
        EXPECT_FALSE(Readmaidata::SaveScore(name, Where(dir.path()), ScorePlay{}, files).saved);
    }
    ChartLocation where = Where(dir.path());
    where.OnlineMode = true;
    where.SftpServerName = "../srv";
    // The server name is part of the path too and gets the same check. An empty path is how PathOf
    // reports a refusal.
    EXPECT_TRUE(ScoreFile::PathOf("song", where).empty());
    // No call above may have created even the top folder.
    EXPECT_FALSE(Files::Exists(dir / "save"));
}

// The older layout: five difficulties, none of the four optional lines, LF line ends, no BOM.
TEST_F(ScoreFileTest, OlderLayoutReadsAndSavesAsTheFullOne) {
    // The same old content is tried with four kinds of line ends and endings. All of them must
    // read as the same values and, after one play, be saved as the same bytes.
    const std::string lf = Fixture("old-layout-lf.txt");
    // Guards the fixture itself: if it had been checked out with CR LF, the variants below would
    // no longer differ in the way their names say.
    ASSERT_EQ(lf.find('\r'), std::string::npos);
    std::string noFinalBreak = lf;
    while (noFinalBreak.ends_with('\n')) noFinalBreak.pop_back();
    const struct {
        const char* name;
        std::string text;
    } variants[] = {
        {"LF", lf},
        {"CR LF", ChartText::ReplaceAll(lf, "\n", "\r\n")},
        {"CR LF with BOM", std::string(ScoreFile::BOM) + ChartText::ReplaceAll(lf, "\n", "\r\n")},
        {"no final line break", noFinalBreak},
    };

    ScorePlay play;
    // Difficulties count from 0 here and from 1 in the file, so this play goes into the lines
    // whose keys end in 3.
    play.difficulty = 2;
    play.best = true;
    play.rank = "A";
    play.bestRank = "-";
    play.totalScore = 81234;
    play.achievement = 81.23f;
    play.bestScore = 81234;
    play.theoreticalScore = 100000;
    play.criticalMode = true;
    // With critical mode on, 57 lost is less than the 300 given as the best so far, so this play
    // also updates the additional score.
    play.bestAdsLost = 300;
    play.lostADS = 57;
    play.adRate = 80.99f;

    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        // Writes the file anew for every variant, since the save at the end of the previous round
        // left the full layout there.
        const std::string path = Place("old", v.text);
        Readmaidata reader;
        ASSERT_TRUE(reader.ReadScore("old", Where(dir.path()), files)) << reader.scoreError;
        const auto& s = reader.strScore;
        EXPECT_EQ(s[0][ScoreFile::SCORE], "48500");
        EXPECT_EQ(s[0][ScoreFile::ACHIEVEMENT], "97.00");
        // The old layout has no lines for these four fields; a missing optional line reads as the
        // blank "-" and does not shift the fields after it.
        for (int f : {ScoreFile::SCORE_REMAIN, ScoreFile::ADSCORE_REMAIN, ScoreFile::ADRATE, ScoreFile::RANK})
            EXPECT_EQ(s[0][f], "-") << f;
        EXPECT_EQ(s[0][ScoreFile::PLAYED], "3");
        EXPECT_EQ(s[0][ScoreFile::FC], "true");
        EXPECT_EQ(s[2][ScoreFile::SCORE], "100");
        EXPECT_EQ(s[4][ScoreFile::SYNCPLAYED], "0");
        // The old file ends after five difficulties, so the last two rows have to come from the
        // blank grid.
        EXPECT_EQ(s[5], ScoreFile::BlankGrid()[5]);
        EXPECT_EQ(s[6], ScoreFile::BlankGrid()[6]);
        // Reading leaves the file as it was.
        EXPECT_EQ(*Files::ReadText(path), v.text);

        const auto saved = Readmaidata::SaveScore("old", Where(dir.path()), play, files);
        ASSERT_TRUE(saved.saved) << saved.error;
        // One expected file serves all four variants: the save does not keep the old line ends but
        // writes the full layout each time.
        EXPECT_EQ(*Files::ReadText(path), Fixture("old-layout-lf.saved.txt"));
    }
}

// Merging into difficulty 4 of a full file whose records there are 95000, 98.50 %, remain
// -5000, additional -40 at 95.00 %, rank SSS, 12 plays, FULL COMBO, no ALL PERFECT.
TEST_F(ScoreFileTest, MergeOfOnePlay) {
    const std::string before = Fixture("records.txt");
    // The play that the cases start from is deliberately worse than the record: 90000 against
    // 95000 points, and 60 of the additional score lost against 40. Unchanged, it may therefore
    // move nothing but the play count, and a case changes just the fields its rule is about.
    ScorePlay base;
    base.difficulty = 3;
    base.rank = "AAA";
    base.bestRank = "SSS";
    base.totalScore = 90000;
    base.achievement = 93;
    base.bestScore = 95000;
    base.theoreticalScore = 100000;
    base.criticalMode = true;
    base.bestAdsLost = 40;
    base.lostADS = 60;
    base.adRate = 90;

    struct Case {
        const char* name;
        // A plain function pointer is enough because the changes capture nothing; they work on a
        // copy of the base play.
        void (*change)(ScorePlay&);
        // score, achievement, score_remain, adscore_remain, adrate, rank, played, fc, ap
        const char* row[9];
    } cases[] = {
        {"not a new best: only rank, count and marks move",
         [](ScorePlay&) {},
         {"95000", "98.50", "-5000", "-40", "95.00", "SSS", "13", "true", "false"}},
        {"new best that also loses less additional score",
         [](ScorePlay& p) {
             // With 100000 as the theoretical score, 99500 leaves -500. Losing 10 is less than the
             // recorded 40, so the additional score becomes -10 with its rate of 99.00. The rank
             // follows a rule of its own: SS+ does not replace SSS even on a new best score.
             p.best = true, p.totalScore = p.bestScore = 99500, p.achievement = 99.5f, p.rank = "SS+";
             p.lostADS = 10, p.adRate = 99;
         },
         {"99500", "99.50", "-500", "-10", "99.00", "SSS", "13", "true", "false"}},
        {"rank kept: SSS stays over SS+",
         [](ScorePlay& p) { p.rank = "SS+"; },
         {"95000", "98.50", "-5000", "-40", "95.00", "SSS", "13", "true", "false"}},
        {"X beats a recorded S",
         [](ScorePlay& p) { p.rank = "X", p.bestRank = "S"; },
         {"95000", "98.50", "-5000", "-40", "95.00", "X", "13", "true", "false"}},
        {"no recorded rank: the play's",
         [](ScorePlay& p) { p.rank = "B", p.bestRank = "-"; },
         {"95000", "98.50", "-5000", "-40", "95.00", "B", "13", "true", "false"}},
        {"ALL PERFECT sets its mark; FULL COMBO false keeps true",
         [](ScorePlay& p) { p.ap = true; },
         {"95000", "98.50", "-5000", "-40", "95.00", "SSS", "13", "true", "true"}},
        {"critical mode off: additional score untouched",
         [](ScorePlay& p) { p.criticalMode = false, p.lostADS = 0, p.adRate = 0; },
         {"95000", "98.50", "-5000", "-40", "95.00", "SSS", "13", "true", "false"}},
        {"as much lost as recorded: untouched",
         [](ScorePlay& p) { p.lostADS = 40, p.adRate = 99; },
         {"95000", "98.50", "-5000", "-40", "95.00", "SSS", "13", "true", "false"}},
        {"nothing lost: 0, never -0",
         [](ScorePlay& p) { p.lostADS = 0, p.adRate = 100; },
         {"95000", "98.50", "-5000", "0", "100.00", "SSS", "13", "true", "false"}},
        {"theoretical best: remain 0",
         [](ScorePlay& p) { p.best = true, p.totalScore = p.bestScore = 100000, p.achievement = 101; },
         {"100000", "101.00", "0", "-40", "95.00", "SSS", "13", "true", "false"}},
    };
    // Gives the field for each column of the expected rows. The order must match the comment at
    // the row member, not the order of the lines in the file.
    static constexpr int kFields[9] = {
        ScoreFile::SCORE,          ScoreFile::ACHIEVEMENT, ScoreFile::SCORE_REMAIN,
        ScoreFile::ADSCORE_REMAIN, ScoreFile::ADRATE,      ScoreFile::RANK,
        ScoreFile::PLAYED,         ScoreFile::FC,          ScoreFile::AP};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScorePlay play = base;
        c.change(play);
        std::string after, error;
        ASSERT_TRUE(ScoreFile::Merge(before, play, after, error)) << error;
        for (int i = 0; i < 9; ++i) {
            const int f = kFields[i];
            EXPECT_EQ(LineOf(after, 3 * ScoreFile::MAX + f),
                      std::string(ScoreFile::Key(f)) + "4=" + c.row[i]);
        }
        EXPECT_EQ(LineOf(after, 3 * ScoreFile::MAX + ScoreFile::MS), "&ms4=false");
        // Every other row is kept line for line; the whole file is 84 lines with CR LF after each.
        for (int n = 0; n < ScoreFile::LINE_COUNT; ++n) {
            if (n / ScoreFile::MAX == 3) continue;
            EXPECT_EQ(LineOf(after, n), LineOf(before, n)) << n;
        }
        // Removing each CR LF shortens the text by two bytes, so the difference must be 2 * 84 =
        // 168. A missing or extra break would change it.
        EXPECT_EQ(after.size() - ChartText::ReplaceAll(after, "\r\n", "").size(), 2u * ScoreFile::LINE_COUNT);
        EXPECT_TRUE(after.ends_with("&syncplayed7=0\r\n"));
    }
}

// Here nothing has been recorded yet, so the caller passes the largest possible loss as the best
// so far, and any smaller loss counts as an improvement.
TEST_F(ScoreFileTest, FirstCriticalPlayStoresItsAdditionalScore) {
    ScorePlay play;
    play.difficulty = 0;
    play.rank = "S";
    play.bestRank = "-";
    // The remaining score is the score minus the theoretical one: 7450 - 7600 = -150.
    play.totalScore = play.bestScore = 7450;
    play.achievement = 99.33f;
    play.best = true;
    play.theoreticalScore = 7600;
    play.criticalMode = true;
    play.bestAdsLost = 22;  // nothing recorded: all of MaxADS counts as lost
    // 3 is less than 22, so the loss is stored, negated, as -3. With 22 lost nothing would be
    // stored, since an equal loss leaves the fields untouched.
    play.lostADS = 3;
    play.adRate = 86.36f;
    std::string after, error;
    ASSERT_TRUE(ScoreFile::Merge(Fixture("blank.txt"), play, after, error)) << error;
    ScoreFile::Grid grid;
    ASSERT_TRUE(ScoreFile::Read(after, grid));
    const std::array<std::string, ScoreFile::MAX> row = {"7450", "99.33", "-150",  "-3",    "86.36", "S",
                                                         "1",    "false", "false", "false", "0",     "0"};
    EXPECT_EQ(grid[0], row);
    // The neighbouring row must stay blank, which shows that the merge did not write past its own
    // twelve fields.
    EXPECT_EQ(grid[1], ScoreFile::BlankGrid()[1]);
}

// A file that cannot be read or merged into is never replaced: the save is abandoned and every
// byte stays.
TEST_F(ScoreFileTest, BrokenFilesAreLeftAlone) {
    const std::string records = Fixture("records.txt");
    // The cut text ends just before difficulty 5, after 48 whole lines, so every line it has is
    // valid and what gives it away is the missing rest. The noise needs its length of 11 spelled
    // out because it contains zero bytes, at which a plain literal would end.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"cut after 50 lines", records.substr(0, records.find("&score5="))},
        {"play count not a number", ChartText::ReplaceAll(records, "&played4=12", "&played4=twelve")},
        {"binary noise", std::string("\x00\xff\x13garbage\x00", 11)},
    };
    ScorePlay play;
    play.difficulty = 3;
    play.rank = "S";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Place("broken", c.text);
        const auto saved = Readmaidata::SaveScore("broken", Where(dir.path()), play, files);
        EXPECT_FALSE(saved.saved);
        EXPECT_FALSE(saved.error.empty());
        // The path is filled in even when the save is refused, so the caller can name the file
        // that was left alone.
        EXPECT_EQ(saved.path, path);
        EXPECT_EQ(*Files::ReadText(path), c.text);
    }

    // An empty file is a new song's blank file that a crash cut short (it is created without a
    // flush): it reads blank, and the first save writes the whole layout.
    const std::string emptyPath = Place("empty", "");
    Readmaidata blank;
    EXPECT_TRUE(blank.ReadScore("empty", Where(dir.path()), files)) << blank.scoreError;
    EXPECT_EQ(blank.strScore, ScoreFile::BlankGrid());
    const auto fromEmpty = Readmaidata::SaveScore("empty", Where(dir.path()), play, files);
    EXPECT_TRUE(fromEmpty.saved) << fromEmpty.error;
    Readmaidata after;
    ASSERT_TRUE(after.ReadScore("empty", Where(dir.path()), files));
    // Counting started from the blank 0, so the first save on an empty file gives 1 and not an
    // error.
    EXPECT_EQ(after.strScore[3][ScoreFile::PLAYED], "1");

    // Cut files read as far as they go, and reading never repairs them on disk.
    const std::string cut = records.substr(0, records.find("&score5="));
    const std::string path = Place("cut", cut);
    Readmaidata reader;
    EXPECT_FALSE(reader.ReadScore("cut", Where(dir.path()), files));
    EXPECT_FALSE(reader.scoreError.empty());
    // ReadScore returns false and yet fills the grid: difficulty 4 lies before the cut and keeps
    // its rank, while difficulty 5 lies behind it and shows blank values. Callers must not take
    // false to mean that the grid is empty.
    EXPECT_EQ(reader.strScore[3][ScoreFile::RANK], "SSS");
    EXPECT_EQ(reader.strScore[4], ScoreFile::BlankGrid()[4]);
    EXPECT_EQ(*Files::ReadText(path), cut);

    // Something that is not a file at all: a folder in its place.
    const std::string folderPath = ScoreFile::PathOf("folder", Where(dir.path()));
    // Creates a folder at the very path of the record file, so neither reading nor replacing it as
    // a file can work.
    ASSERT_TRUE(Files::CreateFolders(folderPath).ok());
    EXPECT_FALSE(reader.ReadScore("folder", Where(dir.path()), files));
    EXPECT_FALSE(Readmaidata::SaveScore("folder", Where(dir.path()), play, files).saved);
    EXPECT_TRUE(Files::IsFolder(folderPath));
}

// Files edited or damaged elsewhere. None may be read out of place: every field shows its own
// value or its blank one, the library tells the player which file is damaged, and a play is
// never merged into it (the file keeps every byte). `shown` is the first field that is no longer
// read (difficulty, field); every field before it still shows its value.
TEST_F(ScoreFileTest, DamagedFilesAreNeverReadOutOfPlaceNorRewritten) {
    // Difficulty 2 gets a score that is not 0. With the blank value there, a row read from the
    // wrong place could look the same as a row read correctly.
    const std::string records =
        ChartText::ReplaceAll(Fixture("records.txt"), "&score2=0\r\n", "&score2=3000\r\n");
    ScoreFile::Grid good;
    ASSERT_TRUE(ScoreFile::Read(records, good));
    // Confirms that the replacement found its line; if the fixture changed, the text would stay as
    // it was and the cases below would lose their point.
    ASSERT_EQ(good[1][ScoreFile::SCORE], "3000");
    auto row = [&](int d) {  // the twelve lines of difficulty d + 1, CR LF after each
        // Cuts from this row's first key to that of the next row, so it works for rows that have
        // another one after them. Both rows swapped below do.
        const size_t from = records.find("&score" + std::to_string(d + 1) + "=");
        return records.substr(from, records.find("&score" + std::to_string(d + 2) + "=") - from);
    };
    auto swapRows = [&](int a, int b) {
        // A placeholder is needed for the exchange. Replacing row a by row b directly would leave
        // two equal copies of b, and the second step could no longer tell them apart.
        std::string t = ChartText::ReplaceAll(records, row(a), "<A>");
        t = ChartText::ReplaceAll(t, row(b), row(a));
        return ChartText::ReplaceAll(t, "<A>", row(b));
    };
    std::string upper = records;
    for (int f = 0; f < ScoreFile::MAX; ++f) {
        std::string key(ScoreFile::Key(f)), up = key;
        // The cast to unsigned char is required by toupper, whose behaviour is undefined for
        // negative values other than EOF.
        for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        upper = ChartText::ReplaceAll(upper, key, up);
    }
    // The pair d, f names the first field that must fall back to blank. Mixed line ends give 0 and
    // SCORE, so nothing is read even though the odd break comes later. Extra lines after the last
    // record give DIFFICULTY_MAX, which lies behind every field, so the whole grid still shows
    // although the file counts as damaged.
    const struct {
        const char* name;
        std::string text;
        int d, f;
    } cases[] = {
        {"misspelt optional key", ChartText::ReplaceAll(records, "&adscore_remain1=", "&adscore_remainl="), 0,
         ScoreFile::ADSCORE_REMAIN},
        {"misspelt key", ChartText::ReplaceAll(records, "&played2=", "&plaied2="), 1, ScoreFile::PLAYED},
        {"one LF among CR LF",
         ChartText::ReplaceAll(records, "&score_remain1=-1500\r\n", "&score_remain1=-1500\n"), 0,
         ScoreFile::SCORE},
        {"one CR alone among CR LF", ChartText::ReplaceAll(records, "&fc2=false\r\n", "&fc2=false\r"), 0,
         ScoreFile::SCORE},
        {"upper-case keys", upper, 0, ScoreFile::SCORE},
        {"rows in another order", swapRows(1, 3), 1, ScoreFile::SCORE},
        {"two lines swapped",
         ChartText::ReplaceAll(records, "&fc4=true\r\n&ap4=false\r\n", "&ap4=false\r\n&fc4=true\r\n"), 3,
         ScoreFile::FC},
        {"score above 2^31 - 1", ChartText::ReplaceAll(records, "&score1=48500", "&score1=2147483648"), 0,
         ScoreFile::SCORE},
        {"play count above 2^31 - 1", ChartText::ReplaceAll(records, "&played4=12", "&played4=99999999999"),
         3, ScoreFile::PLAYED},
        {"negative play count", ChartText::ReplaceAll(records, "&played4=12", "&played4=-3"), 3,
         ScoreFile::PLAYED},
        {"mark neither true nor false", ChartText::ReplaceAll(records, "&fc1=true", "&fc1=TRUE"), 0,
         ScoreFile::FC},
        {"rank that is none", ChartText::ReplaceAll(records, "&rank4=SSS", "&rank4=sss"), 3, ScoreFile::RANK},
        {"lines after the last record", records + "&score8=1\r\n", ScoreFile::DIFFICULTY_MAX, 0},
    };
    ScorePlay play;
    // The play is for difficulty 2 whatever row the damage is in: one bad line anywhere has to
    // stop the merge into the whole file.
    play.difficulty = 1;
    play.rank = "S";
    play.bestRank = "-";
    play.best = true;
    play.totalScore = play.bestScore = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ReplaceAll leaves the text alone when it finds nothing, so this check makes sure that
        // the case really damaged the file.
        ASSERT_NE(c.text, records);
        const std::string path = Place("Damaged", c.text);
        Readmaidata reader;
        EXPECT_FALSE(reader.ReadScore("Damaged", Where(dir.path()), files));
        EXPECT_NE(reader.scoreError.find("damaged"), std::string::npos) << reader.scoreError;
        for (int d = 0; d < ScoreFile::DIFFICULTY_MAX; ++d) {
            for (int f = 0; f < ScoreFile::MAX; ++f) {
                // Compares by difficulty first and by field second. For the misspelt "&played2="
                // the whole first row and the fields before PLAYED in the second keep their
                // values. Everything from there on is blank, even the later lines that are
                // undamaged, because their place can no longer be relied on.
                const bool before = d < c.d || (d == c.d && f < c.f);
                EXPECT_EQ(reader.strScore[d][f], before ? good[d][f] : ScoreFile::BlankGrid()[d][f])
                    << "difficulty " << d + 1 << " field " << ScoreFile::Key(f);
            }
        }
        const auto saved = Readmaidata::SaveScore("Damaged", Where(dir.path()), play, files);
        EXPECT_FALSE(saved.saved);
        EXPECT_NE(saved.error.find("damaged"), std::string::npos) << saved.error;
        // Neither the read nor the refused save may have changed a byte, not even to repair the
        // file.
        EXPECT_EQ(*Files::ReadText(path), c.text);
    }

    // The largest values that fit still read, and the count stays at its largest.
    std::string largest = ChartText::ReplaceAll(records, "&score1=48500", "&score1=2147483647");
    // 2147483647 is 2^31 - 1, the largest value a 32-bit signed integer holds; one more is refused
    // in the cases above.
    largest = ChartText::ReplaceAll(largest, "&played4=12", "&played4=2147483647");
    ScoreFile::Grid grid;
    std::string fault;
    ASSERT_TRUE(ScoreFile::Read(largest, grid, fault)) << fault;
    EXPECT_EQ(grid[0][ScoreFile::SCORE], "2147483647");
    // This play goes into the row whose count is already at its limit. Adding 1 would give a
    // number that the reader itself rejects, and the file would then count as damaged, so the
    // count must stay.
    play.difficulty = 3;
    std::string merged, error;
    ASSERT_TRUE(ScoreFile::Merge(largest, play, merged, error)) << error;
    EXPECT_EQ(LineOf(merged, 3 * ScoreFile::MAX + ScoreFile::PLAYED), "&played4=2147483647");
    // Line ends all alike, of any kind, read as the same file.
    for (const char* end : {"\n", "\r"}) {
        // Consistent line ends are accepted, be they LF or CR; it is the mixture that is refused.
        ASSERT_TRUE(ScoreFile::Read(ChartText::ReplaceAll(records, "\r\n", end), grid, fault)) << fault;
        EXPECT_EQ(grid, good);
    }
}

TEST_F(ScoreFileTest, MissingFileOfAKnownSongStartsBlank) {
    ScorePlay play;
    // The last of the seven difficulties, so the save has to write the six rows before it as blank
    // ones.
    play.difficulty = 6;
    play.rank = "C";
    play.bestRank = "-";
    play.totalScore = play.bestScore = 100;
    play.theoreticalScore = 1000;
    play.best = true;
    play.achievement = 10;
    const auto saved = Readmaidata::SaveScore("fresh/song", Where(dir.path()), play, files);
    ASSERT_TRUE(saved.saved) << saved.error;
    ScoreFile::Grid grid;
    // Reads through the path that the save reported, which also shows that it names the file
    // really written.
    ASSERT_TRUE(ScoreFile::Read(*Files::ReadText(saved.path), grid));
    EXPECT_EQ(grid[6][ScoreFile::SCORE], "100");
    EXPECT_EQ(grid[6][ScoreFile::ACHIEVEMENT], "10.00");
    // 100 points out of a theoretical 1000 leave -900.
    EXPECT_EQ(grid[6][ScoreFile::SCORE_REMAIN], "-900");
    EXPECT_EQ(grid[6][ScoreFile::PLAYED], "1");
}

// Two programs saving plays of one song at once (two windows, or the window and the command
// line): every play counts, as each save holds the record while it reads, merges and replaces it.
TEST_F(ScoreFileTest, TwoProcessesSavingOneSongLoseNoPlay) {
    constexpr int kSaves = 150;
    ScorePlay play;
    play.difficulty = 2;
    play.rank = "A";
    play.bestRank = "-";
    auto saveMany = [&] {
        // Each process makes its own storage object, so the two can coordinate through the file
        // system alone.
        FileRecordStorage own;
        for (int i = 0; i < kSaves; ++i) {
            if (!Readmaidata::SaveScore("Shared", Where(dir.path()), play, own).saved) return 1;
        }
        return 0;
    };
    pid_t children[2];
    for (pid_t& child : children) {
        child = ::fork();
        ASSERT_GE(child, 0);
        // Turns the result of the loop into the exit status: 0 when every save worked, 1 at the
        // first that did not. Using _exit keeps the child from running destructors and exit
        // handlers that belong to the parent's test run.
        if (child == 0) ::_exit(saveMany());
    }
    // Both children must have ended before the count is read, and a child that failed or was
    // killed is reported here instead of appearing as a lower count.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ScoreFile::Grid grid;
    ASSERT_TRUE(ScoreFile::Read(*Files::ReadText(ScoreFile::PathOf("Shared", Where(dir.path()))), grid));
    // Two processes with 150 saves each must give 300. If one read the file between the other's
    // read and its replacement, one of the two plays would vanish and the count would be lower.
    EXPECT_EQ(grid[2][ScoreFile::PLAYED], std::to_string(2 * kSaves));
}

TEST(ScoreFileNumbersTest, PlainNumbersAndTwoDecimals) {
    // Negative zero must lose its sign, and 10000000 must be written in digits, not with an
    // exponent. The float nearest to 100.005 lies slightly below it, so two decimals give 100.00,
    // while the plain form still prints 100.005.
    struct Case {
        float v;
        const char* plain;
        const char* two;
    } cases[] = {
        {1234567, "1234567", "1234567.00"},
        {-2600, "-2600", "-2600.00"},
        {0, "0", "0.00"},
        {-0.0f, "0", "0.00"},
        {1e7f, "10000000", "10000000.00"},
        {99.49f, "99.49", "99.49"},
        {100.005f, "100.005", "100.00"},
        {0.1f, "0.1", "0.10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreFile::PlainNumber(c.v), c.plain) << c.v;
        EXPECT_EQ(ScoreFile::TwoDecimals(c.v), c.two) << c.v;
    }
}

}  // namespace
}  // namespace korvex
