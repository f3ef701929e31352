// A FIFO, or a link to /dev/zero, where a chart, a record file or a course file belongs: the
// commands read only regular files (a link to one is fine) within their size limit, report the
// rest as unreadable, and never wait on a FIFO nor read a device without end. Every run has a
// time limit, so a regression fails instead of hanging.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "JsonValue.h"
#include "ProgramRun.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

// Puts FIFOs, links to /dev/zero, links to regular files and oversized files where the program
// looks for charts, records and courses, then checks what each command reports. Folder creates a
// place in the data tree, and Fifo, Zero and Chart fill it, so Folder has to run first. Run starts
// the program on that tree under a time limit. The listings leave out or report a bad entry and
// still exit 0, while play refuses a bad chart with 2 but plays on with a bad record and saves
// nothing.
class NonRegularFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process get the same path, so it is emptied before use.
        dir_ = fs::temp_directory_path() / ("korvex-nonregular-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedConfig_ = old;
        hadConfig_ = std::getenv("XDG_CONFIG_HOME") != nullptr;
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override {
        if (hadConfig_)
            ::setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        // remove_all deletes a symlink itself and does not follow it, so /dev/zero and other link
        // targets outside the folder are left alone.
        fs::remove_all(dir_);
    }
    // Creates missing parents too and accepts a folder that already exists, so tests can call it
    // again for the same path.
    fs::path Folder(const std::string& path) {
        fs::create_directories(dir_ / path);
        return dir_ / path;
    }
    // mkfifo only creates the node. Opening it for reading would block until a writer appears,
    // which is the wait the program has to avoid.
    void Fifo(const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0) << at; }
    void Zero(const fs::path& at) { fs::create_symlink("/dev/zero", at); }
    // A real, playable chart, so that in the record tests the record file is the only thing wrong
    // with the song.
    void Chart(const fs::path& at) {
        fs::copy_file(std::string(KORVEX_TEST_DATA) + "/play/taps.txt", at,
                      fs::copy_options::overwrite_existing);
    }
    // The program with a time limit: 124 is the code of a run that was stopped.
    test::ProgramRun Run(const std::string& args, bool stderrToo = false) {
        // The limit is 60 seconds, and its code 124 differs from the 0 and 2 the tests expect, so
        // a hang shows up as a wrong exit code. The folder is not quoted, so its path must hold no
        // spaces.
        return test::RunShell(
            "timeout 60 " + std::string(KORVEX_BINARY) + " " + args + " --data-dir " + dir_.string(),
            stderrToo);
    }

    fs::path dir_;
    std::string savedConfig_;
    bool hadConfig_ = false;
};

TEST_F(NonRegularFilesTest, LibraryListSkipsFifoAndDeviceChartsAndRecords) {
    Fifo(Folder("score/FifoChart") / "maidata.txt");
    Zero(Folder("score/ZeroChart") / "maidata.txt");
    Chart(Folder("score/FifoRecord") / "maidata.txt");
    Fifo(Folder("save/FifoRecord") / "achisav.txt");
    Chart(Folder("score/ZeroRecord") / "maidata.txt");
    Zero(Folder("save/ZeroRecord") / "achisav.txt");
    // Kept outside score, so the scan meets this chart only through the link.
    Chart(Folder("elsewhere") / "chart.txt");
    fs::create_symlink(dir_ / "elsewhere/chart.txt", Folder("score/Linked") / "maidata.txt");
    // Past the limits (16 MiB for a chart, 1 MiB for a record file): sparse, so made at once.
    std::ofstream(Folder("score/HugeChart") / "maidata.txt") << "&title=Huge\n";
    // One byte past the limit: 16 * 1048576 + 1 = 16777217. The stream above is a temporary,
    // closed at the end of its statement, so the file exists with its first line written before it
    // is extended.
    fs::resize_file(dir_ / "score/HugeChart/maidata.txt", (16u << 20) + 1);
    Chart(Folder("score/HugeRecord") / "maidata.txt");
    std::ofstream(Folder("save/HugeRecord") / "achisav.txt") << "&score1=0\r\n";
    fs::resize_file(dir_ / "save/HugeRecord/achisav.txt", (1u << 20) + 1);

    // Leaves stderr out, so that only the JSON reaches the parser. The second run below takes it
    // in for the messages.
    const test::ProgramRun r = Run("library list --json");
    ASSERT_EQ(r.code, 0) << r.out;
    JsonValue v;
    ASSERT_TRUE(JsonParser(r.out).Parse(v)) << r.out;
    std::vector<std::string> songs;
    for (const JsonValue& s : v["songs"].items) songs.push_back(s["FolderName"].s);
    // The three songs with an unreadable chart are gone, while those with an unreadable record
    // file stay listed. Linked shows that a link to a regular file is accepted.
    EXPECT_EQ(songs,
              (std::vector<std::string>{"Lumenfall", "FifoRecord", "HugeRecord", "Linked", "ZeroRecord"}));

    const std::string said = Run("library list", true).out;
    for (const char* line :
         {"FifoChart: the chart cannot be read (cannot read ",
          "ZeroChart: the chart cannot be read (cannot read ", "FifoRecord: the record file cannot be read (",
          "ZeroRecord: the record file cannot be read ("}) {
        EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
    }
    EXPECT_NE(said.find("maidata.txt: a FIFO, not a file"), std::string::npos) << said;
    EXPECT_NE(said.find("maidata.txt: a character device, not a file"), std::string::npos) << said;
    EXPECT_NE(said.find("achisav.txt: a FIFO, not a file"), std::string::npos) << said;
    EXPECT_NE(said.find("achisav.txt: a character device, not a file"), std::string::npos) << said;
    EXPECT_NE(said.find("HugeChart/maidata.txt: larger than 16 MiB"), std::string::npos) << said;
    EXPECT_NE(said.find("HugeRecord/achisav.txt: larger than 1 MiB"), std::string::npos) << said;
    // Nothing was put in their place.
    EXPECT_TRUE(fs::is_fifo(dir_ / "save/FifoRecord/achisav.txt"));
    // is_symlink looks at the link itself, so this fails if a regular file was written in its
    // place.
    EXPECT_TRUE(fs::is_symlink(dir_ / "save/ZeroRecord/achisav.txt"));
}

TEST_F(NonRegularFilesTest, PlayRefusesAFifoOrDeviceChartAndKeepsNothingInSuchARecord) {
    const fs::path fifo = Folder("score/FifoChart"), zero = Folder("score/ZeroChart");
    Fifo(fifo / "maidata.txt");
    Zero(zero / "maidata.txt");
    for (const fs::path& song : {fifo, zero}) {
        SCOPED_TRACE(song.string());
        const test::ProgramRun r = Run("play --headless --no-audio --json --song " + song.string(), true);
        // An unreadable chart ends the run with 2, unlike the unreadable record further down,
        // where the run still ends with 0.
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find("cannot read the chart: cannot read " + (song / "maidata.txt").string()),
                  std::string::npos)
            << r.out;
    }
    for (const char* kind : {"Fifo", "Zero"}) {
        SCOPED_TRACE(kind);
        const fs::path song = Folder(std::string("score/") + kind + "Record");
        Chart(song / "maidata.txt");
        // The folder under save has the same name as the one under score, which makes this the
        // record file of the song being played.
        const fs::path record = Folder(std::string("save/") + kind + "Record") / "achisav.txt";
        if (std::string(kind) == "Fifo")
            Fifo(record);
        else
            Zero(record);
        const test::ProgramRun r = Run("play --headless --no-audio --json --song " + song.string());
        ASSERT_EQ(r.code, 0) << r.out;
        JsonValue v;
        ASSERT_TRUE(JsonParser(r.out).Parse(v)) << r.out;
        EXPECT_FALSE(v["record"]["saved"].b);
        EXPECT_FALSE(v["record"]["new_best"].b);
        // The ending shared by "a FIFO, not a file" and "a character device, not a file", so one
        // check serves both kinds.
        EXPECT_NE(v["record"]["why"].s.find(", not a file"), std::string::npos) << r.out;
        // A run whose record cannot be kept earns no experience either.
        EXPECT_EQ(v["record"]["exp_gain"].n, 0);
        EXPECT_TRUE(std::string(kind) == "Fifo" ? fs::is_fifo(record) : fs::is_symlink(record));
    }
}

TEST_F(NonRegularFilesTest, CourseListReportsFifoAndDeviceCourseFiles) {
    Fifo(Folder("course/FifoCourse") / "course.txt");
    Zero(Folder("course/ZeroCourse") / "course.txt");
    // A readable course for comparison, with a play count of 3. The test creates no song for its
    // track.
    std::ofstream(Folder("elsewhere") / "course.txt") << "&track=Dawn/ESY\r\n&save_played=3\r\n";
    fs::create_symlink(dir_ / "elsewhere/course.txt", Folder("course/Linked") / "course.txt");

    const test::ProgramRun r = Run("course list --json");
    ASSERT_EQ(r.code, 0) << r.out;
    JsonValue v;
    ASSERT_TRUE(JsonParser(r.out).Parse(v)) << r.out;
    ASSERT_EQ(v.items.size(), 3u) << r.out;
    // The courses come in name order: FifoCourse, Linked, ZeroCourse. The size check above has to
    // pass before these are indexed.
    const JsonValue &fifo = v[0], &linked = v[1], &zero = v[2];
    EXPECT_EQ(fifo["CourseName"].s, "FifoCourse");
    EXPECT_FALSE(fifo["playable"].b);
    // The general message for the player; the exact reason, with the kind of file found, is in
    // record_error.
    EXPECT_EQ(fifo["why"].s, "course.txt を読み込めませんでした。");
    EXPECT_NE(fifo["record_error"].s.find("course.txt: a FIFO, not a file"), std::string::npos) << r.out;
    EXPECT_NE(zero["record_error"].s.find("course.txt: a character device, not a file"), std::string::npos)
        << r.out;
    // The count from save_played, compared as text because the JSON holds it as a string.
    EXPECT_EQ(linked["PlayCnt"].s, "3");
    EXPECT_EQ(linked["Tracks"].items.size(), 1u);
    // Null, not an empty string, when the course file was read without trouble.
    EXPECT_EQ(linked["record_error"].kind, JsonValue::NUL);
}

}  // namespace
}  // namespace korvex
