// "korvex course list", run as a child process on a data folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/app/JsonValue.h"
#include "tests/app/ProgramRun.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

// Fixture that builds course folders under a scratch data folder and lists them with the real
// program. The child inherits XDG_CONFIG_HOME from this process, so the old value has to be put
// back after each test.
class CourseCommandTest : public ::testing::Test {
  protected:
    // Stored preferences of its own: the messages are compared in the default language.
    void SetUp() override {
        // Copied before setenv, which may invalidate the pointer. An empty optional means the
        // variable was not set, which TearDown restores by removing it instead of setting it to an
        // empty string.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = old;
        setenv("XDG_CONFIG_HOME", (data_ / "config").c_str(), 1);
    }
    void TearDown() override {
        if (oldConfig_)
            setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // Creates the course folder, its course.txt and the given track folders. `tracks` is separate
    // from the &track= lines so that a test can name a track whose folder is absent. A failed
    // ASSERT leaves this helper but not the calling test.
    void AddCourse(const std::string& course, const std::string& text,
                   const std::vector<std::string>& tracks) {
        ASSERT_TRUE(Files::CreateFolders(data_ / ("course/" + course)));
        ASSERT_TRUE(Files::WriteText(data_ / ("course/" + course + "/course.txt"), text));
        for (const std::string& t : tracks)
            ASSERT_TRUE(Files::CreateFolders(data_ / ("course/" + course + "/" + t)));
    }
    // Takes stdout alone, so a message on stderr cannot spoil the JSON.
    JsonValue List(int expectCode = 0) {
        const test::ProgramRun r =
            test::RunKorvex("course list --data-dir " + data_.path() + " --json", false);
        EXPECT_EQ(r.code, expectCode);
        JsonValue v;
        EXPECT_TRUE(JsonParser(r.out).Parse(v)) << r.out;
        return v;
    }

    ScratchFolder data_;
    std::optional<std::string> oldConfig_;
};

TEST_F(CourseCommandTest, ListsTheRecordsInScreenOrderWithWhetherTheyCanBePlayed) {
    // This record has a byte order mark, CRLF line ends and no line break after its last value,
    // and has to be read in full regardless. The slash after "Dusk/MST" has nothing behind it but
    // still marks the track as secret.
    AddCourse("b-ready",
              "\xEF\xBB\xBF&des=Kaede\r\n&track=Dawn/EXP\r\n&track=Dusk/MST/\r\n&life=10\r\n&bonus=3\r\n"
              "&damage=1/2/3\r\n&save_achieve=190.10\r\n&save_score=1900000\r\n&save_remain=100\r\n"
              "&save_adr=80.00\r\n&save_ads=50\r\n&save_played=4\r\n&save_rank=S",
              {"Dawn", "Dusk"});
    for (const char* t : {"Dawn", "Dusk"})
        ASSERT_TRUE(Files::WriteText(data_ / ("course/b-ready/" + std::string(t) + "/maidata.txt"),
                                     "&title=t\n&wholebpm=120\n&inote_4=1,E\n&inote_5=1,E\n"));
    // Added after b-ready, so its place at the front of the list must come from sorting by name.
    AddCourse("a-unknown", "&track=Dawn/HARD\r\n", {"Dawn"});
    AddCourse("c-missing", "&track=One/MST\r\n&track=Two/MST\r\n&track=Three/MST\r\n", {"Two"});
    AddCourse("d-bytes", "&track=\xff\xfe/MST\r\n&des=\x01\xc3\r\n", {});
    // A folder without course.txt is no course: six folders are made and five are listed.
    ASSERT_TRUE(Files::CreateFolders(data_ / "course/e-no-file"));
    // A track folder without a chart, and a chart without notes for the track's difficulty.
    AddCourse("f-silent", "&track=Empty/EXP\r\n&track=Other/EXP\r\n&track=Ready/EXP\r\n",
              {"Empty", "Other", "Ready"});
    ASSERT_TRUE(
        Files::WriteText(data_ / "course/f-silent/Other/maidata.txt", "&wholebpm=120\n&inote_1=1,E\n"));
    ASSERT_TRUE(
        Files::WriteText(data_ / "course/f-silent/Ready/maidata.txt", "&wholebpm=120\n&inote_4=1,E\n"));

    const JsonValue v = List();
    ASSERT_EQ(v.kind, JsonValue::ARRAY);
    ASSERT_EQ(v.items.size(), 5u);
    EXPECT_EQ(v[0]["CourseName"].s, "a-unknown");
    EXPECT_EQ(v[1]["CourseName"].s, "b-ready");
    EXPECT_EQ(v[2]["CourseName"].s, "c-missing");
    EXPECT_EQ(v[3]["CourseName"].s, "d-bytes");

    const JsonValue& ready = v[1];
    EXPECT_EQ(ready["Designer"].s, "Kaede");
    ASSERT_EQ(ready["Tracks"].items.size(), 2u);
    EXPECT_EQ(ready["Tracks"][0].s, "Dawn");
    EXPECT_EQ(ready["Tracks"][1].s, "Dusk");
    EXPECT_EQ(ready["Difficult"][0].n, 4);
    EXPECT_EQ(ready["Difficult"][1].n, 5);
    EXPECT_FALSE(ready["TrackSecret"][0].b);
    EXPECT_TRUE(ready["TrackSecret"][1].b);
    // Numbers come out as the strings in the file, so "190.10" keeps its last zero. The one
    // &damage line is split in the order great, good, miss.
    const std::pair<const char*, const char*> texts[] = {
        {"Life", "10"},       {"Bonus", "3"},         {"Damage_Great", "1"},
        {"Damage_Good", "2"}, {"Damage_Miss", "3"},   {"Achievement", "190.10"},
        {"Score", "1900000"}, {"ScoreRemain", "100"}, {"Adr", "80.00"},
        {"Ads", "50"},        {"PlayCnt", "4"},       {"Rank", "S"},
    };
    for (const auto& [key, value] : texts) {
        EXPECT_EQ(ready[key].kind, JsonValue::STRING) << key;
        EXPECT_EQ(ready[key].s, value) << key;
    }
    EXPECT_EQ(ready["playable"].kind, JsonValue::BOOL);
    EXPECT_TRUE(ready["playable"].b);
    EXPECT_FALSE(ready.has("why"));

    EXPECT_FALSE(v[0]["playable"].b);
    EXPECT_EQ(v[0]["why"].s, "1曲目の難易度「HARD」が不明です。");
    // A difficulty name that is not known is listed as 0, beside the real slots 4 for EXP and 5
    // for MST.
    EXPECT_EQ(v[0]["Difficult"][0].n, 0);
    EXPECT_FALSE(v[2]["playable"].b);
    // Of the three tracks only Two has a folder, so the message names the first and the third
    // together.
    EXPECT_EQ(v[2]["why"].s, "1曲目3曲目の楽曲が見つかりませんでした。");
    EXPECT_FALSE(v[4]["playable"].b);
    // Track 1 has no chart file and track 2 has notes for slot 1 alone, while EXP needs slot 4.
    // Both get the same message, and the third track, which has that slot, is not named.
    EXPECT_EQ(v[4]["why"].s, "1曲目2曲目: 選択した難易度の譜面がありません。");
    // Bytes that are not UTF-8 come out as U+FFFD and the output still parses.
    EXPECT_EQ(v[3]["Tracks"][0].s, "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(v[3]["Designer"].s, std::string("\x01") + "\xEF\xBF\xBD");
}

TEST_F(CourseCommandTest, NoCoursesIsAnEmptyList) {
    // The data folder has no course folder at all; that is still exit 0 and an empty array, not
    // null.
    const JsonValue v = List();
    EXPECT_EQ(v.kind, JsonValue::ARRAY);
    EXPECT_TRUE(v.items.empty());
}

TEST_F(CourseCommandTest, TextListingAndUsage) {
    // ".." would lead out of the course folder, so it is refused as a track name. The course is
    // still listed with its tracks, and the reason follows "not playable".
    AddCourse("only", "&track=Dawn/EXP\r\n&track=../MST\r\n", {"Dawn"});
    const test::ProgramRun text = test::RunKorvex("course list --data-dir " + data_.path());
    EXPECT_EQ(text.code, 0) << text.out;
    EXPECT_NE(text.out.find("only"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Dawn  EXPERT"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("not playable: 2曲目のフォルダ名「..」は使えません。"), std::string::npos)
        << text.out;

    // A missing or unknown subcommand, an unknown option and an option without its value all exit
    // with 2 and print the usage line.
    for (const char* args : {"course", "course bogus", "course list --bogus", "course list --data-dir"}) {
        const test::ProgramRun r = test::RunKorvex(args);
        EXPECT_EQ(r.code, 2) << args << ": " << r.out;
        EXPECT_NE(r.out.find("usage: korvex course list"), std::string::npos) << args;
    }
    EXPECT_EQ(test::RunKorvex("course list --help").code, 0);
    EXPECT_NE(test::RunKorvex("--help").out.find("korvex course list"), std::string::npos);
}

}  // namespace
}  // namespace korvex
