// The desktop install, and "korvex import" run as a player would: the installed program finds its
// resources from wherever it is started, even after the prefix is moved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Pictures.h"
#include "tests/app/ProgramRun.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using test::RunKorvex;
using test::RunShell;

// For paths pasted into a shell line. Quotes inside the text are not escaped, so it must not
// contain any.
std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so the searches
// for entry lines below then fail.
std::string Bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A command run in `dir` with the user's folders pointed into the scratch folder and no asset
// folder named in the environment.
std::string InFolder(const fs::path& dir, const fs::path& home, const std::string& command) {
    // env sets and removes the variables for the one program that follows, so `command` must start
    // with that program and have its own paths quoted already. The && keeps it from running in the
    // wrong folder when cd fails.
    return "cd " + Quote(dir.string()) +
           " && env -u KORVEX_ASSET_DIR -u KORVEX_DATA_DIR HOME=" + Quote(home.string()) +
           " XDG_CONFIG_HOME=" + Quote((home / "config").string()) +
           " XDG_DATA_HOME=" + Quote((home / "data").string()) + " " + command;
}

// Installs from the build tree, moves the prefix, checks the files in it, and then runs the moved
// program from an unrelated folder. The later steps need the earlier ones: the runs use the moved
// copy, and the last one damages it.
TEST(Install, APrefixHoldsTheProgramItsResourcesDesktopEntryAndIconAndRunsAnywhere) {
    ScratchFolder scratch;
    const fs::path root = scratch.path();
    const fs::path first = root / "first";
    const auto installed = RunShell(Quote(KORVEX_CMAKE) + " --install " + Quote(KORVEX_BUILD_DIR) +
                                    " --prefix " + Quote(first.string()));
    ASSERT_EQ(installed.code, 0) << installed.out;

    // Moved after the install: nothing may point back at the first place or at the build tree.
    const fs::path prefix = root / "moved";
    // After the rename the path given to --prefix no longer exists, so a resource path fixed at
    // install time would lead nowhere.
    fs::rename(first, prefix);
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin/korvex"));
    for (const char* f : {"Lumenfall/maidata.txt", "Lumenfall/track.ogg", "secret/maidata.txt",
                          "se/perfect.wav", "voice/title.ogg", "profile/plate_default.png"})
        EXPECT_TRUE(fs::is_regular_file(prefix / "share/korvex/assets" / f)) << f;
    const std::string entry = Bytes(prefix / "share/applications/korvex.desktop");
    // Each expected line includes its newline, so "Exec=korvex" followed by a path or further
    // arguments does not match.
    for (const char* line : {"[Desktop Entry]\n", "Type=Application\n", "Exec=korvex\n", "Icon=korvex\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    for (int size : {64, 256}) {
        const fs::path icon = prefix / "share/icons/hicolor" /
                              (std::to_string(size) + "x" + std::to_string(size)) / "apps/korvex.png";
        // Decodes the icon instead of just looking for the file, because the folder name states a
        // size that the picture must really have: 64x64/apps/korvex.png has to be 64 by 64.
        auto picture = LoadPicture(icon.string());
        ASSERT_TRUE(picture) << icon;
        EXPECT_EQ(picture->width, size);
        EXPECT_EQ(picture->height, size);
    }

    // An empty folder beside the prefix, so a lookup relative to the current folder would find no
    // assets.
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    const std::string program = Quote((prefix / "bin/korvex").string());
    const auto check = RunShell(InFolder(elsewhere, root, program + " chart check --builtin lumenfall"));
    EXPECT_EQ(check.code, 0) << check.out;
    // Compared whole, so a warning printed next to the verdict would fail the test as well.
    EXPECT_EQ(check.out, "OK\n");
    // Plays the built-in chart by itself, without window or sound, which takes the installed chart
    // through a complete run to a final rank.
    const auto play = RunShell(
        InFolder(elsewhere, root, program + " play --builtin lumenfall --auto --headless --no-audio --json"),
        false);
    EXPECT_EQ(play.code, 0) << play.out;
    EXPECT_NE(play.out.find("\"rank\": \"X+\""), std::string::npos) << play.out;

    // The program reads the prefix's copy: a broken chart there is what it reports.
    {
        // The inner scope closes the stream, and so writes out its buffer, before the program
        // reads the file. Truncating replaces the good chart completely.
        std::ofstream broken(prefix / "share/korvex/assets/Lumenfall/maidata.txt", std::ios::trunc);
        broken << "&title=Broken\n&inote_1=1,2,\nE\n";  // notes before any tempo
    }
    const auto broken = RunShell(InFolder(elsewhere, root, program + " chart check --builtin lumenfall"));
    // The same command succeeded above, and only the prefix's chart has changed since. A program
    // that read the build tree or a chart of its own would still print OK.
    EXPECT_EQ(broken.code, 1) << broken.out;
    EXPECT_NE(broken.out, "OK\n");
}

// Three imports share one data folder, and the second depends on what the first left there.
TEST(ImportCommand, ImportsOnceRefusesTheSecondTimeAndRefusesAFolderWithoutAChart) {
    ScratchFolder scratch;
    const fs::path root = scratch.path();
    const fs::path song = root / "My Song";
    fs::create_directories(song);
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the program is started.
    std::ofstream(song / "maidata.txt") << "&title=My Song\n&inote_1=(120){4}1,2,\nE\n";
    const std::string data = " --data-dir " + Quote((root / "data").string());

    const auto done = RunKorvex("import " + Quote(song.string()) + data);
    EXPECT_EQ(done.code, 0) << done.out;
    EXPECT_NE(done.out.find("\"My Song\" was added to the library, in the folder \"Imported\"."),
              std::string::npos)
        << done.out;
    // The space in the folder name has to survive the shell and the copy into the library.
    EXPECT_TRUE(fs::is_regular_file(root / "data/score/Imported/My Song/maidata.txt"));

    const auto again = RunKorvex("import " + Quote(song.string()) + data);
    // Exit code 1 means the command was understood but the folder was refused; the wrong number of
    // arguments at the end of this test gives 2.
    EXPECT_EQ(again.code, 1) << again.out;
    EXPECT_NE(again.out.find("already in the library"), std::string::npos) << again.out;

    fs::create_directories(root / "Empty");
    const auto empty = RunKorvex("import " + Quote((root / "Empty").string()) + data);
    EXPECT_EQ(empty.code, 1) << empty.out;
    EXPECT_NE(empty.out.find("no maidata.txt"), std::string::npos) << empty.out;
    // A refused folder must not leave an empty entry behind in the library.
    EXPECT_FALSE(fs::exists(root / "data/score/Imported/Empty"));

    EXPECT_EQ(RunKorvex("import").code, 2);
    EXPECT_EQ(RunKorvex("import a b").code, 2);
}

}  // namespace
}  // namespace korvex
