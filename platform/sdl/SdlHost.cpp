#include "platform/sdl/SdlHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/AudioSystem.h"
#include "platform/Camera.h"
#include "platform/MemoryCredentials.h"
#include "platform/MemoryPreferences.h"
#include "platform/Pictures.h"
#include "platform/StdRandom.h"
#include "platform/media/MediaServices.h"
#include "platform/sdl/SdlAudioSystem.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/sdl/SdlKeyMap.h"
#include "platform/sdl/X11Window.h"

namespace korvex {

namespace {

// Monotonic seconds (the clock EventArrival reads).
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The constructor is private, so make_unique cannot be used here. When Init fails, the half-built
// host is destroyed on return, and its destructor copes with whichever handles are still null.
Result<std::unique_ptr<SdlHost>> SdlHost::Create(SdlHostOptions options, SdlHostServices services) {
    std::unique_ptr<SdlHost> host(new SdlHost());
    if (Status s = host->Init(options, std::move(services)); !s) return Error{s.error()};
    return host;
}

Status SdlHost::Init(const SdlHostOptions& options, SdlHostServices services) {
    // Touch is read from the finger events; SDL must not also turn the mouse into touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Error{std::string("cannot start the display: ") + SDL_GetError()};
    videoInitialised_ = true;
    // Without controllers the game is played as ever.
    if (!controllers_.Init()) std::fprintf(stderr, "korvex: no game controllers: %s\n", SDL_GetError());

    const int w = std::clamp(options.width, 64, 8192), h = std::clamp(options.height, 64, 8192);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) return Error{std::string("cannot open the window: ") + SDL_GetError()};
    SDL_SetWindowMinimumSize(window_, 64, 64);
    // No vsync: the loop paces itself to the target frame rate.
    sdl_ = SDL_CreateRenderer(window_, -1, 0);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) return Error{std::string("cannot draw in the window: ") + SDL_GetError()};
    auto renderer = SdlRenderer::Create(sdl_);
    if (!renderer) return Error{renderer.error()};
    renderer_ = std::move(*renderer);
    // SDL starts text input with the window; an IME would then swallow the play keys. The text
    // keyboard turns it on while it is open.
    SDL_StopTextInput();
    // The system messages carry the X server's time of each key, button and motion event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    arrival_.NoteTicks(Now(), SDL_GetTicks64());

    services_ = std::move(services);
    if (!services_.audio) {
        auto audio = SdlAudioSystem::Create();
        if (!audio) return Error{"no audio output: " + audio.error()};
        services_.audio = std::move(*audio);
    }
    if (!services_.preferences) services_.preferences = std::make_unique<MemoryPreferences>();
    if (!services_.credentials) services_.credentials = std::make_unique<MemoryCredentials>();
    if (!services_.clipboard) services_.clipboard = std::make_unique<SdlClipboard>();
    if (!services_.random) services_.random = std::make_unique<StdRandom>();
    lastTurn_ = Now();
    return {};
}

SdlHost::SdlHost() : Host(MediaLoaders()) {}

SdlHost::~SdlHost() {
    for (Taken& t : taken_) {
        if (t.event.type == SDL_DROPFILE) SDL_free(t.event.drop.file);
    }
    keyboard_.Close();
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlHost::screenWidth() const {
    int w = 0, h = 0;
    // The size is asked for on each call, so a resize or full-screen switch shows up at once.
    // Without a renderer the result stays 0.
    if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
    return w;
}

int SdlHost::screenHeight() const {
    int w = 0, h = 0;
    if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
    return h;
}

// Scales window units to drawable pixels, each axis by itself. In a window 600 units wide with
// 1200 pixels, x = 150 becomes 300. A window of zero size uses a factor of 1 instead of dividing
// by zero.
Vector2 SdlHost::MouseToPixels(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(screenWidth()) / ww : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(screenHeight()) / wh : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

void SdlHost::ReleaseEverything(EventTime at) {
    Input& in = input();
    for (int slot : slots_.ReleaseAll()) in.FeedFingerCancel(slot, at);
    if (mouseFinger_ || in.GetMouseButton(0)) in.FeedMouseButton(0, false, in.mousePosition(), at);
    mouseFinger_ = false;
    controllers_.ReleaseAll(in);
    for (size_t k = 0; k < keysHeld_.size(); ++k) {
        if (!keysHeld_[k]) continue;
        in.FeedKey(static_cast<KeyCode>(k), false, at);
        keysHeld_[k] = false;
    }
}

void SdlHost::FeedPointer(const SDL_Event& e, EventTime at) {
    Input& in = input();
    const float w = static_cast<float>(screenWidth()), h = static_cast<float>(screenHeight());
    switch (e.type) {
        case SDL_FINGERDOWN:
            if (auto slot = slots_.Down(e.tfinger.fingerId))
                in.FeedFingerDown(*slot, {e.tfinger.x * w, e.tfinger.y * h}, at);
            break;
        case SDL_FINGERMOTION:
            if (auto slot = slots_.Find(e.tfinger.fingerId))
                in.FeedFingerMove(*slot, {e.tfinger.x * w, e.tfinger.y * h}, at);
            break;
        case SDL_FINGERUP:
            if (auto slot = slots_.Up(e.tfinger.fingerId))
                in.FeedFingerUp(*slot, {e.tfinger.x * w, e.tfinger.y * h}, at);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // made by SDL from a finger we already have
            const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                               : e.button.button == SDL_BUTTON_RIGHT  ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
            if (button < 0) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (button == 0 && down && slots_.down() == 0) {
                // The engine makes this press finger 0: real fingers meanwhile take other slots.
                mouseFinger_ = true;
                slots_.SetMouseHoldsZero(true);
            }
            if (button == 0 && !down) mouseFinger_ = false;
            in.FeedMouseButton(button, down, MouseToPixels(e.button.x, e.button.y), at);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            in.FeedMouseMove(MouseToPixels(e.motion.x, e.motion.y), at);
            break;
        default:
            break;
    }
}

void SdlHost::FeedWheel(const SDL_MouseWheelEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
        // As the system reports it, "natural" scrolling included (the lists then follow it as other
        // programs do); fractions from smooth wheels and touch pads.
#if SDL_VERSION_ATLEAST(2, 0, 18)
    input().FeedMouseWheel(e.preciseY);
#else
    input().FeedMouseWheel(static_cast<float>(e.y));
#endif
}

void SdlHost::HandleEvent(const SDL_Event& e, EventTime at) {
    Input& in = input();
    in.SetBlocked(overlayOpen());
    const int w = screenWidth(), h = screenHeight();

    if (e.type == SDL_QUIT) {
        closeRequested_ = true;
        Quit();
        return;
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
         e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN))
        mustDraw_ = true;  // the window's picture is gone or the wrong size
    if (e.type == SDL_DROPFILE) {
        // SDL hands over the path's memory with the event.
        if (e.drop.file) {
            const std::string path = e.drop.file;
            SDL_free(e.drop.file);
            DropFile(path);
        }
        return;
    }
    const bool focusLost = (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ||
                           e.type == SDL_APP_WILLENTERBACKGROUND;
    if (focusLost) {
        SDL_Event lost = e;
        if (e.type != SDL_WINDOWEVENT) {
            lost.type = SDL_WINDOWEVENT;
            lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        }
        keyboard_.HandleEvent(lost, w, h);
        ReleaseEverything(at);
        return;
    }

    if (controllers_.HandleEvent(e, in)) return;

    // The topmost overlay takes the event first: dialogs are drawn over the keyboard.
    bool taken = false;
    if (dialogs_.isOpen())
        taken = dialogs_.HandleEvent(e, w, h);
    else if (keyboard_.isVisible())
        taken = keyboard_.HandleEvent(e, w, h);

    // Pointer and key state always reaches Input (which ignores it while blocked), so finger slots
    // and held keys stay true to the hardware when an overlay closes.
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            FeedPointer(e, at);
            break;
        case SDL_MOUSEWHEEL:
            if (!taken) FeedWheel(e.wheel);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            // F11 is the window's own: full screen and back, the layout kept by the camera.
            if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
                if (e.type == SDL_KEYDOWN) ToggleFullScreen();
                break;
            }
            const KeyCode key = SdlKeyMap::FromScancode(e.key.keysym.scancode);
            if (key == KeyCode::None) break;
            // A key pressed for an overlay (Enter on a dialog) stays the overlay's: its release is
            // not shown to the game either.
            bool& held = keysHeld_[static_cast<size_t>(key)];
            if (e.type == SDL_KEYDOWN && !in.blocked() && !held) {
                held = true;
                in.FeedKey(key, true, at);
            } else if (e.type == SDL_KEYUP && held) {
                held = false;
                in.FeedKey(key, false, at);
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (!taken) in.FeedText(e.text.text);
            break;
        default:
            break;
    }
}

bool SdlHost::Take(const SDL_Event& e) {
    if (e.type == SDL_SYSWMEVENT) {
        arrival_.NoteSystemMessage(e);
        return false;
    }
    const double now = Now();
    taken_.push_back({e, arrival_.Arrival(e, now)});
    // A close asked for while waiting ends the loop at once.
    if (e.type == SDL_QUIT) {
        closeRequested_ = true;
        Quit();
    }
    return true;
}

bool SdlHost::PumpEvents() {
    arrival_.NoteTicks(Now(), SDL_GetTicks64());
    SDL_Event e{};
    while (SDL_PollEvent(&e)) Take(e);
    return !closeRequested_;
}

bool SdlHost::ScriptTouch(double hostTime, TouchAction action, int fingerId, Vector2 field, double gameTime) {
    if (!std::isfinite(hostTime)) return false;
    const Scripted s{hostTime, ++scriptOrder_, action, fingerId, field, gameTime};
    auto it = std::upper_bound(script_.begin(), script_.end(), s,
                               [](const Scripted& a, const Scripted& b) { return a.hostTime < b.hostTime; });
    script_.insert(it, s);
    return true;
}

void SdlHost::DeliverScript(double from, double to) {
    std::size_t n = 0;
    Input& in = input();
    const Camera* camera = engine().mainCamera();
    for (; n < script_.size() && script_[n].hostTime <= to; ++n) {
        const Scripted& s = script_[n];
        const Vector2 at = camera ? camera->WorldToScreen(s.field, screenWidth(), screenHeight()) : s.field;
        const EventTime when{std::clamp(s.hostTime, from, to), s.gameTime};
        switch (s.action) {
            case TouchAction::Down:
                in.FeedFingerDown(s.fingerId, at, when);
                break;
            case TouchAction::Move:
                in.FeedFingerMove(s.fingerId, at, when);
                break;
            case TouchAction::Up:
                in.FeedFingerUp(s.fingerId, at, when);
                break;
        }
    }
    script_.erase(script_.begin(), script_.begin() + static_cast<std::ptrdiff_t>(n));
}

void SdlHost::Draw() {
    // A picture that has not changed is not drawn again: the window keeps showing it.
    const std::uint64_t digest = SdlRenderer::SceneDigest(engine(), screenWidth(), screenHeight());
    const bool overlays = overlayOpen();
    if (digest == shownDigest_ && !overlays && !mustDraw_) {
        ++stillTurns_;
        return;
    }
    stillTurns_ = 0;
    // A screen that animates all the time may ask for fewer pictures than turns.
    const int cap = time().drawFrameRate;
    const double now = time().realtimeSinceStartup;
    if (cap > 0 && !overlays && !mustDraw_ && presented_ > 0 && now - lastDrawn_ < 1.0 / cap) return;
    lastDrawn_ = now;
    shownDigest_ = digest;
    mustDraw_ = overlays;  // drawn again once more after an overlay closes
    renderer_->DrawFrame(engine(), screenWidth(), screenHeight(), SdlOverlays{&dialogs_, &keyboard_});
    SDL_RenderPresent(sdl_);
    ++presented_;
}

void SdlHost::Step(double dt) {
    StepAt(dt, Now());
}

void SdlHost::StepAt(double dt, double started) {
    CheckFullScreen();
    if (!(dt >= 0.0) || !std::isfinite(dt)) dt = 0.0;
    slots_.EndTurn();
    if (!mouseFinger_) slots_.SetMouseHoldsZero(false);
    PumpEvents();
    // This turn's host time is the last one's plus dt; an event arrived so long before the turn's
    // start, but not before the last turn (whose input it missed by no more than that).
    const double from = time().realtimeSinceStartup, to = from + dt;
    std::vector<Taken> taken;
    taken.swap(taken_);
    for (const Taken& t : taken) {
        EventTime at;
        at.host = std::clamp(to - (started - t.arrived), from, to);
        if (!std::isfinite(at.host)) at.host = to;
        HandleEvent(t.event, at);
    }
    taken.clear();
    if (taken_.empty()) taken_.swap(taken);  // keeps the buffer
    DeliverScript(from, to);
    input().SetBlocked(overlayOpen());
    dialogs_.RunAnsweredCallbacks();
    input().SetBlocked(overlayOpen());
    engine().Turn(dt);
    services_.audio->Update(dt);
    Draw();
}

double SdlHost::NextTurn(double planned, double started, double period) {
    if (!(period > 0) || !std::isfinite(period)) return started;
    if (!std::isfinite(planned) || started - planned > period) return started + period;
    return planned + period;
}

bool SdlHost::WaitUntil(double until, bool wakeOnEvent) {
    SDL_Event e{};
    for (;;) {
        bool took = false;
        const double left = until - Now();
        if (left <= 0) return false;
        if (left > QUEUE_SLEEP_MARGIN) {
            // Asleep on the queue: SDL wakes the loop when an event comes, and it is taken then.
            const int ms = std::max(1, static_cast<int>((left - QUEUE_SLEEP_MARGIN) * 1000.0));
            arrival_.NoteTicks(Now(), SDL_GetTicks64());
            if (SDL_WaitEventTimeout(&e, ms)) {
                took = Take(e);
                while (SDL_PollEvent(&e)) took = Take(e) || took;
            }
        } else {
            while (SDL_PollEvent(&e)) took = Take(e) || took;
            if (left > SHORT_SLEEP_MARGIN)
                std::this_thread::sleep_for(
                    std::chrono::duration<double>(std::min(left - SHORT_SLEEP_MARGIN, 0.0005)));
            else
                std::this_thread::yield();
        }
        if (closeRequested_ || (took && wakeOnEvent)) return took;
    }
}

bool SdlHost::fullScreen() const {
    return coversDesktop_ || (window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
}

void SdlHost::ToggleFullScreen() {
    if (!window_) return;
    fullScreenCheck_.reset();
    mustDraw_ = true;
    if (coversDesktop_) {
        coversDesktop_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedPlace_.w, windowedPlace_.h);
        SDL_SetWindowPosition(window_, windowedPlace_.x, windowedPlace_.y);
        return;
    }
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) {
        SDL_GetWindowPosition(window_, &windowedPlace_.x, &windowedPlace_.y);
        SDL_GetWindowSize(window_, &windowedPlace_.w, &windowedPlace_.h);
    }
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        std::fprintf(stderr, "korvex: full screen: %s\n", SDL_GetError());
        return;
    }
    if (!full) fullScreenCheck_ = std::chrono::steady_clock::now() + FULL_SCREEN_GRACE;
}

void SdlHost::CheckFullScreen() {
    if (!fullScreenCheck_ || std::chrono::steady_clock::now() < *fullScreenCheck_) return;
    fullScreenCheck_.reset();
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) return;
    SDL_Rect desktop{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayBounds(display, &desktop) != 0) return;
    const std::optional<SDL_Rect> server = X11Window::ServerSize(window_);
    if (!server || (server->w == desktop.w && server->h == desktop.h)) return;
    // No one granted it: the window covers the desktop by itself.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, desktop.x, desktop.y);
    SDL_SetWindowSize(window_, desktop.w, desktop.h);
    coversDesktop_ = true;
    mustDraw_ = true;
}

void SdlHost::Run() {
    RunUntil([] { return false; }, -1);
}

void SdlHost::RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
}

bool SdlHost::RunUntil(const std::function<bool()>& done, double seconds) {
    lastTurn_ = Now();
    plannedTurn_ = lastTurn_;
    const double begin = lastTurn_;
    const bool timed = seconds >= 0 && std::isfinite(seconds);
    while (!quitRequested() && !closeRequested_) {
        if (done()) return true;
        const double start = Now();
        if (timed && start - begin >= seconds) return false;
        const double dt = start - lastTurn_;
        lastTurn_ = start;
        StepAt(dt, start);
        // A still picture on a screen that allows it is paced slower, and any event wakes it.
        const int idle = time().idleFrameRate;
        const bool still = idle > 0 && stillTurns_ >= STILL_TURNS_BEFORE_IDLE;
        const int rate = still ? std::min(idle, time().targetFrameRate) : time().targetFrameRate;
        if (rate <= 0) {
            plannedTurn_ = Now();
            continue;
        }
        plannedTurn_ = NextTurn(plannedTurn_, start, 1.0 / rate);
        // Woken by an event on a still picture: the next turn starts now, and the schedule with it.
        if (WaitUntil(plannedTurn_, still)) plannedTurn_ = Now();
    }
    return done();
}

Result<Image> SdlHost::CaptureFrame() {
    const int w = screenWidth(), h = screenHeight();
    if (w <= 0 || h <= 0) return Error{"the window has no pixels"};
    // The frame is drawn afresh and read before presenting, because SDL leaves the back buffer's
    // contents undefined after a present.
    renderer_->DrawFrame(engine(), w, h, SdlOverlays{&dialogs_, &keyboard_});
    Image image;
    image.width = w;
    image.height = h;
    // Four bytes per pixel in tightly packed rows: 600 by 960 needs 2,304,000 bytes with a pitch
    // of 2400.
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    const int rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4);
    SDL_RenderPresent(sdl_);
    if (rc != 0) return Error{std::string("cannot read the window: ") + SDL_GetError()};
    // Every fourth byte is alpha. Forcing it opaque keeps blending leftovers from showing as
    // transparency in the image.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

Status SdlHost::SaveScreenshot(const std::string& path) {
    Result<Image> image = CaptureFrame();
    if (!image) return Error{image.error()};
    return SavePng(*image, path);
}

}  // namespace korvex
