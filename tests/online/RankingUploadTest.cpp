// A ranking goes round: one player's result merged and uploaded, another player's mirror sees it.
#include <gtest/gtest.h>

#include <filesystem>

#include "online/RankingUpload.h"
#include "online/SftpMirror.h"
#include "platform/Files.h"
#include "platform/LibsshSftp.h"
#include "tests/online/SftpTestServer.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using test::SftpTestServer;

// The difficulty is fixed at 4, which is why the tests read the results back from row
// strRanking[4]; only id, name and score differ between plays.
RankingFile::Play PlayOf(const std::string& id, const std::string& name, float score) {
    RankingFile::Play p;
    p.difficulty = 4;
    p.userId = id;
    p.userName = name;
    p.score = score;
    p.adscore = 7;
    return p;
}

// The server starts with two songs: Pack/SongA has a ranking that holds Aoi at 900, while SongB
// has a chart and no ranking.
class RankingUploadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here also keeps the test body from running, so no test meets a null server_.
        if (std::string why = SftpTestServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
        SftpTestServer::Options o;
        o.root = scratch_ / "server";
        o.hostKey = scratch_ / "key";
        ASSERT_TRUE(Files::CreateFolders(o.root + "/Pack/SongA"));
        ASSERT_TRUE(Files::CreateFolders(o.root + "/SongB"));
        ASSERT_TRUE(Files::WriteText(o.root + "/Pack/SongA/maidata.txt", "&title=A"));
        ASSERT_TRUE(Files::WriteText(o.root + "/SongB/maidata.txt", "&title=B"));
        // The seed goes through Merge and Format, so it has the same layout that the upload and
        // the reader expect.
        RankingFile::Grid theirs = RankingFile::Blank();
        RankingFile::Merge(theirs, PlayOf("player-a", "Aoi", 900));
        ASSERT_TRUE(Files::WriteText(o.root + "/Pack/SongA/ranking.txt", RankingFile::Format(theirs)));
        server_ = std::make_unique<SftpTestServer>(o);
        ASSERT_TRUE(server_->Start()) << server_->error();
        // Asked for after Start, because the server picks a free port and knows it only once it
        // listens.
        settings_ = server_->Settings(scratch_ / "known_hosts");
    }

    // One player's visit: a fresh mirror of the server.
    std::string Mirror(const std::string& player) {
        // Each player gets an own folder, so two mirrors share nothing but the server.
        const std::string root = scratch_ / player;
        LibsshSftp client;
        EXPECT_TRUE(client.Connect(settings_));
        SftpMirror mirror(client, root, nullptr);
        Status s = mirror.Sync();
        EXPECT_TRUE(s) << s.error();
        return root;
    }

    // Declared first and so destroyed last, after the server that serves from it has stopped.
    ScratchFolder scratch_;
    std::unique_ptr<SftpTestServer> server_;
    SftpSettings settings_;
};

TEST_F(RankingUploadTest, AResultReachesTheNextPlayersMirror) {
    const std::string mine = Mirror("me");
    LibsshSftp upload;
    // 950 beats the 900 already there, so Mio is expected at place 0 and Aoi moves down to place
    // 1.
    Status s = RankingUpload::Run(upload, settings_, mine, "Pack/SongA", PlayOf("me", "Mio", 950), nullptr);
    ASSERT_TRUE(s) << s.error();
    EXPECT_FALSE(upload.isConnected()) << "the upload's connection is closed again";

    // A song without a ranking on the server: the browser's read makes the blank one, the upload
    // creates it there.
    RankingFile reader;
    ASSERT_TRUE(reader.ReadRanking(mine + "/SongB/ranking.txt"));
    ASSERT_TRUE(RankingUpload::Run(upload, settings_, mine, "SongB", PlayOf("me", "Mio", 10), nullptr));

    // Made after both uploads and into another folder, so what is read from it can only have come
    // through the server.
    const std::string theirs = Mirror("other");
    ASSERT_TRUE(reader.ReadRanking(theirs + "/Pack/SongA/ranking.txt"));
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
    // The served folder is on this machine, so the test reads it directly and can do so again once
    // the server is gone.
    const std::string before = *Files::ReadText(scratch_ / "server/Pack/SongA/ranking.txt");
    server_->Stop();
    LibsshSftp upload;
    Status s = RankingUpload::Run(upload, settings_, mine, "Pack/SongA", PlayOf("me", "Mio", 950), nullptr);
    ASSERT_FALSE(s);
    // rfind with position 0 tests for a prefix: the message must begin with UPLOAD_FAILED, and
    // details may follow.
    EXPECT_EQ(s.error().rfind(RankingUpload::UPLOAD_FAILED, 0), 0u) << s.error();
    RankingFile local;
    ASSERT_TRUE(local.ReadRanking(mine + "/Pack/SongA/ranking.txt"));
    // The merge into the local file happens even though the upload fails: Mio leads here while the
    // server's copy stays as it was.
    EXPECT_EQ(local.strRanking[4][RankingFile::USERNAME][0], "Mio");
    EXPECT_EQ(*Files::ReadText(scratch_ / "server/Pack/SongA/ranking.txt"), before);

    // A song path that would leave the mirror is refused before anything is written.
    EXPECT_FALSE(RankingUpload::Run(upload, settings_, mine, "../me", PlayOf("me", "Mio", 1), nullptr));
    // Joined to the mirror's root, "../me" leads back into that same root, so a ranking written
    // through it would show up here.
    EXPECT_FALSE(Files::Exists(scratch_ / "me/../me/ranking.txt"));
}

}  // namespace
}  // namespace korvex
