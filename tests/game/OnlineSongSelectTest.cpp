// The song-select screen in online mode, on the headless host against a real SFTP server on
// loopback: the song list synced off the frame loop, the media fetched after a second on a song,
// the confirm held back until the audio is there, and the song's shared ranking with the
// player's own entry marked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "TestSession.h"
#include "app/Screens.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "gameplay/CreateNotes.h"
#include "input/InputManager.h"
#include "library/ReadMusicList.h"
#include "library/SelectMusicScreen.h"
#include "library/SelectMusicView.h"
#include "online/OnlineRankingUpload.h"
#include "online/SftpServerSettings.h"
#include "platform/Credentials.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/ImageCanvas.h"
#include "platform/Pictures.h"
#include "platform/Preferences.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessHost.h"
#include "scoring/RankingFile.h"
#include "scoring/ScoreManager.h"
#include "state/PrefKeys.h"
#include "tests/online/SftpTestServer.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using test::SftpTestServer;

// The gold expected on the player's own ranking row: 235/255 green and 4/255 blue.
constexpr Color kOwn{1, 0.92156863f, 0.015686275f, 1};

class OnlineSongSelectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string why = SftpTestServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
        saved_ = Define::FolderPath();
        Define::SetFolderPath(data_.path());
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) savedConfig_ = c;
        ::setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
        CreateNotes::Reset();

        const std::string taps = "&wholebpm=120\n&first=0\n&lv_1=3\n&inote_1=(120){4}1,3,5,7,E\n";
        Song("Pack/Alpha",
             "&title=Alpha\n&title_ruby=a\n&artist=Ann\n&track=alpha.mp3\n&bg=alpha.png\n" + taps);
        Song("Pack/Beta",
             "&title=Beta\n&title_ruby=b\n&artist=Bo\n&track=beta-slow.mp3\n&bg=beta.png\n" + taps);
        RankingFile::Grid g = RankingFile::Blank();
        auto place = [&](int p, const char* id, const char* name, const char* score) {
            g[0][RankingFile::USERID][p] = id;
            g[0][RankingFile::USERNAME][p] = name;
            g[0][RankingFile::SCORE][p] = score;
        };
        place(0, "id-rival", "Rival", "1003000");
        place(1, "id-0001", "ミナ", "998500");
        place(2, "id-third", "Third", "870000");
        ASSERT_TRUE(Files::WriteText(server_root_ + "/Pack/Alpha/ranking.txt", RankingFile::Format(g)));

        SftpTestServer::Options o;
        o.root = server_root_;
        o.hostKey = scratch_ / "host_key";
        o.slowSeconds = 0.4;
        server_ = std::make_unique<SftpTestServer>(o);
        ASSERT_TRUE(server_->Start()) << server_->error();

        host_.emplace(600, 960, 1.0 / 120.0);
        Preferences& prefs = host_->preferences();
        SftpServerSettings s;
        s.ServerName = "srv";
        s.Address = "127.0.0.1";
        s.Port = std::to_string(server_->port());
        s.UserName = "player";
        s.Store(prefs);
        ASSERT_TRUE(host_->credentials().Store(SftpServerSettings::PASSWORD_KEY, "secret-pass"));
        prefs.SetString(PrefKeys::UserId, "id-0001");
        screens_.emplace(*host_);
        screens_->song().online = true;
        screens_->song().serverName = "srv";
        // As the program does: a saved play in online mode sends its ranking.
        OnlineRankingUpload::Install(screens_->context, uploads_);
        RegisterScreens(host_->scenes(), screens_->context);
    }
    void TearDown() override {
        host_.reset();
        screens_.reset();
        Define::SetFolderPath(saved_);
        if (savedConfig_.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    }

    void Song(const std::string& path, const std::string& chart) {
        const std::string folder = server_root_ + "/" + path;
        ASSERT_TRUE(Files::CreateFolders(folder));
        ASSERT_TRUE(Files::WriteText(folder + "/maidata.txt", chart));
        // The audio is named after the last part of the path: "Pack/Alpha" gives "alpha", and any
        // other song gives "beta-slow". A third song would need its own case here and for the
        // picture.
        const std::string name = path.substr(path.find('/') + 1) == "Alpha" ? "alpha" : "beta-slow";
        std::filesystem::copy_file(std::string(KORVEX_TEST_DATA) + "/audio/tone880.mp3",
                                   folder + "/" + name + ".mp3");
        ImageCanvas canvas(64, 64, {0.1f, 0.3f, 0.8f, 1});
        canvas.FillCircle(32, 32, 24, {1, 0.8f, 0.2f, 1});
        ASSERT_TRUE(SavePng(canvas.Take(), folder + "/" + (name == "alpha" ? "alpha.png" : "beta.png")));
    }

    HeadlessHost& host() { return *host_; }
    // Down after 1 ms and up after 20 ms both fall inside the 0.1 s run, so the key is released
    // again on return. That 0.1 s also counts towards the time rested on a song.
    void Press(KeyCode key) {
        const double t = host().hostTime();
        host().Key(t + 0.001, key, true);
        host().Key(t + 0.02, key, false);
        host().RunFor(0.1);
    }
    // Runs frames in real time until `done` holds (the network runs on the wall clock).
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline, so one that already holds returns true
        // without running a frame. A pass advances host time by 16.7 ms but sleeps only about 5
        // ms, so a second on a song can pass in roughly a third of a second of wall time.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            host().RunFor(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Looked up on each call instead of kept, because scenes change during a test; call it only
    // while the song select is loaded.
    ReadMusicList& list() {
        GameObject* o = GameObject::FindWithTag("MusicList");
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<ReadMusicList>();
    }
    SelectMusicView& view() { return *list().view; }
    // Steps down the song list to `name` (false when it is not there).
    bool Select(const std::string& name) {
        // Four presses take at most 0.4 s of host time, too short for a song passed on the way to
        // start its download. Only steps down are made, so going from one song to the other and
        // back relies on the list wrapping.
        for (int i = 0; i < 4 && CurrentName() != name; ++i) Press(KeyCode::DownArrow);
        return CurrentName() == name;
    }
    std::string ShotDir() {
        const char* dir = std::getenv("KORVEX_SCREENSHOT_DIR");
        return dir ? std::string(dir) : scratch_.path();
    }
    std::string CurrentName() { return list().Current() ? list().Current()->FolderName : "(none)"; }
    // Charts and rankings keep their song folder in the mirror, while media lie directly at its
    // root, as in "alpha.mp3".
    std::string Mirror(const std::string& file) const { return data_ / ("sftp/srv/" + file); }

    ScratchFolder data_;
    ScratchFolder scratch_;
    const std::string server_root_ = scratch_ / "server";
    std::string saved_, savedConfig_;
    std::unique_ptr<SftpTestServer> server_;
    std::optional<HeadlessHost> host_;
    std::optional<TestSession> screens_;
    OnlineRankingUpload::Uploads uploads_;
};

TEST_F(OnlineSongSelectTest, SyncsMediaOnRestConfirmAfterTheAudioAndTheRankingMarked) {
    ASSERT_TRUE(host().LoadScene(std::string(SelectMusicScreen::NAME)).ok());
    // The frame loop runs while the sync is under way; the library comes from the mirror.
    ASSERT_TRUE(Until([&] { return list().mAllData.size() >= 2; })) << "no library from the mirror";
    host().RunFor(0.3);
    EXPECT_TRUE(Files::Exists(Mirror("Pack/Alpha/maidata.txt")));
    EXPECT_FALSE(Files::Exists(Mirror("alpha.mp3")));
    EXPECT_FALSE(host().dialogs().isOpen());

    Press(KeyCode::Return);  // into "ALL MUSIC"
    ASSERT_EQ(list().Mode(), ReadMusicList::PHASE::MUSIC);
    ASSERT_TRUE(Select("Alpha"));
    // Confirming before the audio has come is ignored.
    Press(KeyCode::Return);
    EXPECT_EQ(list().Mode(), ReadMusicList::PHASE::MUSIC);
    EXPECT_FALSE(Files::Exists(Mirror("alpha.mp3"))) << "fetched before a second on the song";

    // The ranking of difficulty 1: three places, the player's own in gold.
    ASSERT_TRUE(view().objRanking->activeSelf());
    EXPECT_EQ(view().txtRanking_Name[0]->text, "1. Rival");
    EXPECT_EQ(view().txtRanking_Score[0]->text, "1003000");
    EXPECT_EQ(view().txtRanking_Name[1]->text, "2. ミナ");
    EXPECT_EQ(view().txtRanking_Name[1]->color, kOwn);
    EXPECT_NE(view().txtRanking_Name[0]->color, kOwn);
    EXPECT_NE(view().txtRanking_Name[2]->color, kOwn);

    ASSERT_TRUE(Until([&] { return list().isMusicLoaded; })) << "the audio never arrived";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    host().RunFor(0.05);
    EXPECT_TRUE(host().RenderToPng(ShotDir() + "/online-song-ranking.png").ok());
    EXPECT_TRUE(Files::Exists(Mirror("alpha.mp3")));
    ASSERT_TRUE(Until([&] { return Files::Exists(Mirror("alpha.png")); }));
    Press(KeyCode::Return);
    EXPECT_EQ(list().Mode(), ReadMusicList::PHASE::FINAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    host().RunFor(0.05);
    EXPECT_TRUE(host().RenderToPng(ShotDir() + "/online-song-final.png").ok());

    // The play, then its result: the result is merged into the server's ranking as it is then.
    // Another player has entered it since the sync; that entry stays.
    const std::string sent = server_root_ + "/Pack/Alpha/ranking.txt";
    std::string later = *Files::ReadText(sent);
    const std::string third = "3_userid1=id-third\r\n3_username1=Third\r\n3_score1=870000";
    later.replace(later.find(third), third.size(),
                  "3_userid1=id-late\r\n3_username1=Late\r\n3_score1=900000");
    ASSERT_TRUE(Files::WriteText(sent, later));
    // The start waits for the preview to have loaded the downloaded audio.
    ASSERT_TRUE(Until([&] {
        if (!list().Fadenow) Press(KeyCode::Return);
        return list().Fadenow || host().dialogs().isOpen();
    }));
    ASSERT_FALSE(host().dialogs().isOpen()) << *host().dialogs().currentMessage();
    EXPECT_EQ(screens_->song().fileName, "Pack/Alpha");
    ASSERT_TRUE(host().RunUntil([&] { return host().scenes().activeScene().name() == "Game"; }, 10));
    ASSERT_TRUE(host().RunUntil([&] { return host().scenes().activeScene().name() == "Result"; }, 60))
        << (host().dialogs().currentMessage() ? *host().dialogs().currentMessage() : std::string());
    // The mirror ends with what the server holds.
    ASSERT_TRUE(Until([&] {
        auto mirrored = Files::ReadText(Mirror("Pack/Alpha/ranking.txt"));
        return mirrored && mirrored->find("id-late") != std::string::npos;
    })) << "the upload never read the server's ranking";
    EXPECT_EQ(*Files::ReadText(sent), *Files::ReadText(Mirror("Pack/Alpha/ranking.txt")));
    EXPECT_NE(Files::ReadText(sent)->find("2_userid1=id-0001"), std::string::npos);
    EXPECT_NE(Files::ReadText(sent)->find("3_username1=Late\r\n"), std::string::npos);
    EXPECT_FALSE(host().dialogs().isOpen());
}

TEST_F(OnlineSongSelectTest, MovingOnDuringADownloadLeavesTheNewSongItsOwnMedia) {
    ASSERT_TRUE(host().LoadScene(std::string(SelectMusicScreen::NAME)).ok());
    ASSERT_TRUE(Until([&] { return list().mAllData.size() >= 2; }));
    host().RunFor(0.3);
    Press(KeyCode::Return);
    ASSERT_TRUE(Select("Beta"));
    // Beta's audio comes slowly: rest a second so its download starts, then move on to Alpha.
    ASSERT_TRUE(Until([&] { return list().isTaskCalled; }));
    host().RunFor(0.1);
    // The download has started but is still under way, which is the state the move to Alpha has to
    // interrupt.
    EXPECT_FALSE(list().isMusicLoaded);
    ASSERT_TRUE(Select("Alpha"));
    EXPECT_FALSE(list().isMusicLoaded);
    ASSERT_TRUE(Until([&] { return list().isMusicLoaded; }));
    EXPECT_EQ(CurrentName(), "Alpha");
    // Ties the loaded flag to Alpha's own file, so a late finish of Beta's transfer would not pass
    // for it.
    EXPECT_TRUE(Files::Exists(Mirror("alpha.mp3")));
    // Beta's cancelled transfer left no file the browser would take for complete.
    EXPECT_FALSE(Files::Exists(Mirror("beta-slow.mp3")));
    // The ranking follows the song: Beta has none yet (its blank file).
    ASSERT_TRUE(Select("Beta"));
    EXPECT_EQ(view().txtRanking_Name[0]->text, "1. -");
    // The cancelled download counts for nothing: Beta has to be rested on again before its audio
    // is fetched.
    EXPECT_FALSE(list().isMusicLoaded);
}

TEST_F(OnlineSongSelectTest, AServerThatCannotBeReachedIsToldInTheDialog) {
    server_->Stop();
    ASSERT_TRUE(host().LoadScene(std::string(SelectMusicScreen::NAME)).ok());
    ASSERT_TRUE(Until([&] { return host().dialogs().isOpen(); }));
    const std::string* shown = host().dialogs().currentMessage();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->rfind(Tr(SftpServerSettings::CONNECT_FAILED), 0), 0u) << *shown;
    EXPECT_EQ(shown->find("secret-pass"), std::string::npos);
}

}  // namespace
}  // namespace korvex
