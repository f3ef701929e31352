/*
 * Lets the player move through the option rows and change their values on a working copy, config,
 * loaded at Start. The copy reaches the stored preferences only in Leave and OpenCalibration;
 * until then labels, sounds and the sensor display are driven from it. Update decides who gets the
 * turn's input: an open keyboard first, then leaving, the pointer, the row's own confirm action,
 * and last the held buttons and keys. The selected row is kept in the session, not here, so it
 * outlasts this object.
 */
#include "options/GameConfigEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/OptionLabels.h"
#include "input/InputManager.h"
#include "options/CalibrationScreen.h"
#include "options/GameConfigScreen.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/CircleCollider2D.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/MemoryPreferences.h"
#include "platform/Physics2D.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "platform/TextKeyboard.h"
#include "platform/TextLabel.h"
#include "platform/Time.h"
#include "state/GameSession.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

namespace korvex {

namespace {

// Rows are numbered by their CONFIG values, so a row can be compared with an option directly.
constexpr int kSensorRadius = static_cast<int>(OptionCatalogue::CONFIG::SENSOR_RADIUS);
constexpr int kJudgeTiming = static_cast<int>(OptionCatalogue::CONFIG::JUDGE_TIMING);

}  // namespace

void GameConfigEditor::Start() {
    SetInit();
}

void GameConfigEditor::SetInit() {
    for (int k = 0; k < 8; ++k) sensors_[k] = GameObject::FindWithTag("Sensor_A" + std::to_string(k + 1));
    sensorC_ = GameObject::FindWithTag("Sensor_C");
    isPush.fill(false);
    PushTime.fill(0);
    SelectSensor = 0;
    // The row comes from the session and is used as an index and an option number below, so it is
    // brought into range before anything reads it.
    Row() = std::clamp(Row(), 0, ROW_MAX - 1);
    Preferences& prefs = Host::Current().preferences();
    config.LoadConfig(prefs);
    language = GameConfig::ReadLanguage(prefs, Messages::Current());
    for (int j = 0; j < ROW_MAX; ++j) RelabelRow(j);
    ApplySensorDisplays(Row() == kSensorRadius);
    ShowExplanation();
    Scroll();
}

void GameConfigEditor::PlaySE(int se) {
    if (SoundEffect && SEClip[se]) SoundEffect->player().PlayOneShot(SEClip[se]);
}

// Raises the list by one ROW for each row above the selected one, which puts the selected row at
// height 0. Rows at VISIBLE or farther from it are switched off, and Point skips the names
// switched off here.
void GameConfigEditor::Scroll() {
    const float height = Row() * ROW;
    if (objList) {
        Vector3 p = objList->transform().localPosition();
        objList->transform().SetLocalPosition({p.x, height, p.z});
    }
    // The frame and bar take the opposite offset, so they stay where they are on screen.
    if (objUI) objUI->transform().SetLocalPosition({0, -height, 0});
    for (int j = 0; j < ROW_MAX; ++j) {
        const float onScreen = height - j * ROW;
        const bool shown = onScreen > -VISIBLE && onScreen < VISIBLE;
        if (txtConfig[j]) txtConfig[j]->gameObject().SetActive(shown);
        if (txtName[j]) txtName[j]->gameObject().SetActive(shown);
    }
}

void GameConfigEditor::ConfigMove(bool Up) {
    PlaySE(static_cast<int>(Define::SE_UI::SELECT));
    int& n = Row();
    // Wraps at both ends: up from row 0 goes to the last row, down from the last row to 0.
    n = Up ? (n == 0 ? ROW_MAX - 1 : n - 1) : (n == ROW_MAX - 1 ? 0 : n + 1);
    Scroll();
    ShowExplanation();
}

// Returns true only for a click on the row already selected, which Update treats as a confirm in
// the ring editor. A click on another row selects it and returns false, so a first click never
// also confirms.
bool GameConfigEditor::Point() {
    std::array<ListPointer::Area, CONFIG_MAX> rows{};
    for (int j = 0; j < CONFIG_MAX; ++j) {
        const TextLabel* l = txtName[j];
        if (!l || !l->gameObject().activeInHierarchy()) continue;
        const float y = l->transform().position().y;
        // The world scale is included, so the clickable height follows the size at which the list
        // is drawn. Its absolute value keeps the height positive.
        const float half = ROW * std::fabs(l->transform().lossyScale().y) / 2;
        rows[j] = {{0, y}, {rowHalfWidth, half}};
    }
    const int clicked = pointer_.Clicked(rows);
    const int wheel = pointer_.WheelSteps();
    if (clicked >= 0 && clicked == Row()) return true;
    int to = Row();
    if (clicked >= 0) {
        to = clicked;
    } else if (wheel != 0) {
        // In C++ the remainder keeps the sign of wheel, so CONFIG_MAX is added before the last
        // remainder. With a CONFIG_MAX of 20, row 0 and one step of -1 give (0 - 1 + 20) % 20 =
        // 19.
        to = (Row() + wheel % CONFIG_MAX + CONFIG_MAX) % CONFIG_MAX;
    }
    // No sound and no redraw when the row stays the same.
    if (to == Row()) return false;
    PlaySE(static_cast<int>(Define::SE_UI::SELECT));
    Row() = to;
    Scroll();
    ShowExplanation();
    return false;
}

void GameConfigEditor::Relabel(CONFIG option) {
    RelabelRow(static_cast<int>(option));
}

void GameConfigEditor::RelabelRow(int row) {
    if (row < 0 || row >= ROW_MAX) return;
    TextLabel* label = txtConfig[static_cast<size_t>(row)];
    if (!label) return;
    // A value the option has no label for (stored outside its range) keeps what is shown.
    const auto value = row == LANGUAGE_ROW
                           ? OptionLabels::LanguageLabel(language)
                           : OptionLabels::Label(config, static_cast<CONFIG>(row), SelectSensor);
    if (!value) return;
    label->text = value->text;
    // Colour and size are optional; where the label gives none, the text keeps what it had.
    if (value->colour) label->color = *value->colour;
    if (value->fontSize) label->fontSize = *value->fontSize;
}

void GameConfigEditor::Caption(TextLabel* label, Msg text) {
    if (!label) return;
    label->text = Tr(text);
    // Remembered so that Translate can set the text again in another language. The label must live
    // as long as this list is used, since Translate does not test it. A label entered twice ends
    // with its later text.
    captions_.emplace_back(label, text);
}

void GameConfigEditor::Translate() {
    for (const auto& [label, text] : captions_) label->text = Tr(text);
    // Values and the explanation hold translated words too, so they are rebuilt along with the
    // captions.
    for (int j = 0; j < ROW_MAX; ++j) RelabelRow(j);
    ShowExplanation();
}

void GameConfigEditor::ShowExplanation() {
    if (txtExplanatory)
        txtExplanatory->text = OnLanguageRow() ? OptionLabels::LanguageExplanation()
                                               : OptionLabels::Explanation(config, Selected());
    if (objKeyboardUI) objKeyboardUI->SetActive(OptionCatalogue::TakesKeyboard(Selected()));
}

// SensorLayout reads its settings from preferences, so the unsaved config is written into a
// temporary MemoryPreferences and applied from there. The player's stored settings are left
// untouched.
void GameConfigEditor::ApplySensorDisplays(bool ringEditor) {
    Physics2D& physics = Host::Current().physics();
    if (ringEditor) {
        // The ring editor always shows the circle layout, outlined, whatever is chosen.
        physics.drawColliders = false;
        if (sensors.original) sensors.original->SetActive(false);
        if (sensors.circle) sensors.circle->SetActive(true);
        MemoryPreferences working;
        config.SaveConfig(working);
        // Has to follow SaveConfig, which writes the player's chosen type; this then replaces it
        // with the circle layout in the temporary copy only.
        working.SetInt(ConfKeys::conf_SensorType.Name(), 1);
        SensorLayout::Apply(sensors, working);
        physics.drawColliders = true;
        return;
    }
    MemoryPreferences working;
    config.SaveConfig(working);
    physics.drawColliders = false;
    SensorLayout::Apply(sensors, working);
    physics.drawColliders = config.Draw_Sensor == 1;
}

// The new value is stepped into config first, then shown, and only then given to whatever it
// affects at once: a volume, the sensor display or the ring.
void GameConfigEditor::ChangeConfig(bool flg) {
    PlaySE(static_cast<int>(Define::SE_UI::SELECT));
    if (OnLanguageRow()) {
        // The languages in turn, wrapping as the options do; shown at once, stored on leaving.
        const int n = static_cast<int>(Language::MAX);
        // Adding n - 1 steps back without going negative: with 3 languages, back from 0 is (0 + 2)
        // % 3 = 2.
        language = static_cast<Language>((static_cast<int>(language) + (flg ? 1 : n - 1)) % n);
        Messages::SetLanguage(language);
        Translate();
        return;
    }
    const CONFIG option = Selected();
    OptionCatalogue::Step(config, option, flg, SelectSensor);
    Relabel(option);
    ShowExplanation();
    switch (option) {
        case CONFIG::VOL_VOICE:
            if (asVoice && voiceClip) {
                // The sample still sounding is stopped and the volume set before the next one
                // plays, so quick steps do not pile up and the player hears the new level.
                asVoice->player().Stop();
                asVoice->player().SetVolume(config.Vol_Voice * 0.1f);
                asVoice->player().PlayOneShot(voiceClip);
            }
            break;
        case CONFIG::VOL_SE:
            if (SoundEffect) SoundEffect->player().SetVolume(config.Vol_SE * 0.1f);
            break;
        case CONFIG::SENSOR_TYPE:
        case CONFIG::DRAW_SENSOR:
            ApplySensorDisplays(false);
            break;
        case CONFIG::SENSOR_RADIUS:
            ApplySensorDisplays(true);
            break;
        default:
            break;
    }
}

// Called each turn. While closed it looks for the request, the centre sensor or K, and opens only
// on an option that takes typing. While open it waits until the keyboard is no longer visible and
// then reads the text once.
void GameConfigEditor::KeyboardOpen() {
    TextKeyboard& kb = Host::Current().keyboard();
    const Input& in = Host::Current().input();
    if (!keyboardOpen) {
        const bool asked = InputManager::OnTouchUp(sensorC_) || in.GetKeyDown(KeyCode::K);
        if (asked && OptionCatalogue::TakesKeyboard(Selected())) {
            kb.Open(OptionCatalogue::KeyboardText(config, Selected()));
            keyboardOpen = true;
        }
        return;
    }
    if (kb.status() == TextKeyboard::Status::Visible) return;
    // Done, cancelled or focus lost alike: the text is taken; one that is not a number of the
    // option's type changes nothing.
    keyboardOpen = false;
    // Enter writes the number into config and reports whether it was taken; the sound and the new
    // label follow only then.
    if (OptionCatalogue::Enter(config, Selected(), kb.text())) {
        PlaySE(static_cast<int>(Define::SE_UI::DECISION));
        Relabel(Selected());
    }
}

bool GameConfigEditor::Touched(int sensor) const {
    return InputManager::OnTouch(sensors_[static_cast<size_t>(sensor)]);
}

bool GameConfigEditor::Released(int sensor) const {
    return InputManager::OnTouchUp(sensors_[static_cast<size_t>(sensor)]);
}

// Steps once on the press, again when the hold reaches first, and then repeats. The timer restarts
// at after, not at 0, so the repeat interval is first - after: with 0.5 and 0.4 the second step
// comes at 0.5 s and the rest about 0.1 s apart. Letting go clears both the flag and the timer, so
// the next press steps at once.
void GameConfigEditor::Hold(int sensor, bool held, float first, float after,
                            void (GameConfigEditor::*step)(bool), bool arg) {
    if (!held) {
        isPush[sensor] = false;
        PushTime[sensor] = 0;
        return;
    }
    if (!isPush[sensor]) {
        isPush[sensor] = true;
        (this->*step)(arg);
    }
    PushTime[sensor] += Host::Current().time().unscaledDeltaTime;
    // Frame times summed in floats fall a hair short of the mark on the frame that reaches it.
    if (PushTime[sensor] >= first - 1e-4f) {
        (this->*step)(arg);
        PushTime[sensor] = after;
    }
}

// Returns a reference into the session, so an assignment to Row() changes the stored place itself.
// context must be set before the first call.
int& GameConfigEditor::Row() const {
    return context->session.places.configRow;
}

void GameConfigEditor::Leave() {
    if (left) return;
    // Set before navigating, so a second request does nothing and Update stops.
    left = true;
    Host& host = Host::Current();
    PlaySE(static_cast<int>(Define::SE_UI::DECISION));
    // Saved before navigating, so that the screen opened next reads the new values.
    config.SaveConfig(host.preferences());
    GameConfig::StoreLanguage(host.preferences(), language);
    // The ring editor forces the circle layout and its outlines; this puts the player's chosen
    // layout and outline setting back before the screen is left.
    if (Row() == kSensorRadius) ApplySensorDisplays(false);
    // Back to the opener, which picks up where it was (the song list's phase and song are in
    // stored preferences).
    Status s = context->navigator.Back();
    if (!s) s = context->navigator.Go(GameConfigScreen::BACK);
    if (!s) {
        // Saved all the same; the screen stays usable.
        left = false;
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    }
}

void GameConfigEditor::OpenCalibration() {
    if (left) return;
    left = true;
    PlaySE(static_cast<int>(Define::SE_UI::DECISION));
    // The calibration screen reads the judge timing and the sensor layout from the stored
    // preferences, so changes made here have to be saved before it opens.
    config.SaveConfig(Host::Current().preferences());
    if (Status s = context->navigator.Go(CalibrationScreen::NAME); !s) {
        // The screen did not open, so this one takes input again.
        left = false;
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    }
}

void GameConfigEditor::Update() {
    if (left) return;
    Host& host = Host::Current();
    const Input& in = host.input();

    // Comes before the other input, so that keys typed into the keyboard, such as Q or the arrows,
    // do not also leave the screen or move the list.
    if (keyboardOpen) {
        KeyboardOpen();
        return;
    }
    if (in.GetKeyDown(KeyCode::Q) || in.GetActionDown(KeyAction::Back) || Released(A8)) {
        Leave();
        return;
    }

    // May change the row, so it runs before the row is compared with the ring and judge timing
    // rows below.
    const bool clickedRow = Point();
    const bool ringEditor = Row() == kSensorRadius;
    if (objNextUI) objNextUI->SetActive(ringEditor);
    // The display is rebuilt only when the ring editor is entered or left, not on each turn.
    if (ringEditor != (shownRing_ == 1)) {
        ApplySensorDisplays(ringEditor);
        shownRing_ = ringEditor ? 1 : 0;
    }
    if (ringEditor && (in.GetActionDown(KeyAction::Confirm) || Released(A5) || clickedRow)) {
        PlaySE(static_cast<int>(Define::SE_UI::SELECT));
        // Goes to the next ring and from the last back to the first. The row's label depends on
        // SelectSensor, so it is redone.
        SelectSensor = (SelectSensor + 1) % OptionCatalogue::SENSOR_RING_MAX;
        Relabel(CONFIG::SENSOR_RADIUS);
    }

    const bool calibrate = Row() == kJudgeTiming;
    if (objCalibrateUI) objCalibrateUI->SetActive(calibrate);
    if (calibrate && (in.GetActionDown(KeyAction::Confirm) || Released(A5))) {
        OpenCalibration();
        return;
    }

    KeyboardOpen();
    // When the keyboard has just opened, the held buttons are skipped for this turn as well.
    if (keyboardOpen) return;

    // In a turn where any touch ends, no sensor counts as held, which resets the holds that rest
    // on a finger. Held keys are not affected.
    const bool anyUp = InputManager::OnTouchUpAny();
    auto held = [&](int sensor, KeyCode key) { return in.GetKey(key) || (!anyUp && Touched(sensor)); };
    Hold(A1, held(A1, KeyCode::UpArrow), MOVE_FIRST, MOVE_REPEAT, &GameConfigEditor::ConfigMove, true);
    Hold(A4, held(A4, KeyCode::DownArrow), MOVE_FIRST, MOVE_REPEAT, &GameConfigEditor::ConfigMove, false);
    // Both marks are STEP_FIRST here, so the timer restarts at the mark itself: after the first
    // wait the value changes on each turn while held, where the list above repeats at intervals.
    Hold(A2, held(A2, KeyCode::RightArrow), STEP_FIRST, STEP_FIRST, &GameConfigEditor::ChangeConfig, true);
    Hold(A3, held(A3, KeyCode::LeftArrow), STEP_FIRST, STEP_FIRST, &GameConfigEditor::ChangeConfig, false);
}

}  // namespace korvex
