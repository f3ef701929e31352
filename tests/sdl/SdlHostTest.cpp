// The desktop host in a real window under the test display: screenshots, touches, mouse, dialogs,
// text keyboard and frame pacing. Events are injected the way SDL delivers them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/Define.h"
#include "library/SongImport.h"
#include "platform/Component.h"
#include "platform/Dialogs.h"
#include "platform/Pictures.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/X11Window.h"
#include "tests/sdl/SdlSceneFixture.h"

namespace korvex {
namespace {

using namespace korvex::test;

// Gives each test a fresh hidden host and scene. Finger, Mouse, Key and the other event helpers
// only queue SDL events; nothing reaches the input, dialogs or keyboard until Step runs a turn. A
// test therefore pushes, steps, then checks, and events pushed before one Step are handled in that
// same turn in their order.
class SdlHostTest : public ::testing::Test {
  protected:
    // A skip or a failed ASSERT here keeps the test body from running, so the tests use host and
    // scene without checking for null.
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display (run under Xvfb)";
        // The final 0 keeps a driver already chosen in the environment. Both variables have to be
        // set before Create, because SDL reads them when it opens the audio.
        setenv("SDL_AUDIODRIVER", "disk", 0);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
        SdlHostOptions options;
        options.hidden = true;
        auto created = SdlHost::Create(options);
        ASSERT_TRUE(created.ok()) << created.error();
        host = std::move(*created);
        scene = std::make_unique<SceneFixture>(host->engine());
        // Read once at the start: these do not follow a later resize of the window.
        w = host->screenWidth();
        h = host->screenHeight();
    }

    // Passing a fixed 1/120 keeps a turn's time step independent of how long the test really
    // takes.
    void Step() { host->Step(1.0 / 120.0); }

    // SDL copies the event into its queue, so the local may go away at once. SDL_PushEvent returns
    // 1 when queued, 0 when a filter dropped it and a negative number on error. A failed ASSERT
    // leaves only this function; the calling test goes on.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // SDL gives finger positions as fractions of the window, while mouse events carry pixels: in
    // the 600 wide window x = 0.1 is pixel 60.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    // Motion and button data are different members of SDL_Event's union, so the type decides which
    // one may be filled. The last argument names the mouse; SDL_TOUCH_MOUSEID marks a mouse event
    // that SDL made from a touch.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    // Press and release both land on the centre of the rectangle and are handled in one turn, as a
    // dialog button is chosen only when the release is on it too.
    static void Click(const OverlayRect& r) {
        const int x = static_cast<int>(r.x + r.w / 2), y = static_cast<int>(r.y + r.h / 2);
        Mouse(SDL_MOUSEBUTTONDOWN, x, y);
        Mouse(SDL_MOUSEBUTTONUP, x, y);
    }
    // A single call leaves the key held; a full press needs a second call with down = false.
    static void Key(SDL_Keycode key, SDL_Scancode scancode, bool down = true) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scancode;
        Push(e);
    }
    // The event holds a small fixed array, so SDL_strlcpy cuts longer text by bytes, possibly
    // inside a character. Keep the strings short: each kana or kanji used here takes 3 bytes.
    static void Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        Push(e);
    }
    // Stands for an IME's unfinished text. The start is counted in characters, so 3 after three
    // kana is their end although they take 9 bytes. An empty string ends the composition.
    static void Editing(const char* utf8, int start) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        SDL_strlcpy(e.edit.text, utf8, sizeof(e.edit.text));
        e.edit.start = start;
        e.edit.length = 0;
        Push(e);
    }
    void FocusLost() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        e.window.windowID = SDL_GetWindowID(host->window());
        Push(e);
    }

    // Uses the size read in SetUp, so it fits only while the window is not resized. At 960 pixels
    // for 10 units one unit is 96 pixels: x = 396 gives (396 - 300) / 96 = 1.
    Vector2 Field(const Touch& t) const { return scene->camera->ScreenToWorld(t.position, w, h); }

    // Declared before the scene so that it is destroyed after it; the scene is built on this
    // host's engine.
    std::unique_ptr<SdlHost> host;
    std::unique_ptr<SceneFixture> scene;
    int w = 0, h = 0;
};

TEST_F(SdlHostTest, WindowShowsASpriteAndAJapaneseLabel) {
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 960);
    scene->camera->backgroundColor = Color{0.1f, 0.1f, 0.2f, 1};
    // The 100 pixel image is one unit wide, 96 pixels on screen, and scale 2 makes it 192. Its
    // centre at y = 2 lands at 480 - 2 * 96 = 288, and the painted 40 pixel square becomes about
    // 77 wide.
    Image ring = SolidImage(100, 100, {255, 255, 255, 255});
    Paint(ring, 30, 30, 70, 70, {255, 200, 0, 255});
    scene->Sprite(Texture::Create(ring), {0, 2, 0}, Color{1, 1, 1, 1})->transform().SetLocalScale({2, 2, 1});
    // At y = -1.5 the label is centred at 480 + 1.5 * 96 = 624.
    auto* label = scene->Label("判定：<color=#ff4040>PERFECT</color> 日本語", {0, -1.5f, 0}, 60);
    label->color = Color{1, 1, 1, 1};
    Step();
    const std::string path = (std::filesystem::temp_directory_path() / "korvex-sdl-window.png").string();
    ASSERT_TRUE(host->SaveScreenshot(path).ok());
    auto shot = LoadPicture(path);
    ASSERT_TRUE(shot.ok()) << shot.error();
    // The camera's background in bytes: 0.1 * 255 = 25.5 rounds to 26, and 0.2 * 255 is 51.
    const Rgba bg{26, 26, 51, 255};
    // The sprite: 192 pixels square around (300, 288), white with an orange middle.
    EXPECT_TRUE(Near(PixelAt(*shot, 300, 288), {255, 200, 0, 255}));
    // 80 pixels from the centre is past the orange's half width of about 38 but inside the
    // sprite's 96; 110 is outside both.
    EXPECT_TRUE(Near(PixelAt(*shot, 300 - 80, 288), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(PixelAt(*shot, 300 - 110, 288), bg));
    // The label around y 624 has ink, some of it the span's red; far from it only background.
    EXPECT_GT(CountNot(*shot, bg, 0, 590, 600, 660), 1500);
    int red = 0;
    for (int y = 590; y < 660; ++y)
        for (int x = 0; x < 600; ++x) {
            const Rgba p = PixelAt(*shot, x, y);
            // The span's ff4040 is (255, 64, 64) and passes. White fails on green and blue, the
            // background on red, and edge pixels blended too far towards either are left out,
            // hence the loose limits.
            red += p[0] > 200 && p[1] < 110 && p[2] < 110;
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(CountNot(*shot, bg, 0, 700, 600, 960), 0);
    // KORVEX_KEEP_SHOTS keeps the picture for a look.
    if (!std::getenv("KORVEX_KEEP_SHOTS")) std::filesystem::remove(path);
}

// A picture that does not change is drawn once and the loop slows to the idle rate; a change is
// drawn at once and brings the full rate back; a screen may cap the pictures of a changing scene;
// a screen that forbids idling keeps its rate.
TEST_F(SdlHostTest, AStillPictureIsNotDrawnAgainAndTheLoopIdles) {
    auto* sprite = scene->Sprite(Texture::Create(SolidImage(8, 8, {255, 255, 255, 255})), {0, 0, 0});
    const std::int64_t turns0 = host->engine().time().frameCount;
    const std::int64_t drawn0 = host->framesPresented();
    host->RunFor(1.0);
    const std::int64_t stillTurns = host->engine().time().frameCount - turns0;
    EXPECT_LE(host->framesPresented() - drawn0, 2);  // the first picture (and at most one more)
    // 15 turns at 120 a second, then 30 a second: about 44 in the second, far below 120.
    EXPECT_LT(stillTurns, 70);
    EXPECT_GT(stillTurns, 25);

    // Moving every turn: every turn is drawn, at the full rate.
    struct Mover : Component {
        SpriteRenderer* s = nullptr;
        void Update() override {
            s->transform().SetLocalPosition({s->transform().localPosition().x + 0.001f, 0, 0});
        }
    };
    auto* mover = sprite->gameObject().AddComponent<Mover>();
    mover->s = sprite;
    const std::int64_t turns1 = host->engine().time().frameCount, drawn1 = host->framesPresented();
    host->RunFor(0.5);
    const std::int64_t movingTurns = host->engine().time().frameCount - turns1;
    EXPECT_GT(movingTurns, 40);
    EXPECT_GE(host->framesPresented() - drawn1, movingTurns - 2);

    // Moving every turn on a screen that asks for at most 40 pictures a second (the animated
    // title): the turns keep the full rate, the pictures follow the cap.
    host->engine().time().drawFrameRate = 40;
    const std::int64_t turns3 = host->engine().time().frameCount, drawn3 = host->framesPresented();
    host->RunFor(0.5);
    EXPECT_GT(host->engine().time().frameCount - turns3, 40);
    EXPECT_GE(host->framesPresented() - drawn3, 10);
    EXPECT_LE(host->framesPresented() - drawn3, 22);
    host->engine().time().drawFrameRate = 0;

    // Still again, but the screen keeps its rate (as play does): nothing drawn, yet no idling.
    mover->enabled = false;
    host->engine().time().idleFrameRate = 0;
    const std::int64_t turns2 = host->engine().time().frameCount, drawn2 = host->framesPresented();
    host->RunFor(0.5);
    EXPECT_GT(host->engine().time().frameCount - turns2, 40);
    EXPECT_LE(host->framesPresented() - drawn2, 2);
}

TEST_F(SdlHostTest, F11TogglesFullScreenAndIsNotAGameKey) {
    auto press = [&] {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.scancode = SDL_SCANCODE_F11;
            e.key.windowID = SDL_GetWindowID(host->window());
            Push(e);
        }
        Step();
    };
    // The window really covers the desktop, as the X server has it (the test server has no
    // window manager to grant the request), and the picture is drawn at that size.
    SDL_Rect desktop{};
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(host->window()), &desktop), 0);
    auto serverIs = [&](int width, int height) {
        const std::optional<SDL_Rect> server = X11Window::ServerSize(host->window());
        return (!server || (server->w == width && server->h == height)) && host->screenWidth() == width &&
               host->screenHeight() == height;
    };
    auto settle = [&](int width, int height) {
        for (int i = 0; i < 200 && !serverIs(width, height); ++i) {
            Step();
            SDL_Delay(5);
        }
        return serverIs(width, height);
    };
    press();
    EXPECT_TRUE(host->fullScreen());
    EXPECT_FALSE(host->input().GetKey(KeyCode::F11));
    EXPECT_TRUE(settle(desktop.w, desktop.h));
    press();
    EXPECT_FALSE(host->fullScreen());
    EXPECT_EQ(SDL_GetWindowFlags(host->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_TRUE(settle(w, h));
}

TEST_F(SdlHostTest, ResizedWindowDrawsAndTouchesAtItsNewSize) {
    scene->Sprite(Texture::Create(SolidImage(100, 100, {255, 0, 0, 255})), {1, 0, 0});
    SDL_SetWindowSize(host->window(), 1280, 720);
    // The X server answers the resize on its own time: the window's size can change a few turns
    // before the renderer hears of it.
    auto resized = [&] {
        // These hide the fixture's w and h, which still hold 600 and 960. The window and the
        // renderer are asked separately, since both must have reached the new size.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(host->renderer().sdl(), &w, &h);
        return host->screenWidth() == 1280 && host->screenHeight() == 720 && w == 1280 && h == 720;
    };
    // Each turn lets the host handle the pending window events; 200 rounds of 5 ms give the X
    // server at least a second.
    for (int i = 0; i < 200 && !resized(); ++i) {
        Step();
        SDL_Delay(5);
    }
    ASSERT_EQ(host->screenWidth(), 1280);
    ASSERT_EQ(host->screenHeight(), 720);
    ASSERT_TRUE(resized());
    Step();
    // 720 pixels for 10 units: the sprite one unit right of the centre, at (712, 360).
    auto shot = host->CaptureFrame();
    ASSERT_TRUE(shot.ok()) << shot.error();
    EXPECT_EQ(shot->width, 1280);
    EXPECT_TRUE(Near(PixelAt(*shot, 712, 360), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(*shot, 640, 360), {0, 0, 0, 255}));
    Finger(SDL_FINGERDOWN, 3, 712.0f / 1280, 0.5f);
    Step();
    ASSERT_EQ(host->input().touchCount(), 1);
    // Field would use the old size, so the new one is passed here. One unit is now 72 pixels, and
    // (712 - 640) / 72 = 1.
    const Vector2 f = scene->camera->ScreenToWorld(host->input().GetTouch(0).position, 1280, 720);
    EXPECT_NEAR(f.x, 1.0f, 0.01);
    EXPECT_NEAR(f.y, 0.0f, 0.01);
}

TEST_F(SdlHostTest, FingersBecomeTouchesWithPhasesSlotsAndFieldPositions) {
    // Wider than 32 bits, to show that a touch carries its small slot number and not SDL's own id,
    // which must survive unshortened to match later events.
    const SDL_FingerID big = 0x7ffffffff1LL;
    Finger(SDL_FINGERDOWN, big, 0.5f, 0.25f);  // pixel (300, 240): field (0, 2.5)
    Step();
    ASSERT_EQ(host->input().touchCount(), 1);
    Touch t = host->input().GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_NEAR(t.position.x, 300, 0.5);
    EXPECT_NEAR(t.position.y, 240, 0.5);
    EXPECT_NEAR(Field(t).x, 0.0f, 0.01);
    EXPECT_NEAR(Field(t).y, 2.5f, 0.01);

    Finger(SDL_FINGERMOTION, big, 0.75f, 0.5f);  // (450, 480): field (1.5625, 0)
    Finger(SDL_FINGERDOWN, 5, 0.1f, 0.9f);       // a second finger takes slot 1
    Step();
    ASSERT_EQ(host->input().touchCount(), 2);
    t = host->input().GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_NEAR(Field(t).x, 1.5625f, 0.01);
    EXPECT_NEAR(Field(t).y, 0.0f, 0.01);
    EXPECT_EQ(host->input().GetTouch(1).fingerId, 1);
    EXPECT_EQ(host->input().GetTouch(1).phase, TouchPhase::Began);

    Step();
    EXPECT_EQ(host->input().GetTouch(0).phase, TouchPhase::Stationary);
    Finger(SDL_FINGERUP, big, 0.75f, 0.5f);
    Step();
    // A lifted finger stays in the list for one turn as Ended, so the count is still 2.
    ASSERT_EQ(host->input().touchCount(), 2);
    EXPECT_EQ(host->input().GetTouch(0).phase, TouchPhase::Ended);
    Finger(SDL_FINGERDOWN, 99, 0.5f, 0.5f);  // slot 0 is free again once its end was seen
    Step();
    ASSERT_EQ(host->input().touchCount(), 2);
    bool sawSlotZeroBegin = false;
    // Searches by slot instead of index, as the order of the touches after a slot is reused is not
    // assumed.
    for (const Touch& x : host->input().touches())
        sawSlotZeroBegin |= x.fingerId == 0 && x.phase == TouchPhase::Began;
    EXPECT_TRUE(sawSlotZeroBegin);

    // Losing the focus cancels every finger.
    FocusLost();
    Step();
    for (const Touch& x : host->input().touches()) EXPECT_EQ(x.phase, TouchPhase::Canceled);
    // The cancelled touches are reported for one turn only; the next one drops them.
    Step();
    EXPECT_EQ(host->input().touchCount(), 0);
}

TEST_F(SdlHostTest, EleventhFingerIsIgnored) {
    // Ids 1000 to 1009 fill the ten slots, and 1010 finds none.
    for (int i = 0; i < 11; ++i) Finger(SDL_FINGERDOWN, 1000 + i, 0.05f * i, 0.5f);
    Step();
    EXPECT_EQ(host->input().touchCount(), 10);
    EXPECT_EQ(host->fingerSlots().ignored(), 1);
    // Later events of the ignored finger must not move or end one that holds a slot. Its lift
    // still has to be noticed, which brings the count of ignored fingers back to 0.
    Finger(SDL_FINGERMOTION, 1010, 0.9f, 0.9f);
    Finger(SDL_FINGERUP, 1010, 0.9f, 0.9f);
    Step();
    for (const Touch& t : host->input().touches()) EXPECT_NE(t.phase, TouchPhase::Ended);
    EXPECT_EQ(host->fingerSlots().ignored(), 0);
}

TEST_F(SdlHostTest, MouseIsFingerZeroAndTouchSynthesisedMouseIsIgnored) {
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 480);
    Step();
    ASSERT_EQ(host->input().touchCount(), 1);
    EXPECT_EQ(host->input().GetTouch(0).fingerId, 0);
    EXPECT_EQ(host->input().GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(Field(host->input().GetTouch(0)).x, 0.0f, 0.01);
    // 96 pixels to the right of the centre, one unit on the field.
    Mouse(SDL_MOUSEMOTION, 396, 480);
    Step();
    ASSERT_EQ(host->input().touchCount(), 1);
    EXPECT_EQ(host->input().GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(Field(host->input().GetTouch(0)).x, 1.0f, 0.01);
    Mouse(SDL_MOUSEBUTTONUP, 396, 480);
    Step();
    EXPECT_EQ(host->input().GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(host->input().touchCount(), 0);

    // SDL's mouse copy of a touch: the finger event alone counts.
    Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    // Queued after the finger event, as a second report of the same touch. Counting it would give
    // two touches or a pressed mouse button.
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 480, SDL_TOUCH_MOUSEID);
    Step();
    ASSERT_EQ(host->input().touchCount(), 1);
    EXPECT_FALSE(host->input().GetMouseButton(0));
}

TEST_F(SdlHostTest, TheWheelReachesTheGameInNotchesWithItsFractions) {
    auto wheel = [](int y, float precise, Uint32 which) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = which;
        e.wheel.y = y;
        e.wheel.preciseY = precise;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        Push(e);
    };
    wheel(-1, -1.0f, 0);
    wheel(0, 0.25f, 0);
    Step();
    EXPECT_FLOAT_EQ(host->input().mouseWheel(), -0.75f);
    Step();
    EXPECT_FLOAT_EQ(host->input().mouseWheel(), 0.0f);
    wheel(1, 1.0f, SDL_TOUCH_MOUSEID);  // made by SDL from a touch: not a wheel
    Step();
    EXPECT_FLOAT_EQ(host->input().mouseWheel(), 0.0f);
}

TEST_F(SdlHostTest, KeysReachTheGameAsKeyCodes) {
    Key(SDLK_w, SDL_SCANCODE_W);
    Step();
    EXPECT_TRUE(host->input().GetKeyDown(KeyCode::W));
    EXPECT_TRUE(host->input().GetKey(KeyCode::W));
    // With no new event the key is still held, but GetKeyDown is true only in the turn of the
    // press.
    Step();
    EXPECT_FALSE(host->input().GetKeyDown(KeyCode::W));
    EXPECT_TRUE(host->input().GetKey(KeyCode::W));
    // One key's release and another's press fall in the same turn, and neither may hide the other.
    Key(SDLK_w, SDL_SCANCODE_W, false);
    Key(SDLK_KP_8, SDL_SCANCODE_KP_8);
    Step();
    EXPECT_TRUE(host->input().GetKeyUp(KeyCode::W));
    EXPECT_TRUE(host->input().GetKeyDown(KeyCode::Keypad8));
    FocusLost();  // a key held while the window loses the focus is let go
    Step();
    EXPECT_FALSE(host->input().GetKey(KeyCode::Keypad8));
}

double SteadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An event that waited in the queue arrives at the moment it came, on the host clock: so long
// before the turn that takes it, but not before the turn before.
TEST_F(SdlHostTest, EventsThatWaitedForATurnArriveWhenTheyCame) {
    Step();
    const double pushed = SteadyNow();
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    const double before = SteadyNow();
    host->Step(0.1);
    ASSERT_EQ(host->input().touchCount(), 1);
    const double now = host->time().realtimeSinceStartup;
    const double waited = before - pushed;
    EXPECT_NEAR(host->input().GetTouch(0).at.host, now - waited, 0.0015);
    // Older than the turn before: it arrives at that turn's end.
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    host->Step(0.01);
    EXPECT_EQ(host->input().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_DOUBLE_EQ(host->input().GetTouch(0).at.host, host->time().realtimeSinceStartup - 0.01);
}

// A touch that comes early in the wait between two frames arrives then, not with the turn that
// takes it 30 ms later.
TEST_F(SdlHostTest, AnEventPushedWhileTheLoopWaitsArrivesWhenItCame) {
    struct Watch : Component {
        double offset = 1e300;  // monotonic time less host time at the start of a turn (least seen)
        double pushed = -1;
        double arrived = -1;
        int frames = 0;
        std::thread pusher;
        void Update() override {
            Host& host = Host::Current();
            offset = std::min(offset, SteadyNow() - host.time().realtimeSinceStartup);
            for (const Touch& t : host.input().touches()) {
                if (t.phase == TouchPhase::Began) arrived = t.at.host;
            }
            if (arrived >= 0 || frames > 60) host.Quit();
            if (++frames == 10) {
                // Early in the wait for the next turn, 33 ms away.
                pusher = std::thread([this] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    pushed = SteadyNow();
                    Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
                });
            }
        }
    };
    auto* watch = host->engine().CreateGameObject("watch")->AddComponent<Watch>();
    host->time().targetFrameRate = 30;
    host->time().idleFrameRate = 0;
    host->Run();
    if (watch->pusher.joinable()) watch->pusher.join();
    ASSERT_GE(watch->arrived, 0);
    EXPECT_NEAR(watch->arrived + watch->offset, watch->pushed, 0.003);
}

// Touches scripted in the window arrive with the first turn whose host time reaches theirs, at
// their time and with the game time they were given.
TEST_F(SdlHostTest, ScriptedTouchesArriveWithTheTurnThatReachesThem) {
    Step();
    const double t = host->time().realtimeSinceStartup + 0.015;
    ASSERT_TRUE(host->ScriptTouch(t, Host::TouchAction::Down, 3, {0, 2.5f}, 12.25));
    host->Step(0.01);
    EXPECT_EQ(host->input().touchCount(), 0);
    host->Step(0.01);
    ASSERT_EQ(host->input().touchCount(), 1);
    const Touch& touch = host->input().GetTouch(0);
    EXPECT_EQ(touch.fingerId, 3);
    EXPECT_DOUBLE_EQ(touch.at.host, t);
    EXPECT_EQ(touch.at.game, 12.25);
    EXPECT_NEAR(Field(touch).y, 2.5f, 0.01);
}

TEST_F(SdlHostTest, AFolderDroppedOnTheWindowIsImportedAndTheOutcomeShown) {
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time from sharing the folder.
    const fs::path root = fs::temp_directory_path() / ("korvex-drop-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Dropped Song");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // drop is handled.
    std::ofstream(root / "Dropped Song" / "maidata.txt") << "&title=Dropped\n&inote_1=(120){4}1,\nE\n";
    // The folder path is shared by the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const std::string saved = Define::FolderPath();
    Define::SetFolderPath((root / "data").string());
    SongImport::AcceptDrops(*host);

    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup((root / "Dropped Song").c_str());  // the event owns the path
    e.drop.windowID = SDL_GetWindowID(host->window());
    Push(e);
    Step();
    EXPECT_TRUE(fs::is_regular_file(root / "data/score/Imported/Dropped Song/maidata.txt"));
    ASSERT_NE(host->dialogs().currentMessage(), nullptr);
    EXPECT_EQ(*host->dialogs().currentMessage(),
              "\"Dropped Song\" was added to the library, in the folder \"Imported\".");
    Define::SetFolderPath(saved);
    fs::remove_all(root);
}

TEST_F(SdlHostTest, DialogTakesTheInputAndIsAnsweredByClickOrKeys) {
    // The callbacks of all the dialogs append here, so one comparison checks both the answers and
    // their order.
    std::vector<std::string> answers;
    host->dialogs().ShowYesNo("曲を削除しますか？", "OK", "No",
                              [&](bool yes) { answers.push_back(yes ? "yes" : "no"); });
    // Asked while the first dialog is open, so it waits its turn and shows once that one is
    // answered.
    host->dialogs().ShowOk("保存しました", "Close", [&] { answers.push_back("ok"); });
    const auto frames = host->time().frameCount;
    Step();
    EXPECT_TRUE(host->dialogs().isOpen());
    EXPECT_EQ(host->time().frameCount, frames + 1);  // the loop goes on

    // A touch on the game while the dialog is open does not reach it.
    Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f);
    Finger(SDL_FINGERUP, 7, 0.1f, 0.1f);
    Step();
    EXPECT_EQ(host->input().touchCount(), 0);

    const std::string path = (std::filesystem::temp_directory_path() / "korvex-sdl-dialog.png").string();
    ASSERT_TRUE(host->SaveScreenshot(path).ok());
    if (!std::getenv("KORVEX_KEEP_SHOTS")) std::filesystem::remove(path);

    // Press on "No" but release outside: nothing chosen.
    const auto yesNo = SdlDialogs::ComputeLayout(w, h, 2);
    // Button 0 is yes and button 1 is no, in the order of the labels given to ShowYesNo.
    const OverlayRect no = yesNo.buttons[1];
    Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(no.x + 5), static_cast<int>(no.y + 5));
    Mouse(SDL_MOUSEBUTTONUP, 5, 5);
    Step();
    EXPECT_TRUE(answers.empty());
    Click(no);
    Step();
    EXPECT_EQ(answers, std::vector<std::string>{"no"});
    EXPECT_TRUE(host->dialogs().isOpen());  // the queued OK dialog shows now
    EXPECT_EQ(*host->sdlDialogs().currentMessage(), "保存しました");

    // Answered by a touch on its button.
    const OverlayRect ok = SdlDialogs::ComputeLayout(w, h, 1).buttons[0];
    // The layout is in pixels, so the button's centre is divided by the window size to get the
    // fractions a finger event carries.
    Finger(SDL_FINGERDOWN, 9, (ok.x + ok.w / 2) / w, (ok.y + ok.h / 2) / h);
    Finger(SDL_FINGERUP, 9, (ok.x + ok.w / 2) / w, (ok.y + ok.h / 2) / h);
    Step();
    EXPECT_EQ(answers, (std::vector<std::string>{"no", "ok"}));
    EXPECT_FALSE(host->dialogs().isOpen());
    Step();
    EXPECT_EQ(host->input().touchCount(), 0);  // the clicks never became touches

    // Enter is Yes, Escape is No.
    host->dialogs().ShowYesNo("a", "OK", "No", [&](bool yes) { answers.push_back(yes ? "yes" : "no"); });
    host->dialogs().ShowYesNo("b", "OK", "No", [&](bool yes) { answers.push_back(yes ? "yes" : "no"); });
    Step();
    // Return answers "a" with yes and brings up "b", which Escape then answers with no. The
    // release is queued before the Step, so it arrives after its press has already closed a
    // dialog.
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
    Step();
    EXPECT_FALSE(host->input().GetKeyUp(KeyCode::Return));  // the release after the answer stays out too
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    Step();
    EXPECT_EQ(answers, (std::vector<std::string>{"no", "ok", "yes", "no"}));
    EXPECT_FALSE(host->input().GetKeyDown(KeyCode::Return));
}

TEST_F(SdlHostTest, TextKeyboardTypesComposesAndReportsHowItEnded) {
    TextKeyboard& kb = host->keyboard();
    EXPECT_EQ(kb.status(), TextKeyboard::Status::Canceled);
    kb.Open("曲名", false);
    EXPECT_TRUE(SDL_IsTextInputActive());
    Text("A");
    Editing("にほん", 3);
    Step();
    EXPECT_EQ(kb.text(), "曲名A");
    EXPECT_EQ(kb.composition(), "にほん");
    EXPECT_TRUE(host->input().inputString().empty());  // typing is for the keyboard, not the game
    const std::string path = (std::filesystem::temp_directory_path() / "korvex-sdl-keyboard.png").string();
    ASSERT_TRUE(host->SaveScreenshot(path).ok());
    if (!std::getenv("KORVEX_KEEP_SHOTS")) std::filesystem::remove(path);

    // Events are handled in order, so this Enter arrives while the composition is still there and
    // must not finish the entry. The IME then clears its composition and commits the text.
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN);  // the IME's own Enter while composing
    Editing("", 0);
    Text("日本");
    Step();
    EXPECT_EQ(kb.status(), TextKeyboard::Status::Visible);
    EXPECT_EQ(kb.text(), "曲名A日本");
    EXPECT_TRUE(kb.composition().empty());
    Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);  // one character, not one byte
    // Backspace has left 曲名A日 with the cursor at the end. Two steps left pass 日 and A, so the dash
    // goes in between 名 and A.
    Key(SDLK_LEFT, SDL_SCANCODE_LEFT);
    Key(SDLK_LEFT, SDL_SCANCODE_LEFT);
    Text("-");
    Step();
    EXPECT_EQ(kb.text(), "曲名-A日");
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    Step();
    EXPECT_EQ(kb.status(), TextKeyboard::Status::Done);
    EXPECT_EQ(kb.text(), "曲名-A日");
    EXPECT_FALSE(SDL_IsTextInputActive());

    // Masked entry; Escape cancels.
    kb.Open("", true);
    Text("pa55");
    Step();
    // Masking changes only the display; text() still returns what was typed.
    EXPECT_TRUE(kb.masked());
    EXPECT_EQ(kb.text(), "pa55");
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    Step();
    EXPECT_EQ(kb.status(), TextKeyboard::Status::Canceled);

    // The Cancel and OK buttons; then focus loss.
    kb.Open("x", false);
    Click(SdlTextKeyboard::ComputeLayout(w, h).ok);
    Step();
    EXPECT_EQ(kb.status(), TextKeyboard::Status::Done);
    kb.Open("x", false);
    Click(SdlTextKeyboard::ComputeLayout(w, h).cancel);
    Step();
    EXPECT_EQ(kb.status(), TextKeyboard::Status::Canceled);
    kb.Open("x", false);
    FocusLost();
    Step();
    EXPECT_EQ(kb.status(), TextKeyboard::Status::LostFocus);
    kb.Open("x", false);
    // Close takes effect at once, without a Step, and counts as cancelling.
    kb.Close();
    EXPECT_EQ(kb.status(), TextKeyboard::Status::Canceled);
}

TEST(SdlHostPacingTest, TurnsKeepToASchedule) {
    const double p = 1.0 / 120;
    struct Case {
        double planned, started, period, next;
    };
    const Case cases[] = {
        {1.0, 1.0, p, 1.0 + p},                  // on time
        {1.0, 1.0001, p, 1.0 + p},               // a wake-up late: made up by the next frame
        {1.0, 1.0 + 0.9 * p, p, 1.0 + p},        // late by most of a frame: the next starts at once
        {1.0, 1.0 + 1.5 * p, p, 1.0 + 2.5 * p},  // more than a period late: a new schedule
        {1.0, 0.99, p, 1.0 + p},                 // early (woken by an event on an idle screen)
        {NAN, 2.0, p, 2.0 + p},
        {1.0, 1.0, 0.0, 1.0},  // no pacing
        {1.0, 1.0, NAN, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SdlHost::NextTurn(c.planned, c.started, c.period), c.next, 1e-12) << c.started;
    // A hundred turns that each start 0.1 ms late still come 120 to the second.
    double planned = 0, started = 0;
    for (int i = 0; i < 120; ++i) {
        planned = SdlHost::NextTurn(planned, started, p);
        started = planned + 0.0001;
    }
    EXPECT_NEAR(planned, 1.0, 1e-9);
}

// A component that asks the host to stop after a number of frames.
class QuitAfter : public Component {
  public:
    explicit QuitAfter(int frames) : frames_(frames) {}
    void Update() override {
        // Given 30, the counter reaches 0 in the 30th Update, which asks the host to quit.
        if (--frames_ <= 0) Host::Current().Quit();
    }

  private:
    int frames_;
};

TEST_F(SdlHostTest, RunPacesToTheTargetFrameRateWithoutSpinning) {
    host->engine().CreateGameObject("quit")->AddComponent<QuitAfter>(30);
    host->time().targetFrameRate = 120;
    host->time().idleFrameRate = 0;  // the empty screen would idle otherwise
    const auto wall0 = std::chrono::steady_clock::now();
    const std::clock_t cpu0 = std::clock();
    host->Run();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    // 30 frames at 120 per second: a quarter of a second, mostly asleep.
    EXPECT_GT(wall, 0.22);
    EXPECT_LT(wall, 0.6);
    EXPECT_LT(cpu, wall * 0.7);
    EXPECT_NEAR(host->time().unscaledTime, wall, 0.1);
}

}  // namespace
}  // namespace korvex
