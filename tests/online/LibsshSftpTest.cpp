// The libssh client against a real SFTP server on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Files.h"
#include "platform/LibsshSftp.h"
#include "tests/online/SftpTestServer.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using test::SftpTestServer;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a test cannot stretch or shrink a
// measured limit.
double SecondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// A file that can't be read comes back as the text "<missing>", so a comparison fails with
// something readable. Size checks fail too, since that text has 9 characters.
std::string Read(const std::string& path) {
    auto text = Files::ReadText(path);
    return text ? *text : "<missing>";
}

// Counts this process's open descriptors, sockets included, through Linux's /proc. Iterating the
// folder opens a descriptor of its own that is counted every time, so a single count means little
// but the difference between two counts is exact.
int OpenFiles() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Counts the entries whose name starts with a dot, adding each comparison as 0 or 1. It doesn't
// look into subfolders, and it throws if the folder is missing.
int HiddenFiles(const std::string& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        n += e.path().filename().string().front() == '.';
    return n;
}

class LibsshSftpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip or a failed ASSERT here keeps the test body from running, so the tests can rely
        // on both folders being there.
        if (std::string why = SftpTestServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(Files::CreateFolders(root_));
        ASSERT_TRUE(Files::CreateFolders(local_));
    }

    // Fills in only the options left empty, so a test can change the port or the key and keep the
    // rest. Servers started without a key of their own share key_, which lets a restarted one pass
    // for the same host. The start is checked with EXPECT because ASSERT can't be used in a
    // function that returns a value.
    std::unique_ptr<SftpTestServer> StartServer(SftpTestServer::Options o = {}) {
        if (o.root.empty()) o.root = root_;
        if (o.hostKey.empty()) o.hostKey = key_;
        auto server = std::make_unique<SftpTestServer>(o);
        EXPECT_TRUE(server->Start()) << server->error();
        return server;
    }

    void Put(const std::string& path, const std::string& text) {
        const std::string full = root_ + "/" + path;
        // The slash added above guarantees that rfind finds one: "Song/bg.jpg" creates root_/Song
        // before the file is written.
        ASSERT_TRUE(Files::CreateFolders(full.substr(0, full.rfind('/'))));
        ASSERT_TRUE(Files::WriteText(full, text));
    }

    // Must stay the first member: the paths below are built from it, and members are initialised
    // in the order they are declared.
    ScratchFolder scratch_;
    const std::string root_ = scratch_ / "server";
    const std::string local_ = scratch_ / "local";
    const std::string key_ = scratch_ / "host_key";
    // SetUp creates neither this file nor its config folder, so a test's first login starts with
    // no remembered hosts.
    const std::string knownHosts_ = scratch_ / "config/known_hosts";
};

TEST_F(LibsshSftpTest, ListsDownloadsAndReplacesFilesWithUtf8Names) {
    Put("曲集/ソングA/maidata.txt", "&title=ソングA\r\n");
    Put("曲集/ソングA/ranking.txt", "old ranking");
    Put(".hidden/maidata.txt", "x");
    auto server = StartServer();
    LibsshSftp client;
    ASSERT_TRUE(client.Connect(server->Settings(knownHosts_)));

    auto top = client.ListDirectory("");
    ASSERT_TRUE(top) << top.error();
    bool sawPack = false;
    // Looks for the one folder by name instead of checking the number of entries, because the root
    // also holds .hidden.
    for (const SftpEntry& e : *top) {
        if (e.name != "曲集") continue;
        sawPack = true;
        EXPECT_EQ(e.fullPath, "/曲集");
        EXPECT_TRUE(e.isDirectory);
    }
    EXPECT_TRUE(sawPack);
    auto song = client.ListDirectory("/曲集/ソングA");
    ASSERT_TRUE(song) << song.error();
    ASSERT_EQ(song->size(), 2u);
    // rfind with position 0 is a "starts with" test. Either of the two files may be listed first,
    // so only the folder part of the path is checked.
    EXPECT_EQ(song->front().fullPath.rfind("/曲集/ソングA/", 0), 0u);

    // The star unwraps the answer: a file that isn't there is a successful "no", unlike the failed
    // download of the same path below.
    EXPECT_TRUE(*client.Exists("/曲集/ソングA/maidata.txt"));
    EXPECT_FALSE(*client.Exists("/曲集/ソングA/track.mp3"));

    ASSERT_TRUE(client.DownloadFile("/曲集/ソングA/maidata.txt", local_ + "/maidata.txt"));
    EXPECT_EQ(Read(local_ + "/maidata.txt"), "&title=ソングA\r\n");
    Status missing = client.DownloadFile("/曲集/ソングA/track.mp3", local_ + "/track.mp3");
    EXPECT_FALSE(missing);
    EXPECT_EQ(client.lastFailure(), SftpFailure::NotFound);
    EXPECT_FALSE(Files::Exists(local_ + "/track.mp3"));
    EXPECT_TRUE(client.isConnected()) << "a missing file does not end the connection";
    // The last argument is a size limit. The file is 19 bytes in UTF-8, well over 4, so the
    // download is refused and must leave no local file behind.
    Status tooLarge = client.DownloadFile("/曲集/ソングA/maidata.txt", local_ + "/big.txt", 4);
    EXPECT_EQ(client.lastFailure(), SftpFailure::TooLarge) << tooLarge.error();
    EXPECT_FALSE(Files::Exists(local_ + "/big.txt"));

    // The upload replaces the existing ranking and leaves no temporary file on the server.
    ASSERT_TRUE(Files::WriteText(local_ + "/ranking.txt", "new ranking"));
    // Both a folder that doesn't exist and a path that names a file must be refused. The upload
    // further down gives a bare file name, so it lands in whichever folder was entered last.
    EXPECT_FALSE(client.ChangeDirectory("/曲集/ない"));
    EXPECT_FALSE(client.ChangeDirectory("/曲集/ソングA/maidata.txt"));
    ASSERT_TRUE(client.ChangeDirectory("/曲集/ソングA"));
    Status up = client.UploadFile(local_ + "/ranking.txt", "ranking.txt");
    ASSERT_TRUE(up) << up.error();
    EXPECT_EQ(Read(root_ + "/曲集/ソングA/ranking.txt"), "new ranking");
    EXPECT_EQ(HiddenFiles(root_ + "/曲集/ソングA"), 0);
    // A first upload into a folder without a ranking creates it.
    ASSERT_TRUE(client.ChangeDirectory("/曲集"));
    ASSERT_TRUE(client.UploadFile(local_ + "/ranking.txt", "ranking.txt"));
    EXPECT_EQ(Read(root_ + "/曲集/ranking.txt"), "new ranking");
    EXPECT_FALSE(client.UploadFile(local_ + "/none.txt", "ranking.txt"));
    EXPECT_EQ(client.lastFailure(), SftpFailure::LocalFile);
    // The remote name must be a plain file name. From /曲集 this one would otherwise reach the
    // folder above.
    EXPECT_FALSE(client.UploadFile(local_ + "/ranking.txt", "../ranking.txt"));
}

// Logs in twice with one key, then meets a different key at the same address. The known-hosts text
// saved after the first login must be unchanged after both later steps: the second login adds no
// duplicate, and the refusal replaces nothing.
TEST_F(LibsshSftpTest, RemembersTheHostKeyAndRefusesAChangedOne) {
    auto server = StartServer();
    // Hosts are remembered by address and port together, so the second server has to reuse this
    // port or it would count as a new host.
    const int port = server->port();
    {
        LibsshSftp client;
        ASSERT_TRUE(client.Connect(server->Settings(knownHosts_)));
    }
    const std::string remembered = Read(knownHosts_);
    EXPECT_NE(remembered.find("[127.0.0.1]:" + std::to_string(port)), std::string::npos) << remembered;
    {
        LibsshSftp client;
        ASSERT_TRUE(client.Connect(server->Settings(knownHosts_)));
    }
    EXPECT_EQ(Read(knownHosts_), remembered);

    // The same address and port, another key.
    server.reset();
    // The old server is destroyed before this point because two servers can't listen on the same
    // port at once.
    SftpTestServer::Options o;
    o.port = port;
    o.hostKey = scratch_ / "other_key";
    server = StartServer(o);
    ASSERT_EQ(server->port(), port);
    LibsshSftp client;
    Status s = client.Connect(server->Settings(knownHosts_));
    ASSERT_FALSE(s);
    EXPECT_EQ(client.lastFailure(), SftpFailure::HostKeyChanged);
    // The expected message tells the player that the server's key differs from the one at the last
    // connection.
    EXPECT_NE(s.error().find("サーバーの鍵が前回の接続時と違います"), std::string::npos) << s.error();
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(Read(knownHosts_), remembered) << "a refused key is never written";
}

TEST_F(LibsshSftpTest, ConnectionFailuresSayWhy) {
    auto server = StartServer();
    // Each case spoils one field of settings that would otherwise log in, so the failure can be
    // put down to that field.
    struct Case {
        const char* what;
        std::function<void(SftpSettings&)> change;
        SftpFailure expected;
    };
    const Case cases[] = {
        {"wrong password", [](SftpSettings& s) { s.password = "wrong-pass-123"; }, SftpFailure::LoginRefused},
        {"unknown user", [](SftpSettings& s) { s.userName = "nobody"; }, SftpFailure::LoginRefused},
        {"closed port", [](SftpSettings& s) { s.port = 1; }, SftpFailure::Unreachable},
        {"port out of range", [](SftpSettings& s) { s.port = 70000; }, SftpFailure::BadSettings},
        {"user in the host", [](SftpSettings& s) { s.host = "x@127.0.0.1"; }, SftpFailure::BadSettings},
        {"empty host", [](SftpSettings& s) { s.host = ""; }, SftpFailure::BadSettings},
    };
    // Taken after the server has started, so whatever it holds open in this process is in both
    // counts.
    const int openBefore = OpenFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SftpSettings settings = server->Settings(knownHosts_);
        c.change(settings);
        LibsshSftp client;
        const auto start = Clock::now();
        Status s = client.Connect(settings);
        EXPECT_FALSE(s);
        EXPECT_EQ(client.lastFailure(), c.expected) << s.error();
        EXPECT_LT(SecondsSince(start), 3.0);
        // The error text must not give away the password: this line looks for part of the wrong
        // one, the next for the whole password in use.
        EXPECT_EQ(s.error().find("wrong-pass"), std::string::npos);
        EXPECT_EQ(s.error().find(settings.password), std::string::npos);
        EXPECT_FALSE(client.isConnected());
        // Using the client after a failed connect replaces lastFailure with NotConnected, which is
        // why the connect's own reason is checked earlier.
        EXPECT_FALSE(client.ListDirectory(""));
        EXPECT_EQ(client.lastFailure(), SftpFailure::NotConnected);
    }
    // Has to come before the successful login below, which may write the file. SSH exchanges keys
    // before it checks the user, so the two refused logins had already seen the server's key.
    EXPECT_FALSE(Files::Exists(knownHosts_)) << "no key is remembered before a login succeeded";
    {
        // The client goes out of scope with a download begun and never waited for. Its destructor
        // must close those connections too before the descriptors are counted.
        LibsshSftp client;
        ASSERT_TRUE(client.Connect(server->Settings(knownHosts_)));
        ASSERT_TRUE(client.BeginDownload("/nothing", local_ + "/nothing", nullptr));
    }
    EXPECT_EQ(OpenFiles(), openBefore) << "every socket is closed again";
}

TEST_F(LibsshSftpTest, AServerKilledMidDownloadEndsTheTransferAndTheNextVisitWorks) {
    Put("Song/slow.mp3", std::string(2 * 1024 * 1024, 'a'));
    SftpTestServer::Options o;
    o.slowSeconds = 0.02;  // 32 reads of 64 KiB: about 0.7 s
    auto server = StartServer(o);
    const int port = server->port();
    LibsshSftp client;
    ASSERT_TRUE(client.Connect(server->Settings(knownHosts_)));
    // Puts an older file at the destination, so the check after the failure shows that it was
    // removed and can't be mistaken for the new song.
    ASSERT_TRUE(Files::WriteText(local_ + "/slow.mp3", "the last song's audio"));

    // Written by the callback on another thread while this one polls. The callback sets ok before
    // completed, so once the loop sees completed, ok is final. It starts as true so that the
    // failure has to be reported.
    std::atomic<bool> completed{false}, ok{true};
    auto transfer =
        client.BeginDownload("/Song/slow.mp3", local_ + "/slow.mp3", [&](const Status& s, SftpFailure) {
            ok = s.ok();
            completed = true;
        });
    // The frame loop: never waits on the transfer, only polls its flag.
    double longestFrame = 0;
    bool killed = false;
    const auto start = Clock::now();
    while (!completed && SecondsSince(start) < 10) {
        const auto frame = Clock::now();
        // 0.2 s is roughly 10 of the 32 slow reads, so the server dies with part of the file sent.
        // The Kill call falls inside the measured frame.
        if (!killed && SecondsSince(start) > 0.2) {
            server->Kill();
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        longestFrame = std::max(longestFrame, SecondsSince(frame));
    }
    ASSERT_TRUE(completed);
    EXPECT_TRUE(transfer->done());
    EXPECT_FALSE(ok);
    EXPECT_EQ(transfer->failure(), SftpFailure::ConnectionLost);
    EXPECT_LT(longestFrame, 0.1);
    EXPECT_FALSE(Files::Exists(local_ + "/slow.mp3")) << "neither the old file nor half of the new one";
    auto left = Files::ReadText(local_ + "/slow.mp3.part");
    EXPECT_FALSE(left);
    client.Disconnect();

    // The server comes back (same port, same key): a new visit downloads the file whole.
    SftpTestServer::Options again;
    again.port = port;
    // The new server starts before the old object is released by the assignment, which works
    // because Kill has already ended the old one. With no delay set and the default key, the
    // remembered host still matches.
    server = StartServer(again);
    ASSERT_TRUE(client.Connect(server->Settings(knownHosts_)));
    auto next = client.BeginDownload("/Song/slow.mp3", local_ + "/slow.mp3", nullptr);
    Status end = next->End();
    ASSERT_TRUE(end) << end.error();
    EXPECT_EQ(Read(local_ + "/slow.mp3").size(), 2u * 1024 * 1024);
}

TEST_F(LibsshSftpTest, AServerThatStopsAnsweringTimesOut) {
    Put("Song/maidata.txt", "chart");
    // 16 reads of 64 KiB at 0.02 s take about 0.32 s, plus the time to connect. The freeze 0.3 s
    // into the transfer relies on this: a smaller file or a shorter delay could finish first.
    Put("Song/slow.mp3", std::string(1024 * 1024, 'a'));
    SftpTestServer::Options o;
    o.slowSeconds = 0.02;
    auto server = StartServer(o);
    LibsshSftp client;
    SftpSettings settings = server->Settings(knownHosts_);
    // Taken before any client connects, so the final comparison covers every connection made in
    // this test.
    const int openBefore = OpenFiles();
    ASSERT_TRUE(client.Connect(settings));

    // Has to connect before the freeze, since a frozen server accepts no login. It stays idle
    // until its Disconnect is timed.
    LibsshSftp quiet;
    ASSERT_TRUE(quiet.Connect(settings));
    // A blocking call on the frame thread ends after the transfer timeout.
    server->Freeze();
    auto start = Clock::now();
    auto listing = client.ListDirectory("/Song");
    EXPECT_FALSE(listing);
    EXPECT_EQ(client.lastFailure(), SftpFailure::ConnectionLost);
    // The extra 1.5 s is slack for a slow machine on top of the configured timeout.
    EXPECT_LT(SecondsSince(start), settings.transferTimeoutMs / 1000.0 + 1.5);
    EXPECT_FALSE(client.isConnected()) << "a connection that timed out is not used again";
    // Leaving a server that stopped answering does not wait for it.
    start = Clock::now();
    quiet.Disconnect();
    EXPECT_LT(SecondsSince(start), 0.5);

    // Connecting to a frozen server ends after the connect timeout.
    start = Clock::now();
    LibsshSftp other;
    EXPECT_FALSE(other.Connect(settings));
    EXPECT_EQ(other.lastFailure(), SftpFailure::Unreachable);
    EXPECT_LT(SecondsSince(start), settings.connectTimeoutMs / 1000.0 + 1.5);
    server->Thaw();

    // Background transfers from a server that freezes, one mid-download and one while its
    // connection is being made: leaving the screen waits for neither.
    for (const bool midDownload : {true, false}) {
        SCOPED_TRACE(midDownload ? "frozen mid-download" : "frozen while connecting");
        // Needed for the second pass, which would otherwise find the server still frozen from the
        // first and fail to connect.
        server->Thaw();
        ASSERT_TRUE(client.Connect(settings));
        std::atomic<bool> called{false};
        // The client's own connection is already up, so this freeze hits the separate connection
        // that the download makes for itself.
        if (!midDownload) server->Freeze();
        auto transfer = client.BeginDownload("/Song/slow.mp3", local_ + "/slow.mp3",
                                             [&](const Status&, SftpFailure) { called = true; });
        // Gives the transfer time to get under way, or to get stuck connecting. The shorter wait
        // below lets a mid-download freeze take hold before leaving is timed.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (midDownload) server->Freeze();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        start = Clock::now();
        // Must cancel the transfer and run its callback before returning. The callback refers to
        // called, which ends with this pass of the loop.
        client.Disconnect();
        EXPECT_LT(SecondsSince(start), 0.5);
        EXPECT_TRUE(called);
        EXPECT_TRUE(transfer->done());
        EXPECT_EQ(transfer->failure(), SftpFailure::Cancelled);
        EXPECT_FALSE(Files::Exists(local_ + "/slow.mp3"));
    }
    // The clients are still in scope here, so the sockets must have been closed by Disconnect, the
    // timeout or the failed connect, not by a destructor.
    EXPECT_EQ(OpenFiles(), openBefore) << "every socket is closed, whichever way its connection ended";
}

TEST_F(LibsshSftpTest, BackgroundDownloadsRunInOrderBesideTheFrameThread) {
    Put("Song/track.mp3", std::string(300000, 't'));
    Put("Song/bg.jpg", "picture");
    auto server = StartServer();
    LibsshSftp client;
    ASSERT_TRUE(client.Connect(server->Settings(knownHosts_)));
    std::vector<std::string> order;
    std::mutex m;
    // Builds a callback that records its label and result. The label is copied because the
    // parameter is gone once note returns; order and m are kept by reference and outlive the
    // transfers.
    auto note = [&](std::string what) {
        return [&, what](const Status& s, SftpFailure) {
            std::lock_guard lock(m);
            order.push_back(what + (s.ok() ? " ok" : " failed"));
        };
    };
    // The largest file is queued first and the smallest last, so downloads running side by side
    // would probably finish out of order. The missing movie in between must fail alone without
    // stopping the picture.
    auto audio = client.BeginDownload("/Song/track.mp3", local_ + "/track.mp3", note("audio"));
    auto missing = client.BeginDownload("/Song/mv.mp4", local_ + "/mv.mp4", note("movie"));
    auto picture = client.BeginDownload("/Song/bg.jpg", local_ + "/bg.jpg", note("picture"));
    // The frame thread's own connection stays usable meanwhile.
    EXPECT_TRUE(*client.Exists("/Song/bg.jpg"));
    EXPECT_TRUE(audio->End());
    EXPECT_FALSE(missing->End());
    EXPECT_EQ(missing->failure(), SftpFailure::NotFound);
    EXPECT_TRUE(picture->End());
    // Read without the lock, which is fine only after all three End calls have waited for their
    // transfers.
    EXPECT_EQ(order, (std::vector<std::string>{"audio ok", "movie failed", "picture ok"}));
    EXPECT_EQ(Read(local_ + "/bg.jpg"), "picture");
    EXPECT_EQ(Read(local_ + "/track.mp3").size(), 300000u);
}

}  // namespace
}  // namespace korvex
