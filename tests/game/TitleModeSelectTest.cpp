// The title screen and mode select in the headless host, driven by scripted keys and touches:
// start-up's folders and player id, the way on to mode select, the five modes, the profile list
// and the credits, and the chain on to song select and back.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "ScreenLabels.h"
#include "TestSession.h"
#include "app/Screens.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "core/OptionCatalogue.h"
#include "gameplay/CreateNotes.h"
#include "input/InputManager.h"
#include "library/ReadMusicList.h"
#include "modeselect/SelectModeProcess.h"
#include "modeselect/SelectModeScreen.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessHost.h"
#include "profile/ProfileManager.h"
#include "profile/SaveTransfer.h"
#include "scoring/PlayerProfile.h"
#include "scoring/ScoreManager.h"
#include "shell/TitleManager.h"
#include "shell/TitleScreen.h"
#include "state/GameConfig.h"
#include "state/PrefKeys.h"
#include "tests/core/JapaneseText.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/TitleText.h"

namespace korvex {
namespace {

// 8-4-4-4-12 lower-case hexadecimal digits.
bool IsGuid(const std::string& id) {
    // The length check comes first: 32 digits and 4 dashes make 36, and the loop below can then
    // rely on every position being present.
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        // The dashes follow the group lengths: 8, then 8 + 1 + 4 = 13, then 18 and 23. The
        // remaining twelve digits take positions 24 to 35.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = id[i];
        // A dash position accepts nothing but a dash and the other positions nothing but 0-9 and
        // a-f, so upper-case digits fail.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

using MODE = SelectModeProcess::MODE;

class TitleModeSelectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = Define::FolderPath();
        root_ = data_ / "KorvexPLUS";
        Define::SetFolderPath(root_);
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

    HeadlessHost& host() { return *host_; }
    std::string Active() { return host().scenes().activeScene().name(); }
    // Returns false when the scene is not active within the given host seconds. It stops as soon
    // as the scene is active, so callers run a little longer before they send keys to it.
    bool ReachScene(const std::string& name, double seconds = 5) {
        return host().RunUntil([&] { return Active() == name; }, seconds);
    }
    // The host runs well past the release at 20 ms, so two calls in a row count as two separate
    // presses.
    void Press(KeyCode key) {
        const double t = host().hostTime();
        host().Key(t + 0.001, key, true);
        host().Key(t + 0.02, key, false);
        host().RunFor(0.1);
    }
    void Shot(const std::string& name) {
        host().RunFor(0.05);
        ASSERT_TRUE(host().RenderToPng(shots_ + "/" + name).ok());
    }
    // The reference belongs to the loaded mode-select scene. Fetch it again after another load,
    // and call this only while that scene is active.
    SelectModeProcess& process() {
        GameObject* o = GameObject::FindWithTag("SelectModeProcess");
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<SelectModeProcess>();
    }
    // Goes directly to mode select without the title, so none of the title's start-up work has
    // been done in tests that begin here.
    void ToModeSelect() {
        ASSERT_TRUE(host().LoadScene(std::string(SelectModeScreen::NAME)).ok());
        host().RunFor(0.1);
    }
    // Three steps down reach the profile row only from row 0, which the reset of nMode in SetUp
    // guarantees.
    void OpenProfile() {
        ToModeSelect();
        for (int i = 0; i < 3; ++i) Press(KeyCode::DownArrow);
        Press(KeyCode::Return);
        ASSERT_TRUE(process().isEditProfile);
    }
    // Return opens the keyboard for the row under the cursor. The field is cleared first, so the
    // result is exactly the given text whatever the field held when it opened.
    void TypeIntoSelected(const std::string& text) {
        Press(KeyCode::Return);
        ASSERT_TRUE(host().headlessKeyboard().isVisible());
        host().headlessKeyboard().SetText("");
        host().headlessKeyboard().Type(text);
        host().headlessKeyboard().Submit();
        host().RunFor(0.05);
    }

    ScratchFolder data_;
    std::string root_;
    std::string saved_;
    std::string shots_;
    std::optional<HeadlessHost> host_;
    std::optional<TestSession> screens_;
};

TEST_F(TitleModeSelectTest, StartUpMakesTheFoldersClearsTheMirrorAndKeepsThePlayerId) {
    ASSERT_TRUE(Files::CreateFolders(root_ + "/sftp/server/Pop"));
    ASSERT_TRUE(Files::WriteText(root_ + "/sftp/server/Pop/maidata.txt", "&title=x\n"));
    host().preferences().SetInt(ConfKeys::conf_volSE.Name(), 3);
    ASSERT_TRUE(host().LoadScene("Title").ok());
    host().RunFor(0.2);

    for (const char* sub : {"", "/score", "/save", "/course", "/player"})
        EXPECT_TRUE(Files::IsFolder(root_ + sub)) << sub;
    EXPECT_FALSE(Files::Exists(root_ + "/sftp"));
    Preferences& prefs = host().preferences();
    EXPECT_EQ(prefs.GetInt(ConfKeys::conf_volVoice.Name()), 5);
    EXPECT_EQ(prefs.GetInt(ConfKeys::conf_volSE.Name()), 3);  // a stored volume is kept
    EXPECT_EQ(host().time().targetFrameRate, 120);
    const std::string id = prefs.GetString(PrefKeys::UserId);
    EXPECT_TRUE(IsGuid(id)) << id;
    auto* manager = GameObject::FindWithTag("TitleManager")->GetComponent<TitleManager>();
    EXPECT_TRUE(manager->tagLine->Rolling);  // the tag line is long enough to scroll
    EXPECT_EQ(manager->txtVersion->text, std::string("version: ") + TitleManager::Version());

    // A second start keeps the id; a new store (preferences deleted) gets a new one.
    ASSERT_TRUE(host().LoadScene("Title").ok());
    host().RunFor(0.2);
    EXPECT_EQ(prefs.GetString(PrefKeys::UserId), id);
    prefs.DeleteKey(PrefKeys::UserId);
    ASSERT_TRUE(host().LoadScene("Title").ok());
    host().RunFor(0.2);
    EXPECT_NE(prefs.GetString(PrefKeys::UserId), id);
    EXPECT_EQ(prefs.GetString(PrefKeys::UserId).size(), 36u);
}

TEST_F(TitleModeSelectTest, AFolderInTheWayIsReportedAndThePlayerStillGoesOn) {
    // A plain file at the root's path makes it impossible to create the folders there. The title
    // has to keep the error and still accept input.
    ASSERT_TRUE(Files::WriteText(root_, "not a folder"));
    ASSERT_TRUE(host().LoadScene("Title").ok());
    host().RunFor(0.2);
    auto* manager = GameObject::FindWithTag("TitleManager")->GetComponent<TitleManager>();
    EXPECT_FALSE(manager->folderError.empty());
    Press(KeyCode::Space);
    EXPECT_TRUE(ReachScene("SelectMode"));
}

TEST_F(TitleModeSelectTest, OnlyATouchAfterTheFirstTenthOfASecondGoesOnAndOnlyOnce) {
    ASSERT_TRUE(host().LoadScene("Title").ok());
    const Vector2 middle{300, 480};
    // The tap is over at 0.03 s of host time, and the host then runs to 0.3 s. If the early touch
    // were merely delayed, isTouch would be set by then.
    host().Tap(0.02, 1, middle, 0.01);  // too early
    host().RunFor(0.3);
    auto* manager = GameObject::FindWithTag("TitleManager")->GetComponent<TitleManager>();
    EXPECT_FALSE(manager->isTouch);
    Shot("title.png");

    host().Tap(host().hostTime() + 0.01, 1, middle, 0.02);
    host().RunFor(0.1);
    EXPECT_TRUE(manager->isTouch);
    EXPECT_EQ(manager->multi, 30);
    // A second tap while the fade is running must not start another change of scene.
    host().Tap(host().hostTime() + 0.01, 1, middle, 0.02);  // during the fade: nothing more
    host().RunFor(0.2);
    ASSERT_TRUE(ReachScene("SelectMode", 3));
    // The accepted tap comes at about 0.36 s, so arriving no earlier than 1.0 s means that the
    // fade took at least some 0.6 s.
    EXPECT_GE(host().hostTime(), 1.0);  // through the whole fade
}

// Escape on the title asks before the game ends; No stays on the title, OK ends the game.
TEST_F(TitleModeSelectTest, EscapeOnTheTitleAsksBeforeTheGameEnds) {
    ASSERT_TRUE(host().LoadScene("Title").ok());
    host().RunFor(0.3);
    Press(KeyCode::Escape);
    ASSERT_TRUE(host().dialogs().isOpen());
    EXPECT_EQ(*host().dialogs().currentMessage(), Tr(TitleManager::QUIT_QUESTION));
    host().headlessDialogs().Answer(false);
    host().RunFor(0.3);
    EXPECT_FALSE(host().quitRequested());
    EXPECT_EQ(host().scenes().activeScene().name(), "Title");
    EXPECT_FALSE(GameObject::FindWithTag("TitleManager")->GetComponent<TitleManager>()->isTouch);
    Press(KeyCode::Escape);
    ASSERT_TRUE(host().dialogs().isOpen());
    host().headlessDialogs().Answer(true);
    host().RunFor(0.1);
    EXPECT_TRUE(host().quitRequested());
}

TEST_F(TitleModeSelectTest, ModeListWrapsShowsItsTextsAndHidesFarRows) {
    ToModeSelect();
    SelectModeProcess& p = process();
    auto* text = p.txtExplanatory;
    EXPECT_EQ(text->text, Tr(SelectModeProcess::TXT_SELECT_MUSIC));
    Press(KeyCode::UpArrow);
    EXPECT_EQ(screens_->session.places.modeRow, static_cast<int>(MODE::CREDIT));
    EXPECT_EQ(text->text, Tr(SelectModeProcess::TXT_CREDIT));
    EXPECT_FLOAT_EQ(SelectModeProcess::EntryHeight(0, screens_->session.places.modeRow), 7.0f);
    // Rows more than two away from the cursor are hidden: with the cursor on CREDIT, free play
    // (7.0 away) and online (5.25) are hidden.
    EXPECT_FALSE(p.modeEntries[0]->activeSelf());
    EXPECT_FALSE(p.modeEntries[1]->activeSelf());
    EXPECT_TRUE(p.modeEntries[2]->activeSelf());
    Press(KeyCode::DownArrow);
    EXPECT_EQ(screens_->session.places.modeRow, 0);
    Press(KeyCode::DownArrow);  // online play has its own text, not the row before's
    EXPECT_EQ(text->text, Tr(SelectModeProcess::TXT_ONLINE_PLAY));
    Press(KeyCode::DownArrow);
    EXPECT_EQ(text->text, Tr(SelectModeProcess::TXT_COURSE_MODE));
    Press(KeyCode::DownArrow);
    EXPECT_EQ(text->text, Tr(SelectModeProcess::TXT_SETTING_PROFILE));
    Shot("mode_select.png");

    // The cursor is kept across visits.
    ToModeSelect();
    EXPECT_EQ(screens_->session.places.modeRow, static_cast<int>(MODE::SETTING_PROFILE));
}

// The mouse on the mode list and the profile's rows: a click on a row moves the cursor there, a
// click on the cursor's row confirms it, the wheel moves the cursor round the list.
TEST_F(TitleModeSelectTest, ClicksAndTheWheelOnTheModeAndProfileLists) {
    ToModeSelect();
    SelectModeProcess& p = process();
    int& row = screens_->session.places.modeRow;
    auto click = [&](const GameObject* entry) {
        const Vector3 at = entry->transform().position();
        host().Click(host().hostTime() + 0.01, host().WorldToScreen({-2.0f, at.y}));
        host().RunFor(0.1);
    };
    auto wheel = [&](float notches) {
        host().MouseWheel(host().hostTime() + 0.01, notches);
        host().RunFor(0.05);
    };
    ASSERT_EQ(row, 0);
    click(p.modeEntries[2]);
    EXPECT_EQ(row, static_cast<int>(MODE::COURSE_MODE));
    EXPECT_EQ(p.txtExplanatory->text, Tr(SelectModeProcess::TXT_COURSE_MODE));
    wheel(1);  // away from the player: up the list
    EXPECT_EQ(row, static_cast<int>(MODE::ONLINE_PLAY));
    wheel(-3);
    EXPECT_EQ(row, static_cast<int>(MODE::CREDIT));
    wheel(-1);  // round the end
    EXPECT_EQ(row, 0);
    click(p.modeEntries[2]);
    click(p.modeEntries[3]);
    EXPECT_EQ(row, static_cast<int>(MODE::SETTING_PROFILE));
    EXPECT_FALSE(p.isEditProfile);
    click(p.modeEntries[3]);
    ASSERT_TRUE(p.isEditProfile);

    EXPECT_EQ(p.SelectingProfile, 1);
    click(p.profileEntries[1]);
    EXPECT_EQ(p.SelectingProfile, 2);
    wheel(-1);
    EXPECT_EQ(p.SelectingProfile, 3);
    click(p.profileEntries[1]);
    click(p.profileEntries[1]);  // the title, on the keyboard
    ASSERT_TRUE(host().headlessKeyboard().isVisible());
    host().headlessKeyboard().SetText("Clicker");
    host().headlessKeyboard().Submit();
    host().RunFor(0.05);
    EXPECT_EQ(p.txtPlayerTitle->text, "Clicker");
}

TEST_F(TitleModeSelectTest, CourseAndOnlineFadeToTheirScreens) {
    // Both screens come with mode select; every visit clears course and practice play.
    for (const auto& [mode, scene] :
         {std::pair{MODE::COURSE_MODE, "SelectCourse"}, std::pair{MODE::ONLINE_PLAY, "SelectOnline"}}) {
        SCOPED_TRACE(scene);
        screens_->session.places.modeRow = static_cast<int>(mode);
        ToModeSelect();
        screens_->song().course = CourseTrack{};
        screens_->song().practice = true;
        ToModeSelect();
        EXPECT_FALSE(screens_->song().course.has_value());
        EXPECT_FALSE(screens_->song().practice);
        Press(KeyCode::Return);
        EXPECT_EQ(host().headlessDialogs().current(), nullptr);
        EXPECT_TRUE(ReachScene(scene));
    }
}

TEST_F(TitleModeSelectTest, TitleToModeSelectToFreePlayAndBack) {
    ASSERT_TRUE(host().LoadScene("Title").ok());
    host().RunFor(0.2);
    Press(KeyCode::Return);
    ASSERT_TRUE(ReachScene("SelectMode"));
    host().RunFor(0.1);
    screens_->song().online = true;
    Press(KeyCode::Return);
    ASSERT_TRUE(ReachScene("SelectMusic"));
    EXPECT_FALSE(screens_->song().online);
    host().RunFor(0.2);
    Press(KeyCode::Escape);  // song select's folder list goes back to mode select
    ASSERT_TRUE(ReachScene("SelectMode"));
    host().RunFor(0.1);
    Press(KeyCode::Escape);  // and mode select asks before the title
    ASSERT_NE(host().headlessDialogs().current(), nullptr);
    EXPECT_EQ(host().headlessDialogs().current()->message, Tr(SelectModeProcess::MSG_TO_TITLE));
    host().headlessDialogs().Answer(true);
    EXPECT_TRUE(ReachScene("Title"));
}

// The whole chain as a player goes through it with the keyboard: title, mode select, free play,
// a song in auto play, its result, and back through song select to mode select.
TEST_F(TitleModeSelectTest, FromTheTitleThroughASongAndItsResultBackToModeSelect) {
    CreateNotes::Reset();
    const std::string song = root_ + "/score/Pop/Alpha";
    ASSERT_TRUE(Files::CreateFolders(song));
    ASSERT_TRUE(Files::WriteText(song + "/maidata.txt",
                                 "&title=Alpha\n&artist=Ann\n&wholebpm=120\n&first=0\n&lv_1=3\n"
                                 "&inote_1=(120){4}1,3,5,7,E\n"));
    std::filesystem::copy_file(std::string(KORVEX_TEST_DATA) + "/audio/tone880.mp3", song + "/track.mp3");
    host().preferences().SetInt(ConfKeys::conf_Auto.Name(), 1);

    ASSERT_TRUE(host().LoadScene("Title").ok());
    host().RunFor(0.2);
    Press(KeyCode::Return);
    ASSERT_TRUE(ReachScene("SelectMode"));
    host().RunFor(0.1);
    Press(KeyCode::Return);
    ASSERT_TRUE(ReachScene("SelectMusic"));
    host().RunFor(0.3);
    // The folder, the song, its difficulty: play.
    // The preview loads on its worker in real time, and a play starts only once it has.
    for (int i = 0; i < 50 && screens_->song().fileName.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Press(KeyCode::Return);
    }
    ASSERT_TRUE(ReachScene("Game", 10))
        << screens_->song().fileName << " "
        << (host().dialogs().currentMessage() ? *host().dialogs().currentMessage() : std::string());
    ASSERT_TRUE(ReachScene("Result", 60));
    EXPECT_EQ(screens_->results().TotalCombo, 4);
    host().RunFor(1.0);
    Press(KeyCode::Return);
    ASSERT_TRUE(ReachScene("SelectMusic", 10));
    host().RunFor(0.3);
    Press(KeyCode::Escape);  // the song list back to the folders
    host().RunFor(0.1);
    Press(KeyCode::Escape);  // the folders back to mode select
    EXPECT_TRUE(ReachScene("SelectMode"));
}

// With the stored language English, taken when the game starts, every screen on the way from the
// title through a play and its result (and the screens beside it) shows no Japanese text, hidden
// parts and dialogs included; the charts' own data is plain here.
TEST_F(TitleModeSelectTest, WithEnglishStoredNoScreenOnTheWayShowsJapanese) {
    test::LanguageForTest japaneseAfterwards(Language::JA);
    CreateNotes::Reset();
    const std::string song = root_ + "/score/Pop/Alpha";
    ASSERT_TRUE(Files::CreateFolders(song));
    ASSERT_TRUE(Files::WriteText(song + "/maidata.txt",
                                 "&title=Alpha\n&artist=Ann\n&des=Bo\n&wholebpm=120\n&first=0\n&lv_1=3\n"
                                 "&inote_1=(120){4}1,3,5,7,E\n"));
    std::filesystem::copy_file(std::string(KORVEX_TEST_DATA) + "/audio/tone880.mp3", song + "/track.mp3");
    Preferences& prefs = host().preferences();
    prefs.SetInt(ConfKeys::conf_Auto.Name(), 1);
    prefs.SetString(OptionCatalogue::LANGUAGE_KEY, "en");
    GameConfig::ApplyLanguage(prefs);
    ASSERT_EQ(Messages::Current(), Language::EN);

    auto check = [&](const std::string& where) {
        for (TextLabel* label : test::ScreenLabels(host()))
            EXPECT_FALSE(test::HasJapanese(label->text))
                << where << ": " << label->gameObject().name() << " \"" << label->text << "\"";
        if (const auto* dialog = host().headlessDialogs().current()) {
            EXPECT_FALSE(test::HasJapanese(dialog->message)) << where << ": " << dialog->message;
            EXPECT_FALSE(test::HasJapanese(dialog->okLabel + dialog->noLabel)) << where;
        }
    };
    for (const char* beside : {"SelectCourse", "SelectOnline", "GameConfig", "Field"}) {
        ASSERT_TRUE(host().LoadScene(beside).ok());
        host().RunFor(0.2);
        check(beside);
    }

    ASSERT_TRUE(host().LoadScene("Title").ok());
    host().RunFor(0.2);
    check("title");
    Press(KeyCode::Return);
    ASSERT_TRUE(ReachScene("SelectMode"));
    host().RunFor(0.1);
    check("mode select");
    Shot("mode_select_english.png");
    Press(KeyCode::Escape);
    ASSERT_NE(host().headlessDialogs().current(), nullptr);
    EXPECT_EQ(host().headlessDialogs().current()->message, "Go back to the title screen?");
    check("mode select's question");
    host().headlessDialogs().Answer(false);
    host().RunFor(0.1);
    Press(KeyCode::Return);
    ASSERT_TRUE(ReachScene("SelectMusic"));
    host().RunFor(0.3);
    for (int i = 0; i < 50 && screens_->song().fileName.empty(); ++i) {
        if (i == 1) check("song select, the folders");
        if (i == 2) check("song select, the songs");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Press(KeyCode::Return);
    }
    ASSERT_TRUE(ReachScene("Game", 10));
    host().RunFor(0.5);
    check("game");
    ASSERT_TRUE(ReachScene("Result", 60));
    host().RunFor(1.0);
    check("result");
}

TEST_F(TitleModeSelectTest, ProfileNameAndTitleTypedAreStoredOnlyWhenTheSaveIsConfirmed) {
    OpenProfile();
    SelectModeProcess& p = process();
    EXPECT_EQ(p.txtPlayerName->text, PlayerProfile::DEFAULT_NAME);
    TypeIntoSelected("ミカ");
    EXPECT_EQ(p.txtPlayerName->text, "ミカ");
    Press(KeyCode::DownArrow);
    TypeIntoSelected("Rookie");
    // A cancelled entry keeps the label.
    Press(KeyCode::Return);
    host().headlessKeyboard().Type("zzz");
    host().headlessKeyboard().Cancel();
    host().RunFor(0.05);
    EXPECT_EQ(p.txtPlayerTitle->text, "Rookie");
    Shot("profile_list.png");

    Press(KeyCode::Escape);
    ASSERT_NE(host().headlessDialogs().current(), nullptr);
    EXPECT_EQ(host().headlessDialogs().current()->message, Tr(SelectModeProcess::MSG_SAVE_PROFILE));
    host().headlessDialogs().Answer(true);
    host().RunFor(0.05);
    Preferences& prefs = host().preferences();
    EXPECT_EQ(prefs.GetString(PlayerProfile::prof_Name), "ミカ");
    EXPECT_EQ(prefs.GetString(PlayerProfile::prof_Title), "Rookie");
    EXPECT_FALSE(p.isEditProfile);
    EXPECT_EQ(p.objProfile->txtProfile_Name->text, "ミカ");

    // "NO" puts the stored name back in the label.
    Press(KeyCode::Return);
    ASSERT_TRUE(p.isEditProfile);
    TypeIntoSelected("Other");
    Press(KeyCode::Escape);
    host().headlessDialogs().Answer(false);
    host().RunFor(0.05);
    EXPECT_EQ(p.txtPlayerName->text, "ミカ");
    EXPECT_EQ(prefs.GetString(PlayerProfile::prof_Name), "ミカ");

    // Nothing changed: back closes without a question.
    const size_t asked = host().headlessDialogs().records().size();
    Press(KeyCode::Return);
    Press(KeyCode::Escape);
    EXPECT_EQ(host().headlessDialogs().records().size(), asked);
    EXPECT_FALSE(p.isEditProfile);
}

TEST_F(TitleModeSelectTest, TransferButtonsSaveAndLoadTheFile) {
    OpenProfile();
    SelectModeProcess& p = process();
    Preferences& prefs = host().preferences();
    GameConfig::StoreMissingDefaults(prefs);  // as song select has left them
    prefs.SetString(PlayerProfile::prof_Name, "Saved");
    prefs.SetFloat(ConfKeys::conf_Hispeed.Name(), 7.5f);
    Press(KeyCode::DownArrow);
    Press(KeyCode::DownArrow);
    Press(KeyCode::Return);  // save
    ASSERT_NE(host().headlessDialogs().current(), nullptr);
    EXPECT_EQ(host().headlessDialogs().current()->message, Tr(SaveTransfer::MSG_SAVED));
    host().headlessDialogs().Answer();
    host().RunFor(0.05);
    EXPECT_TRUE(Files::Exists(root_ + "/player/profile.sv"));

    prefs.SetString(PlayerProfile::prof_Name, "Changed");
    prefs.SetFloat(ConfKeys::conf_Hispeed.Name(), 2);
    Press(KeyCode::DownArrow);
    Press(KeyCode::Return);  // load
    EXPECT_EQ(host().headlessDialogs().current()->message, Tr(SaveTransfer::MSG_LOADED));
    host().headlessDialogs().Answer();
    host().RunFor(0.05);
    EXPECT_EQ(prefs.GetString(PlayerProfile::prof_Name), "Saved");
    EXPECT_FLOAT_EQ(prefs.GetFloat(ConfKeys::conf_Hispeed.Name()), 7.5f);
    EXPECT_EQ(p.txtPlayerName->text, "Saved");

    // Values the game never stores come back as their defaults, and the dialog names them.
    prefs.SetInt(ConfKeys::conf_volMusic.Name(), 12);
    prefs.SetInt(PlayerProfile::prof_Level, INT_MIN);
    Press(KeyCode::UpArrow);
    Press(KeyCode::Return);  // save
    host().headlessDialogs().Answer();
    host().RunFor(0.05);
    Press(KeyCode::DownArrow);
    Press(KeyCode::Return);  // load
    ASSERT_NE(host().headlessDialogs().current(), nullptr);
    EXPECT_EQ(
        host().headlessDialogs().current()->message,
        Tr(SaveTransfer::MSG_LOADED) + "\n" + Tr(SaveTransfer::MSG_REPLACED) + "\nconf_volMusic, prof_Level");
    host().headlessDialogs().Answer();
    host().RunFor(0.05);
    EXPECT_EQ(prefs.GetInt(ConfKeys::conf_volMusic.Name()), 5);
    EXPECT_EQ(prefs.GetInt(PlayerProfile::prof_Level), 1);

    // A damaged file is refused with its message and changes nothing.
    ASSERT_TRUE(Files::WriteText(root_ + "/player/profile.sv", "garbage"));
    prefs.SetString(PlayerProfile::prof_Name, "Kept");
    Press(KeyCode::Return);
    EXPECT_EQ(host().headlessDialogs().current()->message, Tr(SaveTransfer::MSG_LOAD_FAILED));
    host().headlessDialogs().Answer();
    host().RunFor(0.05);
    EXPECT_EQ(prefs.GetString(PlayerProfile::prof_Name), "Kept");
}

TEST_F(TitleModeSelectTest, CreditsOpenAndAnyTouchClosesThem) {
    screens_->session.places.modeRow = static_cast<int>(MODE::CREDIT);
    ToModeSelect();
    SelectModeProcess& p = process();
    Press(KeyCode::Return);
    EXPECT_TRUE(p.isCredit);
    EXPECT_TRUE(p.objCredit->activeSelf());
    EXPECT_FALSE(p.objUI->activeSelf());
    Shot("credits.png");
    host().Tap(host().hostTime() + 0.01, 1, {300, 300}, 0.02);
    host().RunFor(0.1);
    EXPECT_FALSE(p.isCredit);
    EXPECT_FALSE(p.objCredit->activeSelf());
    EXPECT_TRUE(p.objModeList->activeSelf());
}

}  // namespace
}  // namespace korvex
