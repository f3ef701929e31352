// The headless host's services as scene objects use them: audio players found by tag, the text
// keyboard, and frames rendered to PNG by the desktop's software drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/Audio.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Pictures.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/HeadlessAudioSystem.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

// The scene builder only sets things up; the player's state is checked afterwards through the
// host, whose clock moves only when the test runs frames or time. The test follows a one-shot on a
// tagged object, then a looping clip on a copy of a template.
TEST(AudioSourceTest, PlayersFoundByTagPlayOnTheHostClockAndStopWithTheirObject) {
    HeadlessHost host(1200, 1920, 0.01);
    auto clip = host.audio().LoadClip(std::string(KORVEX_TEST_DATA) + "/audio/tone440.wav");
    ASSERT_TRUE(clip.ok()) << clip.error();
    // Filled in by the scene builder through its by-reference capture, so it is usable only after
    // LoadScene has run that builder.
    GameObject* tmpl = nullptr;
    host.scenes().Register("S", [&](Scene& s) {
        GameObject* se = s.CreateGameObject("NotesSE");
        se->SetTag("NotesSE");
        se->AddComponent<AudioSource>()->player().SetVolume(0.4f);
        tmpl = s.CreateTemplate("Music");
        AudioSource* music = tmpl->AddComponent<AudioSource>();
        music->player().SetClip(*clip);
        music->player().SetLoop(true);
    });
    ASSERT_TRUE(host.LoadScene("S").ok());
    // Time passes before the first sound so that the recorded play time is 0.25 and cannot be
    // mistaken for a zero default.
    host.RunFor(0.25);
    auto* se = GameObject::FindWithTag("NotesSE")->GetComponent<AudioSource>();
    se->player().PlayOneShot(*clip, 0.5f);
    ASSERT_EQ(host.headlessAudio().plays().size(), 1u);
    EXPECT_DOUBLE_EQ(host.headlessAudio().plays()[0].hostTime, 0.25);
    // The one-shot's scale multiplies the player's own volume: 0.4 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(host.headlessAudio().plays()[0].volume, 0.2f);

    // A copy gets a player of its own with the template's settings.
    GameObject* copy = GameObject::Instantiate(*tmpl);
    AudioSource* music = copy->GetComponent<AudioSource>();
    ASSERT_NE(&music->player(), &tmpl->GetComponent<AudioSource>()->player());
    EXPECT_EQ(music->player().clip(), *clip);
    EXPECT_TRUE(music->player().loop());
    music->player().Play();
    host.RunFor(0.1);
    EXPECT_NEAR(music->player().time(), 0.1, 1e-6);  // the position follows the host clock
    // The reference is taken while the copy is still alive. After Destroy and one frame it must
    // test false, which a plain pointer could not show.
    GameObjectRef ref(copy);
    GameObject::Destroy(copy);
    host.RunFrames(1);
    EXPECT_FALSE(ref);
}

TEST(HeadlessKeyboardTest, TypingConfirmingAndCancelling) {
    HeadlessTextKeyboard kb;
    EXPECT_EQ(kb.status(), TextKeyboard::Status::Canceled);
    kb.Type("ignored");  // not open
    kb.Open("曲名", true);
    EXPECT_TRUE(kb.isVisible());
    EXPECT_TRUE(kb.masked());
    kb.Compose("か");
    EXPECT_EQ(kb.composition(), "か");
    // The text is now 曲名の, and two Backspaces leave 曲. Had the composed か been committed as well,
    // 曲名 would remain instead.
    kb.Type("の");
    kb.Backspace();
    kb.Backspace();  // whole UTF-8 characters
    EXPECT_EQ(kb.text(), "曲");
    EXPECT_EQ(kb.composition(), "");
    kb.Submit();
    EXPECT_EQ(kb.status(), TextKeyboard::Status::Done);
    kb.Cancel();  // after Done nothing changes
    EXPECT_EQ(kb.status(), TextKeyboard::Status::Done);
    kb.Open("", false);
    kb.LoseFocus();
    EXPECT_EQ(kb.status(), TextKeyboard::Status::LostFocus);
    kb.Open("x", false);
    kb.Close();
    EXPECT_EQ(kb.status(), TextKeyboard::Status::Canceled);
    // Only the three Open calls count; the Type before the first one does not open the keyboard.
    EXPECT_EQ(kb.openCount(), 3);
}

TEST(RenderToPngTest, DrawsTheCurrentFrameAtTheHostSize) {
    ScratchFolder dir;
    HeadlessHost host(120, 192);
    host.scenes().Register("S", [](Scene& s) {
        GameObject* eye = s.CreateGameObject("Main Camera");
        eye->SetTag("MainCamera");
        Camera* cam = eye->AddComponent<Camera>();
        // orthographicSize is half the visible height, so 192 pixels cover 2 units.
        cam->orthographicSize = 1.0f;  // 96 pixels per unit
        cam->backgroundColor = {0, 0, 1, 1};
        // 4 x 4 pixels of 4 bytes make the 64 bytes. Opaque white lets the sprite's colour come
        // out unchanged when it tints the texture.
        Image white{4, 4, std::vector<std::uint8_t>(64, 255)};
        auto* sr = s.CreateGameObject("square")->AddComponent<SpriteRenderer>(Texture::Create(white));
        sr->drawMode = SpriteRenderer::DrawMode::Sliced;
        sr->size = {0.5f, 0.5f};
        sr->color = {1, 0, 0, 1};
    });
    ASSERT_TRUE(host.LoadScene("S").ok());
    host.RunFrames(1);
    const std::string path = dir.path() + "/frame.png";
    ASSERT_TRUE(host.RenderToPng(path).ok());
    auto png = LoadPicture(path);
    ASSERT_TRUE(png.ok()) << png.error();
    ASSERT_EQ(png->width, 120);
    ASSERT_EQ(png->height, 192);
    auto pixel = [&](int x, int y) {
        // Rows are 120 pixels wide with four bytes per pixel. Only red, green and blue are
        // compared.
        const std::size_t i = (static_cast<std::size_t>(y) * 120 + static_cast<std::size_t>(x)) * 4;
        return std::to_string(png->rgba[i]) + "," + std::to_string(png->rgba[i + 1]) + "," +
               std::to_string(png->rgba[i + 2]);
    };
    EXPECT_EQ(pixel(60, 96), "255,0,0");       // the sprite in the middle
    EXPECT_EQ(pixel(5, 5), "0,0,255");         // the camera's background
    // The square is 48 pixels wide and spans x 36 to 84, so x = 90 lies 6 pixels outside it.
    EXPECT_EQ(pixel(60 + 30, 96), "0,0,255");  // 0.25 units = 24 pixels from the centre is its edge
}

}  // namespace
}  // namespace korvex
