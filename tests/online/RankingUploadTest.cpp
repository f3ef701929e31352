// A ranking goes round: one player's result merged and uploaded, another player's mirror sees it.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <latch>
#include <thread>

#include "core/Messages.h"
#include "online/RankingUpload.h"
#include "online/SftpMirror.h"
#include "platform/Files.h"
#include "platform/LibsshSftp.h"
#include "tests/online/SftpTestServer.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using test::SftpTestServer;

// Runs ranking uploads against a test SFTP server that serves a scratch folder, then compares the
// server's ranking file with the copies in the players' mirrors. The fixture writes the songs and
// one existing ranking before it starts the server. Each test first syncs a mirror for a player
// and then uploads from it, so a test controls how old a player's copy is by the order of these
// calls. All players in a test share the scratch folder and the connection settings, and each has
// a subfolder of its own.
RankingFile::Play PlayOf(const std::string& id, const std::string& name, float score, int d = 4) {
    RankingFile::Play p;
    p.difficulty = d;
    p.userId = id;
    p.userName = name;
    p.score = score;
    p.adscore = 7;
    return p;
}

class RankingUploadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty string means the server can run here. Otherwise GTEST_SKIP leaves SetUp and the
        // test body does not run, so the bodies can use server_ without a null check.
        if (std::string why = SftpTestServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
        SftpTestServer::Options o;
        o.root = scratch_ / "server";
        o.hostKey = scratch_ / "key";
        // One song lies inside a pack and one at the top level, and only SongA gets a ranking, so
        // uploads meet both an existing file and a missing one.
        ASSERT_TRUE(Files::CreateFolders(o.root + "/Pack/SongA"));
        ASSERT_TRUE(Files::CreateFolders(o.root + "/SongB"));
        ASSERT_TRUE(Files::WriteText(o.root + "/Pack/SongA/maidata.txt", "&title=A"));
        ASSERT_TRUE(Files::WriteText(o.root + "/SongB/maidata.txt", "&title=B"));
        RankingFile::Grid theirs = RankingFile::Blank();
        // Aoi's 900 takes first place of difficulty 4, PlayOf's default, so a later 950 has to
        // push it down to second.
        RankingFile::Merge(theirs, PlayOf("player-a", "Aoi", 900));
        ASSERT_TRUE(Files::WriteText(o.root + "/Pack/SongA/ranking.txt", RankingFile::Format(theirs)));
        server_ = std::make_unique<SftpTestServer>(o);
        ASSERT_TRUE(server_->Start()) << server_->error();
        settings_ = server_->Settings(scratch_ / "known_hosts");
    }

    // One player's visit: a fresh mirror of the server.
    std::string Mirror(const std::string& player) {
        // The player's name becomes a folder beside "server", "key" and "known_hosts", so a player
        // must not be given one of those names. The same name twice means the same mirror.
        const std::string root = scratch_ / player;
        LibsshSftp client;
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and so
        // do not compile in a function that returns a string.
        EXPECT_TRUE(client.Connect(settings_));
        SftpMirror mirror(client, root, nullptr);
        Status s = mirror.Sync();
        EXPECT_TRUE(s) << s.error();
        return root;
    }

    // Reads the served file straight from disk, so it needs no connection. The dereference relies
    // on the file being there, which SetUp sees to.
    std::string ServerRanking() { return *Files::ReadText(scratch_ / "server/Pack/SongA/ranking.txt"); }

    // Places of difficulty d on the server, as "name score".
    std::vector<std::string> ServerPlaces(int d = 4) {
        // The grid is indexed by difficulty, field and place, and its cells are text. A place
        // nobody holds comes out as "- 0".
        const RankingFile::Grid g = RankingFile::Parse(ServerRanking());
        std::vector<std::string> out;
        for (int p = 0; p < RankingFile::PLACES; ++p)
            out.push_back(g[d][RankingFile::USERNAME][p] + " " + g[d][RankingFile::SCORE][p]);
        return out;
    }

    // Nothing of an upload is left behind: no temporary file on the server, no fetched copy in
    // the mirror.
    void ExpectNoLeftovers(const std::string& mirrorSong) {
        // Both kinds of leftover are recognised by a leading dot. The iterator does not return "."
        // and "..", so a match is a real file or folder.
        for (const std::string& dir : {scratch_ / "server/Pack/SongA", mirrorSong})
            for (const auto& e : std::filesystem::directory_iterator(dir))
                EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
    }

    // Members are destroyed in reverse order, so the server goes before the folder it serves. Keep
    // scratch_ first.
    ScratchFolder scratch_;
    std::unique_ptr<SftpTestServer> server_;
    SftpSettings settings_;
};

TEST_F(RankingUploadTest, AResultReachesTheNextPlayersMirror) {
    const std::string mine = Mirror("me");
    LibsshSftp upload;
    // The null last argument means that this upload runs without a log.
    Status s = RankingUpload::Run(upload, settings_, mine, "Pack/SongA", PlayOf("me", "Mio", 950), nullptr);
    ASSERT_TRUE(s) << s.error();
    EXPECT_FALSE(upload.isConnected()) << "the upload's connection is closed again";

    // A song without a ranking on the server: the browser's read makes the blank one, the upload
    // creates it there.
    RankingFile reader;
    ASSERT_TRUE(reader.ReadRanking(mine + "/SongB/ranking.txt"));
    ASSERT_TRUE(RankingUpload::Run(upload, settings_, mine, "SongB", PlayOf("me", "Mio", 10), nullptr));

    const std::string theirs = Mirror("other");
    ASSERT_TRUE(reader.ReadRanking(theirs + "/Pack/SongA/ranking.txt"));
    // 950 beats 900, so Mio is at index 0 and Aoi moves to index 1. Scores are compared as the
    // text in the file, "950" without decimals.
    EXPECT_EQ(reader.strRanking[4][RankingFile::USERNAME][0], "Mio");
    EXPECT_EQ(reader.strRanking[4][RankingFile::SCORE][0], "950");
    EXPECT_EQ(reader.strRanking[4][RankingFile::USERNAME][1], "Aoi");
    ASSERT_TRUE(reader.ReadRanking(theirs + "/SongB/ranking.txt"));
    EXPECT_EQ(reader.strRanking[4][RankingFile::SCORE][0], "10");
    int hidden = 0;
    for (const auto& e : std::filesystem::directory_iterator(scratch_ / "server/Pack/SongA"))
        hidden += e.path().filename().string().front() == '.';
    EXPECT_EQ(hidden, 0) << "no upload's temporary file is left";
}

TEST_F(RankingUploadTest, AFailedUploadKeepsTheLocalRankingAndSaysSo) {
    const std::string mine = Mirror("me");
    // Taken before the upload attempt, so the comparison at the end shows that the failure did not
    // change the server's file.
    const std::string before = *Files::ReadText(scratch_ / "server/Pack/SongA/ranking.txt");
    server_->Stop();
    LibsshSftp upload;
    Status s = RankingUpload::Run(upload, settings_, mine, "Pack/SongA", PlayOf("me", "Mio", 950), nullptr);
    ASSERT_FALSE(s);
    // rfind with start 0 can match only at the beginning, so a result of 0 means "starts with".
    // The rest of the message may vary with the cause.
    EXPECT_EQ(s.error().rfind(Tr(RankingUpload::UPLOAD_FAILED), 0), 0u) << s.error();
    RankingFile local;
    // The server is already stopped here, so Mio's entry can only come from the merge into the
    // local file.
    ASSERT_TRUE(local.ReadRanking(mine + "/Pack/SongA/ranking.txt"));
    EXPECT_EQ(local.strRanking[4][RankingFile::USERNAME][0], "Mio");
    EXPECT_EQ(*Files::ReadText(scratch_ / "server/Pack/SongA/ranking.txt"), before);

    // A song path that would leave the mirror is refused before anything is written.
    EXPECT_FALSE(RankingUpload::Run(upload, settings_, mine, "../me", PlayOf("me", "Mio", 1), nullptr));
    // Seen from the mirror "me", the song path "../me" leads out and back to the mirror's own
    // root. It is refused all the same, and no ranking appears there.
    EXPECT_FALSE(Files::Exists(scratch_ / "me/../me/ranking.txt"));
}

TEST_F(RankingUploadTest, AnotherPlayersUploadSinceTheSyncSurvives) {
    // This sync must come before Ren's upload. If it came after, the local file would already hold
    // Ren, and the test would pass even if the upload merged only into the local copy.
    const std::string mine = Mirror("me");
    // Ren plays and uploads after my sync; my mirror still holds the file without Ren.
    const std::string theirs = Mirror("ren");
    LibsshSftp client;
    ASSERT_TRUE(
        RankingUpload::Run(client, settings_, theirs, "Pack/SongA", PlayOf("ren", "Ren", 920), nullptr));

    Status s = RankingUpload::Run(client, settings_, mine, "Pack/SongA", PlayOf("me", "Mio", 950), nullptr);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(ServerPlaces(), (std::vector<std::string>{"Mio 950", "Ren 920", "Aoi 900"}));
    EXPECT_EQ(*Files::ReadText(mine + "/Pack/SongA/ranking.txt"), ServerRanking())
        << "the mirror shows what the server holds";
    ExpectNoLeftovers(mine + "/Pack/SongA");

    // A play that changes nothing on the server sends nothing, and the mirror still catches up.
    const std::string late = Mirror("late");
    // "late" has synced before this upload, so its copy lacks Kai. The next upload must bring Kai
    // into that mirror although it sends nothing.
    ASSERT_TRUE(
        RankingUpload::Run(client, settings_, mine, "Pack/SongA", PlayOf("kai", "Kai", 990), nullptr));
    const std::string before = ServerRanking();
    std::vector<std::string> logged;
    // Mio already stands with 950, so a play of 10 does not improve the entry and the merged text
    // equals the server's.
    s = RankingUpload::Run(client, settings_, late, "Pack/SongA", PlayOf("me", "Mio", 10),
                           [&](const std::string& t) { logged.push_back(t); });
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(ServerRanking(), before);
    EXPECT_EQ(*Files::ReadText(late + "/Pack/SongA/ranking.txt"), before);
    EXPECT_EQ(logged.size(), 1u) << "the mirror's new text is logged";
}

TEST_F(RankingUploadTest, AServerRankingThatDoesNotReadIsLeftAloneAndThePlayerTold) {
    const std::string good = ServerRanking();
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        // If `from` were not in the text, find would return npos and replace would throw, so a
        // case cannot quietly run on an unchanged file.
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"over the sync's size limit", std::string(SftpMirror::MAX_RANKING_BYTES + 1, 'x')},
        {"a misspelt key", replaced("1_score5=", "1_scor5=")},
        {"lines in another order",
         replaced("1_userid5=player-a\r\n1_username5=Aoi", "1_username5=Aoi\r\n1_userid5=player-a")},
        {"cut short", good.substr(0, good.size() / 2)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Files::WriteText(scratch_ / "server/Pack/SongA/ranking.txt", c.text));
        // A new mirror for each case, "me0" to "me3", so that a result merged locally by one case
        // cannot satisfy the next.
        const std::string mine = Mirror("me" + std::to_string(n++));
        LibsshSftp client;
        Status s =
            RankingUpload::Run(client, settings_, mine, "Pack/SongA", PlayOf("me", "Mio", 950), nullptr);
        ASSERT_FALSE(s);
        // Both messages must open the error in this order, each on its own line. The text after
        // the second line break is left open.
        EXPECT_EQ(
            s.error().rfind(
                Tr(RankingUpload::UPLOAD_FAILED) + "\n" + Tr(RankingUpload::SERVER_UNREADABLE) + "\n", 0),
            0u)
            << s.error();
        // EXPECT_EQ would print both texts on a mismatch, and one of them is larger than the size
        // limit.
        EXPECT_TRUE(ServerRanking() == c.text) << "the server's file is untouched";
        // The player's own copy has the result, merged into what the mirror had.
        RankingFile local;
        ASSERT_TRUE(local.ReadRanking(mine + "/Pack/SongA/ranking.txt"));
        EXPECT_EQ(local.strRanking[4][RankingFile::USERNAME][0], "Mio");
        ExpectNoLeftovers(mine + "/Pack/SongA");
    }
}

// Both players fetch the same file before either sends (the first log call of each waits for the
// other), so the later rename replaces the earlier upload's file: only the check afterwards keeps
// both results.
TEST_F(RankingUploadTest, TwoPlayersUploadingAtOnceKeepBothEntries) {
    const std::string mirrors[2] = {Mirror("one"), Mirror("two")};
    // Difficulty 4 already holds Aoi, while difficulty 0 is empty. The second round works on the
    // file that the first one left, with the same mirrors.
    for (int d : {4, 0}) {
        SCOPED_TRACE(d);
        // A latch can be used only once, so each round needs a new one.
        std::latch fetched(2);
        std::atomic<int> sends{0};
        Status outcome[2];
        std::thread players[2];
        for (int k = 0; k < 2; ++k) {
            // k is captured by value because the loop changes it. The references stay valid since
            // both threads are joined within the round.
            players[k] = std::thread([&, k] {
                bool first = true;
                LibsshSftp client;
                const std::string id = k == 0 ? "one" : "two";
                outcome[k] = RankingUpload::Run(client, settings_, mirrors[k], "Pack/SongA",
                                                PlayOf(id, id == "one" ? "One" : "Two", 950.0f - 20 * k, d),
                                                [&](const std::string&) {
                                                    ++sends;
                                                    // exchange gives true only on a player's first log
                                                    // call. A later call must not reach the latch, as
                                                    // its count is already zero and may not go lower.
                                                    if (std::exchange(first, false))
                                                        fetched.arrive_and_wait();
                                                });
            });
        }
        // Each thread writes its own outcome element, and joining before the loop below makes
        // reading them free of a race.
        for (std::thread& t : players) t.join();
        for (const Status& s : outcome) EXPECT_TRUE(s) << s.error();
        // One send for each player makes two, and the player whose entry was replaced adds at
        // least a third.
        EXPECT_GE(sends.load(), 3) << "one of them found its result gone and sent again";
        const std::vector<std::string> expected =
            d == 4 ? std::vector<std::string>{"One 950", "Two 930", "Aoi 900"}
                   : std::vector<std::string>{"One 950", "Two 930", "- 0"};
        EXPECT_EQ(ServerPlaces(d), expected);
        // The round for difficulty 0 rewrites the same file, so the places of difficulty 4 have to
        // come through unchanged.
        EXPECT_EQ(ServerPlaces(4), (std::vector<std::string>{"One 950", "Two 930", "Aoi 900"}));
    }
    ExpectNoLeftovers(mirrors[0] + "/Pack/SongA");
}

}  // namespace
}  // namespace korvex
