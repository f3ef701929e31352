// The menus' look in the headless host: every menu screen opens with its fade in and then comes to
// a still picture (so the window idles on it), the selection frame brightens when the list moves
// and settles, a held rim button shows its pressed state, and the title moves all the time with
// its theme looping under it, drawn at its modest rate, the theme fading as the screen goes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TestSession.h"
#include "app/Screens.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Palette.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/media/SdlRenderer.h"
#include "shell/TitleScreen.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/Theme.h"

namespace korvex {
namespace {

class MenuLookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = Define::FolderPath();
        Define::SetFolderPath(data_ / "KorvexPLUS");
        host_.emplace(600, 960, 1.0 / 120.0);
        screens_.emplace(*host_);
        RegisterScreens(host_->scenes(), screens_->context);
    }
    void TearDown() override {
        host_.reset();
        screens_.reset();
        Define::SetFolderPath(saved_);
    }

    HeadlessHost& host() { return *host_; }
    std::uint64_t Digest() { return SdlRenderer::SceneDigest(host().engine(), 600, 960); }
    void Press(KeyCode key) {
        const double t = host().hostTime();
        host().Key(t + 0.001, key, true);
        host().Key(t + 0.02, key, false);
        host().RunFor(0.03);
    }
    // The component T of the first object named `name` in the screen on show (depth first).
    template <typename T>
    T* Find(const std::string& name) {
        std::vector<Transform*> todo;
        for (GameObject* o : host().scenes().activeScene().GetRootGameObjects())
            todo.push_back(&o->transform());
        while (!todo.empty()) {
            Transform* t = todo.back();
            todo.pop_back();
            if (t->gameObject().name() == name)
                if (T* c = t->gameObject().GetComponent<T>()) return c;
            for (Transform* c : t->children()) todo.push_back(c);
        }
        return nullptr;
    }

    ScratchFolder data_;
    std::string saved_;
    std::optional<HeadlessHost> host_;
    std::optional<TestSession> screens_;
};

TEST_F(MenuLookTest, EveryMenuScreenFadesInThenHoldsAStillPicture) {
    // (The calibration screen is left out: its run of clicks moves from the start.)
    for (const char* screen : {"SelectMode", "SelectMusic", "GameConfig", "SelectCourse", "SelectOnline"}) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(host().LoadScene(screen).ok());
        host().RunFor(0.05);
        auto* intro = Find<ScreenIntro>("Intro");
        ASSERT_NE(intro, nullptr);
        EXPECT_GT(intro->srMask->color.a, 0.4f);  // still mostly black
        host().RunFor(1.5);
        EXPECT_FALSE(intro->srMask->enabled);
        EXPECT_FALSE(intro->enabled);
        // Nothing left moving: the same picture turn after turn.
        const std::uint64_t d = Digest();
        host().RunFor(0.5);
        EXPECT_EQ(Digest(), d);
        EXPECT_EQ(host().time().drawFrameRate, 0);
    }
}

TEST_F(MenuLookTest, TheSelectionFrameBrightensWhenTheListMovesAndSettles) {
    ASSERT_TRUE(host().LoadScene("SelectMode").ok());
    host().RunFor(1.0);
    auto* glow = Find<SelectionGlow>("Cursor");
    ASSERT_NE(glow, nullptr);
    SpriteRenderer* cursor = glow->srCursor;
    EXPECT_EQ(cursor->color, glow->base);
    Press(KeyCode::DownArrow);
    EXPECT_GT(cursor->color.r, glow->base.r + 0.05f);
    host().RunFor(0.5);
    EXPECT_EQ(cursor->color, glow->base);
}

TEST_F(MenuLookTest, AHeldRimButtonLightsAndGoesBackWhenLetGo) {
    ASSERT_TRUE(host().LoadScene("SelectMode").ok());
    host().RunFor(1.0);
    // Button 5 (confirm) has no art of its own on mode select; its press shows all the same.
    auto* press = Find<RimButtonPress>("Caption_A5");
    ASSERT_NE(press, nullptr);
    ASSERT_NE(press->srButton, nullptr);
    ASSERT_NE(press->srHalo, nullptr);
    EXPECT_EQ(press->srButton->color, Palette::ButtonIdle);
    EXPECT_FALSE(press->srHalo->enabled);
    const Vector3& a5 = Define::posPOINTS[4];
    const double t = host().hostTime();
    host().ScriptTouch(t + 0.01, Host::TouchAction::Down, 0, {a5.x, a5.y});
    host().RunFor(0.1);
    EXPECT_EQ(press->srButton->color, Palette::ButtonPressed);
    EXPECT_TRUE(press->srHalo->enabled);
    // Slid off the button rather than let go on it, so mode select does not go on.
    host().ScriptTouch(host().hostTime() + 0.01, Host::TouchAction::Move, 0, {0, 0});
    host().RunFor(0.1);
    EXPECT_EQ(press->srButton->color, Palette::ButtonIdle);
    EXPECT_FALSE(press->srHalo->enabled);
    host().ScriptTouch(host().hostTime() + 0.01, Host::TouchAction::Up, 0, {0, 0});
    host().RunFor(0.1);
}

TEST_F(MenuLookTest, TheTitleMovesWithItsThemeAndLetsItFadeWithTheScreen) {
    host().preferences().SetInt(ConfKeys::conf_volMusic.Name(), 8);
    ASSERT_TRUE(host().LoadScene(std::string(TitleScreen::NAME)).ok());
    EXPECT_EQ(host().time().drawFrameRate, TitleScreen::DRAW_FRAME_RATE);
    host().RunFor(0.5);
    auto* music = Find<AudioSource>("TitleMusic");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->player().isPlaying());
    EXPECT_TRUE(music->player().loop());
    EXPECT_FLOAT_EQ(music->player().volume(), 0.8f);  // the title's 0.1 a step
    // The emblem moves every turn.
    const std::uint64_t d = Digest();
    host().RunFor(0.1);
    EXPECT_NE(Digest(), d);

    Press(KeyCode::Return);
    host().RunFor(0.6);
    ASSERT_EQ(host().scenes().activeScene().name(), std::string(TitleScreen::NAME));  // still fading
    EXPECT_LT(music->player().volume(), 0.6f);
    ASSERT_TRUE(host().RunUntil([&] { return host().scenes().activeScene().name() == "SelectMode"; }, 3));
    EXPECT_EQ(host().time().drawFrameRate, 0);  // the next screen draws every change again
}

}  // namespace
}  // namespace korvex
