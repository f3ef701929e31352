// "korvex library list", run as a child process on a data folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/app/JsonValue.h"
#include "tests/app/ProgramRun.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

// Builds a small song library on disk, runs the list command on it and checks the JSON, the text
// listing and the exit codes. SetUp writes four songs through Song and a record file for one of
// them. List runs the program and parses its JSON, and Names reduces that to folder names so that
// order can be compared. The expected values in the tests are derived from what SetUp writes, plus
// one built-in song that has no folder here, so a change to either side needs the other changed
// too.
class LibraryCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The stored preferences of this run are the test's own (none).
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // A std::string cannot be built from a null pointer, so an unset variable is held as ""
        // and hadConfig_ keeps the difference.
        savedConfig_ = old ? old : "";
        hadConfig_ = old != nullptr;
        ::setenv("XDG_CONFIG_HOME", (config_.path()).c_str(), 1);
        // Lies directly under score, so it counts in ALL MUSIC but in no folder of its own. Its
        // level 13+ is checked later as a number.
        Song("Top", "&title=Top\n&title_ruby=c\n&artist=Ann\n&lv_1=13+\n&des_1=Zed\n&inote_1=1,E\n");
        // The readings run against the names: One has b and Two has a, so sorting by reading gives
        // a different order from the scan's order by name.
        Song("Pop/One", "&title=One\n&title_ruby=b\n&artist=SKY high\n&lv_1=9\n&des_1=Amy\n&inote_1=1,E\n");
        Song("Pop/Two", "&title=Two\n&title_ruby=a\n&artist=Bob\n&lv_1=12\n&des_1=Amy\n&inote_1=1,E\n");
        // The bytes 0xFF and 0xFE cannot occur in UTF-8, so both the folder name and the title are
        // invalid text. The song also has no level, designer or artist, which tests how sorting
        // places missing values.
        Song("Pop/Bad\xff", "&title=Bad\xfe\n&title_ruby=d\n&inote_1=1,E\n");
        // The path under save mirrors the one under score, which ties this record file to Pop/One.
        ASSERT_TRUE(Files::CreateFolders(data_ / "save/Pop/One"));
        std::string records;
        // Keys count the seven difficulties from 1 while the JSON arrays count from 0, so score1
        // is read back as Score[0]. Only the first difficulty has a result.
        for (int d = 1; d <= 7; ++d) {
            const bool first = d == 1;
            records += "&score" + std::to_string(d) + "=" + (first ? "99000" : "0") + "\r\n";
            records += "&achievement" + std::to_string(d) + "=0.0\r\n";
            records += "&score_remain" + std::to_string(d) + "=" + (first ? "1500" : "-") + "\r\n";
            records += "&adscore_remain" + std::to_string(d) + "=-\r\n";
            records += "&adrate" + std::to_string(d) + "=-\r\n";
            records += "&rank" + std::to_string(d) + "=" + (first ? "S" : "-") + "\r\n";
            records += "&played" + std::to_string(d) + "=" + (first ? "7" : "0") + "\r\n";
            records += "&fc" + std::to_string(d) + "=" + (first ? "true" : "false") + "\r\n";
            records += "&ap" + std::to_string(d) + "=false\r\n&ms" + std::to_string(d) + "=false\r\n";
            records += "&syncrate" + std::to_string(d) + "=0\r\n&syncplayed" + std::to_string(d) + "=0\r\n";
        }
        ASSERT_TRUE(Files::WriteText(data_ / "save/Pop/One/achisav.txt", records));
    }
    void TearDown() override {
        if (hadConfig_)
            ::setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    // Returns void because ASSERT macros need that. A failed ASSERT here ends only this helper,
    // not the test that called it.
    void Song(const std::string& path, const std::string& chart) {
        ASSERT_TRUE(Files::CreateFolders(data_ / ("score/" + path)));
        ASSERT_TRUE(Files::WriteText(data_ / ("score/" + path + "/maidata.txt"), chart));
    }
    // Uses EXPECT because a function that returns a value cannot use ASSERT, so after a failed run
    // the caller still gets a value to check. args goes into the command line as it is, and
    // callers bring their own quotes, as in 'ALL MUSIC'.
    JsonValue List(const std::string& args) {
        const test::ProgramRun r =
            test::RunKorvex("library list --data-dir " + data_.path() + " " + args + " --json", false);
        EXPECT_EQ(r.code, 0) << args;
        JsonValue v;
        EXPECT_TRUE(JsonParser(r.out).Parse(v)) << r.out;
        return v;
    }
    static std::vector<std::string> Names(const JsonValue& v) {
        std::vector<std::string> out;
        for (const JsonValue& s : v["songs"].items) out.push_back(s["FolderName"].s);
        return out;
    }

    // Two folders, so stored preferences never mix with the data tree being scanned.
    ScratchFolder data_, config_;
    std::string savedConfig_;
    bool hadConfig_ = false;
};

TEST_F(LibraryCommandTest, ScanOrderFoldersAndRecordFields) {
    const JsonValue v = List("");
    ASSERT_EQ(v["folders"].items.size(), 2u);
    EXPECT_EQ(v["folders"][0]["name"].s, "ALL MUSIC");
    // The four songs from SetUp and the built-in one.
    EXPECT_EQ(v["folders"][0]["NumMusic"].n, 5);
    const JsonValue& pop = v["folders"][1];
    EXPECT_EQ(pop["name"].s, "Pop");
    EXPECT_EQ(pop["NumMusic"].n, 3);
    ASSERT_EQ(pop["NumFC"].items.size(), 7u);
    // One is the only song in Pop with a record written by SetUp, so its fc1=true and its 1500
    // remaining are the whole folder's totals.
    EXPECT_EQ(pop["NumFC"][0].n, 1);
    EXPECT_EQ(pop["NumAP"][0].n, 0);
    EXPECT_EQ(pop["TotalRemain"][0].n, 1500);

    // Built-in first, then the listing order of the root (sorted by name), folders' songs in place.
    const std::vector<std::string> names = Names(v);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "Lumenfall");
    // EF BF BD is U+FFFD in UTF-8, put in place of the 0xFF byte.
    EXPECT_EQ(names[1], "Bad\xEF\xBF\xBD");  // a name that is not UTF-8 still prints as JSON
    EXPECT_EQ(names[2], "One");
    EXPECT_EQ(names[3], "Two");
    EXPECT_EQ(names[4], "Top");
    const JsonValue& builtIn = v["songs"][0];
    EXPECT_EQ(builtIn["No"].n, -1);
    EXPECT_EQ(builtIn["ParentFolder"].s, "");
    const JsonValue& one = v["songs"][2];
    EXPECT_EQ(one["ParentFolder"].s, "Pop");
    EXPECT_EQ(one["Title"].s, "One");
    EXPECT_EQ(one["Artist"].s, "SKY high");
    EXPECT_EQ(one["Lv"][0].s, "9");
    EXPECT_EQ(one["Lv"][1].s, "-");
    // The value for a difficulty without a level, whose Lv text is "-".
    EXPECT_EQ(one["BackLv"][1].n, -999);
    EXPECT_EQ(one["Des"][0].s, "Amy");
    EXPECT_EQ(one["Score"][0].s, "99000");
    EXPECT_EQ(one["Rank"][0].s, "S");
    EXPECT_EQ(one["Playcnt"][0].n, 7);
    EXPECT_TRUE(one["FC"][0].b);
    EXPECT_FALSE(one["AP"][0].b);
    // The chart has an inote_1 but no inote_4, which index 3 stands for.
    EXPECT_TRUE(one["ExistMusic"][0].b);
    EXPECT_FALSE(one["ExistMusic"][3].b);
    EXPECT_EQ(one["First"][0].s, "0.0f");
    EXPECT_EQ(one["Ranking"].kind, JsonValue::NUL);
    // Song 4 is Top: its "13+" counts as 13.5, above a plain 13 and below 14.
    EXPECT_EQ(v["songs"][4]["BackLv"][0].n, 13.5);
    // The scan created the records of the songs that had none.
    EXPECT_TRUE(Files::Exists(data_ / "save/Top/achisav.txt"));
}

// The searches find "SKY high" from sky and "Ann" from ann, so matching ignores case and looks at
// the artist.
TEST_F(LibraryCommandTest, OneFolderInBrowserOrder) {
    // Levels compare as numbers: 9 comes before 12, which text order would reverse, and Bad,
    // without a level, comes before both.
    struct Case {
        const char* args;
        // Ties keep reading order. One and Two share the designer Amy, so Two (a) precedes One
        // (b). With --descending by plays, One leads with 7, and Two and Bad, both at 0, are not
        // swapped. At difficulty 3 no song has a level, so all three tie.
        std::vector<std::string> expected;
    } cases[] = {
        {"--folder Pop", {"Two", "One", "Bad\xEF\xBF\xBD"}},  // by reading: a, b, d
        {"--folder Pop --sort title", {"Two", "One", "Bad\xEF\xBF\xBD"}},
        {"--folder Pop --sort level", {"Bad\xEF\xBF\xBD", "One", "Two"}},
        {"--folder Pop --sort level --descending", {"Two", "One", "Bad\xEF\xBF\xBD"}},
        {"--folder Pop --sort designer", {"Bad\xEF\xBF\xBD", "Two", "One"}},
        {"--folder Pop --sort played --descending", {"One", "Two", "Bad\xEF\xBF\xBD"}},
        {"--folder Pop --sort level --difficulty 3", {"Two", "One", "Bad\xEF\xBF\xBD"}},
        {"--folder 'ALL MUSIC' --search sky", {"One"}},
        {"--folder 'ALL MUSIC' --search ann", {"Top"}},
        {"--folder Pop --search nothing", {}},
    };
    // An empty expected list also shows that a search without matches is no error, since List
    // expects exit code 0.
    for (const Case& c : cases) EXPECT_EQ(Names(List(c.args)), c.expected) << c.args;
}

// A song folder and an artist written to take over a terminal: clear the screen, retitle the
// window, an 8-bit CSI. The text listing shows them written out; the JSON keeps them exact.
TEST_F(LibraryCommandTest, TextListingEscapesWhatATerminalWouldActOn) {
    // The literal is split after \x9b because a hex escape takes every hex digit that follows, and
    // "31" would be read as part of it. C2 9B is U+009B in UTF-8.
    Song("Pop/Esc\x1b[2J", "&title=Esc\n&title_ruby=e\n&artist=\x1b]0;owned\x07\xc2\x9b" "31mX\n&lv_1=1\n&inote_1=1,E\n");
    const test::ProgramRun r = test::RunKorvex("library list --folder Pop --data-dir " + data_.path(), false);
    ASSERT_EQ(r.code, 0) << r.out;
    for (char c : r.out) {
        // char may be signed, and without the cast the bytes of Japanese text or other UTF-8 would
        // be negative and fail the comparison.
        const unsigned char u = static_cast<unsigned char>(c);
        EXPECT_TRUE((u >= 0x20 && u != 0x7F) || c == '\n') << "raw control byte " << int(u) << " in:\n" << r.out;
    }
    // Needs its own check: both bytes of an encoded U+009B are above 0x7F, so the loop above lets
    // them through.
    EXPECT_EQ(r.out.find("\xc2\x9b"), std::string::npos);
    EXPECT_NE(r.out.find("Pop/Esc\\x1B[2J"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\\x1B]0;owned\\x07\\u009B31mX"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Pop/Bad\\xFF"), std::string::npos) << r.out;

    const JsonValue v = List("--folder Pop");
    // Without this flag the loop would pass silently if the song were missing from the list.
    bool found = false;
    for (const JsonValue& song : v["songs"].items)
        if (song["Title"].s == "Esc") {
            found = true;
            EXPECT_EQ(song["Artist"].s, "\x1b]0;owned\x07\xc2\x9b" "31mX");
        }
    EXPECT_TRUE(found);
}

TEST_F(LibraryCommandTest, UsageErrors) {
    // "--search x" is refused here for want of a --folder; the same option is accepted with one in
    // the test above. The empty string is the command with no subcommand at all.
    for (const char* bad : {"list --folder Nowhere", "list --sort loudness --folder Pop", "list --search x",
                            "list --difficulty 7 --folder Pop", "list --frobnicate", "shuffle", ""}) {
        const test::ProgramRun r =
            test::RunKorvex("library " + std::string(bad) + " --data-dir " + data_.path());
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.out.find("korvex library"), std::string::npos) << bad << ": " << r.out;
    }
}

}  // namespace
}  // namespace korvex
