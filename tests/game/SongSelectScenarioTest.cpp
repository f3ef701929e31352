// The song-select screen in the headless host, driven by scripted keys and touches: folders, songs,
// sort and search, the difficulty choice, the checker's dialog, a play and the way back.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestSession.h"
#include "app/Screens.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "core/OptionCatalogue.h"
#include "core/Readmaidata.h"
#include "core/ScoreFile.h"
#include "gameplay/CreateNotes.h"
#include "gameplay/FWSManager.h"
#include "input/InputManager.h"
#include "library/DemoMusic.h"
#include "library/ReadMusicList.h"
#include "library/SelectMusicScreen.h"
#include "library/SelectMusicView.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/ImageCanvas.h"
#include "platform/Pictures.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessHost.h"
#include "profile/SAVEDATA.h"
#include "profile/SaveTransfer.h"
#include "scoring/FileRecordStorage.h"
#include "scoring/ReplayStore.h"
#include "scoring/RecordKeeper.h"
#include "scoring/ScoreManager.h"
#include "state/PrefKeys.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

class SongSelectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = Define::FolderPath();
        Define::SetFolderPath(data_.path());
        CreateNotes::Reset();
        const std::string taps = "&wholebpm=120\n&first=0\n&inote_1=(120){4}1,3,5,7,E\n";
        Song("Pop/Alpha",
             "&title=Alpha\n&title_ruby=a\n&artist=Ann\n&wholebpm=120\n&lv_1=3\n&des_1=Me\n" + taps, true);
        Song("Pop/Beta", "&title=Beta\n&title_ruby=b\n&artist=Sky Band\n&lv_1=12+\n&inote_1=1,E\n", false);
        // Beta's records: an ALL PERFECT at the top rank.
        std::string records(ScoreFile::BOM);
        for (int d = 0; d < 7; ++d) {
            for (int f = 0; f < ScoreFile::MAX; ++f) {
                std::string v(ScoreFile::BlankValue(f));
                if (d == 0 && f == ScoreFile::SCORE) v = "1005000";
                if (d == 0 && f == ScoreFile::ACHIEVEMENT) v = "100.50";
                if (d == 0 && f == ScoreFile::RANK) v = "SSS+";
                if (d == 0 && f == ScoreFile::SCORE_REMAIN) v = "0";
                if (d == 0 && f == ScoreFile::PLAYED) v = "1234";
                if (d == 0 && (f == ScoreFile::AP || f == ScoreFile::FC)) v = "true";
                records += std::string(ScoreFile::Key(f)) + std::to_string(d + 1) + "=" + v + "\r\n";
            }
        }
        ASSERT_TRUE(Files::CreateFolders(data_ / "save/Pop/Beta"));
        ASSERT_TRUE(Files::WriteText(data_ / "save/Pop/Beta/achisav.txt", records));
        Song("Pop/Gamma ─ a very long song title that has to scroll",
             "&title=ガンマ　とても長い曲名が流れていく\n&title_ruby=c\n&artist=歌い手\n&lv_1=7\n&inote_1=1,"
             "E\n",
             false);
        Song("Rock/Delta", "&title=Delta\n&title_ruby=d\n&lv_1=9\n&inote_1=(0)1,E\n", false);
        Song("Rock/Epsilon", "&title=Epsilon\n&title_ruby=e\n&lv_4=14\n&inote_4=1,E\n", false);
        host_.emplace(600, 960, 1.0 / 120.0);
        screens_.emplace(*host_);
        RegisterScreens(host_->scenes(), screens_->context);
        shots_ = std::getenv("KORVEX_SCREENSHOT_DIR") ? std::getenv("KORVEX_SCREENSHOT_DIR") : data_.path();
    }
    void TearDown() override {
        host_.reset();
        screens_.reset();
        Define::SetFolderPath(saved_);
    }

    // Writes one song below score/, creating its folder as needed. Calling it again for the same
    // path replaces the chart, but only with media false, because copy_file throws when track.mp3
    // is already there. A failed ASSERT leaves this helper only, not the calling test.
    void Song(const std::string& path, const std::string& chart, bool media) {
        const std::string folder = data_ / ("score/" + path);
        ASSERT_TRUE(Files::CreateFolders(folder));
        ASSERT_TRUE(Files::WriteText(folder + "/maidata.txt", chart));
        if (!media) return;
        std::filesystem::copy_file(std::string(KORVEX_TEST_DATA) + "/audio/tone880.mp3",
                                   folder + "/track.mp3");
        ImageCanvas canvas(64, 64, {0.1f, 0.3f, 0.8f, 1});
        canvas.FillCircle(32, 32, 24, {1, 0.8f, 0.2f, 1});
        ASSERT_TRUE(SavePng(canvas.Take(), folder + "/bg.jpg"));
    }

    HeadlessHost& host() { return *host_; }
    // Press and release are stamped 1 ms and 20 ms after the current host time. Running 0.1 s
    // passes both, so the reaction to the key can be checked as soon as this returns.
    void Press(KeyCode key) {
        const double t = host().hostTime();
        host().Key(t + 0.001, key, true);
        host().Key(t + 0.02, key, false);
        host().RunFor(0.1);
    }
    // The host runs 0.05 s beyond the requested time, so the release at seconds + 0.001 has been
    // handled and no repeat can still be going on when the caller checks.
    void Hold(KeyCode key, double seconds) {
        const double t = host().hostTime();
        host().Key(t + 0.001, key, true);
        host().Key(t + 0.001 + seconds, key, false);
        host().RunFor(seconds + 0.05);
    }
    void Shot(const std::string& name) {
        // The pictures arrive from their worker in real time, the host's clock runs faster.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        host().RunFor(0.05);
        const std::string path = shots_ + "/" + name;
        ASSERT_TRUE(host().RenderToPng(path).ok()) << path;
    }
    // The object is looked up on each call because loading a scene replaces it, so don't keep the
    // reference across a scene change. The song-select scene must be loaded: EXPECT_NE only
    // records a miss and the next line uses the pointer regardless. ASSERT is not possible in a
    // function that returns a value.
    ReadMusicList& list() {
        GameObject* o = GameObject::FindWithTag("MusicList");
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<ReadMusicList>();
    }
    SelectMusicView& view() { return *list().view; }
    // Gives the folder names in the order of the current list, so one comparison covers filtering
    // and sorting together.
    std::vector<std::string> Browsed() {
        std::vector<std::string> names;
        for (const auto& r : list().mData) names.push_back(r.FolderName);
        return names;
    }
    // With nothing selected this yields a readable "(none)" in the failure text instead of
    // dereferencing null.
    std::string CurrentName() { return list().Current() ? list().Current()->FolderName : "(none)"; }
    // Stored preferences count only if they are set before this call, as the screen takes its
    // folder, phase and song from them while it starts. The 0.3 s gives that start time to finish.
    void Open() {
        ASSERT_TRUE(host().LoadScene(std::string(SelectMusicScreen::NAME)).ok());
        host().RunFor(0.3);
    }

    ScratchFolder data_;
    std::string saved_;
    std::string shots_;
    std::optional<HeadlessHost> host_;
    std::optional<TestSession> screens_;
    FileRecordStorage storage_;
};

// The first song select of a fresh install leaves every option with its default, so a transfer
// file saved right after carries a speed, damages and volumes that play.
TEST_F(SongSelectTest, TheFirstStartStoresEveryOptionDefaultForTheTransferFile) {
    ASSERT_FALSE(host().preferences().HasKey(ConfKeys::conf_Hispeed.Name()));
    Open();
    for (const auto& key : OptionCatalogue::KEYS)
        EXPECT_TRUE(host().preferences().HasKey(key.name)) << key.name;
    const std::string file = data_ / "player/profile.sv";
    const SaveTransfer::Outcome saved = SaveTransfer::TransferData_Save(host().preferences(), file);
    ASSERT_TRUE(saved.ok) << saved.detail;
    auto back = SaveTransfer::Parse(*Files::ReadText(file));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->HiSpeed, 2.0f);
    EXPECT_EQ(back->DamageGreat, 1);
    EXPECT_EQ(back->DamageGood, 1);
    EXPECT_EQ(back->DamageMiss, 1);
    EXPECT_EQ(back->Vol_Music, 5);
    EXPECT_EQ(back->Vol_Tap, 3);
    EXPECT_EQ(back->Vol_SE, 3);
    EXPECT_EQ(back->SensorA_Radius, 1.5f);
    EXPECT_EQ(back->Touch_Radius, 0.5f);
    // No option of it would be replaced on import (the profile has not been shown yet, so its
    // level reads 0: that one would be).
    SAVEDATA conformed = *back;
    for (const SAVEDATA::Replacement& r : conformed.Conform())
        EXPECT_FALSE(r.key.starts_with("conf_")) << r.key;
}

TEST_F(SongSelectTest, FoldersSongsSortSearchDifficultyAndAPlayBack) {
    Open();
    EXPECT_EQ(list().Mode(), ReadMusicList::PHASE::FOLDER);
    EXPECT_EQ(list().pFolderList, (std::vector<std::string>{"ALL MUSIC", "Pop", "Rock"}));
    EXPECT_EQ(view().txtFolder[0]->text, "ALL MUSIC");
    EXPECT_EQ(view().txtFolderInfo->text, "AP:1/6\u3000FC:1/6\u3000Remain:0");
    Shot("select-folders.png");

    // Down to "Pop", open it: its three songs by reading.
    Press(KeyCode::DownArrow);
    EXPECT_EQ(list().FolderCnt, 1);
    EXPECT_EQ(host().preferences().GetString(PrefKeys::SelectMusic_ParentFolder), "Pop");
    Press(KeyCode::Return);
    ASSERT_EQ(list().Mode(), ReadMusicList::PHASE::MUSIC);
    EXPECT_EQ(host().preferences().GetInt(PrefKeys::SelectMusic_Phase), 1);
    EXPECT_EQ(Browsed(), (std::vector<std::string>{"Alpha", "Beta",
                                                   "Gamma ─ a very long song title that has to scroll"}));
    EXPECT_EQ(CurrentName(), "Alpha");
    // Holding "next" for 1 s steps 1 + 1 + 5 times: 7 songs on in a list of three is one on.
    Hold(KeyCode::DownArrow, 1.03);
    EXPECT_EQ(list().ListCnt, 7 % 3);
    Press(KeyCode::UpArrow);
    Press(KeyCode::UpArrow);
    EXPECT_EQ(CurrentName(), "Gamma ─ a very long song title that has to scroll");
    Shot("select-songs.png");

    // Sort by level, then descending: the current song stays selected.
    Press(KeyCode::M);
    EXPECT_EQ(list().nowSortType, 1);
    EXPECT_EQ(view().txtSort[0]->text, "レベル");
    EXPECT_EQ(Browsed(), (std::vector<std::string>{
                             "Alpha", "Gamma ─ a very long song title that has to scroll", "Beta"}));
    EXPECT_EQ(CurrentName(), "Gamma ─ a very long song title that has to scroll");
    Press(KeyCode::N);
    EXPECT_EQ(view().txtSort[1]->text, "降順");
    EXPECT_EQ(Browsed().front(), "Beta");
    EXPECT_EQ(host().preferences().GetInt(PrefKeys::SelectMusic_SortOrder), 0);
    Press(KeyCode::N);
    Press(KeyCode::M);
    Press(KeyCode::M);
    Press(KeyCode::M);
    EXPECT_EQ(list().nowSortType, 0);

    // Search by artist with a tap on the search field; a failed search brings the result back.
    const Vector2 field = host().WorldToScreen({-1.6f, 9.6f});
    host().Tap(host().hostTime() + 0.01, 0, field);
    host().RunFor(0.2);
    ASSERT_TRUE(host().headlessKeyboard().isVisible());
    host().headlessKeyboard().Type("sky");
    host().headlessKeyboard().Submit();
    host().RunFor(0.1);
    EXPECT_EQ(Browsed(), (std::vector<std::string>{"Beta"}));
    EXPECT_EQ(view().txtSearch_Music->text, "sky");
    // Its records as the details show them: grouped digits, the tier colour, the AP mark alone.
    EXPECT_EQ(view().txtHiScore->text, "1,005,000");
    EXPECT_EQ(view().txtHiAchieve->text, "100.50%");
    EXPECT_EQ(view().txtPlayCnt->text, "1,234");
    EXPECT_EQ(view().txtRank->color, SelectMusicView::GOLD);
    EXPECT_EQ(view().txtScoreRemain->color, SelectMusicView::GOLD);
    EXPECT_TRUE(view().objAP[0]->activeSelf());
    EXPECT_FALSE(view().objFC[0]->activeSelf());
    Shot("select-search.png");
    host().Tap(host().hostTime() + 0.01, 0, field);
    host().RunFor(0.2);
    host().headlessKeyboard().SetText("nothing like it");
    host().headlessKeyboard().Cancel();  // a cancelled keyboard still searches
    host().RunFor(0.1);
    ASSERT_NE(host().dialogs().currentMessage(), nullptr);
    EXPECT_EQ(*host().dialogs().currentMessage(), "楽曲が見つかりませんでした");
    host().headlessDialogs().Answer();
    host().RunFor(0.1);
    EXPECT_EQ(Browsed(), (std::vector<std::string>{"Beta"}));
    // Clearing the text restores the folder with the song found kept selected.
    host().Tap(host().hostTime() + 0.01, 0, field);
    host().RunFor(0.2);
    host().headlessKeyboard().SetText("");
    host().headlessKeyboard().Submit();
    host().RunFor(0.1);
    EXPECT_EQ(Browsed().size(), 3u);
    EXPECT_EQ(CurrentName(), "Beta");
    EXPECT_EQ(view().txtSearch_Music->text, "楽曲を検索する");

    // Alpha: confirm, a difficulty without a chart is refused, its own starts the game.
    Press(KeyCode::UpArrow);
    ASSERT_EQ(CurrentName(), "Alpha");
    host().RunFor(2.0);  // the preview loads after the greeting
    Press(KeyCode::Return);
    ASSERT_EQ(list().Mode(), ReadMusicList::PHASE::FINAL);
    EXPECT_EQ(view().txtTitle[0]->text, "Alpha     ");
    EXPECT_FALSE(view().objMusicMask[1]->activeSelf());
    Shot("select-difficulty.png");
    Press(KeyCode::W);
    EXPECT_EQ(host().preferences().GetInt(PrefKeys::SelectMusic_DifCnt), 1);
    Press(KeyCode::Return);
    ASSERT_NE(host().dialogs().currentMessage(), nullptr);
    EXPECT_EQ(*host().dialogs().currentMessage(), "選択した難易度の譜面がありません。");
    host().headlessDialogs().Answer();
    host().RunFor(0.1);
    Press(KeyCode::S);
    host().preferences().SetInt(ConfKeys::conf_Auto.Name(), 1);
    Press(KeyCode::Return);
    EXPECT_TRUE(list().Fadenow);
    EXPECT_EQ(screens_->song().fileName, "Pop/Alpha");
    EXPECT_EQ(screens_->song().level, "3");
    EXPECT_EQ(screens_->song().musicNo, list().Current()->No);
    EXPECT_FLOAT_EQ(host().preferences().GetFloat(FWSManager::maidata_first, -1), 0.0f);
    // The choice the game screen plays; the difficulty is also stored for the next run.
    EXPECT_EQ(screens_->song().difficulty, 0);
    EXPECT_EQ(host().preferences().GetInt(PrefKeys::SelectMusic_DifCnt, -1), 0);
    EXPECT_FLOAT_EQ(screens_->song().first, 0.0f);
    EXPECT_FALSE(screens_->song().course.has_value());
    EXPECT_FLOAT_EQ(screens_->results().BestScore, 0);
    EXPECT_EQ(screens_->results().BestRank, "-");
    EXPECT_FLOAT_EQ(screens_->results().BestAdsLost, -1);  // "-": none recorded
    ASSERT_TRUE(host().RunUntil([&] { return host().scenes().activeScene().name() == "Game"; }, 10));
    ASSERT_TRUE(host().RunUntil([&] { return host().scenes().activeScene().name() == "Result"; }, 60))
        << (host().dialogs().currentMessage() ? *host().dialogs().currentMessage() : std::string());
    // The result screen, then its NEXT back to the browser.
    host().RunFor(1.0);
    Press(KeyCode::Return);
    ASSERT_TRUE(host().RunUntil([&] { return host().scenes().activeScene().name() == "SelectMusic"; }, 10))
        << (host().dialogs().currentMessage() ? *host().dialogs().currentMessage() : std::string());
    // The play ran to its end or its ALL PERFECT production (not a music error), all four taps played.
    const EndReason ended = screens_->session.outcome.endReason;
    EXPECT_TRUE(ended == EndReason::END_OF_CHART || ended == EndReason::PRODUCTION_DONE)
        << static_cast<int>(ended);
    EXPECT_EQ(screens_->results().TotalCombo, 4);
    host().RunFor(0.5);

    // Back at the same place: the song list of "Pop" on Alpha.
    EXPECT_EQ(list().Mode(), ReadMusicList::PHASE::MUSIC);
    EXPECT_EQ(list().FolderCnt, 1);
    EXPECT_EQ(CurrentName(), "Alpha");
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("PlayMusic").size(), 1u);
}

// Coming back to the screen: it opens on the last scan's list at once, says that it is scanning,
// and takes the fresh list (a new song, new records) when the worker has it, on the same song.
TEST_F(SongSelectTest, TheScanRunsBesideTheFramesAndTheFreshListKeepsThePlace) {
    Open();
    Press(KeyCode::DownArrow);
    Press(KeyCode::Return);
    Press(KeyCode::DownArrow);
    ASSERT_EQ(CurrentName(), "Beta");
    ASSERT_TRUE(Files::Exists(data_ / "cache/library.txt"));
    const std::string hint = view().txtSortHint->text;

    // Meanwhile a play of Beta was saved and a song was added that sorts before it.
    ScorePlay play;
    play.difficulty = 0;
    play.rank = "S";
    ChartLocation where;
    where.FolderPath = data_.path();
    ASSERT_TRUE(Readmaidata::SaveScore("Pop/Beta", where, play, storage_).saved);
    Song("Pop/Aardvark", "&title=Aardvark\n&title_ruby=0\n&lv_1=1\n&inote_1=1,E\n", false);

    ASSERT_TRUE(host().LoadScene(std::string(SelectMusicScreen::NAME)).ok());
    list().firstScanWait = 0;  // the screen does not wait: the worker's list comes on a later frame
    host().RunFrames(1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (list().Scanning() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        host().RunFrames(1);
    }
    ASSERT_FALSE(list().Scanning());
    EXPECT_EQ(view().txtSortHint->text, hint);
    EXPECT_EQ(list().Mode(), ReadMusicList::PHASE::MUSIC);
    EXPECT_EQ(Browsed(), (std::vector<std::string>{"Aardvark", "Alpha", "Beta",
                                                   "Gamma ─ a very long song title that has to scroll"}));
    EXPECT_EQ(CurrentName(), "Beta");
    EXPECT_EQ(list().Current()->Playcnt[0], 1235);
}

// The mouse on the lists: a click on a row chooses what it shows (with two or three entries the
// outer rows show them round again), a click on the current row opens or confirms it, the wheel
// steps (its fractions add up); a press that slides to another row, or off the rows, chooses
// nothing. A finger's tap does what a click does.
TEST_F(SongSelectTest, ClicksOnRowsAndTheWheelChooseFoldersAndSongs) {
    Open();
    auto at = [&](const std::array<SpriteRenderer*, SelectMusicView::SLOTS>& rows, int slot) {
        const Vector3 p = rows[static_cast<size_t>(slot)]->transform().position();
        return host().WorldToScreen({p.x + 2.0f, p.y});
    };
    auto click = [&](Vector2 where) {
        host().Click(host().hostTime() + 0.01, where);
        host().RunFor(0.1);
    };
    auto wheel = [&](float notches) {
        host().MouseWheel(host().hostTime() + 0.01, notches);
        host().RunFor(0.05);
    };
    const auto& folders = view().srFolderRow;
    ASSERT_EQ(list().pFolderList, (std::vector<std::string>{"ALL MUSIC", "Pop", "Rock"}));
    click(at(folders, 1));  // next
    EXPECT_EQ(list().FolderCnt, 1);
    EXPECT_EQ(list().Mode(), ReadMusicList::PHASE::FOLDER);
    click(at(folders, 2));  // next-but-one of Pop: ALL MUSIC, round the end
    EXPECT_EQ(list().FolderCnt, 0);
    click(at(folders, 4));  // previous of ALL MUSIC: Rock
    EXPECT_EQ(list().FolderCnt, 2);
    wheel(-1);  // toward the player: the next one
    EXPECT_EQ(list().FolderCnt, 0);
    wheel(0.5f);
    EXPECT_EQ(list().FolderCnt, 0);
    wheel(0.5f);  // a whole notch away from the player: the previous one
    EXPECT_EQ(list().FolderCnt, 2);
    host().Tap(host().hostTime() + 0.01, 1, at(folders, 3));  // a finger: previous-but-one of Rock
    host().RunFor(0.1);
    EXPECT_EQ(list().FolderCnt, 0);
    // The lowest row lies within a finger's reach of the rim buttons 1 and 8 (previous, options):
    // a press that begins on it is the list's alone.
    {
        const Vector3 p = folders[2]->transform().position();
        const Vector2 low = host().WorldToScreen({0, p.y - 0.3f});
        click(low);
        EXPECT_EQ(host().scenes().activeScene().name(), SelectMusicScreen::NAME);
        EXPECT_EQ(list().FolderCnt, 2);
        host().Tap(host().hostTime() + 0.01, 1, low, 0.6);  // held past the first hold step
        host().RunFor(0.7);
        EXPECT_EQ(list().FolderCnt, 1);
        click(at(folders, 4));
        ASSERT_EQ(list().FolderCnt, 0);
    }
    // Pressed on one row, let go on another or on the field: nothing.
    double t = host().hostTime();
    host().MouseButton(t + 0.01, 0, true, at(folders, 1));
    host().MouseMove(t + 0.03, at(folders, 4));
    host().MouseButton(t + 0.05, 0, false, at(folders, 4));
    host().RunFor(0.1);
    EXPECT_EQ(list().FolderCnt, 0);
    t = host().hostTime();
    host().MouseButton(t + 0.01, 0, true, at(folders, 1));
    host().MouseMove(t + 0.03, host().WorldToScreen({4.0f, 9.6f}));
    host().MouseButton(t + 0.05, 0, false, host().WorldToScreen({4.0f, 9.6f}));
    host().RunFor(0.1);
    EXPECT_EQ(list().FolderCnt, 0);
    EXPECT_EQ(list().Mode(), ReadMusicList::PHASE::FOLDER);

    // Pop opened by a click on it once it is the current row.
    click(at(folders, 1));
    click(at(folders, 0));
    ASSERT_EQ(list().Mode(), ReadMusicList::PHASE::MUSIC);
    const auto& songs = view().srMusicRow;
    ASSERT_EQ(Browsed(), (std::vector<std::string>{"Alpha", "Beta",
                                                   "Gamma ─ a very long song title that has to scroll"}));
    click(at(songs, 2));
    EXPECT_EQ(CurrentName(), "Gamma ─ a very long song title that has to scroll");
    wheel(3);  // three up, round a list of three
    EXPECT_EQ(CurrentName(), "Gamma ─ a very long song title that has to scroll");
    wheel(1);
    EXPECT_EQ(CurrentName(), "Beta");
    click(at(songs, 4));
    ASSERT_EQ(CurrentName(), "Alpha");
    host().RunFor(2.0);  // the preview loads after the greeting
    click(at(songs, 0));
    ASSERT_EQ(list().Mode(), ReadMusicList::PHASE::FINAL);
    click(at(songs, 1));  // hidden now: no row
    wheel(-1);            // no list to step through
    EXPECT_EQ(list().Mode(), ReadMusicList::PHASE::FINAL);
    EXPECT_EQ(CurrentName(), "Alpha");
    host().preferences().SetInt(ConfKeys::conf_Auto.Name(), 1);
    click(at(songs, 0));
    EXPECT_TRUE(list().Fadenow);
    EXPECT_EQ(screens_->song().fileName, "Pop/Alpha");
}

// The hidden song's record is made on the frame thread (its records are stored preferences) and
// comes with the worker's lists, the kept one and the fresh one: second in the library, under ALL
// MUSIC only, and sorted with the others by the ranks made beside the scan.
TEST_F(SongSelectTest, TheHiddenSongComesWithTheWorkersListsAndSortsWithThem) {
    Preferences& prefs = host().preferences();
    prefs.SetInt(RecordKeeper::SecretMusic_Vesperin_Clear, 1);
    prefs.SetInt(RecordKeeper::SecretMusic_Vesperin_PlayCnt, 3);
    prefs.SetString(PrefKeys::SelectMusic_ParentFolder, ReadMusicList::ALL_MUSIC);
    prefs.SetInt(PrefKeys::SelectMusic_Phase, 1);
    prefs.SetInt(PrefKeys::SelectMusic_SortType, static_cast<int>(ReadMusicList::SORT_TYPE::LEVEL));
    prefs.SetInt(PrefKeys::SelectMusic_DifCnt, 4);
    for (int visit = 0; visit < 2; ++visit) {  // no cache yet; then the kept list first
        ASSERT_TRUE(host().LoadScene(std::string(SelectMusicScreen::NAME)).ok());
        list().firstScanWait = 0;
        host().RunFrames(1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (list().Scanning() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            host().RunFrames(1);
        }
        ASSERT_FALSE(list().Scanning());
        ASSERT_EQ(list().mAllData.size(), 7u) << "visit " << visit;
        EXPECT_EQ(list().mAllData[1].No, ReadMusicList::SECRET_SONG);
        EXPECT_EQ(list().mAllData[1].Playcnt[4], 3);
        EXPECT_EQ(list().mFolderInfo[0].NumMusic, 7);
        EXPECT_EQ(list().FolderSongs(1).size(), 3u);  // "Pop"
        // At MASTER only the two built-in songs have a level (12+ and 15): they close the list.
        const std::vector<std::string> names = Browsed();
        ASSERT_EQ(names.size(), 7u);
        EXPECT_EQ(names[5], "Lumenfall");
        EXPECT_EQ(names[6], "Vesperine");
    }
}

// R says what the scan found and how it differs from the list before, for a while; a library
// with none of the player's songs says where they go and that a folder or zip can be dropped.
TEST_F(SongSelectTest, RescanSaysWhatItFoundAndAnEmptyLibrarySaysWhereSongsGo) {
    auto rescan = [&] {
        Press(KeyCode::R);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (list().Scanning() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            host().RunFrames(1);
        }
        ASSERT_FALSE(list().Scanning());
    };
    Open();
    EXPECT_FALSE(view().txtNotice->enabled);  // songs of the player's own: nothing to tell

    Song("Rock/Zeta", "&title=Zeta\n&title_ruby=z\n&lv_1=2\n&inote_1=1,E\n", false);
    ASSERT_TRUE(Files::DeleteTree(data_ / "score/Pop/Beta"));
    ASSERT_TRUE(Files::WriteText(data_ / "score/Rock/Delta/maidata.txt", std::string("\xff\xfe\x00", 3)));
    rescan();
    ASSERT_TRUE(view().txtNotice->enabled);
    const std::string found = view().txtNotice->text;
    EXPECT_EQ(found.rfind("再読込: ", 0), 0u) << found;
    EXPECT_NE(found.find("フォルダ)"), std::string::npos) << found;
    EXPECT_NE(found.find("新しい曲 1"), std::string::npos) << found;
    EXPECT_NE(found.find("なくなった曲 1"), std::string::npos) << found;
    host().RunFor(ReadMusicList::RESCAN_NOTICE_SECONDS + 0.5);
    EXPECT_FALSE(view().txtNotice->enabled);

    EXPECT_EQ(ReadMusicList::RescanNotice(12, 3, 0, 0, 0), "再読込: 12曲 (3フォルダ)");
    EXPECT_EQ(ReadMusicList::RescanNotice(1, 0, 2, 1, 1),
              "再読込: 1曲 (0フォルダ)、新しい曲 2、なくなった曲 1、読めない曲 1");

    // Every song gone: only the built-in one is left, and the line tells where songs go.
    ASSERT_TRUE(Files::DeleteTree(data_ / "score"));
    rescan();
    host().RunFor(ReadMusicList::RESCAN_NOTICE_SECONDS + 0.5);
    ASSERT_TRUE(view().txtNotice->enabled);
    const std::string hint = view().txtNotice->text;
    EXPECT_EQ(hint, Tr(Msg::LIBRARY_NO_SONGS_YET, {data_.path() + "/score"}));
    EXPECT_NE(hint.find("zip"), std::string::npos) << hint;
}

TEST_F(SongSelectTest, NotationTheGameCannotReadIsToldOnceAndThePlayStillStarts) {
    Song("Rock/Delta", "&title=Delta\n&title_ruby=d\n&lv_1=9\n&inote_1=(120)1,1@,2,E\n", false);
    host().preferences().SetString(PrefKeys::SelectMusic_ParentFolder, "Rock");
    host().preferences().SetInt(PrefKeys::SelectMusic_Phase, 1);
    host().preferences().SetString(PrefKeys::SelectMusic_FileName, "Delta");
    Open();
    ASSERT_EQ(CurrentName(), "Delta");
    Press(KeyCode::Return);
    Press(KeyCode::Return);
    ASSERT_NE(host().dialogs().currentMessage(), nullptr);
    EXPECT_EQ(*host().dialogs().currentMessage(),
              "エラー検知: 2ノーツ目\n読み取れない記述「1@」は演奏されません。");
    EXPECT_FALSE(list().Fadenow);
    host().headlessDialogs().Answer();
    host().RunFor(0.1);
    EXPECT_TRUE(list().Fadenow);  // the start goes on without asking again
    EXPECT_EQ(host().dialogs().currentMessage(), nullptr);
}

TEST_F(SongSelectTest, TheCheckerStopsAFaultyChartAndTheBuiltInSongStarts) {
    host().preferences().SetString(PrefKeys::SelectMusic_ParentFolder, "Rock");
    host().preferences().SetInt(PrefKeys::SelectMusic_Phase, 1);
    host().preferences().SetString(PrefKeys::SelectMusic_FileName, "Delta");
    Open();
    // The stored place: the song list of "Rock" on Delta.
    ASSERT_EQ(list().Mode(), ReadMusicList::PHASE::MUSIC);
    EXPECT_EQ(CurrentName(), "Delta");
    Press(KeyCode::Return);
    Press(KeyCode::Return);
    ASSERT_NE(host().dialogs().currentMessage(), nullptr);
    EXPECT_EQ(*host().dialogs().currentMessage(), "BPMを0にすることはできません。");
    host().headlessDialogs().Answer();
    host().RunFor(0.1);
    EXPECT_FALSE(list().Fadenow);
    EXPECT_EQ(list().Mode(), ReadMusicList::PHASE::FINAL);

    // Back twice to the folders, over to "ALL MUSIC", where the built-in song comes first.
    Press(KeyCode::Escape);
    Press(KeyCode::Escape);
    EXPECT_EQ(list().Mode(), ReadMusicList::PHASE::FOLDER);
    EXPECT_EQ(host().preferences().GetInt(PrefKeys::SelectMusic_Phase), 0);
    Press(KeyCode::DownArrow);
    Press(KeyCode::Return);
    EXPECT_EQ(list().pFolderList[list().FolderCnt], "ALL MUSIC");
    EXPECT_EQ(list().mData.size(), 6u);
    // Difficulty 3: only Epsilon has a chart; the level sort puts the songs without one first.
    for (int i = 0; i < 3; ++i) Press(KeyCode::W);
    Press(KeyCode::M);
    EXPECT_EQ(Browsed().back(), "Epsilon");
    Press(KeyCode::M);
    Press(KeyCode::M);
    Press(KeyCode::M);
    for (int i = 0; i < 3; ++i) Press(KeyCode::S);
    // Ascending reading: "Lumenfall" sorts among the others; find it.
    while (CurrentName() != "Lumenfall") Press(KeyCode::DownArrow);
    host().RunFor(2.0);
    Press(KeyCode::Return);
    Press(KeyCode::Return);
    EXPECT_EQ(host().dialogs().currentMessage(), nullptr);
    EXPECT_TRUE(list().Fadenow);
    EXPECT_EQ(screens_->song().musicNo, -1);
    EXPECT_EQ(screens_->song().fileName, "");
    ASSERT_TRUE(host().RunUntil([&] { return host().scenes().activeScene().name() == "Game"; }, 10));
}

TEST_F(SongSelectTest, MediaNamesFromTheChartStayInTheSongFolder) {
    // Alpha's track and picture exist one folder over: a chart naming them is not served them.
    Song("Pop/Zeta",
         "&title=Zeta\n&title_ruby=z\n&track=../Alpha/track.mp3\n&bg=../Alpha/bg.jpg\n&inote_1=1,E\n", false);
    host().preferences().SetString(PrefKeys::SelectMusic_ParentFolder, "Pop");
    host().preferences().SetInt(PrefKeys::SelectMusic_Phase, 1);
    host().preferences().SetString(PrefKeys::SelectMusic_FileName, "Zeta");
    Open();
    ASSERT_EQ(CurrentName(), "Zeta");
    host().RunFor(2.0);
    EXPECT_FALSE(list().bExsitSong);
    EXPECT_EQ(list().scrDemo->asMusic->player().clip(), nullptr);
    Press(KeyCode::Return);
    Shot("select-zeta.png");
    EXPECT_FALSE(view().srBgImage->enabled);
    EXPECT_FALSE(view().srJacket->enabled);
}

TEST_F(SongSelectTest, SortCaptionTapAdvancesTheTypeASlideOffFlipsTheOrder) {
    host().preferences().SetString(PrefKeys::SelectMusic_ParentFolder, "Pop");
    host().preferences().SetInt(PrefKeys::SelectMusic_Phase, 1);
    Open();
    const Vector2 caption = host().WorldToScreen({3.0f, 10.2f});
    host().Tap(host().hostTime() + 0.01, 0, caption);
    host().RunFor(0.2);
    EXPECT_EQ(list().nowSortType, 1);
    EXPECT_EQ(list().SortOrder, 1);
    const double t = host().hostTime();
    host().TouchDown(t + 0.01, 0, caption);
    host().TouchMove(t + 0.05, 0, host().WorldToScreen({0, 7.0f}));
    host().TouchUp(t + 0.1, 0, host().WorldToScreen({0, 7.0f}));
    host().RunFor(0.2);
    EXPECT_EQ(list().nowSortType, 1);
    EXPECT_EQ(list().SortOrder, 0);
    EXPECT_EQ(Browsed().front(), "Beta");
    EXPECT_EQ(host().preferences().GetInt(PrefKeys::SelectMusic_SortType), 1);
    // Three more taps come round to the reading again.
    for (int i = 0; i < 3; ++i) {
        host().Tap(host().hostTime() + 0.01, 0, caption);
        host().RunFor(0.2);
    }
    EXPECT_EQ(list().nowSortType, 0);
}

TEST_F(SongSelectTest, SearchingTheHiddenSongsNameArmsItsForcedStart) {
    host().preferences().SetString(PrefKeys::SelectMusic_ParentFolder, "Pop");
    host().preferences().SetInt(PrefKeys::SelectMusic_Phase, 1);
    Open();
    EXPECT_FALSE(screens_->song().secret);  // cleared with every new screen
    const Vector2 field = host().WorldToScreen({-1.6f, 9.6f});
    host().Tap(host().hostTime() + 0.01, 0, field);
    host().RunFor(0.2);
    host().headlessKeyboard().Type("vesperine");
    host().headlessKeyboard().Submit();
    host().RunFor(0.1);
    EXPECT_TRUE(screens_->song().secret);
    ASSERT_NE(host().dialogs().currentMessage(), nullptr);  // not listed: nothing found
    host().headlessDialogs().Answer();
    host().RunFor(0.1);
    Press(KeyCode::R);
    EXPECT_EQ(screens_->song().musicNo, -2);
    EXPECT_EQ(screens_->song().level, "?");
    EXPECT_EQ(host().preferences().GetInt(PrefKeys::SelectMusic_DifCnt), 4);
    EXPECT_FLOAT_EQ(host().preferences().GetFloat(FWSManager::maidata_first), 1.32f);
    EXPECT_EQ(host().preferences().GetInt(ConfKeys::conf_Life.Name()), 50);
    ASSERT_TRUE(host().RunUntil([&] { return host().scenes().activeScene().name() == "Game"; }, 10));
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

// A replay of Alpha's difficulty 0: the four taps right on time, or `late` seconds after.
ReplayData AlphaReplay(const std::string& chartSha, double late, std::int64_t at) {
    ReplayData r;
    r.chartSha256 = chartSha;
    r.playedAt = at;
    for (int k = 0; k < 4; ++k) {
        const Vector2 button = Define::posSENSORS[2 * k];
        for (const bool down : {true, false}) {
            ReplayEvent e;
            e.timeNs = std::llround((0.5 * k + late + (down ? 0 : 0.05)) * 1e9);
            e.input = {down ? InputEvent::Kind::FingerDown : InputEvent::Kind::FingerUp, k, button};
            r.events.push_back(e);
        }
    }
    r.result.score = static_cast<float>(2000 - late * 10000);
    return r;
}

TEST_F(SongSelectTest, AConfirmedSongWatchesTheBestReplayOfItsDifficultyAndKeepsNothing) {
    SongChoice alpha;
    alpha.fileName = "Pop/Alpha";
    std::string sha, error;
    ASSERT_TRUE(ReplayStore::HashChart(ReplayStore::ChartFileOf(alpha), sha, error)) << error;
    // The best replay is the older one; a worse and a newer one beside it.
    ASSERT_TRUE(ReplayStore::Save(AlphaReplay(sha, 0.0, 1000), ReplayStore::FolderFor(alpha)));
    ASSERT_TRUE(ReplayStore::Save(AlphaReplay(sha, 0.12, 2000), ReplayStore::FolderFor(alpha)));
    // Delta's replay was recorded on another chart than the one in its folder now.
    SongChoice delta;
    delta.fileName = "Rock/Delta";
    ASSERT_TRUE(ReplayStore::Save(AlphaReplay(std::string(64, 'e'), 0, 1000), ReplayStore::FolderFor(delta)));

    host().preferences().SetString(PrefKeys::SelectMusic_ParentFolder, "Rock");
    host().preferences().SetInt(PrefKeys::SelectMusic_Phase, 1);
    host().preferences().SetString(PrefKeys::SelectMusic_FileName, "Delta");
    Open();
    ASSERT_EQ(CurrentName(), "Delta");
    EXPECT_FALSE(view().objWatchReplay->activeSelf());
    Press(KeyCode::Return);
    ASSERT_EQ(list().Mode(), ReadMusicList::PHASE::FINAL);
    EXPECT_TRUE(view().objWatchReplay->activeSelf());
    Press(KeyCode::V);
    ASSERT_NE(host().dialogs().currentMessage(), nullptr);
    const std::string refused = *host().dialogs().currentMessage();
    EXPECT_NE(refused.find("このリプレイは別の譜面で記録されました。"), std::string::npos) << refused;
    EXPECT_NE(refused.find(std::string(64, 'e')), std::string::npos) << refused;
    host().headlessDialogs().Answer();
    host().RunFor(0.1);
    EXPECT_FALSE(list().Fadenow);
    // Difficulty 1 has none.
    Press(KeyCode::W);
    EXPECT_FALSE(view().objWatchReplay->activeSelf());

    // Alpha, from the start again.
    host().preferences().SetString(PrefKeys::SelectMusic_ParentFolder, "Pop");
    host().preferences().SetString(PrefKeys::SelectMusic_FileName, "Alpha");
    host().preferences().SetInt(PrefKeys::SelectMusic_DifCnt, 0);
    Open();
    ASSERT_EQ(CurrentName(), "Alpha");
    host().RunFor(2.0);  // the preview loads after the greeting
    Press(KeyCode::Return);
    ASSERT_TRUE(view().objWatchReplay->activeSelf());
    Shot("select-watch-replay.png");
    // The touch on "watch replay" watches it, as V does.
    host().Tap(host().hostTime() + 0.01, 0, host().WorldToScreen({0.5f, 5.85f}));
    host().RunFor(0.2);
    ASSERT_TRUE(list().Fadenow) << (host().dialogs().currentMessage() ? *host().dialogs().currentMessage()
                                                                      : "");
    ASSERT_TRUE(screens_->song().replay);
    EXPECT_EQ(screens_->song().replay->playedAt, 1000);
    ASSERT_TRUE(host().RunUntil([&] { return host().scenes().activeScene().name() == "Result"; }, 60))
        << (host().dialogs().currentMessage() ? *host().dialogs().currentMessage() : std::string());
    host().RunFor(0.5);
    EXPECT_EQ(screens_->results().CriticalPerfectCnt[0], 4);
    ASSERT_TRUE(screens_->session.outcome.record);
    EXPECT_TRUE(screens_->session.outcome.record->watched);
    // No record file was written for the watched play, and the replays are the two kept before.
    EXPECT_NE(Files::ReadText(data_ / "save/Pop/Alpha/achisav.txt")->find("&played1=0"), std::string::npos);
    EXPECT_EQ(ReplayStore::List(ReplayStore::FolderFor(alpha)).size(), 2u);
    // Back on song select the next start is the player's own play.
    Press(KeyCode::Return);
    ASSERT_TRUE(host().RunUntil([&] { return host().scenes().activeScene().name() == "SelectMusic"; }, 10));
    EXPECT_FALSE(screens_->song().replay);
}

}  // namespace
}  // namespace korvex
