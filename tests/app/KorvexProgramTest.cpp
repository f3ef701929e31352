// The korvex program as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"

namespace {

using korvex::test::ProgramRun;

ProgramRun Korvex(const std::string& args) {
    return korvex::test::RunKorvex(args);
}

TEST(KorvexProgramTest, HelpAndBadArguments) {
    ProgramRun help = Korvex("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("korvex chart"), std::string::npos);
    EXPECT_NE(help.out.find("W E D C X Z A Q"), std::string::npos);

    // An unknown option at both levels, then --seconds without a value, negative and not a number,
    // then a size with no width. Each must exit with 2 and print something.
    for (const char* bad : {"--frobnicate", "field --frobnicate", "field --seconds", "field --seconds -3",
                            "field --seconds abc", "field --size 0x9"}) {
        ProgramRun r = Korvex(bad);
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_FALSE(r.out.empty()) << bad;
    }
}

TEST(KorvexProgramTest, HeadlessRunSavesAFrame) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("korvex-app-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto png = dir / "field.png";
    ProgramRun r =
        Korvex("field --headless --data-dir " + dir.string() + " --seconds 0.5 --screenshot " + png.string());
    ASSERT_EQ(r.code, 0) << r.out;
    std::ifstream f(png, std::ios::binary);
    // Zeroed, so a missing or short file fails the comparison below instead of leaving bytes
    // undefined.
    char magic[8] = {};
    f.read(magic, 8);
    // A PNG file starts with a byte that is not text, followed by the letters PNG, so the
    // comparison starts at the second byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove_all(dir);
}

TEST(KorvexProgramTest, WithoutACommandTheGameOpensOnTheTitle) {
    const auto dir = std::filesystem::temp_directory_path() / ("korvex-title-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "sftp/server");
    // Plants a mirrored song, because the later check that the sftp folder is gone would prove
    // nothing without one.
    std::ofstream(dir / "sftp/server/maidata.txt") << "&title=Song\n";
    const auto png = dir / "title.png";
    ProgramRun r =
        Korvex("--headless --data-dir " + dir.string() + " --seconds 0.5 --screenshot " + png.string());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(png));
    // The title's start-up ran: the data folders exist and the local mirror is gone.
    for (const char* sub : {"score", "save", "course", "player"})
        EXPECT_TRUE(std::filesystem::is_directory(dir / sub)) << sub;
    EXPECT_FALSE(std::filesystem::exists(dir / "sftp"));
    std::filesystem::remove_all(dir);
}

}  // namespace
