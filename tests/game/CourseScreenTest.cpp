// The course screen on the headless host: the course list with its best records, the track list
// with the secret tracks hidden, a track handed to the game, the results coming back with the life
// carried over, and the banner and the records at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TestSession.h"
#include "app/Screens.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "course/CourseCompleteProcess.h"
#include "course/CourseManager.h"
#include "course/CourseRun.h"
#include "course/CourseScreen.h"
#include "gameplay/FWSManager.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessHost.h"
#include "state/GameSession.h"
#include "state/PrefKeys.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using CM = CourseManager;

// The only chart sits in slot 4, which the course file of the fixture names in three ways: EXP,
// EXPERT and 4. The details screen and the preferences are later checked against these values, so
// a change here must be carried over to those tests.
std::string Chart(const std::string& title) {
    return "&title=" + title +
           "\n&artist=Korvex\n&bg=bg.png\n&wholebpm=150\n&first=0.5\n&lv_4=9+\n&des_4=Mika\n"
           "&inote_4=(150){4}1,3,5,7,E\n";
}

class CourseScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        oldFolder_ = Define::FolderPath();
        Define::SetFolderPath(data_.path());
        const std::string course = data_ / "course/Sunrise";
        for (const char* t : {"Dawn", "Noon", "Dusk"}) {
            ASSERT_TRUE(Files::CreateFolders(course + "/" + t));
            ASSERT_TRUE(Files::WriteText(course + "/" + t + "/maidata.txt", Chart(t)));
        }
        ASSERT_TRUE(
            Files::WriteText(course + "/course.txt",
                             "&des=Kaede\r\n&track=Dawn/EXP\r\n&track=Noon/EXPERT\r\n&track=Dusk/4/"
                             "secret\r\n&life=10\r\n&bonus=3\r\n&damage=1/2/3\r\n&save_achieve=250.50\r\n"
                             "&save_score=1234567\r\n&save_remain=0\r\n&save_adr=60.00\r\n&save_ads=12\r\n"
                             "&save_played=4\r\n&save_rank=SS"));
        fs::copy_file(std::string(KORVEX_ASSET_DIR) + "/Lumenfall/bg.png", course + "/Dawn/bg.png");
        fs::copy_file(std::string(KORVEX_TEST_DATA) + "/audio/tone880.mp3", course + "/Dawn/track.mp3");
        ASSERT_TRUE(Files::CreateFolders(data_ / "course/Broken"));
        ASSERT_TRUE(Files::WriteText(data_ / "course/Broken/course.txt", "&track=Gone/EXP\r\n"));
        host_ = std::make_unique<HeadlessHost>(600, 960, 1.0 / 60.0);
        screens_ = std::make_unique<TestSession>(*host_);
        RegisterScreens(host_->scenes(), screens_->context,
                        {{"Game", [](Scene& s) { s.CreateGameObject("GameMarker"); }}});
    }
    void TearDown() override {
        host_.reset();
        screens_.reset();
        Define::SetFolderPath(oldFolder_);
    }
    // The phase of the course screen on show.
    CM::PHASE Phase() {
        for (GameObject* o : host_->scenes().activeScene().GetRootGameObjects())
            if (auto* cm = o->GetComponent<CourseManager>()) return cm->nMode;
        ADD_FAILURE() << "no course manager";
        return CM::PHASE::COURSE_LIST;
    }
    GameSession& session() { return screens_->session; }
    CourseProgress& run() { return *screens_->session.course; }
    // The result screen's hand-over of the track being played.
    void HandOver(const CourseTrackResult& r, int lifeLeft) {
        CourseRun(run()).StoreTrackResult(r, lifeLeft);
    }
    CourseManager& Open() {
        EXPECT_TRUE(host_->LoadScene(std::string(CourseScreen::NAME)).ok());
        host_->RunFrames(2);
        for (GameObject* o : host_->scenes().activeScene().GetRootGameObjects())
            if (auto* cm = o->GetComponent<CourseManager>()) return *cm;
        ADD_FAILURE() << "no course manager";
        std::abort();
    }
    void Press(KeyCode key) {
        host_->Key(host_->hostTime() + 0.01, key, true);
        host_->Key(host_->hostTime() + 0.05, key, false);
        host_->RunFor(0.1);
    }
    // A picture of the screen, kept when KORVEX_COURSE_SHOTS names a folder.
    void Shoot(const std::string& name) {
        const std::string file = scratch_ / (name + ".png");
        ASSERT_TRUE(host_->RenderToPng(file).ok());
        EXPECT_GT(fs::file_size(file), 1000u);
        if (const char* out = std::getenv("KORVEX_COURSE_SHOTS"))
            fs::copy_file(file, fs::path(out) / (name + ".png"), fs::copy_options::overwrite_existing);
    }
    // The game's part of a track: the result screen's hand-over, then back to this screen.
    CourseManager& PlayTrack(CourseManager& cm, const CourseTrackResult& r, int lifeLeft) {
        Press(KeyCode::Return);  // track list → details
        EXPECT_EQ(Phase(), CM::PHASE::DETAILS);
        Press(KeyCode::Return);  // start
        host_->RunFor(5.0);
        EXPECT_EQ(host_->scenes().activeScene().name(), "Game");
        (void)cm;
        HandOver(r, lifeLeft);
        return Open();
    }

    ScratchFolder data_, scratch_;
    std::string oldFolder_;
    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<TestSession> screens_;
};

TEST_F(CourseScreenTest, ListsCoursesWithRecordsAndHidesSecretTracks) {
    ASSERT_FALSE(host_->preferences().HasKey(ConfKeys::conf_volMusic.Name()));
    CourseManager& cm = Open();
    // The first start of the course list stores every option with its default, as song select does.
    EXPECT_EQ(host_->preferences().GetInt(ConfKeys::conf_volMusic.Name(), 0), 5);
    EXPECT_FLOAT_EQ(host_->preferences().GetFloat(ConfKeys::conf_Hispeed.Name(), 0), 2.0f);
    EXPECT_EQ(host_->preferences().GetInt(ConfKeys::conf_DamageMiss.Name(), 0), 1);
    ASSERT_EQ(cm.objLists.size(), 2u);
    // The screen starts on the first course listed; find Sunrise.
    if (cm.scrCourseList.mCourseInfo[static_cast<size_t>(session().places.courseRow)].CourseName != "Sunrise")
        Press(KeyCode::DownArrow);
    EXPECT_EQ(cm.txtBestAchieve->text, "250.50%");
    EXPECT_EQ(cm.txtBestScore->text, "1,234,567");
    EXPECT_EQ(cm.txtBestRemain->text, "0");
    EXPECT_EQ(cm.txtBestAds->text, "-12");  // lost, as the run's totals show it
    EXPECT_EQ(cm.txtBestRank->text, "SS");
    EXPECT_EQ(cm.txtCourseName->text, "コース名: Sunrise");
    EXPECT_EQ(cm.txtLife->text, "10");
    Shoot("course-list");

    Press(KeyCode::Return);
    ASSERT_EQ(Phase(), CM::PHASE::TRACK_LIST);
    ASSERT_EQ(cm.txtMusicLists.size(), 3u);
    EXPECT_NE(cm.txtMusicLists[0]->text.find("Dawn"), std::string::npos);
    EXPECT_NE(cm.txtMusicLists[2]->text.find("?????"), std::string::npos);
    EXPECT_EQ(cm.txtMusicLists[2]->text.find("Dusk"), std::string::npos);
    EXPECT_EQ(cm.txtDesigner->text, "コース制作者:Kaede");
    Shoot("course-tracks");

    Press(KeyCode::Return);
    ASSERT_EQ(Phase(), CM::PHASE::DETAILS);
    EXPECT_EQ(cm.txtMusicInfo[CM::TITLE]->text, "Dawn");
    EXPECT_EQ(cm.txtMusicInfo[CM::BPM]->text, "BPM\n150");
    EXPECT_EQ(cm.txtMusicInfo[CM::LEVEL]->text, "9+");
    EXPECT_EQ(cm.txtMusicInfo[CM::DES]->text, "譜面制作者: Mika");
    EXPECT_TRUE(cm.srJacket->enabled);
    // The track's preview plays on the player the game screen will take over.
    ASSERT_NE(cm.scrDemo, nullptr);
    GameObject* music = GameObject::FindWithTag("PlayMusic");
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(host_->RunUntil([&] { return music->GetComponent<AudioSource>()->player().isPlaying(); }, 5));
    Shoot("course-track-details");

    // Back twice: the track list, then the course list; the course whose track folder is gone
    // shows its tracks but cannot be started.
    Press(KeyCode::Escape);
    EXPECT_EQ(Phase(), CM::PHASE::TRACK_LIST);
    EXPECT_FALSE(
        music->GetComponent<AudioSource>()->player().isPlaying());  // the preview ends with the details
    Press(KeyCode::Escape);
    EXPECT_EQ(Phase(), CM::PHASE::COURSE_LIST);
    Press(KeyCode::DownArrow);
    EXPECT_NE(cm.txtWhy->text.find("1曲目の楽曲が見つかりませんでした。"), std::string::npos)
        << cm.txtWhy->text;
    Press(KeyCode::Return);
    ASSERT_EQ(Phase(), CM::PHASE::TRACK_LIST);
    Press(KeyCode::Return);
    EXPECT_EQ(Phase(), CM::PHASE::TRACK_LIST);
    ASSERT_TRUE(host_->dialogs().isOpen());
    EXPECT_EQ(*host_->dialogs().currentMessage(), "1曲目の楽曲が見つかりませんでした。");
}

// The mouse on the lists: a click on a label moves there, a click on the current one confirms it,
// the wheel moves; the part of a label under the rules panel takes no click, and the details,
// which show the track to play, move nowhere.
TEST_F(CourseScreenTest, ClicksAndTheWheelOnTheCourseAndTrackLists) {
    CourseManager& cm = Open();
    // Left of the rim buttons: a click below the rows is no list's, and a button would feel it.
    auto at = [&](const TextLabel* l, float dy = 0) {
        return host_->WorldToScreen({-4.0f, l->transform().position().y + dy});
    };
    auto click = [&](Vector2 p) {
        host_->Click(host_->hostTime() + 0.01, p);
        host_->RunFor(0.1);
    };
    auto wheel = [&](float notches) {
        host_->MouseWheel(host_->hostTime() + 0.01, notches);
        host_->RunFor(0.05);
    };
    int& row = session().places.courseRow;
    ASSERT_EQ(cm.objLists.size(), 2u);
    const int first = row;
    click(at(cm.objLists[static_cast<size_t>(1 - first)]));
    EXPECT_EQ(row, 1 - first);
    wheel(-1);
    EXPECT_EQ(row, first);
    wheel(-7);  // round a list of two, as far as it goes
    EXPECT_EQ(row, 1 - first);
    EXPECT_EQ(Phase(), CM::PHASE::COURSE_LIST);
    const size_t sunrise = cm.scrCourseList.mCourseInfo[0].CourseName == "Sunrise" ? 0 : 1;
    if (static_cast<size_t>(row) != sunrise) click(at(cm.objLists[sunrise]));
    ASSERT_EQ(cm.txtCourseName->text, "コース名: Sunrise");
    click(at(cm.objLists[sunrise]));
    ASSERT_EQ(Phase(), CM::PHASE::TRACK_LIST);

    ASSERT_EQ(cm.txtMusicLists.size(), 3u);
    EXPECT_EQ(cm.ResultMusicNum, 0);
    click(at(cm.txtMusicLists[2], -0.4f));  // below the panel's top: the panel's
    EXPECT_EQ(cm.ResultMusicNum, 0);
    click(at(cm.txtMusicLists[2], 0.2f));
    EXPECT_EQ(cm.ResultMusicNum, 2);
    EXPECT_EQ(cm.txtTrackNo->text, "3曲目");
    wheel(-1);  // toward the player: the next, round the end
    EXPECT_EQ(cm.ResultMusicNum, 0);
    click(at(cm.txtMusicLists[1]));
    EXPECT_EQ(cm.ResultMusicNum, 1);
    click(at(cm.txtMusicLists[1]));  // the current one: the track to play next, in its details
    ASSERT_EQ(Phase(), CM::PHASE::DETAILS);
    EXPECT_EQ(cm.ResultMusicNum, 0);
    click(at(cm.txtMusicLists[1]));
    wheel(1);
    EXPECT_EQ(Phase(), CM::PHASE::DETAILS);
    EXPECT_EQ(cm.ResultMusicNum, 0);
    click(at(cm.txtMusicLists[0]));
    EXPECT_TRUE(cm.Fadenow);
    ASSERT_TRUE(host_->RunUntil([&] { return host_->scenes().activeScene().name() == "Game"; }, 10));
}

// A track whose chart has no notes for its difficulty: the list says so, and the details refuse
// to start it with the dialog and stay.
// No course yet: in place of the panels the list says so and where a course goes; Return reads
// the list again and, still empty, tells the same in a dialog; a course added meanwhile is found.
TEST_F(CourseScreenTest, AnEmptyListSaysWhereCoursesGo) {
    ASSERT_TRUE(Files::DeleteTree(data_ / "course"));
    ASSERT_TRUE(Files::CreateFolders(data_ / "course"));
    CourseManager& cm = Open();
    ASSERT_TRUE(cm.txtEmpty->gameObject().activeInHierarchy());
    EXPECT_EQ(cm.txtEmpty->text.rfind(Tr(CourseManager::NO_COURSES), 0), 0u) << cm.txtEmpty->text;
    EXPECT_NE(cm.txtEmpty->text.find(data_.path() + "/course/<コース名>/course.txt"), std::string::npos);
    EXPECT_FALSE(cm.objRecords->activeInHierarchy());
    EXPECT_FALSE(cm.objRules->activeInHierarchy());
    Press(KeyCode::Return);
    EXPECT_EQ(Phase(), CM::PHASE::COURSE_LIST);
    ASSERT_TRUE(host_->dialogs().isOpen());
    EXPECT_EQ(*host_->dialogs().currentMessage(), cm.txtEmpty->text);
    host_->headlessDialogs().Answer(true);

    ASSERT_TRUE(Files::CreateFolders(data_ / "course/Fresh/Dawn"));
    ASSERT_TRUE(Files::WriteText(data_ / "course/Fresh/Dawn/maidata.txt", Chart("Dawn")));
    ASSERT_TRUE(Files::WriteText(data_ / "course/Fresh/course.txt", "&track=Dawn/EXP\r\n"));
    Press(KeyCode::Return);
    EXPECT_FALSE(host_->dialogs().isOpen());
    EXPECT_EQ(cm.scrCourseList.nCourseNum, 1);
    EXPECT_FALSE(cm.txtEmpty->gameObject().activeInHierarchy());
    EXPECT_TRUE(cm.objRecords->activeInHierarchy());
    EXPECT_EQ(cm.txtTrackPreview->text, "1. Dawn  EXPERT");
}

TEST_F(CourseScreenTest, ATrackWithoutItsChartIsRefusedAtItsDetails) {
    ASSERT_TRUE(Files::CreateFolders(data_ / "course/Quiet/Hush"));
    ASSERT_TRUE(Files::WriteText(data_ / "course/Quiet/Hush/maidata.txt",
                                 "&title=Hush\n&wholebpm=120\n&lv_1=1\n&inote_1=1,E\n"));
    ASSERT_TRUE(Files::WriteText(data_ / "course/Quiet/course.txt", "&track=Hush/EXP\r\n"));
    CourseManager& cm = Open();
    for (int i = 0;
         i < 3 &&
         cm.scrCourseList.mCourseInfo[static_cast<size_t>(session().places.courseRow)].CourseName != "Quiet";
         ++i)
        Press(KeyCode::DownArrow);
    ASSERT_EQ(cm.scrCourseList.mCourseInfo[static_cast<size_t>(session().places.courseRow)].CourseName,
              "Quiet");
    EXPECT_EQ(cm.txtWhy->text, "プレイできません: 1曲目: 選択した難易度の譜面がありません。");
    Press(KeyCode::Return);
    ASSERT_EQ(Phase(), CM::PHASE::TRACK_LIST);
    Press(KeyCode::Return);
    ASSERT_EQ(Phase(), CM::PHASE::DETAILS);
    Press(KeyCode::Return);
    ASSERT_TRUE(host_->dialogs().isOpen());
    EXPECT_EQ(*host_->dialogs().currentMessage(), "選択した難易度の譜面がありません。");
    host_->headlessDialogs().Answer(true);
    host_->RunFor(4.0);
    EXPECT_EQ(Phase(), CM::PHASE::DETAILS);
    EXPECT_EQ(host_->scenes().activeScene().name(), "SelectCourse");
}

TEST_F(CourseScreenTest, TheOptionScreenOpensFromTheCourseListAndComesBackToIt) {
    Open();
    ASSERT_EQ(Phase(), CM::PHASE::COURSE_LIST);
    Press(KeyCode::Q);
    ASSERT_TRUE(host_->RunUntil([&] { return host_->scenes().activeScene().name() == "GameConfig"; }, 2));
    Press(KeyCode::Escape);
    ASSERT_TRUE(host_->RunUntil([&] { return host_->scenes().activeScene().name() == "SelectCourse"; }, 2));
    EXPECT_EQ(Phase(), CM::PHASE::COURSE_LIST);
}

TEST_F(CourseScreenTest, PlaysTheTracksInARowAndEndsWithTheBannerAndTheRecords) {
    CourseManager* cm = &Open();
    if (cm->scrCourseList.mCourseInfo[static_cast<size_t>(session().places.courseRow)].CourseName !=
        "Sunrise")
        Press(KeyCode::DownArrow);
    Press(KeyCode::Return);
    ASSERT_EQ(Phase(), CM::PHASE::TRACK_LIST);

    // Track 1, handed to the game as the song browser would hand a song.
    Press(KeyCode::Return);
    Press(KeyCode::Return);
    EXPECT_EQ(session().song.fileName, "Sunrise/Dawn");
    EXPECT_EQ(session().song.musicNo, SongChoice::COURSE_TRACK);
    EXPECT_EQ(session().song.difficulty, 3);
    ASSERT_TRUE(session().song.course.has_value());
    EXPECT_EQ(session().song.course->life, 10);
    EXPECT_EQ(session().song.course->damageMiss, 3);
    EXPECT_EQ(host_->preferences().GetInt(PrefKeys::SelectMusic_DifCnt, -1), 3);
    EXPECT_EQ(host_->preferences().GetInt(ConfKeys::conf_CriticalMode.Name(), -1), 1);
    EXPECT_FLOAT_EQ(host_->preferences().GetFloat(FWSManager::maidata_first, -1), 0.5f);
    EXPECT_EQ(run().life, 10);
    host_->RunFor(5.0);
    ASSERT_EQ(host_->scenes().activeScene().name(), "Game");
    HandOver({99.5f, 990000, 10000, 80.0f, 20, 1}, 5);
    cm = &Open();
    EXPECT_EQ(run().track, 1);
    EXPECT_EQ(cm->txtLife->text, "5 + 3");
    EXPECT_NE(cm->txtMusicLists[0]->text.find("FC"), std::string::npos);
    EXPECT_EQ(cm->txtTotalScore->text, "990,000");
    Shoot("course-between-tracks");

    // Track 2 starts with 5 + 3; the secret third track shows its name once it is next.
    cm = &PlayTrack(*cm, {100.0f, 1000000, 0, 100.0f, 0, 2}, 8);
    EXPECT_EQ(run().life, 8);
    EXPECT_EQ(cm->txtLife->text, "8 + 3");
    cm = &PlayTrack(*cm, {98.0f, 980000, 20000, 90.0f, 10, 0}, 4);

    EXPECT_EQ(Phase(), CM::PHASE::FINISHED);
    EXPECT_FLOAT_EQ(run().totalAchieve, 297.5f);
    EXPECT_EQ(run().totalScore, 2970000);
    EXPECT_NEAR(CourseRun(run()).AvgAdr(), 90.0f, 1e-4);
    EXPECT_EQ(cm->txtCourseRank->text, "SS");  // 3 × 99 ≤ 297.5 < 3 × 99.5
    EXPECT_EQ(cm->txtLife->text, "4");
    ASSERT_TRUE(cm->objComplete->Showing());
    host_->RunFor(1.8);  // both labels in the centre, not yet fading
    Shoot("course-complete-banner");
    const std::string saved = *Files::ReadText(data_ / "course/Sunrise/course.txt");
    EXPECT_NE(saved.find("&save_score=2970000"), std::string::npos) << saved;
    EXPECT_NE(saved.find("&save_adr=90.00"), std::string::npos) << saved;
    EXPECT_NE(saved.find("&save_played=5"), std::string::npos) << saved;
    EXPECT_NE(saved.find("&save_rank=SS"), std::string::npos) << saved;  // the better rank stays

    // Input waits for the banner; then a choice returns to the course list with fresh records.
    Press(KeyCode::Return);
    EXPECT_EQ(Phase(), CM::PHASE::FINISHED);
    host_->RunFor(2.0);
    EXPECT_FALSE(cm->objComplete->Showing());
    Shoot("course-finished");
    Press(KeyCode::Return);
    EXPECT_EQ(Phase(), CM::PHASE::COURSE_LIST);
    EXPECT_EQ(cm->txtBestScore->text, "2,970,000");
}

TEST_F(CourseScreenTest, AFailedTrackEndsTheCourseWithTheFailedBanner) {
    CourseManager* cm = &Open();
    if (cm->scrCourseList.mCourseInfo[static_cast<size_t>(session().places.courseRow)].CourseName !=
        "Sunrise")
        Press(KeyCode::DownArrow);
    Press(KeyCode::Return);
    cm = &PlayTrack(*cm, {90.0f, 900000, 100000, 50.0f, 40, 0}, 2);
    cm = &PlayTrack(*cm, {30.0f, 300000, 700000, 0.0f, 100, 0}, 0);
    EXPECT_EQ(Phase(), CM::PHASE::FINISHED);
    EXPECT_TRUE(run().failed);
    EXPECT_EQ(cm->objComplete->txtComplete->text, CourseCompleteProcess::FAILED);
    // n = 3 for a failed course: 120 ≥ 3 × 40.
    EXPECT_EQ(cm->txtCourseRank->text, "C");
    host_->RunFor(1.8);
    Shoot("course-failed-banner");
    const std::string saved = *Files::ReadText(data_ / "course/Sunrise/course.txt");
    EXPECT_NE(saved.find("&save_played=5"), std::string::npos) << saved;
    EXPECT_NE(saved.find("&save_score=1234567"), std::string::npos) << saved;
}

TEST_F(CourseScreenTest, BackingOutOfACourseUnderWayAbandonsItWithoutRecords) {
    host_->scenes().Register("SelectMode", [](Scene& s) { s.CreateGameObject("ModeMarker"); });
    const std::string before = *Files::ReadText(data_ / "course/Sunrise/course.txt");
    CourseManager* cm = &Open();
    if (cm->scrCourseList.mCourseInfo[static_cast<size_t>(session().places.courseRow)].CourseName !=
        "Sunrise")
        Press(KeyCode::DownArrow);
    Press(KeyCode::Return);
    cm = &PlayTrack(*cm, {90.0f, 900000, 100000, 50.0f, 40, 0}, 7);
    Press(KeyCode::Escape);
    ASSERT_TRUE(host_->dialogs().isOpen());
    EXPECT_EQ(*host_->dialogs().currentMessage(), Tr(CM::ABANDON_QUESTION));
    ASSERT_TRUE(host_->headlessDialogs().Answer(true));
    host_->RunFor(3.0);
    EXPECT_EQ(host_->scenes().activeScene().name(), "SelectMode");
    EXPECT_EQ(*Files::ReadText(data_ / "course/Sunrise/course.txt"), before);
}

// The course list shows what the chosen course holds before it is chosen, a secret track as the
// track list will show it.
TEST_F(CourseScreenTest, TheCourseListShowsTheChosenCoursesTracks) {
    CourseManager& cm = Open();
    if (cm.scrCourseList.mCourseInfo[static_cast<size_t>(session().places.courseRow)].CourseName != "Sunrise")
        Press(KeyCode::DownArrow);
    ASSERT_TRUE(cm.txtTrackPreview->gameObject().activeInHierarchy());
    EXPECT_EQ(cm.txtTrackPreview->text, "1. Dawn  EXPERT\n2. Noon  EXPERT\n3. ?????  EXPERT");
    EXPECT_EQ(cm.txtHint->text, Tr(CM::HINT_LIST));
    Press(KeyCode::Return);
    EXPECT_FALSE(cm.txtTrackPreview->gameObject().activeInHierarchy());  // the track list itself shows
    EXPECT_EQ(cm.txtHint->text, Tr(CM::HINT_TRACKS));                    // R reads nothing there
}

// Quitting a course track from the pause screen abandons the course: the course screen comes back
// at the course list and nothing of the run is counted or written; nor does leaving the course
// mode under way bring the run back the next time.
TEST_F(CourseScreenTest, QuittingATrackAbandonsTheCourse) {
    RegisterScreens(host_->scenes(), screens_->context);  // the real game screen
    host_->scenes().Register("SelectMode", [](Scene& s) { s.CreateGameObject("ModeMarker"); });
    const std::string before = *Files::ReadText(data_ / "course/Sunrise/course.txt");
    CourseManager* cm = &Open();
    if (cm->scrCourseList.mCourseInfo[static_cast<size_t>(session().places.courseRow)].CourseName !=
        "Sunrise")
        Press(KeyCode::DownArrow);
    Press(KeyCode::Return);
    Press(KeyCode::Return);
    Press(KeyCode::Return);
    ASSERT_TRUE(host_->RunUntil([&] { return host_->scenes().activeScene().name() == "Game"; }, 6));
    host_->RunFor(2.0);
    Press(KeyCode::Escape);
    ASSERT_TRUE(host_->dialogs().isOpen());
    ASSERT_TRUE(host_->headlessDialogs().Answer(true));
    ASSERT_TRUE(host_->RunUntil([&] { return host_->scenes().activeScene().name() == "SelectCourse"; }, 4));
    host_->RunFrames(2);
    EXPECT_EQ(Phase(), CM::PHASE::COURSE_LIST);
    EXPECT_FALSE(session().course.has_value());
    EXPECT_EQ(*Files::ReadText(data_ / "course/Sunrise/course.txt"), before);

    // A course backed out of under way does not come back either.
    cm = &Open();
    Press(KeyCode::Return);
    HandOver({90.0f, 900000, 100000, 50.0f, 40, 0}, 7);  // as if its first track had been played
    session().course->track = 1;
    Press(KeyCode::Escape);
    ASSERT_TRUE(host_->headlessDialogs().Answer(true));
    host_->RunFor(2.0);
    EXPECT_FALSE(session().course.has_value());
    Open();
    EXPECT_EQ(Phase(), CM::PHASE::COURSE_LIST);
    EXPECT_EQ(*Files::ReadText(data_ / "course/Sunrise/course.txt"), before);
}

}  // namespace
}  // namespace korvex
