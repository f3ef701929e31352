#pragma once
// The practice panel on the pause screen: the stretch of the song to play (start and length in
// whole seconds) and the playback speed, each with an up and a down button that repeats while
// held. Every change is stored at once; the driver reads the stored values when the screen
// (re)starts. The panel runs only while it is shown (paused in practice mode).
#include <array>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "state/GameSession.h"

namespace korvex {

class GameObject;
class Preferences;
class TextLabel;

class PracticeManager : public Component {
  public:
    static constexpr std::string_view KEY_START = "Practice_StartTime";
    static constexpr std::string_view KEY_LENGTH = "Practice_LengthTime";
    static constexpr std::string_view KEY_SCALE = "Practice_TimeScale";

    static constexpr int MIN_LENGTH = 5;
    static constexpr float MIN_SCALE = 0.5f;
    static constexpr float MAX_SCALE = 2.0f;
    static constexpr float SCALE_STEP = 0.25f;
    // Seconds a button is held before it repeats every frame.
    static constexpr float REPEAT_DELAY = 0.5f;
    // The song length when no clip could be measured.
    static constexpr float UNKNOWN_LENGTH = SongChoice::UNKNOWN_LENGTH;

    enum BUTTON { START_UP = 0, START_DOWN, LENGTH_UP, LENGTH_DOWN, SCALE_UP, SCALE_DOWN, BUTTON_MAX };

    // Length of the song in seconds (SongChoice::musicLength), set by the screen's design.
    float MusicLength = UNKNOWN_LENGTH;

    PracticeManager() = default;
    PracticeManager(const PracticeManager&) = default;

    void Awake() override;
    void Update() override;

    // One step of a button with its limits, stored and shown.
    void Step(int button);
    // Normalises and shows the start and length, and stores both.
    void SetTimer();
    // Reads the stored values (no normalising) and shows them.
    void Load(Preferences& prefs);

    // The stored speed; 1 is written when there is none. A stored value off the scale reads as the
    // nearest step, and one that is not a positive number as 1, so a play never runs at speed 0.
    static float ReadTimeScale(Preferences& prefs);
    // Whether a speed is one of the panel's: 0.5 to 2.0 in steps of 0.25.
    static bool ValidTimeScale(float scale);
    // Minutes ":" two-digit seconds.
    static std::string Clock(int seconds);
    // "x" and the speed with two decimals.
    static std::string ScaleText(float scale);

    int StartTime = 0;
    int LengthTime = 60;
    float MusicTimeScale = 1.0f;
    std::array<bool, BUTTON_MAX> isPush{};
    std::array<float, BUTTON_MAX> PushTime{};

    // Set by the screen's design.
    std::array<GameObject*, BUTTON_MAX> objButtons{};  // in BUTTON order
    TextLabel* txtStart = nullptr;
    TextLabel* txtLength = nullptr;
    TextLabel* txtTimeScale = nullptr;
    TextLabel* txtStartTime = nullptr;
    TextLabel* txtLengthTime = nullptr;
    TextLabel* txtScale = nullptr;

    // Hold handling for one button this frame, with the unscaled frame time.
    void Hold(int button, bool held, float dt);

  private:
    void ShowScale();
};

}  // namespace korvex
