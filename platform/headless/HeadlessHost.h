#pragma once
// The test host: the real engine on a simulated clock. No window, no sleeping, no device.
//
// Every loop turn is one frame of frameTime() host seconds, except that a frame is cut short so
// that it ends exactly at the time of the next scripted event; the event is then part of the turn
// whose host time (Time::realtimeSinceStartup) equals the script's time exactly, and it arrives
// at that time (EventTime). Touches are
// scripted as raw down/move/up events, and the game sees them with the phases a touch screen gives
// (see Input.h): Began in the turn it arrives, then Moved or Stationary per turn, Ended in the turn
// the finger lifts. Audio positions advance with the host clock (HeadlessAudioSystem); every sound
// played and dialog shown is recorded.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/Result.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessTextKeyboard.h"

namespace korvex {

class HeadlessAudioSystem;
class MemoryPreferences;
class MemoryCredentials;
class MemoryClipboard;
class StdRandom;
class SoftwareFrame;

class HeadlessHost : public Host {
  public:
    // Window size in pixels (portrait 10:16 by default) and frame time in seconds.
    explicit HeadlessHost(int width = 1200, int height = 1920, double frameTime = 1.0 / 120.0);
    ~HeadlessHost() override;

    // Frame time for the following runs; not positive or NaN is refused (kept as it was).
    void SetFrameTime(double seconds);
    double frameTime() const { return frameTime_; }
    void SetScreenSize(int width, int height);

    // Loads a registered screen now (before a run), returning an error for an unknown name.
    Status LoadScene(const std::string& name);

    // Runs loop turns.
    void RunFrames(int frames);
    // Runs until the host clock has advanced by `seconds` (the last frame is cut to land on it).
    void RunFor(double seconds) override;
    // Runs until the host clock reads `hostTime` exactly (nothing if it already passed).
    void RunUntilTime(double hostTime);
    // Runs turns until `done` holds (checked before each turn), for at most `timeoutSeconds` of host
    // time; false on timeout.
    bool RunUntil(const std::function<bool()>& done, double timeoutSeconds = 600.0) override;
    // One turn of exactly `dt` seconds (scripted events due within it still cut it short).
    void Step(double dt);

    double hostTime() const { return hostTime_; }
    std::int64_t turns() const { return turns_; }

    // Scripted input at host times (seconds). Events at equal times keep the order they were given;
    // one scheduled for a time already past arrives with the next turn.
    // Positions are screen pixels (top left, y down); WorldToScreen converts field positions.
    void TouchDown(double time, int fingerId, Vector2 screen);
    void TouchMove(double time, int fingerId, Vector2 screen);
    void TouchUp(double time, int fingerId, Vector2 screen);
    // Down at `time`, up `holdSeconds` later at the same place.
    void Tap(double time, int fingerId, Vector2 screen, double holdSeconds = 0.05);
    void Key(double time, KeyCode key, bool down);
    // The mouse: a button (0 left, 1 right, 2 middle) at a screen position, a move, and a click of
    // the left button held `holdSeconds`; the wheel by notches (positive away from the player).
    void MouseButton(double time, int button, bool down, Vector2 screen);
    void MouseMove(double time, Vector2 screen);
    void Click(double time, Vector2 screen, double holdSeconds = 0.05);
    void MouseWheel(double time, float notches);
    void Text(double time, std::string utf8);
    // Field (world) position → screen pixels through the main camera (identity without one: world
    // units are then pixels).
    Vector2 WorldToScreen(Vector2 world) const;
    int pendingScriptEvents() const { return static_cast<int>(script_.size() - nextScript_); }

    // Services.
    AudioSystem& audio() override;
    Preferences& preferences() override;
    Credentials& credentials() override;
    Clipboard& clipboard() override;
    Random& random() override;
    Dialogs& dialogs() override { return dialogs_; }
    TextKeyboard& keyboard() override { return keyboard_; }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }

    HeadlessAudioSystem& headlessAudio() { return *audio_; }
    HeadlessDialogs& headlessDialogs() { return dialogs_; }
    HeadlessTextKeyboard& headlessKeyboard() { return keyboard_; }
    MemoryPreferences& memoryPreferences() { return *preferences_; }

    // Draws the current frame with the desktop host's software renderer and writes a PNG.
    Status RenderToPng(const std::string& path);
    Status SaveScreenshot(const std::string& path) override { return RenderToPng(path); }
    // Touches at field positions, through the main camera.
    bool ScriptTouch(double time, TouchAction action, int fingerId, Vector2 field,
                     double gameTime = EventTime::UNKNOWN) override;
    bool SetReplayFeed(ReplayFeed feed) override;
    Result<Image> Render();
    Result<Image> CaptureFrame() override { return Render(); }
    Status StartSoundCapture(int rate) override;
    std::vector<float> TakeCapturedSound() override;

  private:
    struct ScriptEvent {
        enum class Kind { Down, Move, Up, Key, Text, Mouse, MouseMove, Wheel };
        double time;
        std::uint64_t order;
        Kind kind;
        int fingerId;
        Vector2 position;
        KeyCode key;
        bool down;
        std::string text;
        float notches = 0;
        double gameTime = EventTime::UNKNOWN;  // a touch scripted on the game clock
    };
    void Schedule(ScriptEvent event);
    // One turn of at most `frame` seconds that does not pass the absolute time `limit`.
    void Advance(double frame, double limit);
    // Feeds the events due by now; `turnStart` is the host time the turn began at.
    void DeliverScript(double turnStart);

    int width_;
    int height_;
    double frameTime_;
    double hostTime_ = 0;
    std::int64_t turns_ = 0;
    std::vector<ScriptEvent> script_;  // sorted by (time, order)
    std::size_t nextScript_ = 0;
    std::uint64_t scriptOrder_ = 0;
    ReplayFeed replay_;

    std::unique_ptr<HeadlessAudioSystem> audio_;
    std::unique_ptr<MemoryPreferences> preferences_;
    std::unique_ptr<MemoryCredentials> credentials_;
    std::unique_ptr<MemoryClipboard> clipboard_;
    std::unique_ptr<StdRandom> random_;
    HeadlessDialogs dialogs_;
    HeadlessTextKeyboard keyboard_;
    std::unique_ptr<SoftwareFrame> frame_;  // made on the first render
};

}  // namespace korvex
