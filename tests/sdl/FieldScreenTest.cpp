// The field check screen in the real desktop host (under the test display): a touch on a sensor
// is heard and shown, the music runs, and the frame shows the field and the Japanese labels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "SdlSceneFixture.h"
#include "core/Define.h"
#include "gameplay/FieldScreen.h"
#include "gameplay/FieldTester.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/TextLabel.h"
#include "platform/sdl/SdlHost.h"
#include "state/GameSession.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

namespace korvex {
namespace {

GameObject* Root(Host& host, const char* name) {
    for (GameObject* o : host.scenes().activeScene().GetRootGameObjects())
        if (o->name() == name) return o;
    return nullptr;
}

TEST(FieldScreenTest, TouchesAreHeardAndTheFieldIsDrawn) {
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    SdlHostOptions options;
    options.hidden = true;
    auto created = SdlHost::Create(options);
    ASSERT_TRUE(created.ok()) << created.error();
    SdlHost& host = **created;
    GameSession session;
    Navigator navigator(host.scenes());
    ScreenContext context{host, session, navigator, {}};
    FieldScreen::Register(host.scenes(), context);
    ASSERT_TRUE(host.scenes().LoadScene(FieldScreen::NAME).ok());
    host.engine().LoadPendingScene();
    for (int i = 0; i < 3; ++i) host.Step(1.0 / 60.0);

    auto* tester = Root(host, "FieldTester")->GetComponent<FieldTester>();
    ASSERT_NE(tester, nullptr);

    // A finger on A3's centre, as the touch screen reports it (normalised window coordinates).
    Camera* camera = host.engine().mainCamera();
    const int w = host.screenWidth(), h = host.screenHeight();
    const Vector2 px = camera->WorldToScreen(Define::posSENSORS[Define::A3], w, h);
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.touchId = 1;
    down.tfinger.fingerId = 77;
    down.tfinger.x = px.x / w;
    down.tfinger.y = px.y / h;
    SDL_PushEvent(&down);
    host.Step(1.0 / 60.0);
    EXPECT_EQ(tester->nTouches, 1);
    EXPECT_EQ(tester->nLastPoint, Define::A3);
    EXPECT_NE(Root(host, "SensorLabel")->GetComponent<TextLabel>()->text.find("A3"), std::string::npos);

    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    SDL_PushEvent(&up);
    host.Step(1.0 / 60.0);

    // A key is a button too.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    key.key.keysym.sym = SDLK_w;
    SDL_PushEvent(&key);
    host.Step(1.0 / 60.0);
    EXPECT_EQ(tester->nTouches, 2);
    EXPECT_EQ(tester->nLastPoint, Define::A1);

    auto frame = host.CaptureFrame();
    ASSERT_TRUE(frame.ok()) << frame.error();
    const test::Rgba background{5, 5, 13, 255};
    // The field disc around the centre, and the title line near the top drawn in white.
    const Vector2 centre = camera->WorldToScreen({0, 0}, w, h);
    EXPECT_FALSE(test::Near(test::PixelAt(*frame, int(centre.x) + 20, int(centre.y) + 20), background));
    const Vector2 title = camera->WorldToScreen({0, 9.6f}, w, h);
    EXPECT_GT(test::CountNot(*frame, background, 0, int(title.y) - 20, w, int(title.y) + 20), 200);
}

}  // namespace
}  // namespace korvex
