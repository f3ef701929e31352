// The shared ranking file: its blank form, reading what other players' games wrote, and the merge.
#include <gtest/gtest.h>

#include "core/ConfKey.h"
#include "platform/Files.h"
#include "platform/MemoryPreferences.h"
#include "scoring/PlayerProfile.h"
#include "scoring/RankingFile.h"
#include "state/PrefKeys.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using R = RankingFile;

// Builds a play with auto play left at its default. Difficulty is an index from 0, so the default
// 4 appears in the file as keys ending in 5, such as 1_userid5.
R::Play PlayOf(const std::string& id, const std::string& name, float score, float adscore = 0, int d = 4) {
    R::Play p;
    p.difficulty = d;
    p.userId = id;
    p.userName = name;
    p.score = score;
    p.adscore = adscore;
    return p;
}

// Places 0..2 of a difficulty as "id name score adscore".
std::vector<std::string> Places(const R::Grid& g, int d = 4) {
    std::vector<std::string> out;
    for (int p = 0; p < R::PLACES; ++p)
        out.push_back(g[d][R::USERID][p] + " " + g[d][R::USERNAME][p] + " " + g[d][R::SCORE][p] + " " +
                      g[d][R::ADSCORE][p]);
    return out;
}

// Fills the first places of one difficulty on an otherwise blank grid. Entries are written by
// place and then field, while the grid is indexed by field and then place. The four strings must
// follow the order of the field constants: id, name, score, additional score. Pass no more than
// PLACES entries, as there is no bounds check.
R::Grid Listed(std::vector<std::array<std::string, 4>> entries, int d = 4) {
    R::Grid g = R::Blank();
    for (size_t p = 0; p < entries.size(); ++p)
        for (int f = 0; f < R::MAX; ++f) g[d][f][p] = entries[p][f];
    return g;
}

// 84 lines are 3 places x 7 difficulties x 4 fields. In a key such as 1_score5 the first number is
// the place and the last the difficulty, and the difficulty runs faster than the place.
TEST(RankingFileTest, TheBlankFileHas84AmpersandLines) {
    const std::string text = R::BlankText();
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // The blank text is not uniform: the first name of difficulty 1 is a dash, while that of
    // difficulty 2 is empty. Writing one default for both would fail the next two checks.
    const std::string first =
        "&1_userid1=\r\n&1_username1=-\r\n&1_score1=0\r\n&1_adscore1=0\r\n&1_userid2=\r\n";
    EXPECT_EQ(text.substr(3, first.size()), first);
    EXPECT_NE(text.find("&1_username2=\r\n"), std::string::npos);
    size_t lines = 0;
    // Moves two characters past each match, so that a line end is counted once.
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 84u);
    EXPECT_EQ(text.substr(text.size() - 15), "&3_adscore7=0\r\n");
    EXPECT_EQ(R::Parse(text), R::Blank());
    // Saving rewrites in the plain shape, which reads back alike.
    EXPECT_EQ(R::Parse(R::Format(R::Blank())), R::Blank());
    // Skips the three bytes of the byte-order mark; the first key then follows without an
    // ampersand.
    EXPECT_EQ(R::Format(R::Blank()).substr(3, 13), "1_userid1=\r\n1");
}

TEST(RankingFileTest, ReadsWhatOtherGamesWrote) {
    R::Grid g = Listed({{"id-a", "Aoi", "900", "12"}});
    const std::string crlf = R::Format(g);
    std::string lf = crlf.substr(3);  // no mark, LF only
    // Each replacement removes one CR LF, so the loop ends when none is left.
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
    EXPECT_EQ(R::Parse(lf), g);
    // Blank lines are dropped before counting; a short file leaves the rest blank; lines past
    // the 84th are ignored.
    EXPECT_EQ(R::Parse("\r\n\r\n" + crlf.substr(3) + "9_extra=1\r\n"), g);
    // Two lines fill only the first id and name of difficulty index 0. What the text does not
    // reach keeps its blank value, down to the last difficulty and place.
    R::Grid shortFile = R::Parse("1_userid1=x\r\n1_username1=y=z\r\n");
    EXPECT_EQ(shortFile[0][R::USERID][0], "x");
    EXPECT_EQ(shortFile[0][R::USERNAME][0], "y=z") << "the value is what follows the first '='";
    EXPECT_EQ(shortFile[0][R::SCORE][0], "0");
    EXPECT_EQ(shortFile[6][R::USERNAME][2], "-");
}

// What an upload must read before it writes over a file: the lenient reading above would turn each
// of the refused shapes into a ranking that loses or shifts entries.
TEST(RankingFileTest, TheExactReadingRefusesWhatItCannotPlace) {
    const R::Grid g = Listed({{"id-a", "Aoi", "900", "12"}, {"id-b", "Ren", "800", "-3"}});
    const std::string text = R::Format(g);
    // Edits a copy of the saved text at the first match. The searched part must occur in it: find
    // would otherwise return npos and replace would throw std::out_of_range.
    auto without = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    std::string lf = text.substr(3);
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
    struct Case {
        const char* what;
        std::string text;
        bool reads;
    } cases[] = {
        {"as saved", text, true},
        {"LF only, no mark", lf, true},
        {"the blank file with its ampersands", R::BlankText(), true},
        {"empty", "", true},
        {"only a mark and blank lines", "\xEF\xBB\xBF\r\n\r\n", true},
        {"a misspelt key", without("1_userid5=", "1_usrid5="), false},
        {"upper-case key", without("2_score5=", "2_SCORE5="), false},
        {"two lines swapped",
         without("1_userid5=id-a\r\n1_username5=Aoi", "1_username5=Aoi\r\n1_userid5=id-a"), false},
        {"a line missing", without("3_adscore7=0\r\n", ""), false},
        {"a line too many", text + "4_userid1=x\r\n", false},
        {"a score that is no whole number", without("1_score5=900", "1_score5=900.5"), false},
        {"a score out of range", without("1_score5=900", "1_score5=2147483648"), false},
        {"no '=' at all", without("1_adscore5=12", "1_adscore5"), false},
    };
    // Every accepted shape must give the same grid as the lenient reading, so the two readers
    // cannot drift apart on good files. An error text exists only for a refused one, hence the
    // condition in the message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto read = R::ParseExact(c.text);
        EXPECT_EQ(read.ok(), c.reads) << (read ? "" : read.error());
        if (read) {
            EXPECT_EQ(*read, R::Parse(c.text));
        }
    }
    auto misspelt = R::ParseExact(without("1_userid5=", "1_usrid5="));
    ASSERT_FALSE(misspelt);
    EXPECT_NE(misspelt.error().find("line 17"), std::string::npos) << misspelt.error();
}

// Merge keeps one entry per user and treats the two scores separately. A listed 800 with
// additional score 3 and a new play of 950 with 1 gives 950 with 3. The name follows the play only
// when one of the scores improved.
TEST(RankingFileTest, MergeTable) {
    struct Case {
        const char* what;
        R::Grid before;
        R::Play play;
        std::vector<std::string> after;
    };
    // Two rows to read closely: 850 against a listed 850 goes below it and pushes the 800 out of
    // the three places. A score of "lots" sorts as 0, below a new 10, but its text is kept.
    const Case cases[] = {
        {"a first play on a blank file",
         R::Blank(),
         PlayOf("me", "Mio", 700, 5),
         {"me Mio 700 5", " - 0 0", " - 0 0"}},
        {"an equal score stays below the listed one; the lowest drops out",
         Listed({{"a", "A", "900", "0"}, {"b", "B", "850", "0"}, {"c", "C", "800", "0"}}),
         PlayOf("me", "Mio", 850),
         {"a A 900 0", "b B 850 0", "me Mio 850 0"}},
        {"listed third, now first, under the current name",
         Listed({{"a", "A", "900", "0"}, {"b", "B", "850", "0"}, {"me", "Old", "800", "3"}}),
         PlayOf("me", "Mio", 950, 1),
         {"me Mio 950 3", "a A 900 0", "b B 850 0"}},
        {"a lower score with a better additional score changes only that and the name",
         Listed({{"me", "Old", "900", "3"}}),
         PlayOf("me", "Mio", 800, 9),
         {"me Mio 900 9", " - 0 0", " - 0 0"}},
        {"a lower play changes nothing",
         Listed({{"me", "Old", "900", "3"}}),
         PlayOf("me", "Mio", 800, 1),
         {"me Old 900 3", " - 0 0", " - 0 0"}},
        {"a score that is not an integer counts as nothing",
         Listed({{"a", "A", "lots", "0"}, {"b", "B", "850", "0"}}),
         PlayOf("me", "Mio", 10),
         {"b B 850 0", "me Mio 10 0", "a A lots 0"}},
        {"an empty user id never claims a blank place",
         R::Blank(),
         PlayOf("", "Mio", 100),
         {" Mio 100 0", " - 0 0", " - 0 0"}},
        {"a name cannot break a line",
         R::Blank(),
         PlayOf("me", "Mi\r\no", 1),
         {"me Mi  o 1 0", " - 0 0", " - 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Merge changes the grid in place, so it works on a copy; c.before is still needed to
        // check that the other difficulties were not touched.
        R::Grid g = c.before;
        R::Merge(g, c.play);
        EXPECT_EQ(Places(g), c.after);
        for (int d = 0; d < Define::DIFFICULT_MAX; ++d)
            if (d != 4) {
                EXPECT_EQ(Places(g, d), Places(c.before, d)) << "difficulty " << d;
            }
    }
}

TEST(RankingFileTest, ReadCreatesTheBlankFileAndSaveRewritesIt) {
    ScratchFolder dir;
    ASSERT_TRUE(Files::CreateFolders(dir / "sftp/s/Song"));
    const std::string path = dir / "sftp/s/Song/ranking.txt";
    R file;
    // A leftover value, to show that ReadRanking replaces the whole grid, even when it has just
    // created the file.
    file.strRanking[0][R::USERID][0] = "stale";
    ASSERT_TRUE(file.ReadRanking(path));
    EXPECT_EQ(*Files::ReadText(path), R::BlankText());
    EXPECT_EQ(file.strRanking, R::Blank());

    // The callback receives the complete text that was written, so it can be compared with the
    // file byte for byte.
    std::string logged;
    ASSERT_TRUE(
        R::SaveRanking(path, PlayOf("me", "Mio", 1005000, 20), [&](const std::string& t) { logged = t; }));
    const std::string saved = *Files::ReadText(path);
    EXPECT_EQ(logged, saved);
    EXPECT_NE(saved.find("\r\n1_userid5=me\r\n1_username5=Mio\r\n1_score5=1005000\r\n1_adscore5=20\r\n"),
              std::string::npos);
    ASSERT_TRUE(file.ReadRanking(path));
    EXPECT_EQ(file.strRanking[4][R::SCORE][0], "1005000");

    // Auto play leaves the file alone; so does the built-in song's folder.
    R::Play autoPlay = PlayOf("other", "X", 2000000);
    // The score of 2000000 would beat the saved 1005000, so an unchanged file can only come from
    // this flag. The call still reports success, and the log callback may be null.
    autoPlay.autoPlay = true;
    ASSERT_TRUE(R::SaveRanking(path, autoPlay, nullptr));
    EXPECT_EQ(*Files::ReadText(path), saved);
    ASSERT_TRUE(Files::CreateFolders(dir / "Lumenfall"));
    ASSERT_TRUE(file.ReadRanking(dir / "Lumenfall/ranking.txt"));
    // For this folder, ReadRanking succeeds with a blank grid but creates no file, unlike the path
    // above.
    EXPECT_FALSE(Files::Exists(dir / "Lumenfall/ranking.txt"));
    EXPECT_EQ(file.strRanking, R::Blank());
}

TEST(RankingFileTest, APathThatCannotBeReadIsNotOverwritten) {
    ScratchFolder dir;
    // A folder where the file should be: unreadable as a file, whoever runs the test.
    const std::string path = dir / "ranking.txt";
    ASSERT_TRUE(Files::CreateFolders(path + "/inside"));
    // Saving has to read the old ranking first. When that fails it must stop, or the other
    // players' entries would be replaced by this single play.
    EXPECT_FALSE(R::SaveRanking(path, PlayOf("me", "Mio", 1), nullptr));
    EXPECT_TRUE(Files::IsFolder(path + "/inside"));
    R file;
    EXPECT_FALSE(file.ReadRanking(path));
    EXPECT_EQ(file.strRanking, R::Blank());
}

TEST(RankingFileTest, ThePlayComesFromTheStoredStrings) {
    MemoryPreferences prefs;
    prefs.SetString(PrefKeys::UserId, "0f8e-id");
    // The second argument, 9, is the difficulty. It lies past the end and is held to the last
    // index, so it can be used to index the grid. With no name stored, the play is listed as
    // GUEST.
    R::Play p = R::Play::FromPreferences(prefs, 9, 10, 2);
    EXPECT_EQ(p.userId, "0f8e-id");
    EXPECT_EQ(p.userName, "GUEST");
    EXPECT_EQ(p.difficulty, Define::DIFFICULT_MAX - 1);
    EXPECT_FALSE(p.autoPlay);
    prefs.SetInt(ConfKeys::conf_Auto.Name(), 1);
    prefs.SetString(PlayerProfile::prof_Name, "Mio");
    p = R::Play::FromPreferences(prefs, 9, 10, 2);
    EXPECT_TRUE(p.autoPlay);
    EXPECT_EQ(p.userName, "Mio");
}

}  // namespace
}  // namespace korvex
