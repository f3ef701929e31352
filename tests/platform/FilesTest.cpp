/*
 * Runs the Files functions against the real file system and checks both the returned Status or
 * Result and what is left on disk. Tests that touch the disk do so inside ScratchFolder objects of
 * their own. Two tests fork a child that is stopped in the middle of writing, by a size limit or
 * by SIGKILL, and the parent then inspects the file. The umask and the environment belong to the
 * whole process, so tests that change them put the old values back.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/Files.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

// Uses lstat, so a link would report its own mode and not its target's. The mask drops the file
// type and keeps the permission, set-id and sticky bits. If lstat fails, the failure is recorded
// and the zeroed struct gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The iterator's order is unspecified, so the names are sorted before they are compared. Hidden
// files are listed too, which lets a leftover temporary show up.
std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FilesTest, TextRoundTripsByteForByte) {
    ScratchFolder dir;
    const std::string path = dir / "achisav.txt";
    // Mixes line ends, multi-byte characters, a zero byte and a long run, so text conversion or a
    // short write would show. The explicit length 5 is needed because a plain C string would end
    // at the leading zero.
    const std::string text = std::string("&score=1\r\n&name=\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88\r\n") +
                             std::string("\0tail", 5) + std::string(200000, 'x');
    for (bool atomic : {false, true}) {
        Status s = atomic ? Files::WriteTextAtomic(path, text) : Files::WriteText(path, text);
        ASSERT_TRUE(s) << s.error();
        Result<std::string> back = Files::ReadText(path);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, text);
    }
    // The file holds over 200,000 bytes at this point, so reading back an empty string shows that
    // writing truncates the old content.
    ASSERT_TRUE(Files::WriteText(path, ""));
    EXPECT_EQ(*Files::ReadText(path), "");

    Result<std::string> missing = Files::ReadText(dir / "absent.txt");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("absent.txt"), std::string::npos);
    EXPECT_FALSE(Files::ReadText(dir.path()));  // a folder is not text
    // Writing does not create missing parent folders.
    EXPECT_FALSE(Files::WriteText(dir / "no/such/folder.txt", "x"));
}

TEST(FilesTest, AtomicWriteReplacesWithRequestedModeAndLeavesNoTemporary) {
    ScratchFolder dir;
    const std::string path = dir / "ranking.txt";
    ASSERT_TRUE(Files::WriteText(path, "old"));
    // A fixed mask makes the result independent of the caller's environment, and 0600 passes
    // through 022 unchanged. The old mask returns before the first ASSERT, which could otherwise
    // leave the test with the mask still changed.
    mode_t oldMask = ::umask(022);
    Status s = Files::WriteTextAtomic(path, "new", 0600);
    ::umask(oldMask);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(*Files::ReadText(path), "new");
    EXPECT_EQ(ModeOf(path), 0600u);
    // The target must be the only entry. A temporary left beside it would add a second name.
    EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{"ranking.txt"});

    // The target's folder missing is an error, not a stray file somewhere else.
    EXPECT_FALSE(Files::WriteTextAtomic(dir / "gone/ranking.txt", "x"));
}

// A write that fails midway (here: the file-size limit, as a full disk would) must leave the old
// file whole and clean up its temporary.
TEST(FilesTest, FailedAtomicWriteKeepsTheOldFile) {
    ScratchFolder dir;
    const std::string path = dir / "course.txt";
    const std::string old = "&title=old course\r\n";
    ASSERT_TRUE(Files::WriteText(path, old));

    // The size limit and the ignored signal apply to a whole process, and an unprivileged process
    // cannot raise a lowered hard limit again. Both are therefore set in a child.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write beyond 4096 bytes returns an error and does not kill the
        // child.
        struct rlimit limit {
            4096, 4096
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The text is 1,048,576 bytes, 256 times the limit, so the write has to fail partway. The
        // child then leaves through _exit, which runs neither destructors nor the exit handlers
        // inherited from the test program.
        Status s = Files::WriteTextAtomic(path, std::string(1 << 20, 'n'));
        ::_exit(s.ok() ? 1 : (s.error().find("course.txt") != std::string::npos ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit code below has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: the failed write was reported as success; 2: message lacks the path";
    EXPECT_EQ(*Files::ReadText(path), old);
    EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{"course.txt"});
}

// Kill a writer at arbitrary moments; the file must always be one of the complete versions.
TEST(FilesTest, KilledAtomicWriterLeavesOldOrNewNeverPart) {
    ScratchFolder dir;
    const std::string path = dir / "achisav.txt";
    // The versions differ in both letter and length, so a cut-off or mixed file equals neither.
    const std::string a(300000, 'a');
    const std::string b(200000, 'b');
    ASSERT_TRUE(Files::WriteTextAtomic(path, a));
    // The rounds wait 0, 1.7, 3.4, 5.1, 6.8 and 8.5 ms after the ready signal, so the kill falls
    // at different points of a write.
    for (int round = 0; round < 6; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            // The writer never stops by itself: even turns write b and odd turns write a.
            for (int i = 0;; ++i) {
                if (!Files::WriteTextAtomic(path, i % 2 ? a : b)) ::_exit(2);
                // Reports ready after the third write, when the loop is known to be running.
                if (i == 2) (void)!::write(ready[1], "r", 1);
            }
        }
        ::close(ready[1]);
        char c;
        // The parent has closed its own write end, so if the child dies early this read returns 0
        // and the test fails without hanging.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(round * 1700));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waiting for the child's end comes before reading, so no write is still in progress when
        // the file is checked.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A failed write makes the child exit with 2, which shows up here as an end without a
        // signal.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself: " << status;
        Result<std::string> now = Files::ReadText(path);
        ASSERT_TRUE(now);
        EXPECT_TRUE(*now == a || *now == b) << "round " << round << ": " << now->size() << " bytes";
    }
}

TEST(FilesTest, ListSubFoldersGivesSortedFolderNamesOnly) {
    ScratchFolder dir;
    ScratchFolder outside;
    for (const char* name : {"b", "a", "C", "a b", "\xe6\x9b\xb2"})
        ASSERT_TRUE(Files::CreateFolders(dir / name));
    ASSERT_TRUE(Files::WriteText(dir / "file", "x"));
    // The link leads to a folder and must be listed like one. The dangling link below and the
    // plain file above must be left out.
    ASSERT_EQ(::symlink(outside.path().c_str(), (dir / "linked").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()), 0);

    Result<std::vector<std::string>> names = Files::ListSubFolders(dir.path());
    ASSERT_TRUE(names) << names.error();
    // The order is by byte value: C comes before the small letters, a before its extension "a b",
    // and the multi-byte name after all ASCII names.
    EXPECT_EQ(*names, (std::vector<std::string>{"C", "a", "a b", "b", "linked", "\xe6\x9b\xb2"}));

    // An empty folder is a success with an empty list, while a missing path or a plain file is an
    // error.
    EXPECT_TRUE(Files::ListSubFolders(dir / "a")->empty());
    EXPECT_FALSE(Files::ListSubFolders(dir / "missing"));
    EXPECT_FALSE(Files::ListSubFolders(dir / "file"));
}

TEST(FilesTest, CreateFoldersMakesParentsAndAcceptsExisting) {
    ScratchFolder dir;
    const std::string deep = dir / "score/sub/deeper";
    // With no mask, the modes checked below come from the 0700 request alone.
    mode_t oldMask = ::umask(0);
    Status s = Files::CreateFolders(deep, 0700);
    ::umask(oldMask);
    ASSERT_TRUE(s) << s.error();
    EXPECT_TRUE(Files::IsFolder(deep));
    // The requested mode must reach the parents created on the way, not just the last folder.
    EXPECT_EQ(ModeOf(dir / "score"), 0700u);
    EXPECT_EQ(ModeOf(deep), 0700u);
    EXPECT_TRUE(Files::CreateFolders(deep));
    EXPECT_TRUE(Files::CreateFolders(deep + "/"));

    ASSERT_TRUE(Files::WriteText(dir / "plain", "x"));
    // A plain file in the way is an error both as a parent and as the target itself, and the file
    // must survive the attempt.
    EXPECT_FALSE(Files::CreateFolders(dir / "plain/child"));
    EXPECT_FALSE(Files::CreateFolders(dir / "plain"));
    EXPECT_TRUE(Files::Exists(dir / "plain"));
    EXPECT_FALSE(Files::IsFolder(dir / "plain"));
    EXPECT_FALSE(Files::Exists(dir / "absent"));
}

TEST(FilesTest, DeleteTreeRemovesLinksButNeverWhatTheyPointAt) {
    ScratchFolder dir;
    ScratchFolder outside;
    ASSERT_TRUE(Files::CreateFolders(outside / "keep/inner"));
    ASSERT_TRUE(Files::WriteText(outside / "keep/inner/song.txt", "precious"));
    ASSERT_TRUE(Files::WriteText(outside / "file.txt", "precious too"));

    const std::string tree = dir / "sftp";
    ASSERT_TRUE(Files::CreateFolders(tree + "/a/b/c"));
    ASSERT_TRUE(Files::WriteText(tree + "/a/track.mp3", "x"));
    ASSERT_TRUE(Files::WriteText(tree + "/a/b/c/bg.jpg", "x"));
    // A deletion that followed this link would empty the outside folder, which is checked
    // afterwards.
    ASSERT_EQ(::symlink((outside / "keep").c_str(), (tree + "/a/b/to-folder").c_str()), 0);
    ASSERT_EQ(::symlink((outside / "file.txt").c_str(), (tree + "/to-file").c_str()), 0);
    ASSERT_EQ(::symlink("/nonexistent", (tree + "/dangling").c_str()), 0);
    // Read-only pieces must not stop the deletion.
    ASSERT_TRUE(Files::CreateFolders(tree + "/locked/inside"));
    ASSERT_TRUE(Files::WriteText(tree + "/locked/inside/f", "x"));
    ASSERT_EQ(::chmod((tree + "/locked/inside/f").c_str(), 0400), 0);
    // Without write permission on this folder, an ordinary user cannot remove the entry inside it,
    // so DeleteTree has to lift that first. The mode is set last because the folder takes no new
    // entries afterwards.
    ASSERT_EQ(::chmod((tree + "/locked").c_str(), 0500), 0);

    Status s = Files::DeleteTree(tree);
    ASSERT_TRUE(s) << s.error();
    EXPECT_FALSE(Files::Exists(tree));
    EXPECT_EQ(*Files::ReadText(outside / "keep/inner/song.txt"), "precious");
    EXPECT_EQ(*Files::ReadText(outside / "file.txt"), "precious too");

    // The tree itself being a link: only the link goes.
    ASSERT_EQ(::symlink((outside / "keep").c_str(), (dir / "mirror").c_str()), 0);
    ASSERT_TRUE(Files::DeleteTree(dir / "mirror"));
    EXPECT_FALSE(Files::Exists(dir / "mirror"));
    EXPECT_TRUE(Files::Exists(outside / "keep/inner/song.txt"));

    // A path that does not exist counts as already deleted. A single file is accepted as well as a
    // folder.
    EXPECT_TRUE(Files::DeleteTree(dir / "never-existed"));
    ASSERT_TRUE(Files::WriteText(dir / "single", "x"));
    EXPECT_TRUE(Files::DeleteTree(dir / "single"));
    EXPECT_FALSE(Files::Exists(dir / "single"));
}

TEST(FilesTest, ConfigFolderFollowsXdgConfigHome) {
    // The value is copied because later setenv calls may invalidate the pointer from getenv. The
    // flag beside it tells an unset variable from an empty one, so the end of the test can restore
    // either state.
    std::string savedXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    bool hadXdg = std::getenv("XDG_CONFIG_HOME") != nullptr;
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    bool hadHome = std::getenv("HOME") != nullptr;

    ::setenv("HOME", "/home/player", 1);
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* expected;
    } const cases[] = {
        {"/cfg", "/cfg/korvex"},
        {nullptr, "/home/player/.config/korvex"},
        {"", "/home/player/.config/korvex"},
        {"relative/cfg", "/home/player/.config/korvex"},  // not absolute: ignored
    };
    // All rows run in one process, so a folder remembered from the first call would fail the
    // second row.
    for (const Case& c : cases) {
        if (c.xdg)
            ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        // EXPECT lets the test go on after a mismatch, so the environment is still restored below.
        EXPECT_EQ(Files::ConfigFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }

    if (hadXdg)
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    if (hadHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

}  // namespace
}  // namespace korvex
