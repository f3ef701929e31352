// The song mirror and the media download, against the paramiko server on loopback and, for
// listings no file system can hold, against a client that plays back a listing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "online/SftpMirror.h"
#include "online/SongMediaDownload.h"
#include "platform/Files.h"
#include "platform/LibsshSftp.h"
#include "tests/online/SftpTestServer.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using test::SftpTestServer;

// Every file and folder under `dir`, relative to it; folders end in "/".
std::set<std::string> Tree(const std::string& dir) {
    std::set<std::string> out;
    // The recursive iterator throws on a folder that does not exist, so a missing one counts as an
    // empty tree.
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // The paths carry no leading slash, and the set sorts them, so a comparison does not
        // depend on the order in which the file system lists entries. Empty folders are included
        // too.
        std::string rel = fs::relative(e.path(), dir).string();
        out.insert(e.is_directory() ? rel + "/" : rel);
    }
    return out;
}

std::string Read(const std::string& path) {
    // A file that cannot be read gives a marker text, so a comparison fails with a readable
    // message instead of dereferencing a failed result.
    auto text = Files::ReadText(path);
    return text ? *text : "<missing>";
}

// SetUp starts no server. A test lays out the server's files with Put and then calls Connect with
// the behaviour it wants. Files put later are served as well, because the server reads the same
// folder.
class MirrorServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string why = SftpTestServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    }

    void Put(const std::string& path, const std::string& text) {
        const std::string full = scratch_ / "server/" + path;
        // The full path contains "server/", so rfind finds a slash even for a top-level name such
        // as "readme.txt", whose parent is then the server's root.
        ASSERT_TRUE(Files::CreateFolders(full.substr(0, full.rfind('/'))));
        ASSERT_TRUE(Files::WriteText(full, text));
    }

    void Connect(bool hostile = false, double slowSeconds = 0) {
        SftpTestServer::Options o;
        o.root = scratch_ / "server";
        o.hostKey = scratch_ / "host_key";
        o.hostile = hostile;
        o.slowSeconds = slowSeconds;
        // Makes the root exist even if the test has put no file there.
        ASSERT_TRUE(Files::CreateFolders(o.root));
        server_ = std::make_unique<SftpTestServer>(o);
        ASSERT_TRUE(server_->Start()) << server_->error();
        Status s = client_.Connect(server_->Settings(scratch_ / "known_hosts"));
        ASSERT_TRUE(s) << s.error();
    }

    // data_ is initialised from scratch_ and so must be declared after it. Destruction runs the
    // other way: the client goes first, then the server, and the folder last.
    ScratchFolder scratch_;
    const std::string data_ = scratch_ / "data";
    std::unique_ptr<SftpTestServer> server_;
    LibsshSftp client_;
    std::vector<std::string> log_;
    SftpMirror::Log log() {
        // The returned function holds a pointer to the fixture, so it may be used only while the
        // test is running.
        return [this](const std::string& m) { log_.push_back(m); };
    }
};

TEST_F(MirrorServerTest, MirrorsTheTreeChartsAndRankingsButNotMediaOrHiddenEntries) {
    Put("Pack/SongA/maidata.txt", "&title=A");
    Put("Pack/SongA/ranking.txt", "ranking A");
    Put("Pack/SongA/track.mp3", "audio");
    Put("Pack/SongA/bg.jpg", "picture");
    Put("Pack/SongA/.maidata.txt", "hidden chart");
    Put("Pack/.work/maidata.txt", "hidden folder");
    Put("Pack/曲/maidata.txt", "&title=曲");
    Put("SongB/maidata.txt", "&title=B");
    Put("SongB/old_maidata.txt.bak", "not kept: only the exact names count");
    Put("SongB/maidata.txt.orig", "not kept either");
    Put("SongB/ranking.txt~", "nor this");
    Put(".git/maidata.txt", "hidden");
    Put("readme.txt", "ignored");
    Connect();
    auto root = SftpMirror::RootFor(data_, "server1");
    ASSERT_TRUE(root);
    SftpMirror mirror(client_, *root, log());
    Status s = mirror.Sync();
    ASSERT_TRUE(s) << s.error();

    EXPECT_EQ(Tree(*root), (std::set<std::string>{"Pack/", "Pack/SongA/", "Pack/SongA/maidata.txt",
                                                  "Pack/SongA/ranking.txt", "Pack/曲/", "Pack/曲/maidata.txt",
                                                  "SongB/", "SongB/maidata.txt"}));
    EXPECT_EQ(Read(*root + "/Pack/SongA/ranking.txt"), "ranking A");
    EXPECT_EQ(Read(*root + "/Pack/曲/maidata.txt"), "&title=曲");
    // Pack, SongA, 曲 and SongB make four: the mirror's root is not counted, nor are the hidden
    // folders. The four files are three charts and one ranking.
    EXPECT_EQ(mirror.folders(), 4);
    EXPECT_EQ(mirror.files(), 4);
    // Media, hidden entries and other names are passed over without a message. Only entries that
    // the mirror refuses or fails to fetch are listed as skipped.
    EXPECT_TRUE(mirror.skipped().empty());

    // A second sync (the browser's reload) replaces the charts with the server's new ones.
    Put("SongB/maidata.txt", "&title=B2");
    ASSERT_TRUE(mirror.Sync());
    EXPECT_EQ(Read(*root + "/SongB/maidata.txt"), "&title=B2");
}

TEST_F(MirrorServerTest, AHostileListingNeverWritesOutsideTheMirror) {
    Put("SongA/maidata.txt", "&title=A");
    Put("maidata.txt", "the server's top-level chart");
    Connect(/*hostile=*/true);
    const std::string root = *SftpMirror::RootFor(data_, "server1");
    SftpMirror mirror(client_, root, log());
    Status s = mirror.Sync();
    ASSERT_TRUE(s) << s.error();
    // Compares everything under data_ and not just the mirror's root. From data/sftp/server1,
    // "../escape" would land in data/sftp, where this comparison would show it.
    EXPECT_EQ(Tree(data_),
              (std::set<std::string>{"sftp/", "sftp/server1/", "sftp/server1/SongA/",
                                     "sftp/server1/SongA/maidata.txt", "sftp/server1/maidata.txt"}));
    // "..", ".", "", "../escape", "a/b", "../maidata.txt", "..\maidata.txt", "sub/maidata.txt",
    // "/etc/maidata.txt": each named in a message.
    EXPECT_EQ(mirror.skipped().size(), 9u);
    // The log receives the same messages as skipped(), in the same order.
    EXPECT_EQ(log_, mirror.skipped());
    bool named = false;
    for (const std::string& m : mirror.skipped())
        named = named || m.find("\"../escape\"") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(Tree(scratch_.path()).count("escape/"), 0u);
}

TEST_F(MirrorServerTest, MediaArriveInTheBackgroundAndUnsafeNamesAreNotFetched) {
    Put("Pack/SongA/maidata.txt", "&title=A");
    Put("Pack/SongA/track.mp3", std::string(200000, 'm'));
    Put("Pack/SongA/bg.jpg", "picture");
    Put("SongB/track.mp3", "b audio");
    Connect();
    const std::string root = *SftpMirror::RootFor(data_, "server1");
    // No Sync has run in this test, so the folder that receives the media has to be made here.
    ASSERT_TRUE(Files::CreateFolders(root));
    {
        // The song is given as pack, folder, track and picture. The files arrive directly in the
        // mirror's root and not in the song's folder, as the reads below show.
        SongMediaDownload media(client_, root, {"Pack", "SongA", "track.mp3", "bg.jpg"}, log());
        const auto start = std::chrono::steady_clock::now();
        // The time limit turns a stalled download into a failed assertion instead of an endless
        // wait.
        while (!media.done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(media.done());
        EXPECT_TRUE(media.flags().isMusicLoaded);
        EXPECT_TRUE(media.flags().isMusicChange);
        EXPECT_TRUE(media.flags().bExsitSong);
        EXPECT_TRUE(media.flags().isExistBg);
        EXPECT_EQ(media.failureMessage(), "");
        EXPECT_EQ(Read(root + "/track.mp3").size(), 200000u);
        EXPECT_EQ(Read(root + "/bg.jpg"), "picture");
    }
    {
        // A song without a picture on the server, whose header names files outside the mirror.
        SongMediaDownload media(client_, root, {"", "SongB", "../../evil.mp3", "..\\bg.jpg"}, log());
        // Neither name may be fetched, so there is nothing to wait for and the download is done at
        // once.
        EXPECT_TRUE(media.done());
        EXPECT_FALSE(media.flags().isMusicLoaded);
        // log_ gathers messages for the whole test. Two means one for each refused name, and also
        // that the first song logged nothing.
        EXPECT_EQ(log_.size(), 2u);
        // An empty pack name stands for a song at the top level. "bg2.jpg" is a valid name that
        // the server does not have.
        SongMediaDownload plain(client_, root, {"", "SongB", "track.mp3", "bg2.jpg"}, log());
        while (!plain.done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(plain.flags().isMusicLoaded);
        EXPECT_FALSE(plain.flags().isExistBg);
        EXPECT_EQ(plain.failureMessage(), "") << "a missing picture is not a failure";
        // Each song's media go to the same place, so this track has replaced the 200000 bytes of
        // the first song.
        EXPECT_EQ(Read(root + "/track.mp3"), "b audio");
    }
    // Two steps up from data/sftp/server1 is data, so "../../evil.mp3" would appear as "evil.mp3"
    // in this tree.
    EXPECT_EQ(Tree(data_).count("evil.mp3"), 0u);
}

TEST_F(MirrorServerTest, AStalledFileIsSkippedAndTheSyncGoesOn) {
    Put("Alpha/maidata.txt", "&title=Alpha");
    Put("slow-song/maidata.txt", "&title=never arrives");
    Put("slow-song/ranking.txt", "nor its ranking");
    Put("Zeta/maidata.txt", "&title=Zeta");
    // Each read of the slow song waits longer than the transfer's time limit.
    Connect(false, 3.0);
    const std::string root = *SftpMirror::RootFor(data_, "server1");
    SftpMirror mirror(client_, root, log());
    // A stall is survived only by going on over a new connection, and these settings are what the
    // mirror needs to open one.
    mirror.ReconnectWith(server_->Settings(scratch_ / "known_hosts"));
    Status s = mirror.Sync();
    ASSERT_TRUE(s) << s.error();
    // The slow song's folder exists but stays empty. Zeta comes after it, so Zeta's chart shows
    // that the sync went on.
    EXPECT_EQ(Tree(root), (std::set<std::string>{"Alpha/", "Alpha/maidata.txt", "slow-song/", "Zeta/",
                                                 "Zeta/maidata.txt"}));
    EXPECT_EQ(mirror.files(), 2);
    // The chart and the ranking stall separately, and each gets its own message.
    ASSERT_EQ(mirror.skipped().size(), 2u);
    EXPECT_NE(mirror.skipped()[0].find("/slow-song/"), std::string::npos) << mirror.skipped()[0];
    EXPECT_EQ(log_, mirror.skipped());

    // Without the settings for a new connection the stall still ends the sync, with its reason.
    LibsshSftp other;
    ASSERT_TRUE(other.Connect(server_->Settings(scratch_ / "known_hosts")));
    SftpMirror alone(other, scratch_ / "alone", nullptr);
    EXPECT_FALSE(alone.Sync());
}

// Plays back listings that no file system can hold.
class ListingClient final : public SftpClient {
  public:
    // Keyed by the exact remote path, with "" for the server's root.
    std::map<std::string, std::vector<SftpEntry>> folders;
    bool endless = false;  // every folder holds one more folder
    // Remote paths in the order asked for, including downloads that were then refused.
    std::vector<std::string> downloads;
    // Nothing resets this after a later success, so it tells something only right after a failed
    // download.
    SftpFailure last = SftpFailure::None;

    Status Connect(const SftpSettings&) override { return Status::Ok(); }
    void Disconnect() override {}
    bool isConnected() const override { return true; }
    Result<std::vector<SftpEntry>> ListDirectory(const std::string& path) override {
        // The path grows by one "/deeper" with each call, so only the caller's own limit can end
        // the descent.
        if (endless) return std::vector<SftpEntry>{{"deeper", path + "/deeper", true}};
        auto it = folders.find(path);
        // A path without a key is an error, so a folder that should list as empty needs an entry
        // with an empty list.
        if (it == folders.end()) return Error{"no such folder " + path};
        return it->second;
    }
    Result<bool> Exists(const std::string&) override { return false; }
    Status DownloadFile(const std::string& remote, const std::string& local,
                        std::uint64_t maxBytes) override {
        downloads.push_back(remote);
        const std::string text =
            remote == "/big/maidata.txt" ? std::string(maxBytes + 1, 'x') : "chart " + remote;
        // A limit of 0 means no limit. With a limit of 100 the big chart would have 101 bytes and
        // be refused before anything is written.
        if (maxBytes && text.size() > maxBytes) {
            last = SftpFailure::TooLarge;
            return Error{"too large"};
        }
        return Files::WriteText(local, text);
    }
    std::shared_ptr<SftpTransfer> BeginDownload(const std::string&, const std::string&, Completion) override {
        // The listing tests only sync and never start a background download, so there is no
        // transfer to return.
        return nullptr;
    }
    Status ChangeDirectory(const std::string&) override { return Status::Ok(); }
    Status UploadFile(const std::string&, const std::string&) override { return Status::Ok(); }
    SftpFailure lastFailure() const override { return last; }
};

TEST(SftpMirrorListingTest, NamesThatCouldLeaveTheMirrorAreSkippedWhateverPathTheServerSends) {
    ScratchFolder scratch;
    ListingClient client;
    using namespace std::string_literals;
    // The s suffix keeps the characters after an embedded zero. As a plain C string the first name
    // would end at "nul" and be harmless.
    client.folders[""] = {
        {"nul\0/../../x"s, "/x", true},
        {"..", "/..", true},
        {"a\\..\\..", "/a", true},
        {"Song", "/../../outside", true},  // fullPath is not trusted
        {"big", "/big", true},
        {"maidata.txt\0.sh"s, "/m", false},
        {"ranking.txt", "/ranking.txt", false},
    };
    // Reached only if the mirror builds the path from the parent and the name. Listing
    // "/../../outside", as the server sent it, would fail because that key does not exist.
    client.folders["/Song"] = {{"maidata.txt", "/etc/passwd", false}};
    client.folders["/big"] = {{"maidata.txt", "/big/maidata.txt", false}};
    const std::string root = scratch / "data/sftp/s";
    SftpMirror mirror(client, root, nullptr);
    Status s = mirror.Sync();
    ASSERT_TRUE(s) << s.error();
    // Taken over the whole scratch folder, so a file written outside the mirror's root would show
    // up. The folder "big" is there without its chart.
    EXPECT_EQ(Tree(scratch.path()),
              (std::set<std::string>{"data/", "data/sftp/", "data/sftp/s/", "data/sftp/s/Song/",
                                     "data/sftp/s/Song/maidata.txt", "data/sftp/s/big/",
                                     "data/sftp/s/ranking.txt"}));
    // "/etc/passwd" is not among the requests: the chart was asked for under its folder and name.
    EXPECT_EQ(client.downloads,
              (std::vector<std::string>{"/Song/maidata.txt", "/big/maidata.txt", "/ranking.txt"}));
    EXPECT_EQ(mirror.skipped().size(), 5u);  // four names, one oversized chart
    // Two of the refused names contain a zero character, which must not reach a message as it is.
    for (const std::string& m : mirror.skipped()) EXPECT_EQ(m.find('\0'), std::string::npos);
}

TEST(SftpMirrorListingTest, AnEndlessTreeStopsAtTheDepthLimitAndListingErrorsEndTheSync) {
    ScratchFolder scratch;
    ListingClient client;
    client.endless = true;
    SftpMirror mirror(client, scratch / "m", nullptr);
    ASSERT_TRUE(mirror.Sync());
    // Each level holds one folder, so the count equals the depth reached. The first folder beyond
    // the limit gives the single message, and the sync still succeeds.
    EXPECT_EQ(mirror.folders(), SftpMirror::MAX_DEPTH - 1);
    EXPECT_EQ(mirror.skipped().size(), 1u);

    ListingClient broken;
    broken.folders[""] = {{"Gone", "/Gone", true}, {"Later", "/Later", true}};
    // "/Later" would list without an error, so its absence below shows that the sync stopped at
    // "/Gone" and did not carry on past it.
    broken.folders["/Later"] = {};
    SftpMirror partial(broken, scratch / "p", nullptr);
    Status s = partial.Sync();
    EXPECT_FALSE(s);
    EXPECT_NE(s.error().find("/Gone"), std::string::npos);
    EXPECT_FALSE(Files::Exists(scratch / "p/Later")) << "the sync ends at the first error";
}

TEST(SftpMirrorListingTest, TheServerNameNamesOneFolder) {
    for (const char* bad : {"", ".", "..", "a/b", "../x", "a\\b"}) {
        SCOPED_TRACE(bad);
        // The name has to be exactly one folder below "sftp". The backslash is refused like the
        // slash, whatever the platform's own separator is.
        EXPECT_FALSE(SftpMirror::RootFor("/data", bad));
    }
    // Spaces and letters outside ASCII are allowed and kept unchanged.
    EXPECT_EQ(*SftpMirror::RootFor("/data", "サーバー 1"), "/data/sftp/サーバー 1");
}

}  // namespace
}  // namespace korvex
