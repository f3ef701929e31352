#pragma once
// The pause button of the game screen. Held for a second it pauses the song; while paused a tap
// resumes, a slide off the button restarts the song (not in a course) and another one-second hold
// quits to the selection screen. In practice mode the pause shows the practice panel instead of
// the overlay, and resuming restarts the stretch with the panel's settings. Holds are measured on
// real time, whatever the practice speed.
#include <string>

#include "core/Messages.h"
#include "platform/Component.h"
#include "state/PlayState.h"
#include "ui/SceneObject.h"

namespace korvex {

class CreateNotes;
struct ScreenContext;
class GameObject;
class SpriteRenderer;
class TextLabel;

class PauseProcess : public Component {
  public:
    static constexpr float PAUSE_TIME = 1.0f;
    // Real seconds after the screen starts before the button answers.
    static constexpr float WAIT_TIME = 0.5f;
    static constexpr float BUTTON_WIDTH = 2.56f;
    static constexpr float BUTTON_HEIGHT = 1.28f;
    static constexpr Msg CAPTION_PLAYING = Msg::PAUSE_CAPTION_PLAYING;
    static constexpr Msg CAPTION_PAUSED = Msg::PAUSE_CAPTION_PAUSED;
    static constexpr Msg CAPTION_PAUSED_COURSE = Msg::PAUSE_CAPTION_PAUSED_COURSE;
    // Escape on the desktop: the play pauses and asks before it is left.
    static constexpr Msg MSG_LEAVE = Msg::PAUSE_LEAVE;
    static constexpr int CAPTION_SIZE_PLAYING = 40;
    static constexpr int CAPTION_SIZE_PAUSED = 23;
    // With conf_ResumeCountdown on, a tap that resumes counts 3, 2, 1 first (real seconds); the
    // song stays paused until the count is over.
    static constexpr float COUNTDOWN_TIME = 3.0f;

    PauseProcess() = default;
    PauseProcess(const PauseProcess&) = default;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Pauses at the current song time and shows the overlay or the practice panel.
    void SetPause();

    float PushTime = 0;
    int Mode = 0;  // 0 playing, 1 paused
    bool isPush = false;
    float GameWaitTime = 0;

    // Set by the screen's design.
    CreateNotes* scrCreateNotes = nullptr;
    // The play it pauses: course mode, practice, a failure (set by the screen's design).
    ScreenContext* context = nullptr;
    GameObject* objButton = nullptr;  // carries the touch area, tagged
    SpriteRenderer* srButton = nullptr;
    GameObject* objPauseMask = nullptr;
    TextLabel* txtPauseMask = nullptr;
    GameObject* objPracticeTimer = nullptr;
    TextLabel* txtPause = nullptr;
    TextLabel* txtCountdown = nullptr;  // the count before the song resumes
    // Seconds of the count still to go; 0 when none is running.
    float Countdown = 0;
    bool CountsDown() const { return countdownOn_; }

  private:
    void Measure(float dt);
    void ResetButton();
    void Caption(bool paused);
    void Resume();
    // The tap that ends a pause: the count when it is on, else Resume.
    void AskResume();
    // Each frame of the count; false once it is over (or not running).
    bool RunCountdown(float dt);
    void ShowPaused(bool shown);
    bool countdownOn_ = false;
};

}  // namespace korvex
