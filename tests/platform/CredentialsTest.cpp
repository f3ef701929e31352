/*
 * Tests the credential stores: one rule set runs against both an in-memory store and a private
 * file, and further tests cover what is particular to the desktop store, namely file modes, a
 * symlink at the file's place, and the choice between file and secret service. That choice is made
 * in the constructor from the environment, so tests steer it with scoped environment overrides and
 * with a bus and keyring they start as child processes. Passing false as the constructor's second
 * argument gives the file backend regardless. Locals are destroyed in reverse order, which stops
 * the daemons before the scratch folder they use goes away.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "platform/MemoryCredentials.h"
#include "platform/desktop/SecretCredentials.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using Clock = std::chrono::steady_clock;

// Uses lstat, so a symlink would report its own mode and not its target's.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    // Drops the file-type bits and keeps the permission, setuid, setgid and sticky bits: a regular
    // file's 0100600 becomes 0600.
    return st.st_mode & 07777;
}

// Sets an environment variable for one scope and puts the old value back.
class EnvOverride {
  public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvOverride() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would put the old value back a second time, at the end of another scope.
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

  private:
    // Held as a bare pointer, so the name must outlive this object; the callers here pass
    // literals.
    const char* name_;
    // Empty optional means the variable was unset, which the destructor restores with unsetenv; a
    // variable set to "" is kept apart from that.
    std::optional<std::string> old_;
};

// Tells a missing key from a failed load: a missing key is a successful result holding nullopt,
// while an error fails the test here and then also yields nullopt.
std::optional<std::string> LoadOk(Credentials& c, std::string_view key) {
    Result<std::optional<std::string>> r = c.Load(key);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : std::nullopt;
}

struct Kind {
    const char* name;
    bool file;
};
// Printed by name: gtest's byte dump of the struct would read its padding.
void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

class CredentialRules : public testing::TestWithParam<Kind> {
  protected:
    // Hands out a new store object on each call, so a value stored through one and read through
    // the next must have outlived the first. For the file kind it survives on disk; for the memory
    // kind it survives in memory_, which the wrappers share.
    std::unique_ptr<Credentials> Make() {
        if (GetParam().file) return std::make_unique<SecretCredentials>(dir_ / "cfg/credentials", false);
        if (!memory_) memory_ = std::make_shared<MemoryCredentials>();
        return std::unique_ptr<Credentials>(new Shared(memory_));
    }
    // Lets the memory kind be "reopened" like the file kind.
    struct Shared : Credentials {
        explicit Shared(std::shared_ptr<MemoryCredentials> m) : m_(std::move(m)) {}
        Status Store(std::string_view k, std::string_view s) override { return m_->Store(k, s); }
        Result<std::optional<std::string>> Load(std::string_view k) override { return m_->Load(k); }
        Status Remove(std::string_view k) override { return m_->Remove(k); }
        std::shared_ptr<MemoryCredentials> m_;
    };
    ScratchFolder dir_;
    // Created by the first Make() of the memory kind. gtest builds a new fixture for each test, so
    // no secrets carry over between tests.
    std::shared_ptr<MemoryCredentials> memory_;
};

TEST_P(CredentialRules, SecretsRoundTripAndRemove) {
    // Values that could break a line-based or C-string format: separators, escapes, an empty
    // secret, non-ASCII bytes and a long one. The explicit length 10 counts 3 + 1 + 6 bytes;
    // without it the string would end at the NUL after "nul".
    const std::string secrets[] = {
        "hunter2",
        "",
        "tab\there\nnew line\r\\back\\slash",
        std::string("nul\0inside", 10),
        "\xe3\x83\x91\xe3\x82\xb9\xe3\x83\xaf\xe3\x83\xbc\xe3\x83\x89",
        std::string(5000, 'p'),
    };
    // Each round overwrites the previous secret under the same key, while a second key, itself
    // holding a tab and a newline, must stay intact beside it.
    for (const std::string& secret : secrets) {
        ASSERT_TRUE(Make()->Store("Sftp_Password", secret));
        ASSERT_TRUE(Make()->Store("other\tkey\n", "x"));
        EXPECT_EQ(LoadOk(*Make(), "Sftp_Password"), secret);
        EXPECT_EQ(LoadOk(*Make(), "other\tkey\n"), "x");
    }
    // Absent is not an error, and neither is removing a key that is already gone, as the last line
    // of this test checks.
    EXPECT_EQ(LoadOk(*Make(), "absent"), std::nullopt);
    ASSERT_TRUE(Make()->Remove("Sftp_Password"));
    EXPECT_EQ(LoadOk(*Make(), "Sftp_Password"), std::nullopt);
    EXPECT_EQ(LoadOk(*Make(), "other\tkey\n"), "x");
    EXPECT_TRUE(Make()->Remove("Sftp_Password"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CredentialRules, testing::Values(Kind{"Memory", false}, Kind{"File", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SecretCredentialsFileTest, FileIsPrivateFromTheStartAndSecretNeverPrinted) {
    ScratchFolder dir;
    const std::string folder = dir / "xdg/korvex";
    const std::string file = folder + "/credentials";
    const std::string secret = "s3cr3t-Passw0rd";
    mode_t oldMask = ::umask(0);  // the modes must not depend on a friendly umask
    testing::internal::CaptureStderr();
    {
        SecretCredentials creds(file, false);
        EXPECT_EQ(creds.backend(), SecretCredentials::Backend::File);
        ASSERT_TRUE(creds.Store("Sftp_Password", secret));
        EXPECT_EQ(ModeOf(folder), 0700u);
        EXPECT_EQ(ModeOf(file), 0600u);
        // Someone loosened the file: the next read narrows it again.
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        // Load alone must repair the file's mode; the folder's mode is repaired by the Store
        // further down.
        EXPECT_EQ(LoadOk(creds, "Sftp_Password"), secret);
        EXPECT_EQ(ModeOf(file), 0600u);
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        ASSERT_TRUE(creds.Store("Sftp_Password", secret + "2"));
        EXPECT_EQ(ModeOf(folder), 0700u);
    }
    std::string err = testing::internal::GetCapturedStderr();
    ::umask(oldMask);
    SecretCredentials reopened(file, false);
    EXPECT_EQ(LoadOk(reopened, "Sftp_Password"), secret + "2");
    EXPECT_EQ(err.find(secret), std::string::npos) << err;
    // Also shows that the capture caught the store's warning, so the search for the secret above
    // did not run over empty output.
    EXPECT_NE(err.find("made it private"), std::string::npos) << err;

    // Removing the last secret removes the file.
    ASSERT_TRUE(SecretCredentials(file, false).Remove("Sftp_Password"));
    EXPECT_FALSE(Files::Exists(file));
}

TEST(SecretCredentialsFileTest, LinkAtTheFileNameIsRefusedAndItsTargetUntouched) {
    ScratchFolder dir;
    const std::string target = dir / "elsewhere.txt";
    ASSERT_TRUE(Files::WriteText(target, "not yours"));
    // A mode other than 0600, so that a chmod following the link would show in the last check.
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    ASSERT_EQ(::symlink(target.c_str(), (dir / "credentials").c_str()), 0);
    SecretCredentials creds(dir / "credentials", false);
    testing::internal::CaptureStderr();
    // Must be an error and not "no such key", which would convert to true.
    EXPECT_FALSE(creds.Load("Sftp_Password"));
    Status s = creds.Store("Sftp_Password", "topsecret");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s);
    EXPECT_EQ(s.error().find("topsecret"), std::string::npos);
    EXPECT_EQ(err.find("topsecret"), std::string::npos);
    EXPECT_EQ(*Files::ReadText(target), "not yours");
    EXPECT_EQ(ModeOf(target), 0644u);
}

TEST(SecretCredentialsProbeTest, NoSessionBusMeansTheFileAtOnce) {
    ScratchFolder dir;
    struct Case {
        const char* name;
        const char* address;
    } const cases[] = {
        {"no bus at all", nullptr},
        {"address of a missing socket", "unix:path=/nonexistent/korvex-bus"},
        {"garbage address", "not-an-address"},
    };
    EnvOverride runtime("XDG_RUNTIME_DIR", dir.path().c_str());  // holds no "bus" socket
    EnvOverride display("DISPLAY", nullptr);                     // nothing to autolaunch through
    for (const Case& c : cases) {
        EnvOverride bus("DBUS_SESSION_BUS_ADDRESS", c.address);
        auto start = Clock::now();
        // With the second argument left out the constructor looks for a service, so the time
        // measured around it is the cost of that search.
        SecretCredentials creds(dir / "credentials");
        auto took = Clock::now() - start;
        EXPECT_EQ(creds.backend(), SecretCredentials::Backend::File) << c.name;
        EXPECT_LT(took, std::chrono::milliseconds(200)) << c.name;
        EXPECT_TRUE(creds.Store("k", "v")) << c.name;
        EXPECT_EQ(LoadOk(creds, "k"), "v") << c.name;
    }
}

// A child process we start and stop ourselves (a bus daemon, a keyring).
class Child {
  public:
    // Runs argv with stdout to a pipe and stdin from `input` (then closed).
    Child(std::vector<std::string> argv, const std::string& input = "") {
        int out[2], in[2];
        // On failure pid_ and out_ stay -1: ReadLine() then returns an empty string and the
        // destructor does nothing.
        if (::pipe(out) != 0 || ::pipe(in) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            // Daemons chat on stderr (fd limits, activation); keep the test output readable.
            if (int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, 2);
            ::close(in[1]);
            ::close(out[0]);
            // execvp needs a null-terminated array of mutable pointers; they point into argv,
            // which lives until the exec replaces the process.
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // The `!` consumes the result, since a plain cast to void does not silence GCC's
        // unused-result warning for write.
        if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
        ::close(in[1]);
        out_ = out[0];
    }
    ~Child() {
        // The wait reaps the child and blocks until it has really exited, so whatever is destroyed
        // next no longer has it running.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // Blocks until a newline or end of output. Reading single bytes leaves what follows the
    // newline in the pipe for a later call.
    std::string ReadLine() {
        std::string line;
        char c;
        while (out_ >= 0 && ::read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// A private session bus that starts no services on demand, so only what a test runs is on it.
std::string BusConfig(const ScratchFolder& dir) {
    // The daemon picks a socket name inside the scratch folder, so its address is known only once
    // it prints it. Returns the finished command-line argument, not the path.
    const std::string path = dir / "bus.conf";
    const std::string conf =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:dir=" +
        dir.path() +
        "</listen><auth>EXTERNAL</auth>"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
        "</busconfig>\n";
    EXPECT_TRUE(Files::WriteText(path, conf));
    return "--config-file=" + path;
}

// The name goes unquoted into a shell command, so pass plain program names only.
bool HaveProgram(const char* name) {
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

TEST(SecretCredentialsProbeTest, BusWithoutSecretServiceMeansTheFileWithinASecond) {
    if (!HaveProgram("dbus-daemon")) GTEST_SKIP() << "dbus-daemon not installed";
    ScratchFolder dir;
    Child bus({"dbus-daemon", BusConfig(dir), "--nofork", "--print-address=1"});
    // Doubles as the wait for the daemon to come up; an empty line means it ended without printing
    // an address.
    std::string address = bus.ReadLine();
    ASSERT_FALSE(address.empty());
    EnvOverride env("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    auto start = Clock::now();
    SecretCredentials creds(dir / "credentials");
    auto took = Clock::now() - start;
    EXPECT_EQ(creds.backend(), SecretCredentials::Backend::File);
    EXPECT_LT(took, std::chrono::milliseconds(1500));
}

// The real secret service: a private bus with a keyring daemon that unlocks a fresh login
// keyring in a scratch folder.
TEST(SecretCredentialsServiceTest, SecretsGoToTheServiceAndLeaveTheFile) {
    if (!HaveProgram("dbus-daemon") || !HaveProgram("gnome-keyring-daemon"))
        GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon not installed";
    ScratchFolder dir;
    EnvOverride data("XDG_DATA_HOME", (dir / "data").c_str());
    EnvOverride home("HOME", dir.path().c_str());
    EnvOverride runtime("XDG_RUNTIME_DIR", dir.path().c_str());
    Child bus({"dbus-daemon", BusConfig(dir), "--nofork", "--print-address=1"});
    std::string address = bus.ReadLine();
    ASSERT_FALSE(address.empty());
    // Must be set before the keyring starts, because the child inherits the environment as it is
    // at the fork.
    EnvOverride env("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    // The input is the password that --unlock reads from stdin.
    Child keyring({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, "test-login");
    bool answered = false;
    // Asks again every 100 ms until the daemon has registered on the bus, giving up after 10
    // seconds.
    for (auto until = Clock::now() + std::chrono::seconds(10); !answered && Clock::now() < until;) {
        answered = SecretCredentials::SecretServiceAnswers();
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(answered) << "keyring daemon did not come up";

    const std::string file = dir / "cfg/credentials";
    // Saved while no service ran; must still be found, then move into the service.
    ASSERT_TRUE(SecretCredentials(file, false).Store("Sftp_Password", "from-file"));
    SecretCredentials creds(file);
    ASSERT_EQ(creds.backend(), SecretCredentials::Backend::SecretService);
    EXPECT_EQ(LoadOk(creds, "Sftp_Password"), "from-file");

    Status s = creds.Store("Sftp_Password", "in-keyring \xe3\x83\x91");
    ASSERT_TRUE(s) << s.error();
    EXPECT_FALSE(Files::Exists(file)) << "the copy in the file must go once the service holds it";
    EXPECT_EQ(LoadOk(creds, "Sftp_Password"), "in-keyring \xe3\x83\x91");
    // The file is gone by now, so a new object can find the value only in the service.
    SecretCredentials reopened(file);
    EXPECT_EQ(LoadOk(reopened, "Sftp_Password"), "in-keyring \xe3\x83\x91");
    EXPECT_EQ(LoadOk(creds, "absent"), std::nullopt);
    ASSERT_TRUE(creds.Remove("Sftp_Password"));
    EXPECT_EQ(LoadOk(creds, "Sftp_Password"), std::nullopt);
    EXPECT_TRUE(creds.Remove("Sftp_Password"));
    // Runs while the private bus is still up; the Child objects stop their daemons only when the
    // scope ends.
    SecretCredentials::Disconnect();
}

}  // namespace
}  // namespace korvex
