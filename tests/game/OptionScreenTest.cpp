// The option screen and the start-offset editor in the headless host, driven by scripted keys,
// touches and the text keyboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "ScreenLabels.h"
#include "TestSession.h"
#include "app/Screens.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "core/OptionLabels.h"
#include "gameplay/CreateNotes.h"
#include "gameplay/FWSManager.h"
#include "input/InputManager.h"
#include "library/ReadMusicList.h"
#include "library/SelectMusicScreen.h"
#include "options/GameConfigEditor.h"
#include "options/GameConfigScreen.h"
#include "platform/Camera.h"
#include "platform/CircleCollider2D.h"
#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Physics2D.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/TextKeyboard.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessHost.h"
#include "scoring/ScoreManager.h"
#include "state/GameConfig.h"
#include "tests/core/JapaneseText.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/GameField.h"

namespace korvex {
namespace {

using CONFIG = OptionCatalogue::CONFIG;

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = Define::FolderPath();
        Define::SetFolderPath(data_.path());
        CreateNotes::Reset();
        const std::string folder = data_ / "score/Pop/Alpha";
        ASSERT_TRUE(Files::CreateFolders(folder));
        ASSERT_TRUE(Files::WriteText(folder + "/maidata.txt",
                                     "&title=Alpha\n&wholebpm=120\n&lv_1=3\n&inote_1=(120){4}1,3,5,7,E\n"));
        // 60 frames a second, as the hold rules are stated for.
        host_.emplace(600, 960, 1.0 / 60.0);
        screens_.emplace(*host_);
        RegisterScreens(host_->scenes(), screens_->context);
        const char* dir = std::getenv("KORVEX_SCREENSHOT_DIR");
        shots_ = dir ? dir : data_.path();
    }
    void TearDown() override {
        host_.reset();
        screens_.reset();
        Define::SetFolderPath(saved_);
    }

    HeadlessHost& host() { return *host_; }
    Preferences& prefs() { return host().preferences(); }
    void Press(KeyCode key) {
        const double t = host().hostTime();
        host().Key(t + 0.001, key, true);
        host().Key(t + 0.02, key, false);
        host().RunFor(0.1);
    }
    void Hold(KeyCode key, double seconds) {
        const double t = host().hostTime();
        host().Key(t + 0.001, key, true);
        host().Key(t + 0.001 + seconds, key, false);
        host().RunFor(seconds + 0.05);
    }
    // A short tap on a point of the field.
    void TapField(Vector2 at) {
        const double t = host().hostTime();
        host().ScriptTouch(t + 0.001, Host::TouchAction::Down, 0, at);
        host().ScriptTouch(t + 0.06, Host::TouchAction::Up, 0, at);
        host().RunFor(0.15);
    }
    void TapButton(int k) { TapField({Define::posPOINTS[k].x, Define::posPOINTS[k].y}); }
    std::string Active() { return host().scenes().activeScene().name(); }
    GameConfigEditor& editor() {
        GameObject* o = GameObject::FindWithTag("GameConfig");
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<GameConfigEditor>();
    }
    std::string ValueText(CONFIG option) { return editor().txtConfig[static_cast<int>(option)]->text; }
    void Shot(const std::string& name) {
        host().RunFor(0.05);
        const std::string path = shots_ + "/" + name;
        ASSERT_TRUE(host().RenderToPng(path).ok()) << path;
    }
    // Song select, then its option button.
    void OpenOptions() {
        if (Active() != SelectMusicScreen::NAME) {
            ASSERT_TRUE(host().LoadScene(std::string(SelectMusicScreen::NAME)).ok());
            host().RunFor(0.3);
        }
        Press(KeyCode::Q);
        host().RunFor(0.1);
        ASSERT_EQ(Active(), GameConfigScreen::NAME);
    }
    void Type(const std::string& text, bool submit = true) {
        auto& kb = host().headlessKeyboard();
        ASSERT_EQ(kb.status(), TextKeyboard::Status::Visible);
        kb.SetText(text);
        if (submit)
            kb.Submit();
        else
            kb.Cancel();
        host().RunFor(0.1);
    }

    ScratchFolder data_;
    std::string saved_;
    std::string shots_;
    std::optional<HeadlessHost> host_;
    std::optional<TestSession> screens_;
};

TEST_F(ScreenTest, MovesWrapStepsHoldAndTypedValuesAreStoredOnLeaving) {
    OpenOptions();
    // Every option has its label from the stored (default) values.
    EXPECT_EQ(ValueText(CONFIG::HISPEED), "2.00");
    EXPECT_EQ(ValueText(CONFIG::CRITICALMODE), "ON");
    EXPECT_EQ(ValueText(CONFIG::JUDGE_TIMING), "±0.000");
    EXPECT_NE(editor().txtExplanatory->text.find("ノーツの速さ"), std::string::npos);
    Shot("options_list.png");

    // Up from the first row wraps to the language, the last row, and on to the last option.
    Press(KeyCode::UpArrow);
    EXPECT_EQ(screens_->session.places.configRow, GameConfigEditor::LANGUAGE_ROW);
    Press(KeyCode::UpArrow);
    EXPECT_EQ(screens_->session.places.configRow, static_cast<int>(CONFIG::RESUME_COUNTDOWN));
    EXPECT_NE(editor().txtExplanatory->text.find("カウントダウン"), std::string::npos);
    EXPECT_EQ(ValueText(CONFIG::RESUME_COUNTDOWN), "OFF");
    Press(KeyCode::DownArrow);
    Press(KeyCode::DownArrow);
    EXPECT_EQ(screens_->session.places.configRow, 0);
    // Only the rows near the bar are shown.
    EXPECT_TRUE(editor().txtConfig[0]->gameObject().activeSelf());
    EXPECT_FALSE(editor().txtConfig[10]->gameObject().activeSelf());

    // Held for two seconds: one step at once, then one every frame after half a second.
    Hold(KeyCode::RightArrow, 2.0);
    EXPECT_NEAR(editor().config.HiSpeed, 2.91f, 0.015f);
    EXPECT_EQ(ValueText(CONFIG::HISPEED), OptionLabels::Fixed(editor().config.HiSpeed, 2));

    // The rim buttons do the same: A4 moves down, A2 steps up.
    for (int i = 0; i < 3; ++i) TapButton(3);
    EXPECT_EQ(screens_->session.places.configRow, static_cast<int>(CONFIG::BG_INFO));
    TapButton(2);  // down from OFF wraps to the last value
    EXPECT_EQ(editor().config.Bg_Info, 17);
    EXPECT_EQ(ValueText(CONFIG::BG_INFO), "BORDER / 自己ベスト");
    EXPECT_NE(editor().txtExplanatory->text.find("自己ベストまでの失点スコア"), std::string::npos);
    Shot("options_explanation.png");

    // Typed numbers: the centre sensor opens the keyboard with the value; too large is clamped,
    // letters keep the old value, and a cancelled keyboard still applies its text.
    for (int i = 0; i < 3; ++i) Press(KeyCode::DownArrow);
    ASSERT_EQ(screens_->session.places.configRow, static_cast<int>(CONFIG::CHARENGE));
    TapField({0, 0});
    EXPECT_EQ(host().headlessKeyboard().text(), "0");
    Type("1500");
    EXPECT_EQ(editor().config.CharengeLife, 999);
    EXPECT_EQ(ValueText(CONFIG::CHARENGE), "LIFE: 999");
    Press(KeyCode::K);
    Type("abc");
    EXPECT_EQ(editor().config.CharengeLife, 999);
    Press(KeyCode::DownArrow);
    Press(KeyCode::K);
    Type("12", /*submit=*/false);
    EXPECT_EQ(editor().config.PerfectRecover, 12);
    // An option without typed entry ignores the keyboard key.
    Press(KeyCode::UpArrow);
    Press(KeyCode::UpArrow);  // CRITICALMODE
    const int opened = host().headlessKeyboard().openCount();
    Press(KeyCode::K);
    EXPECT_EQ(host().headlessKeyboard().openCount(), opened);

    // Nothing is stored until the screen is left.
    EXPECT_EQ(prefs().GetInt(ConfKeys::conf_Life.Name(), -1), 0);
    Press(KeyCode::Q);
    host().RunFor(0.1);
    EXPECT_EQ(Active(), SelectMusicScreen::NAME);
    EXPECT_EQ(prefs().GetInt(ConfKeys::conf_Life.Name(), -1), 999);
    EXPECT_EQ(prefs().GetInt(ConfKeys::conf_PerfectRecover.Name(), -1), 12);
    EXPECT_EQ(prefs().GetInt(ConfKeys::conf_BgInfo.Name(), -1), 17);
    EXPECT_NEAR(prefs().GetFloat(ConfKeys::conf_Hispeed.Name(), -1), 2.91f, 0.015f);

    // Opened again, the screen is where it was left and shows the stored values.
    OpenOptions();
    EXPECT_EQ(screens_->session.places.configRow, static_cast<int>(CONFIG::CRITICALMODE));
    EXPECT_EQ(ValueText(CONFIG::CHARENGE), "LIFE: 999");
    EXPECT_NE(editor().txtExplanatory->text.find("クリティカル判定"), std::string::npos);
    EXPECT_TRUE(editor().txtConfig[4]->gameObject().activeSelf());
}

// The mouse on the option list: a click on a row selects it, the wheel moves the selection round
// the list, a click on the selected row does what Return does there (the sensor ring editor
// changes ring; elsewhere nothing).
TEST_F(ScreenTest, ClicksAndTheWheelSelectOptions) {
    OpenOptions();
    int& row = screens_->session.places.configRow;
    auto click = [&](int option) {
        const float y = editor().txtName[static_cast<size_t>(option)]->transform().position().y;
        host().Click(host().hostTime() + 0.01, host().WorldToScreen({-3.0f, y}));
        host().RunFor(0.1);
    };
    auto wheel = [&](float notches) {
        host().MouseWheel(host().hostTime() + 0.01, notches);
        host().RunFor(0.05);
    };
    ASSERT_EQ(row, 0);
    click(2);
    EXPECT_EQ(row, 2);
    click(2);
    EXPECT_EQ(row, 2);
    wheel(3);  // up, round the top
    const int last = static_cast<int>(CONFIG::RESUME_COUNTDOWN);
    EXPECT_EQ(row, last);
    EXPECT_NE(editor().txtExplanatory->text.find("カウントダウン"), std::string::npos);
    const int ring = static_cast<int>(CONFIG::SENSOR_RADIUS);
    wheel(static_cast<float>(last - ring));
    ASSERT_EQ(row, ring);
    const int was = editor().SelectSensor;
    click(ring);
    EXPECT_EQ(editor().SelectSensor, (was + 1) % OptionCatalogue::SENSOR_RING_MAX);
}

TEST_F(ScreenTest, SensorRingEditorCyclesRingsAndOutlinesTheCircleLayout) {
    OpenOptions();
    EXPECT_FALSE(host().physics().drawColliders);
    while (screens_->session.places.configRow != static_cast<int>(CONFIG::SENSOR_RADIUS) &&
           screens_->session.places.configRow != 1)
        Press(KeyCode::UpArrow);
    ASSERT_EQ(screens_->session.places.configRow, static_cast<int>(CONFIG::SENSOR_RADIUS));
    host().RunFor(0.05);
    EXPECT_TRUE(host().physics().drawColliders);
    EXPECT_TRUE(editor().objNextUI->activeSelf());
    EXPECT_TRUE(editor().sensors.circle->activeSelf());
    EXPECT_FALSE(editor().sensors.original->activeSelf());
    EXPECT_EQ(ValueText(CONFIG::SENSOR_RADIUS),
              "<color=#ff0000>A:1.5</color><color=#0000ff> B:1.0</color><color=#0000ff> C:1.0</color>");

    // At its top bound A stays; B is next on Return (or A5) and goes down by 0.1.
    Press(KeyCode::RightArrow);
    EXPECT_FLOAT_EQ(editor().config.SensorA_Radius, 1.5f);
    TapButton(4);
    EXPECT_EQ(editor().SelectSensor, 1);
    Press(KeyCode::LeftArrow);
    Press(KeyCode::LeftArrow);
    EXPECT_FLOAT_EQ(editor().config.SensorB_Radius, 0.8f);
    EXPECT_EQ(ValueText(CONFIG::SENSOR_RADIUS),
              "<color=#0000ff>A:1.5</color><color=#ff0000> B:0.8</color><color=#0000ff> C:1.0</color>");
    // The circle areas of ring B take the new radius at once.
    GameObject* b1 = editor().sensors.circleSensors[Define::B1];
    ASSERT_NE(b1, nullptr);
    EXPECT_FLOAT_EQ(b1->GetComponent<CircleCollider2D>()->radius(), 0.8f);
    Shot("options_sensor_ring.png");
    Press(KeyCode::Return);
    Press(KeyCode::Return);
    EXPECT_EQ(editor().SelectSensor, 0);

    // Away from the editor the chosen layout comes back, outlines off as DRAW_SENSOR is off;
    // switching DRAW_SENSOR on outlines it.
    Press(KeyCode::UpArrow);
    EXPECT_FALSE(host().physics().drawColliders);
    EXPECT_FALSE(editor().objNextUI->activeSelf());
    EXPECT_TRUE(editor().sensors.original->activeSelf());
    EXPECT_FALSE(editor().sensors.circle->activeSelf());
    Press(KeyCode::RightArrow);
    EXPECT_EQ(editor().config.Draw_Sensor, 1);
    EXPECT_TRUE(host().physics().drawColliders);
    Press(KeyCode::RightArrow);
    EXPECT_FALSE(host().physics().drawColliders);

    // Held, a move repeats after half a second, every 0.1 s: moves at 0, 0.5, 0.6 .. 1.0 s.
    Hold(KeyCode::DownArrow, 1.02);
    EXPECT_EQ(screens_->session.places.configRow,
              (static_cast<int>(CONFIG::DRAW_SENSOR) + 7) % GameConfigEditor::ROW_MAX);
    TapButton(7);  // A8 leaves
    host().RunFor(0.1);
    EXPECT_EQ(Active(), SelectMusicScreen::NAME);
    EXPECT_FLOAT_EQ(prefs().GetFloat(ConfKeys::conf_SensorBRad.Name(), -1), 0.8f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(ConfKeys::conf_SensorARad.Name(), -1), 1.5f);
}

// The language row, after the options: a step shows every text of the screen in the other language
// at once; leaving stores it, and the screens built after it use it.
TEST_F(ScreenTest, TheLanguageRowShowsEveryTextInEnglishAtOnceAndIsStoredOnLeaving) {
    test::LanguageForTest japaneseAfterwards(Language::JA);
    const std::string key(OptionCatalogue::LANGUAGE_KEY);
    auto japaneseLabels = [&] {
        std::string found;
        for (TextLabel* label : test::ScreenLabels(host()))
            if (test::HasJapanese(label->text))
                found += label->gameObject().name() + ": " + label->text + "\n";
        return found;
    };
    OpenOptions();
    EXPECT_NE(japaneseLabels(), "");
    Press(KeyCode::UpArrow);
    ASSERT_EQ(screens_->session.places.configRow, GameConfigEditor::LANGUAGE_ROW);
    TextLabel* value = editor().txtConfig[GameConfigEditor::LANGUAGE_ROW];
    EXPECT_EQ(value->text, "JAPANESE");
    EXPECT_EQ(editor().txtExplanatory->text, "画面に表示する言語を変更します。");

    Press(KeyCode::RightArrow);
    EXPECT_EQ(Messages::Current(), Language::EN);
    EXPECT_EQ(value->text, "ENGLISH");
    EXPECT_EQ(editor().txtExplanatory->text, "Changes the language of the game's texts.");
    EXPECT_EQ(japaneseLabels(), "");
    EXPECT_EQ(editor().txtConfig[static_cast<int>(CONFIG::BG_INFO)]->text, "OFF");
    Shot("options_english.png");
    // Stepped down from English, the language wraps back to Japanese and up again.
    Press(KeyCode::LeftArrow);
    EXPECT_EQ(value->text, "JAPANESE");
    EXPECT_NE(japaneseLabels(), "");
    Press(KeyCode::LeftArrow);
    EXPECT_EQ(value->text, "ENGLISH");
    EXPECT_FALSE(prefs().HasKey(key));

    Press(KeyCode::Q);
    host().RunFor(0.3);
    ASSERT_EQ(Active(), SelectMusicScreen::NAME);
    EXPECT_EQ(prefs().GetString(key), "en");
    EXPECT_EQ(japaneseLabels(), "");
    Shot("song_select_english.png");

    // Opened again, the row shows the stored language; switched back, Japanese is stored.
    OpenOptions();
    EXPECT_EQ(editor().txtConfig[GameConfigEditor::LANGUAGE_ROW]->text, "ENGLISH");
    Press(KeyCode::RightArrow);
    Press(KeyCode::Q);
    host().RunFor(0.3);
    EXPECT_EQ(prefs().GetString(key), "ja");
    EXPECT_EQ(Messages::Current(), Language::JA);
}

// The offset editor on a screen of its own, as it sits under the pause overlay.
class OffsetEditorTest : public ScreenTest {
  protected:
    void OpenEditor() {
        prefs().SetFloat(FWSManager::maidata_first, 0.25f);
        prefs().SetFloat(FWSManager::maidata_wait, 0);
        prefs().SetFloat(FWSManager::maidata_seek, 1.5f);
        host().scenes().Register("OffsetEditor", [this](Scene& scene) {
            GameObject* cam = scene.CreateGameObject("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform().SetLocalPosition({0, 2.5f, 0});
            cam->AddComponent<Camera>()->orthographicSize = 8.0f;
            GameField::Build(scene, 0, InputManager::SCENE::GAME);
            fws_ = FWSManager::Build(scene, nullptr, 0, 0.5f);
        });
        ASSERT_TRUE(host().LoadScene("OffsetEditor").ok());
        host().RunFor(0.2);
    }
    void TapCaption(int k) {
        const Vector3 p = fws_->txtFWS[k]->transform().position();
        TapField({p.x, p.y});
    }
    FWSManager* fws_ = nullptr;
};

TEST_F(OffsetEditorTest, TypedOffsetsAreStoredAsTypedAndCopiedAsHeaderLines) {
    OpenEditor();
    EXPECT_EQ(fws_->txtFirst->text, "0.250");
    EXPECT_EQ(fws_->txtSeek->text, "1.500");

    TapCaption(0);
    EXPECT_EQ(host().headlessKeyboard().text(), "0.250");
    Type("1.5");
    EXPECT_EQ(fws_->txtFirst->text, "1.5");
    EXPECT_FLOAT_EQ(prefs().GetFloat(FWSManager::maidata_first, -1), 1.5f);
    EXPECT_FLOAT_EQ(fws_->First, 1.5f);

    // Letters for wait change nothing, stored or shown; a cancelled keyboard still applies.
    TapCaption(1);
    Type("abc");
    EXPECT_EQ(fws_->txtWait->text, "0.000");
    EXPECT_FLOAT_EQ(prefs().GetFloat(FWSManager::maidata_wait, -1), 0.0f);
    TapCaption(2);
    Type("-0.75", /*submit=*/false);
    EXPECT_FLOAT_EQ(prefs().GetFloat(FWSManager::maidata_seek, -1), -0.75f);

    const Vector3 c = fws_->objCopy->transform().position();
    TapField({c.x, c.y});
    const std::string lines = "&first=1.5\n&wait=0.000\n&seek=-0.75";
    auto copied = host().clipboard().GetText();
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(copied.value(), lines);
    ASSERT_TRUE(host().dialogs().isOpen());
    EXPECT_EQ(*host().dialogs().currentMessage(), lines + "\nコピーしました!!");
    Shot("offset_editor.png");
}

}  // namespace
}  // namespace korvex
