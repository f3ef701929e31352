// Screen changes with the fade, the camera fit and the frame-rate read-out, in the headless host.
#include <gtest/gtest.h>

#include "core/ConfKey.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/MemoryPreferences.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessHost.h"
#include "state/GameConfig.h"
#include "ui/CameraFocus.h"
#include "ui/CheckFPS.h"
#include "ui/Fade.h"

namespace korvex {
namespace {

// Runs single components in small headless scenes and checks their visible result after a known
// stretch of simulated time. Each scene is described by a lambda that hands its component pointers
// out to the test, so these stay null until LoadScene has run it. The fade tests then follow one
// scene change to its end, while the others read a loaded scene or call the static fitting
// function directly.
TEST(FadeTest, WaitZeroLoadsOnTheFirstFullyBlackFixedStep) {
    HeadlessHost host(600, 960, 1.0 / 60.0);
    Fade* fade = nullptr;
    host.scenes().Register("From", [&](Scene& s) {
        GameObject* o = s.CreateGameObject("Fade");
        o->AddComponent<SpriteRenderer>()->color = {0, 0, 0, 0};
        fade = o->AddComponent<Fade>();
    });
    host.scenes().Register("To", [](Scene& s) { s.CreateGameObject("Marker"); });
    ASSERT_TRUE(host.LoadScene("From").ok());
    host.RunFrames(1);
    fade->FadeStart(SceneObject("To"), 0.0f);

    int steps = 0;
    float lastAlpha = 0;
    // The cap of 200 steps stops the loop if the scene never changes; the name check after it then
    // fails.
    while (host.scenes().activeScene().name() == "From" && steps < 200) {
        // Taken before the step, so after the loop it holds the alpha from before the frame that
        // changed the scene.
        lastAlpha = fade->a;
        host.RunFrames(1);
        ++steps;
    }
    ASSERT_EQ(host.scenes().activeScene().name(), "To");
    // 0.75 per second of 1/60 s steps reaches 1 on the 80th step (allowing one for rounding),
    // and the step before it was not yet black.
    EXPECT_GE(steps, 80);
    EXPECT_LE(steps, 81);
    EXPECT_LT(lastAlpha, 1.0f);
}

TEST(FadeTest, MinimumWaitHoldsTheBlackScreen) {
    HeadlessHost host(600, 960, 1.0 / 60.0);
    Fade* fade = nullptr;
    host.scenes().Register("From", [&](Scene& s) {
        GameObject* o = s.CreateGameObject("Fade");
        o->AddComponent<SpriteRenderer>()->color = {0, 0, 0, 0};
        fade = o->AddComponent<Fade>();
    });
    host.scenes().Register("To", [](Scene&) {});
    ASSERT_TRUE(host.LoadScene("From").ok());
    host.RunFrames(1);
    // The wait counts from FadeStart, not from full black: at 0.75 per second black comes after
    // about 1.33 s, so a wait started there would last to about 4.33 s and the check at 3.1 s
    // would fail.
    fade->FadeStart(SceneObject("To"), 3.0f);
    host.RunFor(2.9);
    EXPECT_EQ(host.scenes().activeScene().name(), "From");
    EXPECT_GE(fade->SrFade->color.a, 1.0f);
    host.RunFor(0.2);
    EXPECT_EQ(host.scenes().activeScene().name(), "To");
}

TEST(CameraFocusTest, FitsNarrowScreensAndAppliesTheZoomOnTheGameScreen) {
    struct Case {
        int w, h;
        bool game;
        float zoom;
        float expected;
    } cases[] = {
        {1080, 1920, false, 1, 5.0f * 0.625f / 0.5625f},  // 16:9 portrait: enlarged by about 1.11
        {1200, 1600, false, 1, 5.0f},                     // 3:4 portrait: wider than the layout
        {1920, 1080, false, 1, 5.0f},                     // landscape: centred, unchanged
        {1000, 1600, false, 1, 5.0f},                     // exactly the layout
        {1080, 1920, true, 2, 5.0f * 0.625f / 0.5625f / 2},
        {1200, 1600, true, 1.25f, 4.0f},
        {1200, 1600, false, 2, 5.0f},  // the zoom is the game screen's only
        {0, 0, true, 0, 5.0f},         // no window, no zoom: no change, no NaN
    };
    for (const Case& c : cases) {
        // Width over height is measured against the layout's 0.625: 1080x1920 gives 0.5625, so 5
        // grows to about 5.56, and zoom 2 halves that to about 2.78.
        EXPECT_NEAR(CameraFocus::FitSize(5.0f, c.w, c.h, 0.625f, c.game, c.zoom), c.expected, 1e-4)
            << c.w << "x" << c.h << " game " << c.game;
    }
}

TEST(CameraFocusTest, ReadsTheZoomOptionWhenCreated) {
    HeadlessHost host(1080, 1920);
    GameConfig::Set(host.preferences(), ConfKeys::conf_CameraZoom, 1.5f);
    Camera* camera = nullptr;
    host.scenes().Register("Game", [&](Scene& s) {
        GameObject* o = s.CreateGameObject("Main Camera");
        camera = o->AddComponent<Camera>();
        camera->orthographicSize = 8.0f;
        // Added once the camera has its size, because the fit starts from that 8 and is checked
        // before any frame is run: 8 x 1.111 / 1.5 is about 5.93.
        o->AddComponent<CameraFocus>(CameraFocus::SCENE::GAME);
    });
    ASSERT_TRUE(host.LoadScene("Game").ok());
    EXPECT_NEAR(camera->orthographicSize, 8.0f * (0.625f / 0.5625f) / 1.5f, 1e-4);
}

TEST(CheckFPSTest, SteadySixtyFramesShowSixty) {
    HeadlessHost host(600, 960, 1.0 / 60.0);
    CheckFPS* fps = nullptr;
    TextLabel* label = nullptr;
    host.scenes().Register("S", [&](Scene& s) {
        GameObject* o = s.CreateGameObject("FPS");
        label = o->AddComponent<TextLabel>();
        fps = o->AddComponent<CheckFPS>();
    });
    ASSERT_TRUE(host.LoadScene("S").ok());
    EXPECT_EQ(label->sortingLayerName(), "TopText");
    host.RunFor(2.0);
    EXPECT_EQ(label->text, "FPS:60");
    EXPECT_NEAR(fps->nowFPS, 60.0f, 0.01f);
}

}  // namespace
}  // namespace korvex
