/*
 * Feeds chart texts and small folder trees to a reader and checks what it leaves behind: the
 * header values in strInfo, the note streams in the INOTE slots, and maidata, the joined text the
 * streams are cut from. Text cases go through the Read helper, which starts with a new reader; the
 * file cases build a temporary tree first and take it down afterwards. Several tests read twice
 * into one reader on purpose, to show what a second read replaces and what a refused one leaves
 * alone. Numbered slots are reached as the first slot plus 0 to 6, so those enumerators must stay
 * consecutive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Readmaidata.h"

namespace korvex {
namespace {

using D = Readmaidata;

// The ruby argument stands in for the folder name, which becomes TITLE_RUBY when the text has no
// such key.
Readmaidata Read(const std::string& text, const std::string& ruby = "folder") {
    Readmaidata r;
    r.ReadText(text, ruby, true, nullptr);
    return r;
}

TEST(ReadmaidataTest, LineEndsGiveTheSameSlots) {
    const std::string lines[] = {"&title=Song", "&lv_5=12", "&inote_5=(120){4}1,", "2,E", "&first=1.5"};
    std::string lf, cr, crlf;
    // One list of lines is joined with each of the three line ends, so a difference in the results
    // can only come from the line end.
    for (const std::string& l : lines) {
        lf += l + "\n";
        cr += l + "\r";
        crlf += l + "\r\n";
    }
    const Readmaidata a = Read(lf), b = Read(cr), c = Read(crlf);
    EXPECT_EQ(a.strInfo, b.strInfo);
    EXPECT_EQ(a.strInfo, c.strInfo);
    // The stream continues over the line break with nothing put between the parts: "(120){4}1,"
    // and "2,E" become "(120){4}1,2,E".
    EXPECT_EQ(a.strInfo[D::INOTE_5], "(120){4}1,2,E");
    EXPECT_EQ(a.strInfo[D::TITLE], "Song");
    EXPECT_EQ(a.splitData.size(), 6u);  // the trailing line end leaves an empty last line
}

TEST(ReadmaidataTest, DefaultsAndByteOrderMark) {
    const Readmaidata r = Read("\xEF\xBB\xBF&title=X\n");
    EXPECT_EQ(r.strInfo[D::TITLE], "X");
    EXPECT_EQ(r.strInfo[D::TRACK], "track.mp3");
    EXPECT_EQ(r.strInfo[D::BG], "bg.jpg");
    EXPECT_EQ(r.strInfo[D::MV], "mv.mp4");
    EXPECT_EQ(r.strInfo[D::FIRST], "0.0");
    EXPECT_EQ(r.strInfo[D::WAIT], "0.0");
    EXPECT_EQ(r.strInfo[D::SEEK], "0.0");
    // The default "0.0" stays in the general slot. Only a value written in the chart is handed on
    // to the numbered ones.
    EXPECT_EQ(r.strInfo[D::FIRST_1], "");
    EXPECT_EQ(r.strInfo[D::TITLE_RUBY], "folder");
    // MusicTitle is static and so shared by all readers; it holds the title of the read above.
    EXPECT_EQ(Readmaidata::MusicTitle, "X");
}

TEST(ReadmaidataTest, GeneralKeysFillOnlyEmptyNumberedSlots) {
    // Both orders of the two lines must give the same result: "2.0" for difficulty 3 and "1.5" for
    // the other six.
    for (const char* text : {"&first=1.5\n&first_3=2.0\n", "&first_3=2.0\n&first=1.5\n"}) {
        const Readmaidata r = Read(text);
        for (int d = 0; d < 7; ++d) EXPECT_EQ(r.strInfo[D::FIRST_1 + d], d == 2 ? "2.0" : "1.5") << text << d;
    }
    // Message text keeps its outer spaces, unlike the start times. Once handed out, the general
    // slot is empty, so the text has to be taken from the numbered slots.
    const Readmaidata m = Read("&freemsg_2=own\n&freemsg= all \n");
    EXPECT_EQ(m.strInfo[D::FREEMSG_2], "own");
    EXPECT_EQ(m.strInfo[D::FREEMSG_1], " all ");
    EXPECT_EQ(m.strInfo[D::FREEMSG], "");
    // An empty numbered value is still empty when the general key comes.
    const Readmaidata e = Read("&first_4=\n&first=0.5\n");
    EXPECT_EQ(e.strInfo[D::FIRST_4], "0.5");
    // The designer of every difficulty without its own, and the line leaves the streams.
    for (const char* text :
         {"&des=All\n&des_5=Own\n&inote_5=1,E\n", "&des_5=Own\n&des=All\n&inote_5=1,E\n"}) {
        const Readmaidata r = Read(text);
        for (int d = 0; d < 7; ++d) EXPECT_EQ(r.strInfo[D::DES_1 + d], d == 4 ? "Own" : "All") << text << d;
        EXPECT_EQ(r.maidata, "&inote_5=1,E") << text;
    }
}

TEST(ReadmaidataTest, ClockCountGivesTheCountInClicks) {
    // Whole numbers from 0 to 32 are accepted, with spaces around them allowed. Anything else
    // gives four clicks, including a fraction, an empty value or a number past the limit.
    struct Case {
        const char* header;
        int clicks;
    } cases[] = {
        {"", 4},
        {"&clock_count=2\n", 2},
        {"&clock_count= 8 \n", 8},
        {"&clock_count=0\n", 0},
        {"&clock_count=32\n", 32},
        {"&clock_count=33\n", 4},
        {"&clock_count=-1\n", 4},
        {"&clock_count=2.5\n", 4},
        {"&clock_count=abc\n", 4},
        {"&clock_count=\n", 4},
        {"&clock_count=1e9\n", 4},
        {"&clock_count=nan\n", 4},
    };
    for (const Case& c : cases) {
        // The stream after the header is checked as well, since a refused count must not disturb
        // the notes that follow it.
        const Readmaidata r = Read(std::string(c.header) + "&inote_1=(120)1,E\n");
        EXPECT_EQ(r.CountIn(), c.clicks) << c.header;
        EXPECT_EQ(r.strInfo[D::INOTE_1], "(120)1,E") << c.header;
    }
    // Each read replaces it: a chart without the key counts four again.
    Readmaidata r = Read("&clock_count=1\n");
    r.ReadText("&title=x\n", "f", true, nullptr);
    EXPECT_EQ(r.CountIn(), 4);
}

TEST(ReadmaidataTest, CleaningRules) {
    // Three kinds of cleaning appear here: title and artist keep their spaces, track loses those
    // at its ends, and demo_seek loses inner ones too, so "1 2" becomes "12". The ideographic
    // space literal is split before "1.25" because a hex escape would otherwise take the digit 1
    // as part of itself.
    struct Case {
        const char* line;
        int slot;
        const char* value;
    } cases[] = {
        {"&title= Spaced Title ", D::TITLE, " Spaced Title "},
        {"&artist= A ", D::ARTIST, " A "},
        {"&track=  song.ogg  ", D::TRACK, "song.ogg"},
        {"&demo_seek=1 2", D::DEMO_SEEK, "12"},
        {"&demo_len= 3 0 ", D::DEMO_LEN, "30"},
        {"&wait= 0.5", D::WAIT, "0.5"},
        {"&first_2=\xE3\x80\x80"
         "1.25",
         D::FIRST_2, "1.25"},  // an ideographic space is trimmed too
        {"&mv_seek= 2 ", D::MV_SEEK, "2"},
        {"&lv_7=13+", D::LV_7, "13+"},
        {"&des_1=someone", D::DES_1, "someone"},
        {"&amsg_content=hi", D::AMSG_CONTENT, "hi"},
        {"&title_ruby=", D::TITLE_RUBY, ""},
        // every occurrence of the key goes, and the key may stand anywhere in the line
        {"x&bg=a&bg=b", D::BG, "xab"},
        {"&demo_seek=5", D::DEMO_SEEK, "5"},  // not taken for "&seek="
    };
    for (const Case& c : cases) {
        const Readmaidata r = Read(std::string(c.line) + "\n");
        EXPECT_EQ(r.strInfo[c.slot], c.value) << c.line;
    }
    // The loop above looks only at the slot each line is meant for. This shows that the similar
    // key left SEEK at its default.
    EXPECT_EQ(Read("&demo_seek=5\n").strInfo[D::SEEK], "0.0");
    // With a repeated header key the last line wins.
    EXPECT_EQ(Read("&title=a\n&title=b\n").strInfo[D::TITLE], "b");
}

TEST(ReadmaidataTest, HeaderAndCommentLinesLeaveTheStreams) {
    const Readmaidata r = Read(
        "&inote_1=(120){4}1,\n"
        "|| a comment line\n"
        ">> another\n"
        "2,3,|| tail\n"
        "|| tail\n"
        "  ||not first\n"
        "4,|| keep\n"
        "&lv_1=12\n"
        "5,E\n");
    // Removal is by a line's whole text, so the comment line "|| tail" also takes its copy out
    // of the stream line above it; comments that do not start their line stay in the stream.
    EXPECT_EQ(r.strInfo[D::INOTE_1], "(120){4}1,2,3,||notfirst4,||keep5,E");
    // A header line in the middle of a stream is taken out without ending it: "5,E" after this
    // line still belongs to INOTE_1.
    EXPECT_EQ(r.strInfo[D::LV_1], "12");
}

TEST(ReadmaidataTest, StreamsSplitOnAmpersand) {
    const Readmaidata r = Read(
        "&inote_2=(100)\n1, 2,\n 3,E\n"
        "&des_0=no number\n"
        "&inote_7=(90)1,E\n"
        "&unknown=zzz\n");
    EXPECT_EQ(r.strInfo[D::INOTE_2], "(100)1,2,3,E");
    EXPECT_EQ(r.strInfo[D::INOTE_7], "(90)1,E");
    EXPECT_EQ(r.strInfo[D::INOTE_1], "");
    // Lines whose key has no slot, such as des_0 and unknown, stay in the joined text with their
    // spaces removed. They do not leak into a stream, because each stream stops at the next
    // ampersand.
    EXPECT_EQ(r.maidata, "&inote_2=(100)1,2,3,E&des_0=nonumber&inote_7=(90)1,E&unknown=zzz");
}

TEST(ReadmaidataTest, ManyHeaderLinesStayLinear) {
    // Past the literal-removal budget only whole lines are dropped; the result is the same here.
    std::string text = "&inote_1=(120)1,2,E\n";
    // The number makes each comment line different, so no removal can take several at once.
    // Searching the whole text of about 3.5 million characters for each of the 200000 lines would
    // make this test run extremely long.
    for (int i = 0; i < 200000; ++i) text += "|| comment " + std::to_string(i) + "\n";
    text += "&inote_2=(60)3,E\n";
    const Readmaidata r = Read(text);
    EXPECT_EQ(r.strInfo[D::INOTE_1], "(120)1,2,E");
    EXPECT_EQ(r.strInfo[D::INOTE_2], "(60)3,E");
}

// Gives each test a tree with one chart under score, for local reads, and one under sftp/srv, for
// online mode. The fixture object is new for each test, so changes to where do not carry over.
class ReadFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() / ("korvex-readfile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "score" / "parent" / "child");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a test reads it.
        std::ofstream(root / "score" / "parent" / "child" / "maidata.txt") << "&title=T\n&inote_1=(120)1,E\n";
        std::filesystem::create_directories(root / "sftp" / "srv" / "song");
        std::ofstream(root / "sftp" / "srv" / "song" / "maidata.txt") << "&title=Online\n";
        where.FolderPath = root.string();
    }
    // Runs even after a failed ASSERT, so the tree does not stay behind.
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
    ChartLocation where;
};

TEST_F(ReadFileTest, ParentAndChildFolder) {
    Readmaidata r;
    ASSERT_TRUE(r.ReadFile("parent/child", where));
    // Only the last part of the name becomes the reading.
    EXPECT_EQ(r.strInfo[D::TITLE_RUBY], "child");
    EXPECT_EQ(r.strInfo[D::INOTE_1], "(120)1,E");
}

TEST_F(ReadFileTest, MissingOrEscapingNamesKeepThePreviousRead) {
    Readmaidata r;
    // A good read comes first, so that there is a title to lose when the later ones are refused.
    ASSERT_TRUE(r.ReadFile("parent/child", where));
    // "../score/parent/child", "parent//child" and "parent/./child" all lead to the chart that
    // exists, so they can only be refused for how the name is written.
    for (const char* name :
         {"nothing", "../score/parent/child", "/etc", "parent//child", "", "parent/./child"}) {
        EXPECT_FALSE(r.ReadFile(name, where)) << name;
        EXPECT_EQ(r.strInfo[D::TITLE], "T") << name;
    }
}

TEST_F(ReadFileTest, OnlineModeReadsTheRankingFirst) {
    std::vector<std::string> rankings;
    where.OnlineMode = true;
    where.SftpServerName = "srv";
    where.ReadRanking = [&](const std::string& path) { rankings.push_back(path); };
    Readmaidata r;
    // The read fails, yet its ranking path is recorded: the callback runs before the chart is
    // found to be missing. That is why two paths are expected below.
    EXPECT_FALSE(r.ReadFile("missing", where));
    ASSERT_TRUE(r.ReadFile("song", where));
    EXPECT_EQ(r.strInfo[D::TITLE], "Online");
    ASSERT_EQ(rankings.size(), 2u);
    EXPECT_EQ(rankings[0], root.string() + "/sftp/srv/missing/ranking.txt");
    where.SftpServerName = "..";
    EXPECT_FALSE(r.ReadFile("song", where));
}

TEST(ReadBuiltInTest, PackagedChartsReadAndBuild) {
    Readmaidata r;
    r.ReadLumenfall(KORVEX_ASSET_DIR);
    EXPECT_EQ(r.strInfo[D::TITLE_RUBY], "Lumenfall");
    EXPECT_EQ(r.strInfo[D::WAIT], "0.0");
    EXPECT_FALSE(r.strInfo[D::TITLE].empty());
    int streams = 0;
    for (int d = 0; d < 7; ++d) streams += !r.strInfo[D::INOTE_1 + d].empty();
    EXPECT_GT(streams, 0);

    r.ReadSecret(KORVEX_ASSET_DIR, "ReaderObject");
    EXPECT_EQ(r.strInfo[D::TITLE_RUBY], "Vesperine");
    // The hidden chart leaves these slots empty instead of giving them the usual "0.0", so code
    // using them must cope with empty text.
    EXPECT_EQ(r.strInfo[D::SEEK], "");
    EXPECT_EQ(r.strInfo[D::FIRST], "");
    EXPECT_EQ(r.strInfo[D::FIRST_1 + 4], "1.32");  // the start the forced hidden-song start stores
    EXPECT_EQ(r.strInfo[D::LV_1 + 4], "15");
    EXPECT_FALSE(r.strInfo[D::INOTE_1 + 4].empty());
    // Difficulty 5 must be the only one with a stream; the comparison fails both for a missing
    // stream there and for an extra one elsewhere.
    for (int d = 0; d < 7; ++d) EXPECT_EQ(r.strInfo[D::INOTE_1 + d].empty(), d != 4) << d;

    // An empty reading in the hidden chart falls back to the reader's own object name.
    const auto scratch =
        std::filesystem::temp_directory_path() / ("korvex-secret-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch / "secret");
    std::ofstream(scratch / "secret" / "maidata.txt") << "&title=Hidden\n&title_ruby=\n&inote_5=(120)1,E\n";
    r.ReadSecret(scratch.string(), "ReaderObject");
    // The reader holds the text itself by now, so the folder can go before the checks.
    std::filesystem::remove_all(scratch);
    EXPECT_EQ(r.strInfo[D::TITLE], "Hidden");
    EXPECT_EQ(r.strInfo[D::TITLE_RUBY], "ReaderObject");

    r.ReadLumenfall("/nonexistent");  // a missing resource reads as an empty chart
    // The title "Hidden" from the read before must be gone, although nothing could be loaded.
    EXPECT_EQ(r.strInfo[D::TITLE], "");
    EXPECT_EQ(r.strInfo[D::TITLE_RUBY], "Lumenfall");
}

TEST(ReadmaidataTest, HeaderFileNamesStayBesideTheChart) {
    // Only the whole names "." and ".." are refused, so a name that merely begins with two dots
    // passes.
    for (const char* ok : {"track.mp3", "bg.jpg", "mv 2.mp4", "..hidden.ogg", "曲.mp3"}) {
        EXPECT_TRUE(Readmaidata::IsFileName(ok)) << ok;
    }
    // The backslash counts as a separator on every platform, not just where the file system uses
    // it.
    for (const char* bad : {"", ".", "..", "../track.mp3", "sub/track.mp3", "/etc/passwd", "..\\bg.jpg"}) {
        EXPECT_FALSE(Readmaidata::IsFileName(bad)) << bad;
    }
    // The length is given because a view made from the plain literal would end at the zero byte
    // and test only "a".
    EXPECT_FALSE(Readmaidata::IsFileName(std::string_view("a\0b", 3)));
}

}  // namespace
}  // namespace korvex
