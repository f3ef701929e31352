#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/MaidataChecker.h"

namespace korvex {
namespace {

using Slots = std::array<std::string, Readmaidata::MAX>;

Slots Header(const std::string& stream, int difficulty = 0) {
    Slots s;
    s[Readmaidata::FIRST] = s[Readmaidata::WAIT] = s[Readmaidata::SEEK] = "0.0";
    s[Readmaidata::INOTE_1 + difficulty] = stream;
    return s;
}

TEST(MaidataCheckerTest, CellsReportTheFirstProblemWithItsNumber) {
    struct Case {
        const char* stream;
        const char* message;
    };
    const Case cases[] = {
        {"(120){4}1,2,3,4,E", ""},
        {"(0){4}1,E", "BPMを0にすることはできません。"},
        {"(-0){4}1,E", "BPMを0にすることはできません。"},
        {"(1x0){4}1,E", "BPMが正しくありません。"},
        {"(){4}1,E", "BPMが正しくありません。"},
        {"(120{4}1,E", "エラー検知: 1ノーツ目\nBPMが()で囲われていません。"},
        {"(120){4}1,,,2,(90,E", "エラー検知: 3ノーツ目\nBPMが()で囲われていません。"},
        {"(120){4}1,{8,E", "エラー検知: 2ノーツ目\n音符が{}で囲われていません。"},
        {"(120){x}1,E", ""},  // the divisor's value is the build's business
        {"(120){4}1h[4:1,E", "エラー検知: 1ノーツ目\nホールドまたはスライドの長さが[]で囲われていません。"},
        {"(120){4}1,,5h[4],E",
         "エラー検知: 2ノーツ目\nホールドまたはスライドの長さが「：」で分けられていません。"},
        // Lengths in seconds need no ":"; anything else without one is still reported.
        {"(120){4}1-5[0.4##0.13],E", ""},
        {"(120){4}1h[#1.5]/2-6[0##1],E", ""},
        {"(120){4}1-5[0.4##0.13]/2h[4],E",
         "エラー検知: 1ノーツ目\nホールドまたはスライドの長さが「：」で分けられていません。"},
        {"(120){4}1h[#x],E",
         "エラー検知: 1ノーツ目\nホールドまたはスライドの長さが「：」で分けられていません。"},
        // A slide that waits a beat of its own tempo and travels seconds, wherever it stands.
        {"(120){4}3>4[142#0.972],E", ""},
        {"(120){4}1,3>4[142#0.972]/5,E", ""},
        {"(120){4}<STOP=4:1>3>4[142#0.972],E", ""},
        {"(120){4}1h[120#0.5],E", ""},
        {"(120){4}3>4[142#x],E",
         "エラー検知: 1ノーツ目\nホールドまたはスライドの長さが「：」で分けられていません。"},
        // Any ":" in the cell satisfies the check, even a stop tag's.
        {"(120){4}<STOP=4:1>5h[4],E", ""},
        // The end marker does not stop the check.
        {"(120){4}1,E,(0)", "BPMを0にすることはできません。"},
        // Groups are removed before the next check: a ":" only inside them does not count.
        {"(120){4:1}5h[4],E",
         "エラー検知: 1ノーツ目\nホールドまたはスライドの長さが「：」で分けられていません。"},
        // A ")" before its "(" does not close the group.
        {"){4}(120,E", "エラー検知: 1ノーツ目\nBPMが()で囲われていません。"},
        {"", ""},
        {",,,", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        EXPECT_EQ(MaidataChecker::Check(Header(c.stream), 0), c.message);
    }
}

TEST(MaidataCheckerTest, HeaderOffsetsComeFirst) {
    Slots s = Header("(0)1,E", 2);
    s[Readmaidata::FIRST_3] = "1.x";
    EXPECT_EQ(MaidataChecker::Check(s, 2), "&first=(または&first_3=)の値が正しくありません。");
    // Another difficulty's slots are not looked at.
    EXPECT_EQ(MaidataChecker::Check(s, 0), "");
    s[Readmaidata::FIRST_3] = " 1.5 ";
    EXPECT_EQ(MaidataChecker::Check(s, 2), "BPMを0にすることはできません。");
    s[Readmaidata::FIRST_3] = "";
    s[Readmaidata::WAIT] = "abc";
    EXPECT_EQ(MaidataChecker::Check(s, 2), "&wait=の値が正しくありません。");
    s[Readmaidata::WAIT] = "0.5";
    s[Readmaidata::SEEK] = "";
    s[Readmaidata::INOTE_3] = "(120)1,E";
    EXPECT_EQ(MaidataChecker::Check(s, 2), "");
    s[Readmaidata::SEEK] = "1,5";
    EXPECT_EQ(MaidataChecker::Check(s, 2), "&seek=の値が正しくありません。");
    s[Readmaidata::SEEK] = "";
    s[Readmaidata::WAIT] = "inf";
    EXPECT_EQ(MaidataChecker::Check(s, 2), "&wait=の値が正しくありません。");
    s[Readmaidata::WAIT] = "";
    EXPECT_EQ(MaidataChecker::Check(s, 7), "");
    EXPECT_EQ(MaidataChecker::Check(s, -1), "");
}

class MaidataCheckerFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("korvex-checker-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(root_ / "score" / "song");
        where_.FolderPath = root_.string();
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    void Write(const std::string& text) { std::ofstream(root_ / "score" / "song" / "maidata.txt") << text; }

    std::filesystem::path root_;
    ChartLocation where_;
};

TEST_F(MaidataCheckerFileTest, ReadsTheChartThenChecks) {
    Write("&title=x\r\n&first_2=zz\r\n&inote_1=(120)1,\r\n2,E\r\n&inote_2=(120)1,E\r\n");
    Readmaidata reader;
    EXPECT_EQ(MaidataChecker::Run(reader, "song", where_, 0), "");
    EXPECT_EQ(MaidataChecker::Run(reader, "song", where_, 1),
              "&first=(または&first_2=)の値が正しくありません。");
    // A missing chart is not reported: the slots of the last read are checked again.
    EXPECT_EQ(MaidataChecker::Run(reader, "nothing", where_, 1),
              "&first=(または&first_2=)の値が正しくありません。");
}

// Every community chart, every difficulty with a stream: the seconds-form slide lengths of
// chart 08 are lengths like any other now, so nothing is reported and nothing is passed over.
TEST(MaidataCheckerCorpusTest, CommunityChartsGiveTheKnownAnswers) {
    const std::filesystem::path corpus = std::filesystem::path(KORVEX_SHARED_DIR) / "corpus";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "needs the shared chart corpus, not found at " << corpus;
    const std::map<std::pair<std::string, int>, std::string> reported = {};
    int streams = 0;
    for (int i = 1; i <= 8; ++i) {
        const std::string name = "chart-0" + std::to_string(i);
        std::ifstream in(corpus / name / "maidata.txt", std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::stringstream text;
        text << in.rdbuf();
        Readmaidata reader;
        reader.ReadText(text.str(), name, true, nullptr);
        for (int d = 0; d < 7; ++d) {
            if (reader.strInfo[Readmaidata::INOTE_1 + d].empty()) continue;
            ++streams;
            const auto it = reported.find({name, d});
            EXPECT_EQ(MaidataChecker::Check(reader.strInfo, d), it == reported.end() ? "" : it->second)
                << name << " difficulty " << d;
            EXPECT_EQ(MaidataChecker::Warning(reader.strInfo, d), "") << name << " difficulty " << d;
        }
    }
    EXPECT_EQ(streams, 11);
}

}  // namespace
}  // namespace korvex
