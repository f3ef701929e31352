// What a finished play keeps: the record file and the experience after a successful save, the
// hidden song's stored preferences, nothing for auto play and course tracks, and a save that
// cannot be done told to the player once. Also the level arithmetic on its own.
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <string>

#include "../platform/ScratchFolder.h"
#include "core/ChartText.h"
#include "core/Messages.h"
#include "platform/Files.h"
#include "platform/MemoryPreferences.h"
#include "scoring/FileRecordStorage.h"
#include "scoring/PlayerLevel.h"
#include "scoring/PlayerProfile.h"
#include "scoring/RecordKeeper.h"

namespace korvex {
namespace {

// Each fixture test builds a play, changes the few fields it is about, passes it to
// RecordKeeper::Keep and then compares the returned outcome with what was stored. Record files are
// real ones in a scratch folder, preferences live in memory, and one test swaps in a storage whose
// write fails. Experience is checked at three depths: the plain arithmetic of PlayerLevel, the
// preferences that PlayerProfile reads and writes around it, and a whole save through Keep. The
// two times below lie months away from the end of the launch period, so the time zone of the
// machine cannot change a result.
constexpr std::time_t kAfterLaunch = 1735000000;   // December 2024
constexpr std::time_t kDuringLaunch = 1672531200;  // January 2023

class RecordKeeperTest : public ::testing::Test {
  protected:
    // Keep is called without an object, so anything it remembers between calls, such as a failure
    // already told, would outlive a test. Resetting first keeps the tests independent of their
    // order.
    void SetUp() override { RecordKeeper::Reset(); }

    // 250 non-critical perfects and a FULL COMBO at 100.00 %: rank SSS, worth 20 + 50 = 70.
    PlayRecord Play() const {
        PlayRecord p;
        ScoreResults& r = p.results;
        // Sums to 250, which the experience rule turns into 20.
        r.PerfectCnt = {200, 30, 20, 0};
        r.TotalScore = 195000;
        r.MaxScore = 195000;
        // The stored remaining score is the total minus this value: 195000 - 200000 gives the
        // "-5000" in the record row.
        r.TheoreticalScore = 200000;
        r.fAchivement = 100;
        r.MaxADS = 500;
        r.LostADS = 250;
        // These three values stand for no earlier record, the same ones SetBestInputs produces
        // from a blank row, so this play counts as a new best.
        r.BestScore = 0;
        r.BestAdsLost = -1;
        r.BestRank = "-";
        r.nowFC = true;
        r.nowAP = false;
        p.criticalMode = true;
        // Counts from 0: this play lands in grid[3], whose keys in the file end in 4.
        p.difficulty = 3;
        p.folderName = "Song";
        // Points the save into the scratch folder. RecordPath must name the same place that Keep
        // builds from this path and the folder name.
        p.where.FolderPath = dir.path();
        p.musicNo = 4;
        p.now = kAfterLaunch;
        return p;
    }
    std::string RecordPath() const { return dir.path() + "/save/Song/achisav.txt"; }

    ScratchFolder dir;
    FileRecordStorage files;
    MemoryPreferences prefs;
};

TEST_F(RecordKeeperTest, SavedPlayGrantsExperienceAndLevels) {
    const RecordOutcome out = RecordKeeper::Keep(Play(), prefs, files);
    // Stops the test here when nothing was saved, because the lines below dereference the text of
    // the record file.
    ASSERT_EQ(out.kept, RecordOutcome::KEPT::SCORE_FILE) << out.error;
    EXPECT_EQ(out.rank, "SSS");
    EXPECT_TRUE(out.isHiscore);
    EXPECT_EQ(out.bestScore, 195000);
    EXPECT_EQ(out.perfectNum, 250);

    ScoreFile::Grid grid;
    ASSERT_TRUE(ScoreFile::Read(*Files::ReadText(RecordPath()), grid));
    // In ScoreFile's field order. "-250" is the 250 lost out of 500, "0.00" is the rate this play
    // leaves unset, "1" is the play count, and the first flag is the full combo.
    const std::array<std::string, ScoreFile::MAX> row = {"195000", "100.00", "-5000", "-250",  "0.00", "SSS",
                                                         "1",      "true",   "false", "false", "0",    "0"};
    EXPECT_EQ(grid[3], row);

    // Levels 2, 3 and 4 for 10 + 20 + 33, with 7 left towards 48.
    ASSERT_TRUE(out.experienceGranted);
    EXPECT_EQ(out.level.gain, 70);
    EXPECT_EQ(out.level.levelBefore, 1);
    EXPECT_EQ(out.level.level, 4);
    EXPECT_EQ(out.level.LevelsGained(), 3);
    EXPECT_EQ(PlayerLevel::LevelUpText(out.level.LevelsGained()), "3LEVEL UP!!!");
    // The fallback -1 is never a valid stored value, so a missing key fails the check instead of
    // passing as a default.
    EXPECT_EQ(prefs.GetInt(PlayerProfile::prof_Level, -1), 4);
    EXPECT_EQ(prefs.GetInt(PlayerProfile::prof_Exp, -1), 7);
    EXPECT_EQ(prefs.GetInt(PlayerProfile::prof_NecessaryExp, -1), 48);
    // The requirement of the level before, 33 for level 3, is stored because the next requirement
    // is computed from the previous one.
    EXPECT_EQ(prefs.GetInt(PlayerProfile::prof_BeforeNecExp, -1), 33);
    EXPECT_EQ(prefs.GetString(PlayerProfile::prof_Name, ""), "GUEST");
    EXPECT_EQ(prefs.GetString(PlayerProfile::prof_Title, ""), "Debut");

    // The same play again: no new best, and the requirement of level 4 carries on.
    PlayRecord again = Play();
    // The best values of the first save are entered by hand, as a caller would have loaded them
    // from the record. An equal score must not count as a new best.
    again.results.BestScore = 195000;
    again.results.BestRank = "SSS";
    again.results.BestAdsLost = 250;
    const RecordOutcome second = RecordKeeper::Keep(again, prefs, files);
    ASSERT_EQ(second.kept, RecordOutcome::KEPT::SCORE_FILE);
    EXPECT_FALSE(second.isHiscore);
    EXPECT_EQ(second.level.level, 5);  // 7 + 70 = 77 pays the 48 of level 4
    // 77 - 48 leaves 29, which is short of the 63 that level 5 asks for, so the climb stops after
    // one level.
    EXPECT_EQ(prefs.GetInt(PlayerProfile::prof_Exp, -1), 29);
    EXPECT_EQ(prefs.GetInt(PlayerProfile::prof_NecessaryExp, -1), 63);
    // The inputs changed above carry no play count, so the 2 shows that the save merged with the
    // row already in the file.
    ASSERT_TRUE(ScoreFile::Read(*Files::ReadText(RecordPath()), grid));
    EXPECT_EQ(grid[3][ScoreFile::PLAYED], "2");
}

// A first play stores its additional score and rate as numbers, also when no record file was
// read before it (the inputs then say 0 lost, as the score engine's reset leaves them); a real
// record is still only replaced by a better result.
TEST_F(RecordKeeperTest, AFirstPlayStoresItsAdditionalScoreWithoutARecordFile) {
    struct Case {
        const char* name;
        const char* recorded;  // "&adscore_remain4=" of the file; nullptr for no file
        float bestAdsLost;
        bool critical;
        const char* remain;
        const char* rate;
    } cases[] = {
        {"no record file", nullptr, 0, true, "-250", "50.00"},
        {"a blank record", "-", 0, true, "-250", "50.00"},
        {"no record file, not critical", nullptr, 0, false, "-", "-"},
        {"a better record stays", "-40", 40, true, "-40", "99.00"},
        {"a worse record is replaced", "-300", 300, true, "-250", "50.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the previous case, which would otherwise serve as the earlier
        // record. The preferences are not cleared, so experience piles up across cases, but it is
        // not checked here.
        std::filesystem::remove_all(dir.path() + "/save");
        if (c.recorded) {
            ScoreFile::Grid grid = ScoreFile::BlankGrid();
            std::string text(ScoreFile::BOM);
            // Writes out a full file by hand, with every difficulty and field present and the keys
            // numbered from 1, so that only the one replaced value differs from a blank record.
            for (int d = 0; d < ScoreFile::DIFFICULTY_MAX; ++d)
                for (int f = 0; f < ScoreFile::MAX; ++f) {
                    std::string v(ScoreFile::BlankValue(f));
                    if (d == 3 && f == ScoreFile::ADSCORE_REMAIN) v = c.recorded;
                    // The rate 99.00 differs from the play's 50.00, so the checks reveal whether
                    // score and rate are kept or replaced as a pair. The std::string makes this a
                    // comparison of text and not of pointers.
                    if (d == 3 && f == ScoreFile::ADRATE && std::string(c.recorded) != "-") v = "99.00";
                    text += std::string(ScoreFile::Key(f)) + std::to_string(d + 1) + "=" + v + "\r\n";
                }
            ASSERT_TRUE(Files::CreateFolders(dir.path() + "/save/Song"));
            ASSERT_TRUE(Files::WriteText(RecordPath(), text));
        }
        PlayRecord play = Play();
        // Kept in step with the recorded text: "-40" in the file goes with 40 lost here. Losing
        // 250 is worse than 40 but better than 300, which decides the last two cases.
        play.results.BestAdsLost = c.bestAdsLost;
        play.results.ADRate = 50;
        play.criticalMode = c.critical;
        ASSERT_EQ(RecordKeeper::Keep(play, prefs, files).kept, RecordOutcome::KEPT::SCORE_FILE);
        ScoreFile::Grid grid;
        ASSERT_TRUE(ScoreFile::Read(*Files::ReadText(RecordPath()), grid));
        EXPECT_EQ(grid[3][ScoreFile::ADSCORE_REMAIN], c.remain);
        EXPECT_EQ(grid[3][ScoreFile::ADRATE], c.rate);
    }
}

TEST_F(RecordKeeperTest, LaunchPeriodDoublesTheGain) {
    PlayRecord p = Play();
    p.now = kDuringLaunch;
    // The same play is worth 70 outside the period, and the whole sum is doubled, not just one
    // part of it.
    EXPECT_EQ(RecordKeeper::Keep(p, prefs, files).level.gain, 140);
}

TEST_F(RecordKeeperTest, AutoPlayAndCourseTracksKeepNothing) {
    PlayRecord autoPlay = Play();
    autoPlay.autoPlay = true;
    PlayRecord course = Play();
    course.courseMode = true;
    for (const PlayRecord* p : {&autoPlay, &course}) {
        const RecordOutcome out = RecordKeeper::Keep(*p, prefs, files);
        EXPECT_EQ(out.kept, RecordOutcome::KEPT::NOTHING);
        EXPECT_FALSE(out.isHiscore);
        // The outcome stays at its empty values although the play itself scored 195000, so a
        // caller must not take the score to show from it in these modes.
        EXPECT_EQ(out.bestScore, 0);
    }
    EXPECT_FALSE(Files::Exists(dir / "save"));
    // A size of 0 also rules out the default profile entries such as name and title.
    EXPECT_EQ(prefs.size(), 0u);
}

TEST_F(RecordKeeperTest, HiddenSongKeepsItsRecordsInStoredPreferences) {
    PlayRecord fromList = Play();
    // This play is recognised by its song number, with no folder name to build a path from. The
    // challenge further down has an ordinary number and folder and is recognised by secretMode
    // alone, yet both share one set of entries.
    fromList.musicNo = -2;
    fromList.folderName = "";
    RecordOutcome out = RecordKeeper::Keep(fromList, prefs, files);
    EXPECT_EQ(out.kept, RecordOutcome::KEPT::HIDDEN_SONG);
    // An exact comparison is fine here: a float holds whole numbers of this size without rounding.
    EXPECT_EQ(prefs.GetFloat(RecordKeeper::SecretMusic_Vesperin_HiScore, -1), 195000);
    EXPECT_EQ(prefs.GetFloat(RecordKeeper::SecretMusic_Vesperin_HiAchieve, -1), 100);
    EXPECT_EQ(prefs.GetString(RecordKeeper::SecretMusic_Vesperin_Rank, ""), "SSS");
    EXPECT_EQ(prefs.GetString(RecordKeeper::SecretMusic_Vesperin_ScoreRemain, ""), "-5000");
    EXPECT_EQ(prefs.GetInt(RecordKeeper::SecretMusic_Vesperin_PlayCnt, -1), 1);
    EXPECT_EQ(prefs.GetInt(RecordKeeper::SecretMusic_Vesperin_FC, -1), 1);
    // A flag not yet earned has no key at all, rather than a stored 0.
    EXPECT_FALSE(prefs.HasKey(RecordKeeper::SecretMusic_Vesperin_AP));
    EXPECT_FALSE(prefs.HasKey(RecordKeeper::SecretMusic_Vesperin_Clear));

    // The challenge, worse this time but survived: the best stays, the count and the clear move.
    PlayRecord challenge = Play();
    challenge.secretMode = true;
    challenge.results.TotalScore = 150000;
    // 150000 of 195000 is 76.92 %.
    challenge.results.fAchivement = 76.92f;
    challenge.results.BestScore = 195000;
    // Life left over is what makes this play a clear. The first play did not set it and left no
    // clear entry.
    challenge.results.Life = 3;
    challenge.results.nowFC = false;
    out = RecordKeeper::Keep(challenge, prefs, files);
    EXPECT_EQ(out.kept, RecordOutcome::KEPT::HIDDEN_SONG);
    EXPECT_FALSE(out.isHiscore);
    EXPECT_EQ(prefs.GetFloat(RecordKeeper::SecretMusic_Vesperin_HiScore, -1), 195000);
    EXPECT_EQ(prefs.GetString(RecordKeeper::SecretMusic_Vesperin_Rank, ""), "SSS");
    EXPECT_EQ(prefs.GetInt(RecordKeeper::SecretMusic_Vesperin_PlayCnt, -1), 2);
    EXPECT_EQ(prefs.GetInt(RecordKeeper::SecretMusic_Vesperin_Clear, -1), 1);

    // Never a record file, never experience.
    EXPECT_FALSE(Files::Exists(dir / "save"));
    EXPECT_FALSE(prefs.HasKey(PlayerProfile::prof_Exp));
}

// A record file that a save cannot merge into is left as it is, grants nothing, and the player
// hears about it once per file.
TEST_F(RecordKeeperTest, AbandonedSaveIsToldOnceAndGrantsNothing) {
    ASSERT_TRUE(Files::CreateFolders(dir / "save/Song").ok());
    // A lone key without the rest of the grid is not a record that can be merged into.
    ASSERT_TRUE(Files::WriteText(RecordPath(), "&score1=5\r\n").ok());

    const RecordOutcome first = RecordKeeper::Keep(Play(), prefs, files);
    EXPECT_EQ(first.kept, RecordOutcome::KEPT::ABANDONED);
    EXPECT_TRUE(first.tellPlayer);
    // The message names the file, so the player can find the one that blocks the save.
    EXPECT_EQ(first.message, Tr(RecordKeeper::SAVE_FAILED_MESSAGE) + "\n" + RecordPath());
    EXPECT_FALSE(first.error.empty());
    EXPECT_FALSE(first.experienceGranted);
    // The result screen still shows the new best.
    EXPECT_TRUE(first.isHiscore);

    const RecordOutcome second = RecordKeeper::Keep(Play(), prefs, files);
    EXPECT_EQ(second.kept, RecordOutcome::KEPT::ABANDONED);
    // Still abandoned, but silent: only the telling is limited to once, not the attempt to save.
    EXPECT_FALSE(second.tellPlayer);

    // The text must survive both attempts unchanged, since overwriting it would destroy whatever
    // the player had stored.
    EXPECT_EQ(*Files::ReadText(RecordPath()), "&score1=5\r\n");
    EXPECT_EQ(prefs.size(), 0u);
}

// A write that fails after a good read: no experience either.
TEST_F(RecordKeeperTest, FailedWriteGrantsNothing) {
    // Reading yields a valid blank record and creating folders succeeds, so the write is the only
    // step that can fail. This shows that experience is granted after the write, not after the
    // merge.
    struct FullDisk : RecordStorage {
        ReadState ReadText(const std::string&, std::string& text, std::string&) override {
            text = ScoreFile::BlankText();
            return ReadState::OK;
        }
        bool ReplaceText(const std::string&, std::string_view, std::string& error) override {
            error = "no space left on device";
            return false;
        }
        bool CreateFolders(const std::string&, std::string&) override { return true; }
    } disk;
    const RecordOutcome out = RecordKeeper::Keep(Play(), prefs, disk);
    EXPECT_EQ(out.kept, RecordOutcome::KEPT::ABANDONED);
    // The storage's own error text reaches the outcome unchanged.
    EXPECT_EQ(out.error, "no space left on device");
    EXPECT_TRUE(out.tellPlayer);
    EXPECT_EQ(prefs.size(), 0u);
}

TEST_F(RecordKeeperTest, BestInputsFromARecordRow) {
    ScoreFile::Grid grid = ScoreFile::BlankGrid();
    grid[2][ScoreFile::SCORE] = "95000";
    grid[2][ScoreFile::RANK] = "SSS";
    // The file stores the lost amount as a negative number, while the input is positive: "-40"
    // becomes 40.
    grid[2][ScoreFile::ADSCORE_REMAIN] = "-40";
    ScoreResults r;
    RecordKeeper::SetBestInputs(grid, 2, r);
    EXPECT_EQ(r.BestScore, 95000);
    EXPECT_EQ(r.BestRank, "SSS");
    EXPECT_EQ(r.BestAdsLost, 40);
    // Reuses the filled results with a blank row, so values left over from the earlier call would
    // show. A blank amount becomes -1, which keeps it apart from a real 0 lost.
    RecordKeeper::SetBestInputs(grid, 0, r);
    EXPECT_EQ(r.BestScore, 0);
    EXPECT_EQ(r.BestRank, "-");
    EXPECT_EQ(r.BestAdsLost, -1);
}

TEST(PlayerLevelTest, RequirementsAndGains) {
    // 10, 20, 33, 48, 63, 79, 95 for levels 1 to 7.
    int needed = PlayerLevel::NecessaryExp(1, 0);
    std::vector<int> seen = {needed};
    // Each requirement is computed from the one before it, so the sequence has to be walked
    // upwards from level 1.
    for (int level = 2; level <= 7; ++level)
        seen.push_back(needed = PlayerLevel::NextNecessaryExp(needed, level));
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 33, 48, 63, 79, 95}));
    EXPECT_EQ(PlayerLevel::NecessaryExp(0, 0), 0);
    // The second argument is the requirement of the level before, 20 for level 2.
    EXPECT_EQ(PlayerLevel::NecessaryExp(3, 20), 33);

    struct Gain {
        int perfects;
        bool fc, ap;
        const char* rank;
        bool doubled;
        int gain;
    } gains[] = {
        {0, false, false, "F", false, 0},     {1, false, false, "F", false, 10},
        {99, false, false, "A", false, 10},   {100, false, false, "A", false, 10},
        {250, true, false, "SSS", false, 70}, {1999, true, true, "X", false, 190 + 150 + 500},
        {0, true, true, "X+", false, 1150},   {250, true, false, "SSS", true, 140},
    };
    for (const Gain& g : gains)
        EXPECT_EQ(PlayerLevel::ExpGain(g.perfects, g.fc, g.ap, g.rank, g.doubled), g.gain)
            << g.perfects << g.rank;
}

TEST(PlayerLevelTest, GrantsAndTexts) {
    struct Case {
        const char* name;
        int level, exp, before, gain;
        int toLevel, toExp, toNeeded;
    } cases[] = {
        {"10 at level 1", 1, 0, 0, 10, 2, 0, 20},    {"70 at level 1", 1, 0, 0, 70, 4, 7, 48},
        {"5 without a level", 1, 0, 0, 5, 1, 5, 10}, {"level 0 from a damaged store", 0, 0, 0, 0, 1, 0, 7},
        {"negative level", -50, 0, 0, 5, 1, 5, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerLevel::Progress p = PlayerLevel::Grant(c.level, c.exp, c.before, c.gain);
        EXPECT_EQ(p.level, c.toLevel);
        EXPECT_EQ(p.exp, c.toExp);
        EXPECT_EQ(p.necessaryExp, c.toNeeded);
        EXPECT_GE(p.exp, 0);
        // Experience equal to the requirement must already have been spent on a level: 10 at level
        // 1 becomes level 2 with 0.
        EXPECT_LT(p.exp, p.necessaryExp);
    }
    // Damaged stores end quickly with values in range: a huge experience climbs until its
    // requirement is ahead, the level cap stops the climb, a negative experience buys nothing.
    const PlayerLevel::Progress huge = PlayerLevel::Grant(1, INT_MAX, 0, 1000);
    EXPECT_GT(huge.level, 1000);
    EXPECT_LT(huge.exp, huge.necessaryExp);
    EXPECT_EQ(PlayerLevel::Grant(INT_MAX, INT_MAX, INT_MIN, INT_MAX).level, PlayerLevel::MAX_LEVEL);
    // The level is raised to 0 but goes no further, because -5 does not reach even the requirement
    // of 0.
    EXPECT_EQ(PlayerLevel::Grant(INT_MIN, -5, INT_MAX, 0).level, 0);

    EXPECT_EQ(PlayerLevel::LevelLine(1, 0, 10), "1  [Exp: 0 / 10]");
    EXPECT_EQ(PlayerLevel::LevelLine(1, 5, 5, 10), "1  [Exp: 5 (+5) / 10]");
    EXPECT_EQ(PlayerLevel::LevelUpText(1), "1LEVEL UP!!!");
}

TEST(PlayerLevelTest, LaunchPeriodEndsAtLocalMidnight) {
    std::tm end{};
    end.tm_year = 2023 - 1900;
    // Months count from 0, so 9 is October, and the year counts from 1900.
    end.tm_mon = 9;
    end.tm_mday = 1;
    // Lets mktime work out whether daylight saving applies on that date. A fixed value could shift
    // the cutoff by an hour in some zones.
    end.tm_isdst = -1;
    const std::time_t cutoff = std::mktime(&end);
    EXPECT_TRUE(PlayerLevel::DoubleExpAt(cutoff - 1));
    // The cutoff second itself no longer counts as part of the period.
    EXPECT_FALSE(PlayerLevel::DoubleExpAt(cutoff));
    EXPECT_FALSE(PlayerLevel::DoubleExpAt(kAfterLaunch));
}

// A stored level outside 1..MAX_LEVEL (a damaged store, `korvex prefs set`) counts as level 1:
// the arithmetic never overflows and the level stored afterwards is in range.
TEST(PlayerProfileTest, ALevelOutOfRangeStartsAgainAtOne) {
    struct Case {
        int level, exp, gain;
        int levelAfter, gained;
    } cases[] = {
        {INT_MIN, 0, 10, 2, 1},
        {0, 0, 5, 1, 0},
        {PlayerLevel::MAX_LEVEL + 1, 0, 0, 1, 0},
        {INT_MAX, INT_MIN, 10, 2, 1},
        {PlayerLevel::MAX_LEVEL, 0, 10, PlayerLevel::MAX_LEVEL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        MemoryPreferences prefs;
        prefs.SetInt(PlayerProfile::prof_Level, c.level);
        prefs.SetInt(PlayerProfile::prof_Exp, c.exp);
        const PlayerProfile::LevelCheck check = PlayerProfile::GrantExperience(prefs, c.gain);
        EXPECT_EQ(check.level, c.levelAfter);
        // Counted from the corrected level. Subtracting the stored INT_MIN would overflow.
        EXPECT_EQ(check.LevelsGained(), c.gained);
        EXPECT_EQ(prefs.GetInt(PlayerProfile::prof_Level), c.levelAfter);
        EXPECT_GE(prefs.GetInt(PlayerProfile::prof_Exp), 0);
    }
}

TEST(PlayerProfileTest, DefaultsOnlyWhereMissing) {
    MemoryPreferences prefs;
    prefs.SetString(PlayerProfile::prof_Name, "RIN");
    // An existing experience value without a requirement marks a partly filled store, which must
    // not be treated as a new profile.
    prefs.SetInt(PlayerProfile::prof_Exp, 3);
    PlayerProfile::EnsureDefaults(prefs);
    const PlayerProfile p = PlayerProfile::Read(prefs);
    EXPECT_EQ(p.Name, "RIN");
    EXPECT_EQ(p.Title, "Debut");
    EXPECT_EQ(p.Level, 1);
    EXPECT_EQ(p.Exp, 3);
    EXPECT_FALSE(prefs.HasKey(PlayerProfile::prof_NecessaryExp));  // only a missing prof_Exp starts it
    EXPECT_FALSE(prefs.HasKey(PlayerProfile::prof_BeforeNecExp));  // no default

    MemoryPreferences fresh;
    PlayerProfile::EnsureDefaults(fresh);
    const PlayerProfile f = PlayerProfile::Read(fresh);
    // With nothing stored, the missing experience brings the starting requirement of 10 with it.
    EXPECT_EQ(PlayerLevel::LevelLine(f.Level, f.Exp, f.NecessaryExp), "1  [Exp: 0 / 10]");
    EXPECT_EQ(f.Name, "GUEST");
}

}  // namespace
}  // namespace korvex
