#pragma once
// The option screen's driver: the 42 options and, after them, the language of the game's texts as
// a scrolling list under a fixed selection bar, moved and changed with the eight outer sensors (A1
// up, A4 down, A2 +, A3 −, A8 leave, A5 the edited sensor ring) or the keys (arrows, Q or Escape,
// Return), typed numbers through the text keyboard opened on the centre sensor (or K). The working
// copy is loaded when the screen starts and saved when it is left; a new language shows at once.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Messages.h"
#include "core/OptionCatalogue.h"
#include "input/ListPointer.h"
#include "input/SensorLayout.h"
#include "platform/Component.h"
#include "state/GameConfig.h"

namespace korvex {

class AudioClip;
class AudioSource;
class GameObject;
class SpriteRenderer;
class TextLabel;
struct ScreenContext;

class GameConfigEditor : public Component {
  public:
    using CONFIG = OptionCatalogue::CONFIG;
    static constexpr int CONFIG_MAX = OptionCatalogue::CONFIG_MAX;
    // The rows: one per option in catalogue order, then the language.
    static constexpr int LANGUAGE_ROW = CONFIG_MAX;
    static constexpr int ROW_MAX = CONFIG_MAX + 1;
    static constexpr float ROW = 1.5f;          // list spacing, in list units
    static constexpr float VISIBLE = 4.0f;      // a label shows while strictly within this of the bar
    static constexpr float MOVE_FIRST = 0.5f;   // hold before moving repeats
    static constexpr float MOVE_REPEAT = 0.4f;  // hold time after each repeated move (every 0.1 s)
    static constexpr float STEP_FIRST = 0.5f;   // hold before stepping repeats (then every frame)

    GameConfigEditor() = default;
    GameConfigEditor(const GameConfigEditor&) = delete;

    void Start() override;
    void Update() override;

    // Builds the list from the stored options and scrolls to the row the session remembers.
    void SetInit();
    void ConfigMove(bool Up);
    void ChangeConfig(bool flg);
    void KeyboardOpen();
    // Saves the working copy and goes back to the screen that opened this one.
    void Leave();
    // Saves the working copy and opens the timing calibration, which stores its answer itself
    // and comes back here (the copy is loaded again when this screen starts).
    void OpenCalibration();

    GameConfig config;                                      // the working copy
    Language language = OptionCatalogue::LANGUAGE_DEFAULT;  // the language row's working copy
    int SelectSensor = 0;                                   // ring edited at SENSOR_RADIUS: 0 A, 1 B, 2 C
    bool keyboardOpen = false;
    bool left = false;

    // ---- The screen's design fills these ----
    // Set by the screen's design: the session remembers the selected row (MenuPlaces::configRow)
    // while the program runs, and the navigator leads back to the opener.
    ScreenContext* context = nullptr;
    GameObject* objList = nullptr;  // parent of the labels; moves while the bar stays
    GameObject* objUI = nullptr;    // frame and bar, children of the list, kept in place
    std::array<TextLabel*, ROW_MAX> txtConfig{};
    std::array<TextLabel*, ROW_MAX> txtName{};
    // Shows `text` on `label`, again in the new language when the language row changes.
    void Caption(TextLabel* label, Msg text);
    TextLabel* txtExplanatory = nullptr;
    GameObject* objNextUI = nullptr;
    GameObject* objKeyboardUI = nullptr;   // the hint on the centre sensor for typed options
    GameObject* objCalibrateUI = nullptr;  // the caption on button 5 at JUDGE_TIMING
    SensorLayout::Sets sensors;
    AudioSource* SoundEffect = nullptr;
    AudioSource* asVoice = nullptr;
    std::array<std::shared_ptr<AudioClip>, 2> SEClip{};  // 0 select, 1 decision
    std::shared_ptr<AudioClip> voiceClip;
    float rowHalfWidth = 4.95f;  // the rows as the mouse finds them, on screen

  private:
    // The selected row, kept in the session so the screen opens again where it was left.
    int& Row() const;
    enum { A1 = 0, A2, A3, A4, A5, A6, A7, A8 };
    // The selected option; CONFIG::MAX on the language row.
    CONFIG Selected() const { return static_cast<CONFIG>(Row()); }
    bool OnLanguageRow() const { return Row() == LANGUAGE_ROW; }
    void RelabelRow(int row);
    // Every text of the screen in the language just chosen.
    void Translate();
    void PlaySE(int se);
    void Scroll();
    void Relabel(CONFIG option);
    void ShowExplanation();
    void ApplySensorDisplays(bool ringEditor);
    bool Touched(int sensor) const;
    bool Released(int sensor) const;
    // Hold rule: `step` once when the hold starts, then after `first` s on every frame whose
    // hold time reaches it, the hold time going back to `after`.
    void Hold(int sensor, bool held, float first, float after, void (GameConfigEditor::*step)(bool),
              bool arg);

    // The mouse on the rows on show: a click on one selects it, the wheel moves the selection.
    // True when the click was on the selected row (which confirms it, as Return does).
    bool Point();
    ListPointer pointer_;

    std::array<GameObject*, 8> sensors_{};
    GameObject* sensorC_ = nullptr;
    std::array<bool, 8> isPush{};
    std::array<float, 8> PushTime{};
    int shownRing_ = -1;
    std::vector<std::pair<TextLabel*, Msg>> captions_;
};

}  // namespace korvex
