/*
 * Runs the same typed key-value checks against in-memory and SQLite preferences, then checks what
 * only the SQLite kind has: folder and file modes, values that survive a killed writer, and
 * replacement of a damaged file. The shared checks write through prefs_ and read through Reread,
 * which closes and reopens the database for the SQLite kind. The damage helpers are plain
 * functions that take a path, so a single table-driven test can apply the same recovery checks to
 * each sort of damage.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/MemoryPreferences.h"
#include "platform/desktop/SqlitePreferences.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

// The reading rules hold for both kinds; the SQLite one is reopened before every check so the
// values really come from the file.
struct Kind {
    const char* name;
    // True for the kind that lives in a file: SetUp opens a database and Reread closes and reopens
    // it. False keeps a single object for the whole test, as there is no file to read back from.
    bool reopens;
};
// Printed by name: gtest's byte dump of the struct would read its padding.
void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

class PreferencesRules : public testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        if (GetParam().reopens) {
            prefs_ = OpenSqlite();
        } else {
            prefs_ = std::make_unique<MemoryPreferences>();
        }
        ASSERT_TRUE(prefs_);
    }
    std::unique_ptr<Preferences> OpenSqlite() {
        // Nothing here makes the config folder, so the first Open has to create it; later calls in
        // the same test come back to the same file.
        auto opened = SqlitePreferences::Open(dir_ / "config/preferences.db");
        // A gtest ASSERT cannot be used in a function that returns a value, so a failed open is
        // noted here and returned as null, which SetUp then turns into a fatal failure.
        EXPECT_TRUE(opened) << opened.error();
        return opened ? std::move(*opened) : nullptr;
    }
    Preferences& Reread() {
        if (GetParam().reopens) {
            // Closes the old connection first. Assigning straight away would open the second one
            // while the first was still alive. References taken from prefs_ before this call are
            // dead afterwards.
            prefs_.reset();
            prefs_ = OpenSqlite();
        }
        return *prefs_;
    }

    // Declared before prefs_ and therefore destroyed after it, so the database is closed before
    // its folder object goes.
    ScratchFolder dir_;
    std::unique_ptr<Preferences> prefs_;
};

TEST_P(PreferencesRules, ValuesRoundTripByType) {
    const std::string injection = "x'); DROP TABLE prefs; --";
    // The explicit length keeps the NUL and the b behind it; built from the literal alone, the
    // string would end after the a.
    const std::string withNul("a\0b", 3);
    prefs_->SetInt("conf_Hispeed", 7);
    prefs_->SetInt("min", INT_MIN);
    prefs_->SetInt("max", INT_MAX);
    prefs_->SetFloat("conf_SensorARad", 0.1f);
    prefs_->SetFloat("tiny", 1e-38f);
    prefs_->SetFloat("neg", -123456.789f);
    prefs_->SetFloat("inf", INFINITY);
    prefs_->SetFloat("nan", NAN);
    prefs_->SetString("prof_Name", "\xe3\x83\x97\xe3\x83\xac\xe3\x82\xa4\xe3\x83\xa4\xe3\x83\xbc");
    prefs_->SetString("empty", "");
    prefs_->SetString("nul", withNul);
    prefs_->SetString(injection, injection);
    prefs_->SetString("", "empty key");

    Preferences& p = Reread();
    EXPECT_EQ(p.GetInt("conf_Hispeed"), 7);
    EXPECT_EQ(p.GetInt("min"), INT_MIN);
    EXPECT_EQ(p.GetInt("max"), INT_MAX);
    EXPECT_EQ(p.GetFloat("conf_SensorARad"), 0.1f);  // exact: no double rounding on the way
    EXPECT_EQ(p.GetFloat("tiny"), 1e-38f);
    EXPECT_EQ(p.GetFloat("neg"), -123456.789f);
    EXPECT_EQ(p.GetFloat("inf"), INFINITY);
    // NaN is unequal to itself, so EXPECT_EQ could not pass here. The 5.0f default exposes a NaN
    // that was lost and reads as missing.
    EXPECT_TRUE(std::isnan(p.GetFloat("nan", 5.0f)));
    EXPECT_EQ(p.GetString("prof_Name"), "\xe3\x83\x97\xe3\x83\xac\xe3\x82\xa4\xe3\x83\xa4\xe3\x83\xbc");
    EXPECT_TRUE(p.HasKey("empty"));
    EXPECT_EQ(p.GetString("empty", "default"), "");
    EXPECT_EQ(p.GetString("nul"), withNul);
    EXPECT_EQ(p.GetString(injection), injection);
    EXPECT_EQ(p.GetString(""), "empty key");
    EXPECT_EQ(p.GetInt("conf_Hispeed"), 7) << "the injected key must not have touched the table";
}

TEST_P(PreferencesRules, MissingOrOtherTypeReadsAsDefault) {
    prefs_->SetInt("int", 3);
    prefs_->SetFloat("float", 2.5f);
    prefs_->SetString("text", "12");
    Preferences& p = Reread();
    struct Case {
        const char* key;
        int i;
        float f;
        const char* s;
    } const cases[] = {
        {"int", 3, -1.0f, "-"},
        {"float", -1, 2.5f, "-"},
        {"text", -1, -1.0f, "12"},
        {"absent", -1, -1.0f, "-"},
    };
    // Each key goes through all three getters, so each stored type also meets the two wrong ones.
    // There is no conversion: "text" holds 12 but GetInt gives -1, and "int" holds 3 but GetFloat
    // gives -1.0f.
    for (const Case& c : cases) {
        EXPECT_EQ(p.GetInt(c.key, -1), c.i) << c.key;
        EXPECT_EQ(p.GetFloat(c.key, -1.0f), c.f) << c.key;
        EXPECT_EQ(p.GetString(c.key, "-"), c.s) << c.key;
    }
    EXPECT_EQ(p.GetInt("absent"), 0);
    EXPECT_EQ(p.GetFloat("absent"), 0.0f);
    EXPECT_EQ(p.GetString("absent"), "");
}

TEST_P(PreferencesRules, OverwriteChangesTypeAndDeleteForgets) {
    prefs_->SetInt("Sftp_Port", 22);
    // A key holds one value of one type, so the text replaces the integer. GetInt then falls back
    // to -1 instead of finding the older 22.
    prefs_->SetString("Sftp_Port", "2222");
    prefs_->SetInt("gone", 1);
    prefs_->DeleteKey("gone");
    prefs_->DeleteKey("never-there");
    Preferences& p = Reread();
    EXPECT_EQ(p.GetString("Sftp_Port"), "2222");
    EXPECT_EQ(p.GetInt("Sftp_Port", -1), -1);
    EXPECT_TRUE(p.HasKey("Sftp_Port"));
    EXPECT_FALSE(p.HasKey("gone"));
    EXPECT_EQ(p.GetInt("gone", 9), 9);
}

// The lambda supplies the last part of each test name, as in
// Kinds/PreferencesRules.ValuesRoundTripByType/Sqlite.
INSTANTIATE_TEST_SUITE_P(Kinds, PreferencesRules,
                         testing::Values(Kind{"Memory", false}, Kind{"Sqlite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqlitePreferencesTest, OpenMakesAPrivateFolderAndFile) {
    ScratchFolder dir;
    const std::string path = dir / "xdg/korvex/preferences.db";
    auto prefs = SqlitePreferences::Open(path);
    ASSERT_TRUE(prefs) << prefs.error();
    struct stat st {};
    ASSERT_EQ(::stat((dir / "xdg/korvex").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Looser than the folder check, which wants exactly 0700: here only the group and other bits
    // must be clear, so 0600 passes.
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ((*prefs)->movedAsidePath(), "");
}

// The writer is killed with SIGKILL while it keeps writing; every value it had reported as
// written must be in the file, and the file must open cleanly.
TEST(SqlitePreferencesTest, WriteSurvivesSigkillRightAfterItReturns) {
    ScratchFolder dir;
    const std::string path = dir / "preferences.db";
    int pipeFds[2];
    // Carries counter values from the child to the parent. The child sends i only after both
    // writes for i have returned and the write status was good.
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipeFds[0]);
        auto prefs = SqlitePreferences::Open(path);
        // _exit leaves the forked child without running the test program's exit handlers. The
        // codes 2, 3 and 4 tell a failed open, a failed write and a failed report apart in the
        // status printed below.
        if (!prefs) ::_exit(2);
        for (int i = 1;; ++i) {
            (*prefs)->SetInt("counter", i);
            (*prefs)->SetString("UserId", "id-" + std::to_string(i));
            if (!(*prefs)->LastWriteStatus()) ::_exit(3);
            // An int is far smaller than PIPE_BUF, so each report enters the pipe whole.
            if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(4);
        }
    }
    ::close(pipeFds[1]);
    int reported = 0;
    while (reported < 25) ASSERT_EQ(::read(pipeFds[0], &reported, sizeof reported), (ssize_t)sizeof reported);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself: " << status;
    // Reports still in the pipe when the child died count too. The loop ends at end of file, which
    // comes only because the parent has closed its own write end.
    for (int v; ::read(pipeFds[0], &v, sizeof v) == sizeof v;) reported = v;
    ::close(pipeFds[0]);

    testing::internal::CaptureStderr();
    auto reopened = SqlitePreferences::Open(path);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reopened) << reopened.error();
    EXPECT_EQ((*reopened)->movedAsidePath(), "") << err;
    int counter = (*reopened)->GetInt("counter");
    EXPECT_GE(counter, reported);
    EXPECT_LE(counter, reported + 1);  // the write after the last report may have landed too
    std::string id = (*reopened)->GetString("UserId");
    // UserId is written after counter, so a kill between the two leaves it one behind: with
    // counter at 31, the id may be id-31 or id-30.
    EXPECT_TRUE(id == "id-" + std::to_string(counter) || id == "id-" + std::to_string(counter - 1)) << id;
}

// The text does not start with the SQLite header string, so the file cannot pass as a database.
void WriteGarbage(const std::string& path) {
    ASSERT_TRUE(Files::WriteText(path, "this is not a database\n"));
}

void DamagePages(const std::string& path) {
    {
        auto prefs = SqlitePreferences::Open(path);
        ASSERT_TRUE(prefs);
        // 2000 values of 40 characters take at least 80000 bytes, well past the range overwritten
        // below. The inner scope closes the database before the raw write.
        for (int i = 0; i < 2000; ++i) (*prefs)->SetString("key" + std::to_string(i), std::string(40, 'v'));
    }
    // Keep the header (so it still looks like a database) and scribble over the table pages.
    int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::string junk(3 * 4096, '\xa5');
    // Overwrites bytes 4096 to 16383. The 100-byte SQLite header at the front stays intact.
    ASSERT_EQ(::pwrite(fd, junk.data(), junk.size(), 4096), (ssize_t)junk.size());
    ::close(fd);
}

// Makes a valid database whose prefs table has foreign columns, so only a look at the layout can
// tell that it is unusable.
void ForeignLayout(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

TEST(SqlitePreferencesTest, DamagedFileIsMovedAsideAndReplacedWithAnEmptyOne) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    } const cases[] = {
        {"not a database", WriteGarbage},
        {"damaged pages", DamagePages},
        {"foreign table layout", ForeignLayout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        const std::string path = dir / "preferences.db";
        c.damage(path);
        // Read before Open, because Open moves the file away.
        Result<std::string> before = Files::ReadText(path);
        ASSERT_TRUE(before);

        testing::internal::CaptureStderr();
        auto prefs = SqlitePreferences::Open(path);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(prefs) << prefs.error();
        const std::string aside = (*prefs)->movedAsidePath();
        // rfind with position 0 is a starts-with test: the new name is the old path plus .corrupt-
        // and some suffix.
        EXPECT_EQ(aside.rfind(path + ".corrupt-", 0), 0u) << aside;
        EXPECT_NE(err.find(aside), std::string::npos) << err;
        Result<std::string> kept = Files::ReadText(aside);
        ASSERT_TRUE(kept);
        EXPECT_TRUE(*kept == *before) << "the damaged file must be kept as it was";

        // DamagePages did store key1, so its absence shows that the replacement starts empty and
        // takes over no rows.
        EXPECT_FALSE((*prefs)->HasKey("key1"));
        (*prefs)->SetInt("conf_volSE", 5);
        // Closes the replacement so that the next Open reads it from disk; that Open must find it
        // good and move nothing.
        prefs->reset();
        auto again = SqlitePreferences::Open(path);
        ASSERT_TRUE(again);
        EXPECT_EQ((*again)->GetInt("conf_volSE"), 5);
        EXPECT_EQ((*again)->movedAsidePath(), "");
    }
}

TEST(SqlitePreferencesTest, UnopenablePathIsAnErrorAndMovesNothing) {
    ScratchFolder dir;
    ASSERT_TRUE(Files::CreateFolders(dir / "preferences.db"));  // a folder where the file should be
    auto prefs = SqlitePreferences::Open(dir / "preferences.db");
    EXPECT_FALSE(prefs);
    EXPECT_TRUE(Files::IsFolder(dir / "preferences.db"));
    // The single entry is the folder itself; a copy moved aside would make it two.
    EXPECT_EQ(Files::ListSubFolders(dir.path())->size(), 1u);

    ASSERT_TRUE(Files::WriteText(dir / "file", "x"));
    EXPECT_FALSE(SqlitePreferences::Open(dir / "file/preferences.db"));
}

}  // namespace
}  // namespace korvex
