#pragma once
// The timing calibration screen's driver. After a short settle it plays the click track (sixteen
// clicks at 120 BPM, the first 1 s in) as music, so that its clock follows what is heard exactly
// as the game clock follows a song; every press (a touch anywhere, any key or controller button
// but the back key) answers a click (core/TimingCalibration). Each press's offset shows at once;
// once the last click has passed, the mean, the spread and the proposed judgement offset show,
// with the output latency the audio device reports. Confirming stores the proposal under
// conf_JudgeTiming and goes back to the option screen.
//
// Why the latency is shown and not added: the clock, like the game clock, follows the position
// the mixer hands the device, so what the device adds reaches every click here as it reaches
// every note in a play, and the presses measure it with the player's own lateness. The answer
// already holds it; adding the reported figure as well would count it twice.
//
// Controls once the run is over: button 5 or the confirm key stores, button 8 or the back key
// leaves without storing, button 1 or R runs again. The back key leaves during the run too.
#include <array>
#include <memory>
#include <optional>

#include "platform/Component.h"

namespace korvex {

class AudioClip;
class AudioSource;
class GameObject;
class SpriteRenderer;
class TextLabel;
struct CalibrationRun;
struct ScreenContext;

class CalibrationManager : public Component {
  public:
    enum class PHASE { SETTLING, RUNNING, RESULT, LEFT };
    static constexpr float SETTLE_TIME = 0.5f;
    // The clock is put back on the track's position once they are this far apart.
    static constexpr double SYNC_TOLERANCE = 0.0005;
    // The track lasts this long beyond the last press it takes.
    static constexpr double TRACK_TAIL = 0.75;
    // Seconds a click lights the pulse.
    static constexpr double PULSE = 0.12;
    static constexpr float VOLUME = 0.6f;

    CalibrationManager() = default;
    CalibrationManager(const CalibrationManager&) = delete;

    void Start() override;
    void Update() override;

    // The clicks in silence, as one clip at the click's rate; plain silence without a click (a run
    // without audio keeps the same clock).
    static std::shared_ptr<AudioClip> ClickTrack(const std::shared_ptr<AudioClip>& click);

    PHASE phase() const { return phase_; }
    // The run's clock this turn, seconds; 0 when the clicks start.
    double clock() const { return clock_; }
    void Confirm();
    void Again();
    void Leave();

    // ---- The screen's design fills these ----
    ScreenContext* context = nullptr;
    AudioSource* asClicks = nullptr;
    std::shared_ptr<AudioClip> click;  // null: the run is silent
    AudioSource* SoundEffect = nullptr;
    std::array<std::shared_ptr<AudioClip>, 2> SEClip{};  // 0 select, 1 decision
    TextLabel* txtGuide = nullptr;
    TextLabel* txtCount = nullptr;  // "n / 16" in the field's centre
    std::array<TextLabel*, 16> txtOffsets{};
    TextLabel* txtMean = nullptr;
    TextLabel* txtSpread = nullptr;
    TextLabel* txtLatency = nullptr;
    TextLabel* txtProposal = nullptr;
    SpriteRenderer* srPulse = nullptr;
    // Captions on buttons 5 (confirm), 8 (back) and 1 (again), shown once the run is over.
    GameObject* objConfirmUI = nullptr;
    GameObject* objBackUI = nullptr;
    GameObject* objAgainUI = nullptr;

  private:
    // One press this turn, at the host time (Time::unscaledTime) it arrived.
    struct Press {
        double hostTime;
    };
    CalibrationRun& run() const;
    void StartRun();
    void FollowTrack(double previous);
    void Finish();
    // This turn's press, if any: a touch that began (at its arrival; a held key is a finger), or a
    // key or button that went down (the back key excepted; at the turn's time). Several in one
    // turn are one press, at the earliest.
    std::optional<Press> TakePress() const;
    // Where a press falls on the run's clock.
    double ClockAt(const Press& press) const;
    void ShowOffset(int k);
    void ShowResult();
    void ShowControls(bool shown);
    void PlaySE(int se);
    bool Released(int button) const;

    PHASE phase_ = PHASE::SETTLING;
    float settled_ = 0;
    double clockBase_ = 0;  // Time::unscaledTime at 0 on the clock
    double clock_ = 0;
    std::shared_ptr<AudioClip> track_;
    std::array<GameObject*, 8> sensors_{};
};

}  // namespace korvex
