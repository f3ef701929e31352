/*
 * Builds the title scene in code: camera, backdrop, emblem, texts, prompt, audio sources, fade and
 * drifting motes. Small helpers create the sprites and labels, and two textures are computed pixel
 * by pixel instead of loaded. Build then hands pointers to these parts to two components:
 * TitleManager, which handles start-up work and input, and TitleArt, which moves and tints the
 * emblem and motes. TitleArt also gets the manager itself, as it watches for the touch there.
 */
#include "shell/TitleScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Palette.h"
#include "core/Messages.h"
#include "modeselect/SelectModeScreen.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/ImageCanvas.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "shell/TitleArt.h"
#include "shell/TitleManager.h"
#include "ui/CameraFocus.h"
#include "ui/Fade.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"
#include "ui/ScreenParts.h"
#include "ui/Theme.h"
#include "ui/TitleText.h"

namespace korvex {
namespace {

// A picture of the menus' art (assets/ui/), or none: a sprite without it simply draws nothing.
std::shared_ptr<Texture> Picture(Host& host, const char* name) {
    if (auto picture = host.LoadPicture(name)) return Texture::Create(std::move(*picture));
    std::fprintf(stderr, "korvex: picture %s: missing\n", name);
    return nullptr;
}

// The prompt's plate: a gold capsule, lighter at the top, with a soft edge. The manager blinks it
// by its alpha.
std::shared_ptr<Texture> PromptPlate() {
    // Drawn at its height (110 pixels for 1.1 units); the sides keep their round ends.
    constexpr int w = 220, h = 110;
    // The canvas serves just to supply an image buffer of the right size; the loop writes all four
    // channels of every pixel.
    ImageCanvas canvas(w, h);
    Image img = canvas.Take();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // The nearest point on the capsule's middle line, which runs from x = 55 to x = 165.
            // Between those the distance is purely vertical; beyond them it is measured from an
            // end point, which makes the round ends.
            const float cx = std::clamp(px, h / 2.0f, w - h / 2.0f);
            // Signed distance to the edge, negative inside. The radius is 52, not 55, which leaves
            // a 3 pixel clear margin for the soft edge.
            const float d = std::hypot(px - cx, py - h / 2.0f) - (h / 2.0f - 3);
            // The edge fades over one pixel: a distance of -0.5 is opaque, 0 is half and 0.5 is
            // clear.
            const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            const float k = py / h;
            const Color c{Palette::GoldLight.r + (Palette::Gold.r - Palette::GoldLight.r) * k,
                          Palette::GoldLight.g + (Palette::Gold.g - Palette::GoldLight.g) * k,
                          Palette::GoldLight.b + (Palette::Gold.b - Palette::GoldLight.b) * k, a};
            // Four bytes per pixel, row by row: pixel (2, 1) starts at byte (1 * 220 + 2) * 4 =
            // 888.
            auto* p = &img.rgba[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<std::uint8_t>(c.r * 255), p[1] = static_cast<std::uint8_t>(c.g * 255);
            p[2] = static_cast<std::uint8_t>(c.b * 255), p[3] = static_cast<std::uint8_t>(c.a * 255);
        }
    }
    return Texture::Create(std::move(img));
}

// A small round light for the motes.
std::shared_ptr<Texture> Mote() {
    ImageCanvas canvas(32, 32);
    Image img = canvas.Take();
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Distance from the centre as a share of the 16 pixel radius. The squared falloff
            // gives 0.25 halfway out, an alpha byte of 63, and the corners beyond 1 are cut to 0.
            const float d = std::hypot(x + 0.5f - 16, y + 0.5f - 16) / 16;
            const float k = d < 1 ? (1 - d) * (1 - d) : 0;
            auto* p = &img.rgba[(static_cast<size_t>(y) * 32 + static_cast<size_t>(x)) * 4];
            // Plain white, so that one texture serves both the gold and the cyan motes through the
            // sprite colour.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(k * 255);
        }
    }
    return Texture::Create(std::move(img));
}

// Makes an object with one sliced sprite; the position is local to the parent where one is given.
// The border starts at zero, so a caller that needs fixed ends sets it on the returned sprite.
SpriteRenderer* Sprite(Scene& scene, const std::string& name, Vector3 at, Vector2 size, Color color,
                       std::shared_ptr<Texture> tex, const char* layer = "UI", int order = 0,
                       GameObject* parent = nullptr) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(at);
    auto* sr = o->AddComponent<SpriteRenderer>(std::move(tex));
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->size = size;
    sr->border = {};
    sr->color = color;
    sr->SetSortingLayerName(layer);
    sr->sortingOrder = order;
    return sr;
}

// Centred text at order 5, above this screen's "UI" sprites, which use 0 or less. The caller fills
// in the text.
TextLabel* Label(Scene& scene, const std::string& name, Vector3 at, int size, Color color,
                 const char* layer = "UI") {
    GameObject* o = scene.CreateGameObject(name);
    o->transform().SetLocalPosition(at);
    auto* label = o->AddComponent<TextLabel>();
    label->fontSize = size;
    label->alignment = TextAlignment::MiddleCenter;
    label->color = color;
    label->SetSortingLayerName(layer);
    label->sortingOrder = 5;
    return label;
}

}  // namespace

// The builder keeps a reference to the context and runs when the scene is built, so the context
// has to outlive the registration.
void TitleScreen::Register(SceneManager& scenes, ScreenContext& context) {
    scenes.Register(std::string(NAME), [&context](Scene& scene) { Build(scene, context); });
}

void TitleScreen::Build(Scene& scene, ScreenContext& context) {
    Host& host = Host::Current();
    // The title moves all the time: its pictures are drawn at a modest rate, its turns at full.
    host.time().drawFrameRate = DRAW_FRAME_RATE;

    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 8.0f;
    camera->backgroundColor = Palette::Clear;
    cam->AddComponent<CameraFocus>(CameraFocus::SCENE::TITLE);

    Theme::Backdrop(scene, {0, 0, 0}, Picture(host, "ui/title_backdrop"));

    // The emblem: the sky holds the field's circle and the glow behind the name; the outer ring
    // turns, a light runs round the circle and lights its buttons (TitleArt moves them).
    GameObject* emblem = scene.CreateGameObject("Emblem");
    // The ring, button lights and running light are children of this object, so their positions
    // are relative to it and the emblem moves as one.
    emblem->transform().SetLocalPosition({0, 1.2f, 0});
    SpriteRenderer* outer = Sprite(scene, "RingOuter", {0, 0, 0}, {8.6f, 8.6f}, {1, 1, 1, 0.95f},
                                   Picture(host, "ui/title_ring_outer"), "UI", -10, emblem);
    const std::shared_ptr<Texture> spark = Picture(host, "ui/title_spark");
    std::vector<SpriteRenderer*> buttons, light;
    for (int k = 0; k < 8; ++k) {
        // Clockwise from twelve o'clock, hence sine for x and cosine for y: button 0 at 22.5
        // degrees sits at about (1.22, 2.96). TitleArt works out its flares from the same angles
        // by index, so the order of this list matters.
        const float a = (22.5f + 45.0f * static_cast<float>(k)) * 3.14159265f / 180.0f;
        const float r = TitleArt::FIELD_RADIUS;
        buttons.push_back(Sprite(
            scene, "ButtonLight" + std::to_string(k), {r * std::sin(a), r * std::cos(a), 0}, {0.9f, 0.9f},
            {Palette::Cyan.r, Palette::Cyan.g, Palette::Cyan.b, 0.1f}, spark, "UI", -8, emblem));
    }
    // Six sprites, the head and five trailing sparks, shrinking from 0.8 to 0.3 and fading from
    // 1.0 to 0.2. TitleArt sets just their positions, so the fade of the trail is fixed here.
    // Orders run from -7 down to -12, which keeps the head on top.
    for (int i = 0; i <= TitleArt::TRAIL; ++i) {
        const float size = 0.8f - 0.1f * static_cast<float>(i);
        const float alpha = 1.0f - 0.16f * static_cast<float>(i);
        light.push_back(Sprite(scene, "Light" + std::to_string(i), {0, TitleArt::FIELD_RADIUS, 0},
                               {size, size}, {1, 1, 1, alpha}, spark, "UI", -7 - i, emblem));
    }

    TextLabel* logo = Label(scene, "Logo", {0, 1.7f, 0}, Palette::TypeDisplay, Palette::Text);
    logo->text = "Korvex";
    TextLabel* sub = Label(scene, "LogoSub", {0, 0.35f, 0}, 36, Palette::Gold);
    sub->text = Tr(Msg::TITLE_SUBTITLE);

    // The tag line scrolls through a window of its own.
    TextLabel* tag = Label(scene, "TagLine", {0, -4.3f, 0}, 30, Palette::TextSoft);
    tag->text = Tr(Msg::TITLE_TAGLINE);
    auto* roll = tag->gameObject().AddComponent<TitleText>();
    // The same width of the screen: Latin letters are about half as wide as kana and kanji.
    const bool latin = Messages::Current() == Language::EN;
    roll->visibleChars = latin ? 34 : 18;
    roll->RollLength = latin ? 35 : 19;

    SpriteRenderer* startBack =
        Sprite(scene, "StartPlate", {0, -6.0f, 0}, {7.2f, 1.1f}, {1, 1, 1, 1}, PromptPlate(), "UI", 0);
    // In texture pixels: 55 at each side is half the plate's 110 pixel height, so the round ends
    // keep their shape and just the middle stretches to 7.2 units.
    startBack->border = {55, 0, 55, 0};
    GameObject* objStart = &startBack->gameObject();
    // The text sits on the plate's own object but has its own colour; the manager's pulse writes
    // to the sprite's colour alone.
    auto* prompt = objStart->AddComponent<TextLabel>();
    prompt->text = Tr(Msg::TITLE_PROMPT);
    prompt->fontSize = 48;
    prompt->alignment = TextAlignment::MiddleCenter;
    prompt->color = Palette::TextOnLight;
    prompt->SetSortingLayerName("UI");
    prompt->sortingOrder = 5;

    TextLabel* version = Label(scene, "Version", {4.7f, -7.55f, 0}, 24, Palette::TextMuted, "TopText");
    // Right-aligned so that a longer version grows to the left, away from the screen edge.
    // TitleManager::Start writes the text.
    version->alignment = TextAlignment::MiddleRight;

    // Three separate sources, because voice and effects get their own volumes from the manager
    // while TitleArt fades the music alone.
    GameObject* voice = scene.CreateGameObject("Voice");
    auto* asVoice = voice->AddComponent<AudioSource>();
    GameObject* se = scene.CreateGameObject("SE");
    auto* asSE = se->AddComponent<AudioSource>();
    GameObject* music = scene.CreateGameObject("TitleMusic");
    auto* asMusic = music->AddComponent<AudioSource>();

    // Starts fully transparent. Order 100 on "TopText" puts it above the version label, which is
    // on the same layer at order 5.
    auto* srFade =
        Sprite(scene, "Fade", {0, 0, 0}, {40, 60}, {0, 0, 0, 0}, ScreenParts::WhiteBox(), "TopText", 100);
    auto* fade = srFade->gameObject().AddComponent<Fade>();
    fade->navigator = &context.navigator;
    Theme::Intro(scene, {0, 0, 0});

    GameObject* managerObj = scene.CreateGameObject("TitleManager");
    managerObj->SetTag("TitleManager");
    auto* manager = managerObj->AddComponent<TitleManager>();
    // The scene to go to; the manager passes it to the fade when the player starts.
    manager->objScene = SceneObject(std::string(SelectModeScreen::NAME));
    manager->srStart = startBack;
    manager->txtVersion = version;
    manager->asVoice = asVoice;
    manager->asSoundEffect = asSE;
    // The manager tests each clip before playing it, so a null one just means silence.
    manager->voiceClip = host.audio().LoadClipOrReport("voice/title");
    manager->startClip = host.audio().LoadClipOrReport("se/start");
    manager->scrFade = fade;
    manager->tagLine = roll;
    // Start writes this text over the tag line's label, so leaving it empty would blank the line.
    manager->tagLineText = tag->text;

    auto* art = scene.CreateGameObject("TitleArt")->AddComponent<TitleArt>();
    art->manager = manager;
    art->ringOuter = &outer->transform();
    art->light = light;
    art->buttons = buttons;
    art->asMusic = asMusic;
    art->musicClip = host.audio().LoadClipOrReport("ui/title_theme");
    // Motes, spread by a fixed pattern so the screen looks the same at every start.
    const std::shared_ptr<Texture> mote = Mote();
    for (int i = 0; i < 14; ++i) {
        TitleArt::Mote m;
        // Steps of the golden ratio's fraction spread the motes without visible columns: i = 0
        // gives 0.15 and x = -3.08, i = 1 gives 0.768 and x = 2.36. The result stays between -4.4
        // and 4.4.
        m.x = -4.4f + 8.8f * std::fmod(0.618034f * static_cast<float>(i) + 0.15f, 1.0f);
        // Heights run from -8 to 8, inside the 8.6 at which TitleArt wraps a mote to the bottom.
        m.y = -8.0f + 16.0f * std::fmod(0.381966f * static_cast<float>(i * 3) + 0.4f, 1.0f);
        m.speed = 0.18f + 0.05f * static_cast<float>(i % 5);
        // Shifts each mote's sway and twinkle so that they do not move in step.
        m.phase = 0.9f * static_cast<float>(i);
        m.size = 0.08f + 0.03f * static_cast<float>(i % 4);
        // Size acts as a radius, so the sprite is twice as wide. Every third mote, from the first,
        // is gold; TitleArt overwrites the alpha but keeps the colour.
        m.sprite = Sprite(scene, "Mote" + std::to_string(i), {m.x, m.y, 0}, {m.size * 2, m.size * 2},
                          i % 3 == 0 ? Palette::Gold : Palette::Cyan, mote, "UI", -11);
        // The list stores a copy, so the sprite has to be set before this.
        art->motes.push_back(m);
    }
}

}  // namespace korvex
