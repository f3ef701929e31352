// The result screen in the headless host: what it shows for a play, the record it keeps, the
// profile display, and leaving or retrying.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSession.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "core/Readmaidata.h"
#include "core/ScoreFile.h"
#include "platform/GameObject.h"
#include "platform/ImageCanvas.h"
#include "platform/Input.h"
#include "platform/MemoryPreferences.h"
#include "platform/Pictures.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "platform/headless/HeadlessAudioSystem.h"
#include "platform/headless/HeadlessHost.h"
#include "profile/ProfileManager.h"
#include "results/APFCProcess.h"
#include "results/RankXEffect.h"
#include "results/ResultManager.h"
#include "results/ResultScreen.h"
#include "scoring/PlayerProfile.h"
#include "scoring/RecordKeeper.h"
#include "state/GameConfig.h"
#include "state/GameSession.h"
#include "state/PrefKeys.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using RM = ResultManager;

// Reads in binary so that the "\r\n" of the record file can be matched as written. A file that
// cannot be opened gives an empty string, and a search in it then fails the test.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Colors are compared with a small tolerance, alpha included.
bool Same(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
           std::fabs(a.a - b.a) < 1e-4f;
}

// A chart of 100 taps, 10 holds, 10 slides and 5 breaks as the score engine leaves it.
void ChartTotals(ScoreResults& r) {
    r.TheoreticalTap = 100 * 500;
    r.TheoreticalHold = 10 * 1000;
    r.TheoreticalSlide = 10 * 1500;
    r.TheoreticalBreak = 5 * 2600;
    // Breaks count 2500 each here but 2600 in the theoretical score: 87500 against 88000.
    // Achievements are measured against the 87500, which is why they can pass 100 %.
    r.MaxScore = 50000 + 10000 + 15000 + 5 * 2500;
    r.TheoreticalScore = 50000 + 10000 + 15000 + 13000;
    r.TotalCombo = 125;
    r.MaxADS = 5 * 100;
}

// Every note perfect, every break 2600: the theoretical score.
void AllPerfect(ScoreResults& r) {
    // Goes first, because TheoreticalScore is read from it further down.
    ChartTotals(r);
    r.CriticalPerfectCnt = {100, 10, 10, 5};
    r.BreakScore = 13000;
    r.TotalScore = r.TheoreticalScore;
    r.fAchivement = 101.0f;
    r.MaxCombo = 125;
    r.nowAP = r.nowFC = true;
    // The average is (0.004 - 0.002) / 2 = 0.001, shown as "+0.001".
    r.JudgeTime = {0.004f, -0.002f};
}

// Runs the real result scene in a headless host on a scratch data folder. A test fills R() and the
// settings first, then calls Show(), which loads the scene; what was kept is read back through
// Kept(), prefs() and RecordFile().
class ResultScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder; a
        // leftover of an earlier run is cleared below.
        dir_ = fs::temp_directory_path() / ("korvex-result-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Taken before the folder is replaced, so that TearDown can put it back for tests outside
        // this fixture.
        oldFolder_ = Define::FolderPath();
        Define::SetFolderPath(dir_.string());
        // RecordKeeper, Readmaidata and Define hold static state that outlives a test, so it is
        // set anew for each one.
        RecordKeeper::Reset();
        Readmaidata::MusicTitle = "Test Song";
        host_ = std::make_unique<HeadlessHost>(600, 960, 1.0 / 60.0);
        screens_ = std::make_unique<TestSession>(*host_);
        SongChoice& song = screens_->song();
        // Gives the path in RecordFile(). The record keys count difficulties from 1, so the
        // difficulty 3 set below is read back as "&score4", "&rank4" and so on.
        song.fileName = "pack/Song";
        song.musicNo = 3;
        song.level = "12+";
        song.difficulty = 3;
        ResultScreen::Register(host_->scenes(), screens_->context);
        host_->scenes().Register("SelectMusic", [](Scene& s) { s.CreateGameObject("SelectMarker"); });
        host_->scenes().Register("Game", [](Scene& s) { s.CreateGameObject("GameMarker"); });
    }
    void TearDown() override {
        // The host goes before the session, because its scenes were registered with the session's
        // context. Left to the members' own order of destruction, it would be the other way round.
        host_.reset();
        screens_.reset();
        // Only after host and session are gone, so that neither can still use the folder.
        fs::remove_all(dir_);
        Define::SetFolderPath(oldFolder_);
    }

    Preferences& prefs() { return host_->preferences(); }
    ScoreResults& R() { return screens_->results(); }
    // Empty until the result screen has dealt with the play, so tests assert it before looking
    // inside.
    const std::optional<RecordOutcome>& Kept() { return screens_->session.outcome.record; }
    fs::path RecordFile() const { return dir_ / "save" / "pack" / "Song" / "achisav.txt"; }

    // Loads the result screen for the play set up in ScoreManager and runs its first frames.
    ResultManager& Show() {
        // The manager returned belongs to the loaded scene. The next Show() or a change of scene
        // ends its life, so copy what is needed later and fetch it again after each load.
        EXPECT_TRUE(host_->LoadScene("Result").ok());
        host_->RunFrames(2);
        for (GameObject* o : host_->scenes().activeScene().GetRootGameObjects())
            if (auto* rm = o->GetComponent<ResultManager>()) return *rm;
        // There is nothing to return a reference to, so the failure is noted and the process
        // stops.
        ADD_FAILURE() << "no result manager";
        std::abort();
    }
    // A picture of the screen for looking at, when KORVEX_RESULT_SHOTS names a folder.
    void Shoot(const std::string& name) {
        // Drawn into the scratch folder first, which TearDown deletes; the copy is what stays. The
        // size check catches a picture with next to nothing in it.
        const fs::path file = dir_ / (name + ".png");
        ASSERT_TRUE(host_->RenderToPng(file.string()).ok());
        EXPECT_GT(fs::file_size(file), 1000u);
        if (const char* out = std::getenv("KORVEX_RESULT_SHOTS"))
            fs::copy_file(file, fs::path(out) / (name + ".png"), fs::copy_options::overwrite_existing);
    }
    std::string Voice() {
        // The last clip whose name starts with "result_", or an empty string if none played. Other
        // sounds are passed over, and a test that loads the screen several times clears the list
        // in between.
        std::string last;
        for (const AudioPlayRecord& p : host_->headlessAudio().plays())
            if (p.clip.rfind("result_", 0) == 0) last = p.clip;
        return last;
    }

    fs::path dir_;
    std::string oldFolder_;
    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<TestSession> screens_;
};

TEST_F(ResultScreenTest, AllPerfectWithXPlusShowsEveryValueAndBlinks) {
    AllPerfect(R());
    // Settings must be in place before Show(), since the screen works out its texts while it
    // loads.
    GameConfig::Set(prefs(), ConfKeys::conf_CriticalMode, 1);
    R().AdditionalScore = 500;
    R().ADRate = 100.0f;
    R().BestScore = R().TotalScore;  // played before: no new record
    ResultManager& rm = Show();

    EXPECT_EQ(rm.txtRank[1]->text, "X+");
    EXPECT_EQ(rm.objNewRecordText->text, RM::ALL_PERFECT);
    EXPECT_TRUE(Same(rm.objNewRecordText->color, RM::GOLD));
    EXPECT_EQ(rm.txtAchievement->text, "101.00%");
    EXPECT_TRUE(Same(rm.txtAchievement->color, RM::GOLD));
    EXPECT_EQ(rm.txtTotalScore->text, "88000");
    EXPECT_TRUE(Same(rm.txtTotalScore->color, RM::GOLD));
    EXPECT_EQ(rm.txtCombo->text, "125 / 125");
    EXPECT_EQ(rm.txtADS->text, "500 / 500");
    EXPECT_EQ(rm.txtADSRate->text, "100.00%");
    EXPECT_EQ(rm.txtAvg->text, "+0.001");
    EXPECT_TRUE(Same(rm.txtAvg->color, RM::RED));
    EXPECT_EQ(rm.txtLifeCnt->text, Tr(RM::NO_LIFE));
    EXPECT_EQ(rm.txtDamage[0]->text, "-");
    EXPECT_EQ(rm.txtLevel->text, "12+");
    EXPECT_TRUE(Same(rm.objLevelMask->color, Define::LEVEL_COLORS[3]));
    EXPECT_EQ(rm.txtTitle->text, "Test Song");
    // Breakdown: per family, totals, slide's plain PERFECT as "-", scores gold at their maximum.
    EXPECT_EQ(rm.txtCriticalPerfectCnt[0]->text, "100");
    EXPECT_EQ(rm.txtPerfectCnt[2]->text, "-");
    // All four families together: 100 + 10 + 10 + 5.
    EXPECT_EQ(rm.txtTotalCnt[RM::TOTAL_CRITICAL]->text, "125");
    EXPECT_EQ(rm.txtminiScore[0]->text, "125");
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Same(rm.txtScore[k]->color, RM::GOLD)) << k;
    EXPECT_EQ(rm.txtScore[3]->text, "13000");
    // 88000 / 87500 cut to two decimals is 100.57 %, and 101.00 - 100.57 = 0.43.
    EXPECT_EQ(rm.txtDif_Achieve->text, "0.43%");  // the best achievement counts against MaxScore
    EXPECT_EQ(rm.nCharacter, RM::CHARA_IMAGE::SMILE2);
    EXPECT_EQ(Voice(), "result_best");
    EXPECT_TRUE(rm.objAPMark->activeSelf());
    // nowFC is set as well, but the all perfect mark takes its place, so the two are not shown
    // together.
    EXPECT_FALSE(rm.objFCMark->activeSelf());
    EXPECT_TRUE(rm.objRetry->activeSelf());
    EXPECT_EQ(rm.txtFooter->text, Tr(ResultManager::FOOTER));

    // The X rank blinks at a quarter-second cycle; the AP mark pulses.
    auto* blink = rm.txtRank[1]->gameObject().GetComponent<RankXEffect>();
    // Asserted, not expected: the frames below mean nothing without the effect.
    ASSERT_TRUE(blink && blink->isBlink);
    std::set<float> alphas, markAlphas;
    auto* mark = rm.objAPMark->GetComponent<SpriteRenderer>();
    // 30 frames at 60 a second are half a second, two full cycles of the blink. The sets keep
    // distinct values only: the rank must jump between exactly two, while the mark must pass
    // through many.
    for (int i = 0; i < 30; ++i) {
        host_->RunFrames(1);
        alphas.insert(rm.txtRank[1]->color.a);
        markAlphas.insert(mark->color.a);
    }
    EXPECT_EQ(alphas, (std::set<float>{0.5f, 1.0f}));
    EXPECT_GT(markAlphas.size(), 5u);
    EXPECT_LT(*markAlphas.begin(), 0.5f);
    Shoot("result_all_perfect_xplus");

    // Kept: the record file with the play, the experience of an AP with rank X+.
    ASSERT_TRUE(Kept());
    EXPECT_EQ(Kept()->kept, RecordOutcome::KEPT::SCORE_FILE);
    EXPECT_EQ(Kept()->level.gain, 50 + 100 + 1000);
    // The trailing line break makes the match exact: a longer rank that starts the same would not
    // pass.
    EXPECT_NE(ReadFile(RecordFile()).find("&rank4=X+\r\n"), std::string::npos);
}

TEST_F(ResultScreenTest, TheRecordLineFollowsLifeAchievementAndMarks) {
    // Without a life setting, 80 % decides between failed and clear. With one, what counts is
    // whether life ran out: 85 % fails at 0 life, while 50 % clears with 3 left. Picture and voice
    // are chosen apart from the line, so that clear at 50 % still gets the sad one. The tiers turn
    // silver at 80 and are gold at 98, and auto play overrides the all perfect line.
    struct Case {
        const char* name;
        int confLife, life;
        float achievement;
        bool failed, ap, fc, autoPlay;
        std::string_view line;
        Color lineColor, tier;
        RM::CHARA_IMAGE picture;
        const char* voice;
    } cases[] = {
        {"life ran out at 85", 10, 0, 85.0f, true, false, false, false, RM::FAILED, RM::WHITE, RM::SILVER,
         RM::CHARA_IMAGE::SAD, "result_again"},
        {"no life at 79.99", 0, -1, 79.99f, false, false, false, false, RM::FAILED, RM::WHITE, RM::BRONZE,
         RM::CHARA_IMAGE::SAD, "result_again"},
        {"no life at 80", 0, -1, 80.0f, false, false, false, false, RM::CLEAR, RM::WHITE, RM::SILVER,
         RM::CHARA_IMAGE::NORMAL2, "result_good"},
        {"life left at 50", 10, 3, 50.0f, false, false, false, false, RM::CLEAR, RM::WHITE, RM::BRONZE,
         RM::CHARA_IMAGE::SAD, "result_again"},
        {"full combo at 98", 0, -1, 98.0f, false, false, true, false, RM::FULL_COMBO, RM::BLUE, RM::GOLD,
         RM::CHARA_IMAGE::SMILE2, "result_good"},
        {"auto play", 0, -1, 100.5f, false, true, true, true, RM::AUTO_PLAY, RM::WHITE, RM::GOLD,
         RM::CHARA_IMAGE::SMILE2, "result_best"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One session serves all cases. The outcome is emptied so that Kept() below speaks of this
        // play and not of the one before.
        screens_->session.outcome = PlayOutcome{};
        ChartTotals(R());
        GameConfig::Set(prefs(), ConfKeys::conf_Life, c.confLife);
        GameConfig::Set(prefs(), ConfKeys::conf_Auto, c.autoPlay ? 1 : 0);
        // Every value the cases vary is written again in each round, because the results carry
        // over too.
        R().Life = c.life;
        R().fAchivement = c.achievement;
        R().TotalScore = 1000;
        R().BestScore = 90000;  // never a new record here
        R().isFailed = c.failed;
        R().nowAP = c.ap;
        R().nowFC = c.fc;
        // Without this, Voice() could return the clip of an earlier case.
        host_->headlessAudio().ClearPlays();
        ResultManager& rm = Show();
        EXPECT_EQ(rm.objNewRecordText->text, c.line);
        EXPECT_TRUE(Same(rm.objNewRecordText->color, c.lineColor));
        EXPECT_TRUE(Same(rm.txtAchievement->color, c.tier));
        EXPECT_TRUE(Same(rm.txtRank[0]->color, c.tier));
        EXPECT_EQ(rm.nCharacter, c.picture);
        EXPECT_EQ(Voice(), c.voice);
        // Auto play is not compared with the best, so the difference is hidden.
        EXPECT_EQ(rm.txtDif_Achieve->enabled, !c.autoPlay);
        if (c.confLife != 0) {
            // The life left over the life set, such as "3/10".
            EXPECT_EQ(rm.txtLifeCnt->text, std::to_string(c.life) + "/" + std::to_string(c.confLife));
            EXPECT_TRUE(Same(rm.txtLifeCnt->color, RM::RED));
            EXPECT_EQ(rm.txtDamage[2]->text,
                      std::to_string(GameConfig::Get(prefs(), ConfKeys::conf_DamageMiss)));
        }
        if (std::string_view(c.name) == "life ran out at 85") Shoot("result_failed");
        ASSERT_TRUE(Kept());
        // Failed plays are kept too; auto play is the only case here that leaves no record.
        EXPECT_EQ(Kept()->kept, c.autoPlay ? RecordOutcome::KEPT::NOTHING : RecordOutcome::KEPT::SCORE_FILE);
    }
    // Five plays saved, the auto play not.
    EXPECT_NE(ReadFile(RecordFile()).find("&played4=5\r\n"), std::string::npos);
}

TEST_F(ResultScreenTest, ANewRecordReplacesTheLineRaisesTheBestAndLevelsUp) {
    ChartTotals(R());
    // 200 plain PERFECTs and a GREAT: a full combo worth 20 + 50 = 70 experience.
    R().PerfectCnt = {100, 10, 0, 90};
    R().CriticalPerfectCnt = {0, 0, 10, 0};
    R().GreatCnt = {1, 0, 0, 0};
    R().nowAP = false;
    R().nowFC = true;
    R().TotalScore = 80000;
    R().fAchivement = 91.95f;
    // Lower than the 80000 of this play, which makes it a new record.
    R().BestScore = 60000;
    ResultManager& rm = Show();

    EXPECT_TRUE(rm.isHiscore);
    // The new record takes the place of the full combo line, though the full combo mark still
    // shows below.
    EXPECT_EQ(rm.objNewRecordText->text, RM::NEW_RECORD);
    EXPECT_TRUE(Same(rm.objNewRecordText->color, RM::GOLD));
    // Best achievement floor(60000 / 87500 x 10000) / 100 = 68.57.
    EXPECT_EQ(rm.txtDif_Achieve->text, "+23.38%");
    // The differences are taken from the old best: 80000 - 60000 here, and 91.95 - 68.57 = 23.38
    // above.
    EXPECT_EQ(rm.txtDif_Score->text, "+20000");
    EXPECT_TRUE(Same(rm.txtDif_Score->color, RM::GOLD));
    EXPECT_EQ(rm.nCharacter, RM::CHARA_IMAGE::SMILE);
    EXPECT_EQ(Voice(), "result_record");
    // The session's best is raised as well. This must come after the differences are worked out,
    // or they would both shrink to nothing or less.
    EXPECT_EQ(R().BestScore, 80000);
    EXPECT_TRUE(rm.objFCMark->activeSelf());
    const std::string file = ReadFile(RecordFile());
    EXPECT_NE(file.find("&score4=80000\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("&fc4=true\r\n"), std::string::npos) << file;

    // Levels 2, 3 and 4 (10 + 20 + 33), 7 left towards 48.
    auto* pm = GameObject::FindWithTag("Profile")->GetComponent<ProfileManager>();
    // The number counts the levels gained, not the level reached: from 1 to 4 is three.
    EXPECT_EQ(pm->txtLvUP->text, "3LEVEL UP!!!");
    EXPECT_TRUE(pm->txtLvUP->enabled);
    EXPECT_TRUE(Same(pm->txtLvUP->color, RM::GOLD));
    EXPECT_EQ(pm->txtProfile_Level->text, "4");
    EXPECT_EQ(prefs().GetInt(PlayerProfile::prof_Level), 4);
    // Stored experience is what is left within the level: 70 - 10 - 20 - 33 = 7.
    EXPECT_EQ(prefs().GetInt(PlayerProfile::prof_Exp), 7);
    EXPECT_EQ(prefs().GetInt(PlayerProfile::prof_NecessaryExp), 48);
    Shoot("result_new_record");
}

TEST_F(ResultScreenTest, AFileThatCannotBeReadIsLeftAloneAndThePlayerIsToldOnce) {
    // The file has to be there before Show(), because the record is read and written while the
    // screen loads.
    fs::create_directories(RecordFile().parent_path());
    const std::string broken = "&score1=5\r\n&achievement1=1\r\n";
    std::ofstream(RecordFile(), std::ios::binary) << broken;
    ChartTotals(R());
    R().TotalScore = 50000;
    R().fAchivement = 57.14f;
    R().PerfectCnt = {10, 0, 0, 0};
    ResultManager& rm = Show();
    EXPECT_EQ(rm.objNewRecordText->text, RM::NEW_RECORD);  // shown regardless
    ASSERT_TRUE(host_->dialogs().isOpen());
    // Compared by its beginning only, so that details may follow the fixed text.
    EXPECT_EQ(host_->dialogs().currentMessage()->rfind(Tr(RecordKeeper::SAVE_FAILED_MESSAGE), 0), 0u);
    EXPECT_EQ(Kept()->kept, RecordOutcome::KEPT::ABANDONED);
    EXPECT_FALSE(Kept()->experienceGranted);
    // No experience was granted, so this key was never written.
    EXPECT_FALSE(prefs().HasKey(PlayerProfile::prof_BeforeNecExp));
    // The fallback of -1 tells a stored 0 from a missing key: the fresh profile has been stored,
    // with nothing added to it.
    EXPECT_EQ(prefs().GetInt(PlayerProfile::prof_Exp, -1), 0);
    // The dialog takes the input: Return does not leave while it is open.
    host_->Key(host_->hostTime(), KeyCode::Return, true);
    // Gives the key press time to be handled, so that isPush staying false means it was held back
    // and not just still waiting.
    host_->RunFrames(2);
    EXPECT_FALSE(rm.isPush);
    // Closes the dialog, so that one found open after the second play would have to be a new one.
    ASSERT_TRUE(host_->headlessDialogs().Answer());
    host_->RunFrames(2);

    // A second play on the same file: not told again; the file still as it was.
    R().TotalScore = 60000;
    // RecordKeeper is not reset between the two plays, since having told the player already must
    // carry over. From here on rm refers to a scene that is gone.
    Show();
    EXPECT_FALSE(host_->dialogs().isOpen());
    // Counts the dialogs ever shown, so one opened and closed again in between would be noticed
    // too.
    EXPECT_EQ(host_->headlessDialogs().records().size(), 1u);
    EXPECT_EQ(ReadFile(RecordFile()), broken);
}

TEST_F(ResultScreenTest, TheHiddenSongKeepsItsRecordsInStoredPreferences) {
    // Set before Show(); this number sends the record to the preferences instead of a file below
    // "save".
    screens_->song().musicNo = -2;
    ChartTotals(R());
    R().TotalScore = 70000;
    R().fAchivement = 80.0f;
    R().nowAP = false;
    R().nowFC = true;
    Show();
    EXPECT_EQ(Kept()->kept, RecordOutcome::KEPT::HIDDEN_SONG);
    EXPECT_EQ(prefs().GetFloat(RecordKeeper::SecretMusic_Vesperin_HiScore), 70000);
    EXPECT_EQ(prefs().GetInt(RecordKeeper::SecretMusic_Vesperin_PlayCnt), 1);
    EXPECT_EQ(prefs().GetInt(RecordKeeper::SecretMusic_Vesperin_FC), 1);
    // Not even an empty folder may be left behind for this song.
    EXPECT_FALSE(fs::exists(dir_ / "save"));
}

TEST_F(ResultScreenTest, ButtonFiveLeavesAndButtonFourAsksForARetry) {
    ChartTotals(R());
    R().TotalScore = 1000;
    // The kept preview player goes away with the result screen when the player leaves.
    GameObject* music = host_->engine().CreateGameObject("PlayMusic");
    music->SetTag("PlayMusic");
    // Lets the object outlive scene changes, so that whether it is still there afterwards is up to
    // the result screen alone.
    host_->scenes().DontDestroyOnLoad(music);
    ResultManager& rm = Show();
    // Buttons count from 1 and posPOINTS from 0, so button 4 is entry 3. The point is turned into
    // screen coordinates because that is what a tap takes.
    const Vector2 a4 = host_->WorldToScreen({Define::posPOINTS[3].x, Define::posPOINTS[3].y});
    // The tap is set a little ahead of the host's clock, and the run below has to go past it for
    // the tap to be handled.
    host_->Tap(host_->hostTime() + 0.05, 0, a4);
    host_->RunFor(0.2);
    ASSERT_TRUE(host_->dialogs().isOpen());
    EXPECT_EQ(*host_->dialogs().currentMessage(), Tr(RM::RETRY_QUESTION));
    host_->headlessDialogs().Answer(false);  // "No": nothing happens
    host_->RunFor(0.2);
    // A "No" must leave the screen usable, which the second tap relies on to ask again.
    EXPECT_FALSE(rm.isPush);

    host_->Tap(host_->hostTime() + 0.05, 0, a4);
    host_->RunFor(0.2);
    host_->headlessDialogs().Answer(true);
    // Long enough for the screen to leave and the next scene to load; rm must not be used after
    // this.
    host_->RunFor(2.0);
    EXPECT_EQ(host_->scenes().activeScene().name(), "Game");
    EXPECT_NE(GameObject::FindWithTag("PlayMusic"), nullptr) << "the retry keeps the music player";

    // Button 5 on a second result: the song selection, without the preview player.
    ResultManager& again = Show();
    const Vector2 a5 = host_->WorldToScreen({Define::posPOINTS[4].x, Define::posPOINTS[4].y});
    host_->Tap(host_->hostTime() + 0.05, 0, a5);
    host_->RunFor(0.2);
    // Read while the result scene is still up: leaving has begun, but the new scene needs the
    // longer run below. Unlike the retry, it asks no question.
    EXPECT_TRUE(again.isPush);
    EXPECT_FALSE(host_->dialogs().isOpen());
    host_->RunFor(2.0);
    EXPECT_EQ(host_->scenes().activeScene().name(), "SelectMusic");
    EXPECT_EQ(GameObject::FindWithTag("PlayMusic"), nullptr);

    // Escape on a third: back to the selection too.
    ResultManager& third = Show();
    host_->Key(host_->hostTime() + 0.01, KeyCode::Escape, true);
    // The release follows the press, so that the key is not left held for the scene that comes
    // next.
    host_->Key(host_->hostTime() + 0.05, KeyCode::Escape, false);
    host_->RunFor(0.2);
    EXPECT_TRUE(third.isPush);
    host_->RunFor(2.0);
    EXPECT_EQ(host_->scenes().activeScene().name(), "SelectMusic");
}

TEST_F(ResultScreenTest, CourseTracksHaveNoRecordNoRetryAndHandTheirResultOver) {
    // Track index 1, with 300 as the life shown behind the slash and the last 5 as the damage of a
    // miss. Both are checked below and come from the course, not from the player's settings.
    screens_->song().course = CourseTrack{1, 300, 0, 0, 5};  // the second of three tracks
    // A reference into the session, not the scene, so it can still be read once the result screen
    // is gone.
    CourseProgress& run = screens_->session.course.emplace();
    run.track = 1;
    run.life = 300;
    // Three slots, so that the untouched first and last show that the result went to its own track
    // only.
    run.results.resize(3);
    ChartTotals(R());
    // The fraction is there on purpose: it tells the order in which score and remainder are cut.
    R().TotalScore = 80000.7f;
    R().fAchivement = 91.43f;
    R().Life = 120;
    R().nowAP = false;
    R().nowFC = true;
    // Courses go back to their own scene, which the fixture does not register.
    host_->scenes().Register("SelectCourse", [](Scene& s) { s.CreateGameObject("CourseMarker"); });
    ResultManager& rm = Show();
    // Not a new record, although the score is well above zero: course tracks are not held against
    // the song's best.
    EXPECT_FALSE(rm.isHiscore);
    EXPECT_FALSE(rm.objRetry->activeSelf());
    EXPECT_EQ(rm.txtFooter->text, Tr(ResultManager::FOOTER_COURSE));  // no retry offered
    EXPECT_FALSE(rm.txtDif_Score->enabled);
    EXPECT_EQ(rm.txtLifeCnt->text, "120/300");
    EXPECT_EQ(rm.txtDamage[2]->text, "5");
    EXPECT_EQ(Kept()->kept, RecordOutcome::KEPT::NOTHING);
    const float achievement = rm.fAchievement;  // the screen is gone once the course screen loads
    host_->Key(host_->hostTime() + 0.01, KeyCode::Return, true);
    host_->Key(host_->hostTime() + 0.05, KeyCode::Return, false);
    host_->RunFor(2.0);
    EXPECT_EQ(host_->scenes().activeScene().name(), "SelectCourse");
    EXPECT_EQ(run.results[0].Score, 0);
    EXPECT_EQ(run.results[1].Score, 80000);
    EXPECT_EQ(run.results[2].Score, 0);
    // 88000 - 80000.7 = 7999.3, cut to 7999. Taken from the score already cut to 80000, it would
    // be 8000.
    EXPECT_EQ(run.results[1].Remain, 7999);
    EXPECT_FLOAT_EQ(run.results[1].Achive, achievement);
    EXPECT_EQ(run.results[1].APFC, 1);  // full combo
    EXPECT_FALSE(run.failed);
    // The life left after this track replaces the 300 the run came in with.
    EXPECT_EQ(run.life, 120);
}

TEST_F(ResultScreenTest, AFreshProfileShowsItsDefaultsAndThePlateFromTheDataFolder) {
    GameConfig::Set(prefs(), ConfKeys::conf_Auto, 1);  // nothing kept: the display as it wakes
    Show();
    auto* pm = GameObject::FindWithTag("Profile")->GetComponent<ProfileManager>();
    EXPECT_EQ(pm->txtProfile_Name->text, "GUEST");
    EXPECT_EQ(pm->txtProfile_Title->text, "Debut");
    // Without a kept play there is no gain to show, so the "(+n)" part is left out.
    EXPECT_EQ(pm->txtProfile_Level->text, "1  [Exp: 0 / 10]");
    EXPECT_FALSE(pm->txtLvUP->enabled);
    EXPECT_TRUE(Same(pm->srNamePlate->color, {0.5f, 0.5f, 0.5f, 0.65f}));
    // The default name is also stored, not just displayed.
    EXPECT_EQ(prefs().GetString(PlayerProfile::prof_Name), "GUEST");

    // A picture of the player's own: shown at the plate's size, tinted.
    fs::create_directories(dir_ / "player");
    // 300 pixels wide, which makes 3.0 units before scaling; the check on localScale below
    // multiplies by that.
    ImageCanvas canvas(300, 60, {0.2f, 0.6f, 0.9f, 1});
    ASSERT_TRUE(SavePng(canvas.Take(), (dir_ / "player" / "plate.png").string()).ok());
    EXPECT_EQ(ProfileManager::PlatePath(dir_.string()), (dir_ / "player" / "plate.png").string());
    Show();
    // Fetched again, because the earlier display went away with its scene.
    pm = GameObject::FindWithTag("Profile")->GetComponent<ProfileManager>();
    ASSERT_TRUE(pm->srNamePlate->texture);
    EXPECT_EQ(pm->srNamePlate->texture->width(), 300);
    EXPECT_TRUE(Same(pm->srNamePlate->color, {0.75f, 0.75f, 0.75f, 1}));
    EXPECT_FLOAT_EQ(pm->srNamePlate->transform().localScale().x * 3.0f, ProfileManager::PLATE_WIDTH);
    // Both present: the ".jpg" one.
    std::ofstream(dir_ / "player" / "plate.jpg") << "x";
    // The file holds no real picture. That is enough here, since only the choice of path is tested
    // and the screen is not loaded again.
    EXPECT_EQ(ProfileManager::PlatePath(dir_.string()), (dir_ / "player" / "plate.jpg").string());
}

TEST_F(ResultScreenTest, APlayWithoutALevelShowsTheGain) {
    ChartTotals(R());
    R().PerfectCnt = {5, 0, 0, 0};
    R().MissCnt = {1, 0, 0, 0};
    R().nowAP = R().nowFC = false;
    R().TotalScore = 2500;
    R().fAchivement = 2.85f;
    // Level 2 needs 20; a play worth 10 leaves it there.
    prefs().SetInt(PlayerProfile::prof_Level, 2);
    // The profile is stored before Show() so that the play is added to it: 0 + 10 stays below 20,
    // so the gain is shown in brackets and the level-up text stays off.
    prefs().SetInt(PlayerProfile::prof_Exp, 0);
    prefs().SetInt(PlayerProfile::prof_BeforeNecExp, 10);
    prefs().SetInt(PlayerProfile::prof_NecessaryExp, 20);
    Show();
    auto* pm = GameObject::FindWithTag("Profile")->GetComponent<ProfileManager>();
    EXPECT_EQ(pm->txtProfile_Level->text, "2  [Exp: 10 (+10) / 20]");
    EXPECT_FALSE(pm->txtLvUP->enabled);
}

TEST(ResultRulesTest, TimingAverageAndBestAchievement) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> times;
        const char* text;
        bool red;
    } cases[] = {
        {{}, "0.000", false},              // only slides and misses
        {{0.01f, 0.02f}, "+0.015", true},  // early on average
        {{-0.004f}, "-0.004", false},      // late
        {{0.0001f, -0.0001f}, "0.000", false},
        {{-0.0001f}, "0.000", false},     // never "-0.000"
        {{nan, 0.002f}, "+0.002", true},  // a broken value is left out
    };
    for (const Case& c : cases) {
        const ResultManager::Shown s = ResultManager::TimingAverage(c.times);
        EXPECT_EQ(s.text, c.text);
        EXPECT_TRUE(Same(s.color, c.red ? ResultManager::RED : ResultManager::BLUE)) << c.text;
    }
    // 60000 / 87500 is 68.5714 %, cut to two decimals. A maximum of 0 or a best that is not a
    // number gives 0, so that neither reaches the screen as a broken value.
    EXPECT_FLOAT_EQ(ResultManager::BestAchievement(60000, 87500), 68.57f);
    EXPECT_EQ(ResultManager::BestAchievement(100, 0), 0.0f);
    EXPECT_EQ(ResultManager::BestAchievement(nan, 100), 0.0f);
    ScoreResults r;
    r.CriticalPerfectCnt = {1, 1, 1, 0};
    r.PerfectCnt = {1, 0, 0, 0};
    r.GreatCnt = {1, 1, 1, 0};
    r.GoodCnt = {1, 1, 1, 0};
    r.BreakScore = 2550;
    // A plain PERFECT tap scores the same 500 as a critical one; a GREAT gives 80 % and a GOOD
    // half. The break score is passed on as it was summed during play, since its notes do not
    // share one value.
    EXPECT_EQ(ResultManager::NoteScores(r),
              (std::array<int, 4>{500 * 2 + 400 + 250, 1000 + 800 + 500, 1500 + 1200 + 750, 2550}));
}

}  // namespace
}  // namespace korvex
