// "korvex play --online": a mirrored song played headless, its ranking merged and uploaded to a
// real SFTP server on loopback; an upload that cannot reach the server keeps the local ranking.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "JsonValue.h"
#include "ProgramRun.h"
#include "platform/Files.h"
#include "platform/desktop/SqlitePreferences.h"
#include "scoring/PlayerProfile.h"
#include "scoring/RankingFile.h"
#include "state/PrefKeys.h"
#include "tests/online/SftpTestServer.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using test::SftpTestServer;

// Plays a song from a synced mirror with scripted touches and checks where its ranking ends up.
// SetUp takes the player's whole path in order: server, connect, sync, then a user id and name
// written into the preferences, so a test starts with the song already mirrored. Run launches the
// program and keeps its standard error in err, and Ranking picks the ranking part out of the JSON
// it printed. The tests then look at the ranking file in the mirror and in the server's folder,
// with the server up, with it gone, and for plays that must not upload.
class OnlinePlayCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string why = SftpTestServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(Files::CreateFolders(serverRoot_ + "/Pack/SongA"));
        // 120 BPM quarters from 0: the taps fall at 0, 0.5, 1.0 and 1.5 s.
        ASSERT_TRUE(Files::WriteText(serverRoot_ + "/Pack/SongA/maidata.txt",
                                     "&title=Four taps\n&wholebpm=120\n&first=0\n&lv_1=1\n"
                                     "&track=song.ogg\n&inote_1=(120){4}1,3,5,7,E\n"));
        // One finger per note, pressed exactly on its time and lifted 0.05 s later. At 120 BPM a
        // quarter lasts 60 / 120 = 0.5 s, so the third note, 5, is met by A5 at 1.0 s.
        ASSERT_TRUE(Files::WriteText(touches_,
                                     "0.0 0 down A1\n0.05 0 up A1\n0.5 1 down A3\n0.55 1 up A3\n"
                                     "1.0 2 down A5\n1.05 2 up A5\n1.5 3 down A7\n1.55 3 up A7\n"));
        SftpTestServer::Options o;
        o.root = serverRoot_;
        o.hostKey = scratch_ / "host_key";
        server_ = std::make_unique<SftpTestServer>(o);
        ASSERT_TRUE(server_->Start()) << server_->error();
        const int port = server_->port();
        ASSERT_EQ(Run("online connect --name srv --host 127.0.0.1 --port " + std::to_string(port) +
                      " --user player --password-stdin")
                      .code,
                  0);
        ASSERT_EQ(Run("online sync").code, 0);
        // Written straight into the database that the runs above used; the ranking entry is later
        // expected to carry this id and name.
        auto prefs = SqlitePreferences::Open(config_ + "/korvex/preferences.db");
        ASSERT_TRUE(prefs);
        (*prefs)->SetString(PrefKeys::UserId, "id-0001");
        (*prefs)->SetString(PlayerProfile::prof_Name, "ミナ");
    }

    // The password is piped in on every run, though only connect is told to read it. err is
    // replaced each time, so it belongs to the latest run only.
    test::ProgramRun Run(const std::string& args) {
        const std::string cmd =
            "(printf 'secret-pass\\n' | env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR=" + scratch_.path() +
            " XDG_CONFIG_HOME=" + config_ + " KORVEX_DATA_DIR=" + data_ + " " + KORVEX_BINARY + " " + args +
            " 2>" + (scratch_ / "err.txt") + ")";
        test::ProgramRun r = test::RunShell(cmd, false);
        err = Files::ReadText(scratch_ / "err.txt").ok() ? *Files::ReadText(scratch_ / "err.txt") : "";
        return r;
    }

    // Checks with EXPECT because ASSERT cannot be used in a function that returns a value. A
    // record that was not saved is accepted only when the reason is auto play, so any other
    // refusal shows up here.
    JsonValue Ranking(const test::ProgramRun& r) {
        JsonValue v;
        EXPECT_TRUE(JsonParser(r.out).Parse(v)) << r.out;
        EXPECT_TRUE(v["record"]["saved"].b || v["record"]["why"].s == "auto play") << r.out;
        return v["ranking"];
    }

    // Ends with the touches file, so a test can append further options, as the auto play one does.
    std::string Play() const {
        return "play --online --song Pack/SongA --headless --no-audio --json --touches " + touches_;
    }

    ScratchFolder scratch_;
    const std::string serverRoot_ = scratch_ / "server";
    const std::string config_ = scratch_ / "config";
    const std::string data_ = scratch_ / "data";
    const std::string touches_ = scratch_ / "touches.txt";
    // "srv" has to match the name SetUp gives to connect, since the mirror's folder is named after
    // it. It is built from data_ and so must stay declared after it.
    const std::string mirrorRanking_ = data_ + "/sftp/srv/Pack/SongA/ranking.txt";
    std::unique_ptr<SftpTestServer> server_;
    std::string err;
};

TEST_F(OnlinePlayCommandTest, ASavedPlayIsMergedIntoTheRankingAndUploaded) {
    test::ProgramRun r = Run(Play());
    ASSERT_EQ(r.code, 0) << r.out << err;
    JsonValue ranking = Ranking(r);
    EXPECT_TRUE(ranking["uploaded"].b) << r.out << err;
    EXPECT_EQ(ranking["place"].n, 1) << r.out;
    EXPECT_EQ(ranking["why"].s, "") << r.out;
    // The server's file is the mirror's, with the player first on difficulty 1.
    auto sent = Files::ReadText(serverRoot_ + "/Pack/SongA/ranking.txt");
    ASSERT_TRUE(sent) << err;
    EXPECT_NE(sent->find("1_userid1=id-0001\r\n1_username1=ミナ\r\n"), std::string::npos) << *sent;
    // The upload has to be the mirror's file byte for byte, not a version written separately.
    EXPECT_EQ(*sent, *Files::ReadText(mirrorRanking_));
    EXPECT_EQ((r.out + err).find("secret-pass"), std::string::npos);
}

TEST_F(OnlinePlayCommandTest, AnUploadThatFailsKeepsTheLocalRankingAndSaysSo) {
    server_.reset();  // the server is gone after the sync
    test::ProgramRun r = Run(Play());
    // A failed upload does not fail the play: the exit code is still 0, and the trouble is told in
    // the JSON and on standard error.
    ASSERT_EQ(r.code, 0) << r.out << err;
    JsonValue ranking = Ranking(r);
    EXPECT_FALSE(ranking["uploaded"].b) << r.out;
    EXPECT_EQ(ranking["place"].n, 1) << r.out;
    // rfind from position 0 can match only at the start, so the reason must begin with this
    // message but may go on with details.
    EXPECT_EQ(ranking["why"].s.rfind("ランキングをサーバーに送信できませんでした。", 0), 0u) << r.out;
    EXPECT_NE(err.find("ランキングをサーバーに送信できませんでした。"), std::string::npos) << err;
    auto kept = Files::ReadText(mirrorRanking_);
    ASSERT_TRUE(kept);
    EXPECT_NE(kept->find("1_userid1=id-0001"), std::string::npos) << *kept;
    // The server object is gone but its folder is still there to be looked at, and no ranking may
    // have reached it.
    EXPECT_FALSE(Files::Exists(serverRoot_ + "/Pack/SongA/ranking.txt"));
}

TEST_F(OnlinePlayCommandTest, AutoPlayAndPathsOutsideTheMirrorUploadNothing) {
    // The sync's library scan left a blank ranking; the play's own chart read must too.
    ASSERT_TRUE(Files::DeleteFile(mirrorRanking_));
    test::ProgramRun automatic = Run(Play() + " --auto");
    ASSERT_EQ(automatic.code, 0) << automatic.out << err;
    EXPECT_FALSE(Ranking(automatic)["uploaded"].b) << automatic.out;
    EXPECT_FALSE(Files::Exists(serverRoot_ + "/Pack/SongA/ranking.txt"));
    // Reading the chart of a mirrored song read its ranking too, which left the blank file.
    auto blank = Files::ReadText(mirrorRanking_);
    ASSERT_TRUE(blank) << err;
    // Equal to the blank text, so the automatic play added no entry locally either.
    EXPECT_EQ(*blank, RankingFile::BlankText());
    // One path climbs at once, one is absolute, and one starts inside: Pack/../../x goes down one
    // level and up two, ending one above the mirror. All three have to be refused as usage errors.
    for (const char* song : {"../Pack/SongA", "/Pack/SongA", "Pack/../../x"}) {
        SCOPED_TRACE(song);
        EXPECT_EQ(Run(std::string("play --online --headless --no-audio --song ") + song).code, 2) << err;
    }
}

}  // namespace
}  // namespace korvex
