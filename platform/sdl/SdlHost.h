#pragma once
// The desktop host: one SDL window, its event pump feeding the engine's Input, the frame loop paced
// to Time::targetFrameRate, and the drawing of each frame with the in-window dialogs and text
// keyboard on top.
//
// Pacing: every turn has its start on a schedule of whole frame periods. Between turns the loop
// sleeps on the event queue until a moment before the next start, then waits out the last part in
// short sleeps, so the frame rate is the target's (a late start is made up by the next frames, and a
// turn more than a period late starts a new schedule). A still picture on a screen that allows it
// is paced at the idle rate, and any event then starts the next turn at once.
//
// Arrival: events are taken from SDL's queue as they come while the loop waits (and at the start
// of each turn), each with its arrival on the monotonic clock (EventArrival: SDL's time stamp, the
// moment it was taken, the X server's time of the event); the next turn feeds them to Input at
// those moments on the host clock (Time::realtimeSinceStartup, which runs with the monotonic clock
// from turn to turn), never before the previous turn.
//
// Services come from whoever builds the host (app/): an audio system, preferences, credentials,
// clipboard and random source. Missing ones get desktop defaults: the SDL audio system, the SDL
// clipboard, a seeded random source, and in-memory preferences and credentials (nothing is written
// anywhere unless real ones are handed in).
//
// Pointer input: SDL finger ids get slots 0..9 (FingerSlots); normalised finger positions become
// window pixels; the mouse is fed as the mouse (the engine makes it finger 0 when no finger is
// down) and SDL's mouse events synthesised from touches are dropped. While a dialog or the text
// keyboard is open, it takes the events and the engine's input is blocked. Game controllers come
// and go as they are plugged in (SdlControllers).
#include <SDL.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AudioSystem.h"
#include "platform/Clipboard.h"
#include "platform/Credentials.h"
#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Result.h"
#include "platform/media/SdlRenderer.h"
#include "platform/sdl/EventArrival.h"
#include "platform/sdl/FingerSlots.h"
#include "platform/sdl/SdlControllers.h"
#include "platform/sdl/SdlDialogs.h"
#include "platform/sdl/SdlTextKeyboard.h"

namespace korvex {

struct SdlHostOptions {
    std::string title = "Korvex";
    int width = 600;  // window size in screen units; portrait by default
    int height = 960;
    bool hidden = false;  // tests: no window shown on the desktop
};

struct SdlHostServices {
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<Credentials> credentials;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<Random> random;
};

class SdlHost final : public Host {
  public:
    static Result<std::unique_ptr<SdlHost>> Create(SdlHostOptions options = {},
                                                   SdlHostServices services = {});
    ~SdlHost() override;

    // Runs loop turns until Quit is asked or the window is closed.
    void Run();
    // Full screen (at the desktop's size) and back; F11 in the window. Where nothing grants the
    // request (an X server without a window manager), the window itself is made borderless and
    // as large as the desktop once the request is seen to have come to nothing.
    void ToggleFullScreen();
    // Full screen, either way.
    bool fullScreen() const;
    void RunFor(double seconds) override;
    bool RunUntil(const std::function<bool()>& done, double seconds) override;
    // One loop turn: events, answered dialogs, engine turn of `dt` seconds, audio, draw, present.
    // Run measures dt; tests pass their own. The events taken since the last turn arrive within it.
    void Step(double dt);
    // Takes what SDL's queue holds now, each event with its arrival, for the next turn; false
    // once the window was asked to close.
    bool PumpEvents();
    void Draw();
    // Scripted touches (korvex play --touches in the window): each arrives with the first turn whose
    // host time has reached `hostTime`, at that time and at `gameTime` when given.
    bool ScriptTouch(double hostTime, TouchAction action, int fingerId, Vector2 field,
                     double gameTime = EventTime::UNKNOWN) override;

    // Draws the current frame again and saves it as PNG / returns its pixels.
    Status SaveScreenshot(const std::string& path) override;
    Result<Image> CaptureFrame();

    AudioSystem& audio() override { return *services_.audio; }
    Preferences& preferences() override { return *services_.preferences; }
    Credentials& credentials() override { return *services_.credentials; }
    Clipboard& clipboard() override { return *services_.clipboard; }
    Random& random() override { return *services_.random; }
    Dialogs& dialogs() override { return dialogs_; }
    TextKeyboard& keyboard() override { return keyboard_; }
    SdlDialogs& sdlDialogs() { return dialogs_; }
    SdlTextKeyboard& sdlKeyboard() { return keyboard_; }

    // Drawable size in pixels (larger than the window size on high-density screens).
    int screenWidth() const override;
    int screenHeight() const override;

    SDL_Window* window() const { return window_; }
    SdlRenderer& renderer() { return *renderer_; }
    const FingerSlots& fingerSlots() const { return slots_; }
    const SdlControllers& controllers() const { return controllers_; }
    // The frame pacing's schedule, monotonic seconds: the start planned for the turn after one
    // planned at `planned` that started at `started`, `period` seconds apart (a turn that started
    // more than a period late starts the schedule again from itself).
    static double NextTurn(double planned, double started, double period);
    // How the wait before a turn ends: this long before the planned start the loop stops sleeping
    // on the event queue (whose timeout counts whole milliseconds) and sleeps in short steps, and
    // this long before it, it only yields.
    static constexpr double QUEUE_SLEEP_MARGIN = 0.002;
    static constexpr double SHORT_SLEEP_MARGIN = 0.0002;

  private:
    SdlHost();
    Status Init(const SdlHostOptions& options, SdlHostServices services);
    void HandleEvent(const SDL_Event& e, EventTime at);
    void FeedPointer(const SDL_Event& e, EventTime at);
    void ReleaseEverything(EventTime at);
    // An event from SDL's queue: noted with its arrival (a system message only tells the next
    // event's server time); false for a system message.
    bool Take(const SDL_Event& e);
    // Sleeps until the monotonic time `until`, taking events as they come; with `wakeOnEvent` the
    // first event ends the wait (true).
    bool WaitUntil(double until, bool wakeOnEvent);
    // The turn of `dt` host seconds that starts at monotonic time `started`.
    void StepAt(double dt, double started);
    void DeliverScript(double from, double to);
    void FeedWheel(const SDL_MouseWheelEvent& e);
    bool overlayOpen() const { return dialogs_.isOpen() || keyboard_.isVisible(); }
    Vector2 MouseToPixels(int x, int y) const;

    SdlHostServices services_;
    SdlDialogs dialogs_;
    SdlTextKeyboard keyboard_;
    FingerSlots slots_;
    SdlControllers controllers_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool videoInitialised_ = false;
    bool closeRequested_ = false;
    // Events taken since the last turn, with their arrival (monotonic seconds).
    struct Taken {
        SDL_Event event;
        double arrived;
    };
    std::vector<Taken> taken_;
    EventArrival arrival_;
    double plannedTurn_ = 0;  // monotonic seconds
    struct Scripted {
        double hostTime;
        std::uint64_t order;
        TouchAction action;
        int fingerId;
        Vector2 field;
        double gameTime;
    };
    std::vector<Scripted> script_;  // by (host time, order)
    std::uint64_t scriptOrder_ = 0;
    bool mouseFinger_ = false;  // the left button went down with no finger on the screen
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keysHeld_{};
    double lastTurn_ = 0;  // monotonic seconds at the start of the last turn
    // The picture on screen: its digest, how many turns it has stayed, whether it must be drawn
    // anyway (the window was exposed or resized, an overlay was open).
    std::uint64_t shownDigest_ = 0;
    int stillTurns_ = 0;
    bool mustDraw_ = true;
    double lastDrawn_ = 0;  // host time of the last picture drawn
    // The full-screen request waits to be checked until then; the window covers the desktop by
    // itself (no one granted the request) and the place and size it had before.
    std::optional<std::chrono::steady_clock::time_point> fullScreenCheck_;
    bool coversDesktop_ = false;
    SDL_Rect windowedPlace_{0, 0, 0, 0};
    void CheckFullScreen();

  public:
    // Turns of an unchanged picture after which a screen that allows it is paced at its idle rate.
    static constexpr int STILL_TURNS_BEFORE_IDLE = 15;
    // How long a full-screen request is given before the window is checked.
    static constexpr std::chrono::milliseconds FULL_SCREEN_GRACE{300};
    int stillTurns() const { return stillTurns_; }
    // Frames drawn and presented so far (a still picture is not drawn again).
    std::int64_t framesPresented() const { return presented_; }

  private:
    std::int64_t presented_ = 0;
};

}  // namespace korvex
