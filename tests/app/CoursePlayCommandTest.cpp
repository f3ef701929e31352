// "korvex course play" end to end in the headless host: a three-track course of generated charts
// in a data folder of its own, the life carried across the tracks, the records at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/app/JsonValue.h"
#include "tests/app/ProgramRun.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

// Four taps at 120 BPM on buttons 1, 3, 5 and 7, falling at 0, 0.5, 1.0 and 1.5 s, in slot `slot`
// (1 EASY .. 5 MASTER).
std::string Chart(const std::string& title, int slot) {
    const std::string n = std::to_string(slot);
    return "&title=" + title + "\n&wholebpm=120\n&first=0\n&lv_" + n + "=3\n&inote_" + n +
           "=(120){4}1,3,5,7,E\n";
}

// Touches hitting the first `hits` of those taps exactly.
std::string Hits(int hits) {
    static const char* const kTaps[4] = {"0.0 0 down A1\n0.05 0 up A1\n", "0.5 1 down A3\n0.55 1 up A3\n",
                                         "1.0 2 down A5\n1.05 2 up A5\n", "1.5 3 down A7\n1.55 3 up A7\n"};
    std::string s;
    for (int i = 0; i < hits; ++i) s += kTaps[i];
    return s;
}

class CoursePlayCommandTest : public ::testing::Test {
  protected:
    // Course "Trio": tracks one (EASY), two (EASY, by its digit) and three (MASTER, secret).
    void MakeCourse(const std::string& rules) {
        const std::string course = data_ / "course/Trio";
        const std::pair<const char*, int> tracks[3] = {{"one", 1}, {"two", 1}, {"three", 5}};
        for (const auto& [name, slot] : tracks) {
            ASSERT_TRUE(Files::CreateFolders(course + "/" + name));
            ASSERT_TRUE(Files::WriteText(course + "/" + name + "/maidata.txt", Chart(name, slot)));
        }
        ASSERT_TRUE(
            Files::WriteText(course + "/course.txt",
                             "&track=one/EASY\r\n&track=two/1\r\n&track=three/MST/secret\r\n" + rules));
    }
    std::string Touches(const std::string& name, int hits) {
        const std::string file = scratch_ / name;
        EXPECT_TRUE(Files::WriteText(file, Hits(hits)));
        return " --touches " + file;
    }
    test::ProgramRun Play(const std::string& args) {
        // Headless plays keep the stored preferences: a scratch store, not the user's.
        return test::RunShell("XDG_CONFIG_HOME=" + (scratch_ / "config") + " " + KORVEX_BINARY +
                                  " course play --headless --no-audio --json --data-dir " + data_.path() +
                                  " " + args,
                              false);
    }
    JsonValue Parse(const test::ProgramRun& r) {
        JsonValue v;
        EXPECT_TRUE(JsonParser(r.out).Parse(v)) << r.out;
        return v;
    }
    std::string CourseFile() {
        auto text = Files::ReadText(data_ / "course/Trio/course.txt");
        return text ? *text : std::string();
    }

    ScratchFolder data_, scratch_;
};

TEST_F(CoursePlayCommandTest, LifeCarriesOverWithTheBonusCappedAtTheCourseLife) {
    MakeCourse("&life=10\r\n&bonus=3\r\n&damage=1/1/1\r\n");
    // One miss (10 → 9); then all four missed, starting from 10, not 12 (→ 6); then a clean track
    // starting from 6 + 3.
    const test::ProgramRun r = Play("--course Trio" + Touches("t1", 3) + Touches("t2", 0) + Touches("t3", 4));
    ASSERT_EQ(r.code, 0) << r.out;
    const JsonValue v = Parse(r);
    ASSERT_EQ(v["tracks"].items.size(), 3u) << r.out;
    const int lifeAfter[3] = {9, 6, 9};
    const double scores[3] = {1500, 0, 2000};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(v["tracks"][i]["life"].n, lifeAfter[i]) << "track " << i + 1;
        EXPECT_EQ(v["tracks"][i]["score"].n, scores[i]) << "track " << i + 1;
        EXPECT_FALSE(v["tracks"][i]["record"]["saved"].b);
    }
    EXPECT_EQ(v["life"].n, 9);
    EXPECT_TRUE(v["cleared"].b);
    EXPECT_FALSE(v["failed"].b);
    EXPECT_EQ(v["total"]["score"].n, 3500);
    EXPECT_DOUBLE_EQ(v["total"]["achievement"].n, 175.0);  // 75 + 0 + 100
    EXPECT_EQ(v["total"]["rank"].s, "C");                  // 3 × 40 ≤ 175 < 3 × 60
    EXPECT_TRUE(v["record"]["saved"].b);
    EXPECT_EQ(v["record"]["file"].s, data_ / "course/Trio/course.txt");

    const std::string saved = CourseFile();
    EXPECT_NE(saved.find("&save_score=3500"), std::string::npos) << saved;
    EXPECT_NE(saved.find("&save_achieve=175.00"), std::string::npos) << saved;
    EXPECT_NE(saved.find("&save_played=1"), std::string::npos) << saved;
    // The tracks' own record files are never touched.
    EXPECT_FALSE(Files::Exists(data_ / "save"));
    EXPECT_FALSE(Files::Exists(data_ / "score"));
}

TEST_F(CoursePlayCommandTest, AFailedSecondTrackEndsTheCourseAndWritesItsRecords) {
    // Stored bests: a higher score than this run will make, a lower rate and a better rank.
    MakeCourse(
        "&life=10\r\n&bonus=3\r\n&damage=1/2/3\r\n&save_achieve=250.00\r\n&save_score=5000\r\n"
        "&save_remain=1000\r\n&save_adr=10.00\r\n&save_ads=4\r\n&save_played=2\r\n&save_rank=SS\r\n");
    // A clean first track; the second gets no touches: four misses cost 12 of the 10 left.
    const test::ProgramRun r = Play("--course Trio" + Touches("t1", 4));
    ASSERT_EQ(r.code, 0) << r.out;
    const JsonValue v = Parse(r);
    ASSERT_EQ(v["tracks"].items.size(), 2u) << r.out;
    EXPECT_EQ(v["tracks"][0]["life"].n, 10);
    EXPECT_EQ(v["tracks"][1]["life"].n, 0);
    EXPECT_TRUE(v["tracks"][1]["failed"].b);
    EXPECT_EQ(v["life"].n, 0);
    EXPECT_FALSE(v["cleared"].b);
    EXPECT_TRUE(v["failed"].b);
    EXPECT_EQ(v["total"]["score"].n, 2000);
    // The unplayed third track counts as 0 in the mean rate and the rank limits.
    EXPECT_NEAR(v["total"]["ad_rate"].n, 33.33, 1e-9);
    EXPECT_EQ(v["total"]["rank"].s, "D");  // 100 ≥ 3 × 20
    EXPECT_TRUE(v["record"]["saved"].b);

    const std::string saved = CourseFile();
    // The score records stay, the better rate is written, the count goes up, the better rank stays.
    EXPECT_NE(saved.find("&save_score=5000"), std::string::npos) << saved;
    EXPECT_NE(saved.find("&save_achieve=250.00"), std::string::npos) << saved;
    EXPECT_NE(saved.find("&save_adr=33.33"), std::string::npos) << saved;
    EXPECT_NE(saved.find("&save_played=3"), std::string::npos) << saved;
    EXPECT_NE(saved.find("&save_rank=SS"), std::string::npos) << saved;
    EXPECT_FALSE(Files::Exists(data_ / "save"));
}

// The stored preferences after a track are what the course screen stores when it starts one.
TEST_F(CoursePlayCommandTest, EachTrackIsHandedOverAsTheCourseScreenDoes) {
    ASSERT_TRUE(Files::CreateFolders(data_ / "course/Solo/one"));
    ASSERT_TRUE(Files::WriteText(data_ / "course/Solo/one/maidata.txt",
                                 "&title=one\n&wholebpm=120\n&first_4=0.25\n&wait=0.5\n&seek=0.125\n&lv_4=9\n"
                                 "&inote_4=(120){4}1,E\n"));
    ASSERT_TRUE(Files::WriteText(data_ / "course/Solo/course.txt", "&track=one/EXP\r\n"));
    auto prefs = [&](const std::string& args) {
        return test::RunShell(
            "XDG_CONFIG_HOME=" + (scratch_ / "config") + " " + KORVEX_BINARY + " prefs " + args, false);
    };
    ASSERT_EQ(prefs("set conf_CriticalMode 0").code, 0);
    ASSERT_EQ(prefs("set SelectMusic_DifCnt 0").code, 0);
    const test::ProgramRun r = Play("--course Solo");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::pair<const char*, const char*> stored[] = {
        {"conf_CriticalMode", "1"}, {"maidata_first", "0.25"},   {"maidata_wait", "0.5"},
        {"maidata_seek", "0.125"},  {"SelectMusic_DifCnt", "3"},
    };
    for (const auto& [key, value] : stored) {
        const test::ProgramRun got = prefs(std::string("get ") + key);
        EXPECT_EQ(got.code, 0) << key;
        EXPECT_EQ(got.out, std::string(value) + "\n") << key;
    }
}

TEST_F(CoursePlayCommandTest, RefusedRunsLeaveTheCourseFileAlone) {
    MakeCourse("&life=10\r\n");
    ASSERT_TRUE(Files::CreateFolders(data_ / "course/Gap/one"));
    ASSERT_TRUE(Files::WriteText(data_ / "course/Gap/course.txt", "&track=one/EASY\r\n&track=gone/EASY\r\n"));
    // Track 2's chart has no notes for EXPERT: the course screen would stop there.
    for (const char* t : {"one", "two"}) {
        ASSERT_TRUE(Files::CreateFolders(data_ / ("course/Silent/" + std::string(t))));
        ASSERT_TRUE(Files::WriteText(data_ / ("course/Silent/" + std::string(t) + "/maidata.txt"),
                                     std::string(t) == "one" ? Chart("one", 4) : Chart("two", 1)));
    }
    ASSERT_TRUE(Files::WriteText(data_ / "course/Silent/course.txt", "&track=one/EXP\r\n&track=two/EXP\r\n"));
    // A life of 0 would fail the course at its first judgement, whatever the player does.
    ASSERT_TRUE(Files::CreateFolders(data_ / "course/Lifeless/one"));
    ASSERT_TRUE(Files::WriteText(data_ / "course/Lifeless/one/maidata.txt", Chart("one", 1)));
    ASSERT_TRUE(Files::WriteText(data_ / "course/Lifeless/course.txt", "&track=one/EASY\r\n&life=0\r\n"));
    const std::string before = CourseFile();
    const struct {
        std::string args;
        int code;
        std::string says;
    } cases[] = {
        {"", 2, "--course"},
        {"--course Nowhere", 2, "no course"},
        {"--course Trio --auto", 2, "never auto-played"},
        {"--course Trio" + Touches("a", 1) + Touches("b", 1) + Touches("c", 1) + Touches("d", 1), 2, "more"},
        {"--course Gap", 1, "2曲目の楽曲が見つかりませんでした。"},
        {"--course Silent", 1, "2曲目: 選択した難易度の譜面がありません。"},
        {"--course Lifeless", 1, "ライフの値「0」が正しくありません。"},
        {"--course Trio --touches " + (scratch_ / "absent"), 2, "touches"},
    };
    for (const auto& c : cases) {
        const test::ProgramRun r =
            test::RunShell("XDG_CONFIG_HOME=" + (scratch_ / "config") + " " + KORVEX_BINARY +
                           " course play --headless --no-audio --data-dir " + data_.path() + " " + c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    EXPECT_EQ(CourseFile(), before);
}

}  // namespace
}  // namespace korvex
