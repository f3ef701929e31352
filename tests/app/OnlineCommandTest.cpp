// "korvex online connect|media", run as a child process against a real SFTP server on loopback.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "JsonValue.h"
#include "online/SftpServerSettings.h"
#include "platform/Files.h"
#include "platform/desktop/SecretCredentials.h"
#include "platform/desktop/SqlitePreferences.h"
#include "tests/online/SftpTestServer.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using test::SftpTestServer;

// Runs the online subcommands end to end: a test launches the program through a shell and judges
// it by exit code, output and the files it leaves behind. The fixture seeds a server folder with
// one song, starts the server and points every launch at the same config and data folders, so what
// one connect stores is what a later sync or media call reads. The server has to be up before
// ConnectArgs is called, since the default port in it is learned from the started server. Stored
// and StoredPassword open the program's files directly, so the checks do not depend on what the
// program reports about itself.
struct CommandRun {
    int code = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

class OnlineCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a machine without the server's
        // needs reports a skip, not a failure.
        if (std::string why = SftpTestServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(Files::CreateFolders(serverRoot_ + "/Pack/SongA"));
        // The title differs from the folder name so that the library check can tell which of the
        // two it got. The track and picture names match the two files written next, which online
        // media later fetches.
        ASSERT_TRUE(Files::WriteText(serverRoot_ + "/Pack/SongA/maidata.txt",
                                     "&title=A\r\n&track=song.ogg\r\n&bg=cover.png\r\n&inote_1=1,E\r\n"));
        ASSERT_TRUE(Files::WriteText(serverRoot_ + "/Pack/SongA/song.ogg", "audio bytes"));
        ASSERT_TRUE(Files::WriteText(serverRoot_ + "/Pack/SongA/cover.png", "picture bytes"));
        Start();
    }

    // port_ goes in and comes back out: 0 on the first call leaves the choice to the server, and
    // the number read back is asked for again by a later Start unless the test zeroes it first.
    // Another `key` gives the server another host key file.
    void Start(const std::string& key = "host_key") {
        SftpTestServer::Options o;
        o.root = serverRoot_;
        o.hostKey = scratch_ / key;
        o.port = port_;
        server_ = std::make_unique<SftpTestServer>(o);
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(server_->Start()) << server_->error();
        port_ = server_->port();
    }

    // The program with its own config and data folders and no secret service, the password on
    // standard input.
    CommandRun Korvex(const std::string& args, const std::string& password = "secret-pass") {
        const std::string outFile = scratch_ / "out.txt", errFile = scratch_ / "err.txt";
        // The arguments reach the shell as they are, so a value with special characters needs its
        // own quotes, as the name has in ConnectArgs. The program is last in the pipeline, so the
        // redirections and the exit status are its own and not those of printf.
        const std::string cmd = "printf '%s\\n' '" + password +
                                "' | env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR=" + scratch_.path() +
                                " XDG_CONFIG_HOME=" + config_ + " KORVEX_DATA_DIR=" + data_ + " " +
                                KORVEX_BINARY + " " + args + " >" + outFile + " 2>" + errFile;
        CommandRun r;
        const int status = std::system(cmd.c_str());
        // std::system gives a wait status that has to be unpacked before it can be compared. A
        // shell that did not exit normally gives -1, which matches none of the codes 0, 1 and 2
        // the tests expect.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Files::ReadText(outFile).ok() ? *Files::ReadText(outFile) : "";
        r.err = Files::ReadText(errFile).ok() ? *Files::ReadText(errFile) : "";
        return r;
    }

    // An empty `port` means the running server's. It is text so that a test can also pass
    // something that is not a number.
    std::string ConnectArgs(const std::string& port = "", const std::string& name = "サーバー1") const {
        return "online connect --name '" + name + "' --host 127.0.0.1 --port " +
               (port.empty() ? std::to_string(port_) : port) + " --user player --password-stdin --json";
    }

    // Opens the database anew on each call, so it sees what the last run wrote. The marker tells a
    // key that was never stored from one stored as empty text.
    std::string Stored(const std::string& key) {
        auto prefs = SqlitePreferences::Open(config_ + "/korvex/preferences.db");
        return prefs ? (*prefs)->GetString(key, "<absent>") : "<no preferences>";
    }
    std::string StoredPassword() {
        // Load's result is tested twice, for the call and for the value inside it; either one
        // being empty gives the marker.
        SecretCredentials creds(config_ + "/korvex/credentials", false);
        auto p = creds.Load("Sftp_Password");
        return p && *p ? **p : "<absent>";
    }

    // Declared first because the paths below are built from it, and members are initialised in
    // this order. Destruction runs backwards, so the server goes before its folder does.
    ScratchFolder scratch_;
    const std::string serverRoot_ = scratch_ / "server";
    const std::string config_ = scratch_ / "config";
    const std::string data_ = scratch_ / "data";
    std::unique_ptr<SftpTestServer> server_;
    int port_ = 0;
};

TEST_F(OnlineCommandTest, ASuccessfulTestStoresTheSettingsAndThePasswordApart) {
    CommandRun r = Korvex(ConnectArgs());
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\"connected\":true"), std::string::npos) << r.out;
    EXPECT_EQ(Stored("Sftp_ServerName"), "サーバー1");
    EXPECT_EQ(Stored("Sftp_Address"), "127.0.0.1");
    EXPECT_EQ(Stored("Sftp_Port"), std::to_string(port_));
    EXPECT_EQ(Stored("Sftp_UserName"), "player");
    EXPECT_EQ(StoredPassword(), "secret-pass");
    EXPECT_EQ(Stored("Sftp_Password"), "<absent>");
    // Searches the raw bytes of the file, which would find the password under any key, not just
    // the one asked for above.
    auto db = Files::ReadText(config_ + "/korvex/preferences.db");
    ASSERT_TRUE(db);
    EXPECT_EQ(db->find("secret-pass"), std::string::npos) << "the password is not a stored preference";
    EXPECT_TRUE(Files::Exists(config_ + "/korvex/known_hosts"));
    EXPECT_EQ((r.out + r.err).find("secret-pass"), std::string::npos);

    // The song browser's sync and media download with the stored settings.
    CommandRun sync = Korvex("online sync --json");
    ASSERT_EQ(sync.code, 0) << sync.out << sync.err;
    // The two folders are Pack and Pack/SongA, and the one file is maidata.txt. The audio and the
    // picture stay on the server until online media asks for them.
    EXPECT_NE(sync.out.find("\"folders\":2,\"files\":1,\"skipped\":[]"), std::string::npos) << sync.out;
    // Beside the mirror's counts, the library the browser builds from it, as library list gives it.
    JsonValue synced;
    ASSERT_TRUE(JsonParser(sync.out).Parse(synced)) << sync.out;
    const JsonValue& library = synced["library"];
    ASSERT_EQ(library["folders"].kind, JsonValue::ARRAY) << sync.out;
    std::vector<std::string> folders;
    for (const JsonValue& f : library["folders"].items) folders.push_back(f["name"].s);
    // The server holds only Pack; the other entry is the library's own.
    EXPECT_EQ(folders, (std::vector<std::string>{"ALL MUSIC", "Pack"}));
    std::string songA;
    for (const JsonValue& song : library["songs"].items)
        if (song["FolderName"].s == "SongA") songA = song["ParentFolder"].s + "/" + song["Title"].s;
    EXPECT_EQ(songA, "Pack/A") << sync.out;
    // Like the browser's scan, the listing read the song's ranking, which left the blank file.
    EXPECT_TRUE(Files::Exists(data_ + "/sftp/サーバー1/Pack/SongA/ranking.txt"));
    EXPECT_TRUE(Files::Exists(data_ + "/sftp/サーバー1/Pack/SongA/maidata.txt"));
    EXPECT_FALSE(Files::Exists(data_ + "/sftp/サーバー1/Pack/SongA/song.ogg"));
    CommandRun media = Korvex("online media --song Pack/SongA --json");
    ASSERT_EQ(media.code, 0) << media.out << media.err;
    EXPECT_NE(media.out.find("\"audio\":true,\"picture\":true"), std::string::npos) << media.out;
    // The media files land at the root of the server's mirror, not in the song's folder, and the
    // chart in that folder has to survive the download.
    EXPECT_EQ(*Files::ReadText(data_ + "/sftp/サーバー1/song.ogg"), "audio bytes");
    EXPECT_EQ(*Files::ReadText(data_ + "/sftp/サーバー1/cover.png"), "picture bytes");
    EXPECT_TRUE(Files::Exists(data_ + "/sftp/サーバー1/Pack/SongA/maidata.txt"));
    // The copy downloaded above is still in the mirror, so the next run shows that the server is
    // asked and the old copy does not count as success.
    ASSERT_TRUE(Files::DeleteFile(serverRoot_ + "/Pack/SongA/song.ogg"));
    CommandRun missing = Korvex("online media --song Pack/SongA");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("この曲の音源がサーバーにありません。"), std::string::npos) << missing.err;
}

TEST_F(OnlineCommandTest, AFailedTestPrintsTheDialogAndStoresNothing) {
    // Connects properly first, so that "stores nothing" is shown by the old values staying and not
    // merely by empty storage.
    ASSERT_EQ(Korvex(ConnectArgs()).code, 0);
    const std::string knownHosts = *Files::ReadText(config_ + "/korvex/known_hosts");

    struct Case {
        const char* what;
        std::string args;
        std::string password;
        const char* reason;
    };
    // Every case uses a name other than the stored one, so a run that wrongly saved its settings
    // would show in Sftp_ServerName. The reason is only a part of the expected message.
    const Case cases[] = {
        {"wrong password", ConnectArgs("", "other"), "wrong-pass-42",
         "ユーザー名またはパスワードが違います。"},
        {"port not a number", ConnectArgs("twenty-two", "other"), "secret-pass", "ポート番号"},
        {"nothing listens", ConnectArgs("1", "other"), "secret-pass", "サーバーに接続できません。"},
        {"a server name that is no folder name", ConnectArgs("", "../up"), "secret-pass", "サーバー名"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandRun r = Korvex(c.args, c.password);
        EXPECT_EQ(r.code, 1) << r.out << r.err;
        const std::string shown = r.out + r.err;
        EXPECT_NE(shown.find("接続に失敗しました。"), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
        EXPECT_EQ(shown.find(c.password), std::string::npos);
        EXPECT_EQ(Stored("Sftp_ServerName"), "サーバー1");
        EXPECT_EQ(StoredPassword(), "secret-pass");
    }

    // The same address and port with another key.
    server_.reset();
    // The first server was destroyed above to give up its port, and port_ still holds that number,
    // so this one comes up on it.
    Start("other_key");
    CommandRun changed = Korvex(ConnectArgs());
    EXPECT_EQ(changed.code, 1);
    EXPECT_NE(changed.out.find("サーバーの鍵が前回の接続時と違います"), std::string::npos) << changed.out;
    // The remembered key must stay as it was: accepting the new one here would let the next
    // connect through without the refusal.
    EXPECT_EQ(*Files::ReadText(config_ + "/korvex/known_hosts"), knownHosts);
}

TEST_F(OnlineCommandTest, ThePortSetFromTheCommandLineIsTheOneTheSyncUses) {
    ASSERT_EQ(Korvex(ConnectArgs()).code, 0);
    // The server moves; the player points the stored settings at its new port.
    server_->Stop();
    // Without this, Start would ask for the old port again and the stale setting would still work.
    port_ = 0;
    Start();
    CommandRun set = Korvex("prefs set Sftp_Port " + std::to_string(port_));
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(Stored("Sftp_Port"), std::to_string(port_)) << "stored as text";
    CommandRun sync = Korvex("online sync");
    EXPECT_EQ(sync.code, 0) << sync.out << sync.err;

    // A port that an older prefs set stored as an integer is still that port.
    {
        // The braces close this handle before the next run opens the same database.
        auto prefs = SqlitePreferences::Open(config_ + "/korvex/preferences.db");
        ASSERT_TRUE(prefs);
        (*prefs)->SetInt(SftpServerSettings::Sftp_Port, port_);
    }
    sync = Korvex("online sync");
    EXPECT_EQ(sync.code, 0) << sync.out << sync.err;
}

// Code 2 means the command line itself was refused, unlike the 1 of a connection that was tried
// and failed. A password given as an argument is refused too, as is a song path that climbs out
// with "..".
TEST_F(OnlineCommandTest, UsageErrors) {
    EXPECT_EQ(Korvex("online connect --name a --host h --port 1 --user u").code, 2) << "no --password-stdin";
    EXPECT_EQ(Korvex("online connect --name a --host h --port 1 --user u --password secret").code, 2);
    EXPECT_EQ(Korvex("online").code, 2);
    EXPECT_EQ(Korvex("online media").code, 2);
    EXPECT_EQ(Korvex("online media --song ../x").code, 2);
    EXPECT_EQ(Korvex("online --help").code, 0);
}

}  // namespace
}  // namespace korvex
