#include "shell/TitleScreen.h"

#include <memory>
#include <string>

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
#include "shell/TitleManager.h"
#include "ui/CameraFocus.h"
#include "ui/Fade.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"
#include "ui/TitleText.h"

namespace korvex {
namespace {

std::shared_ptr<Texture> Square() {
    ImageCanvas canvas(8, 8, {1, 1, 1, 1});
    return Texture::Create(canvas.Take());
}

std::shared_ptr<Texture> Ring() {
    ImageCanvas canvas(512, 512);
    canvas.Ring(256, 256, 255, 240, {1, 1, 1, 1});
    return Texture::Create(canvas.Take());
}

SpriteRenderer* Sprite(Scene& scene, const std::string& name, Vector3 at, Vector2 size, Color color,
                       std::shared_ptr<Texture> tex, const char* layer = "UI", int order = 0) {
    GameObject* o = scene.CreateGameObject(name);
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

void TitleScreen::Register(SceneManager& scenes, ScreenContext& context) {
    scenes.Register(std::string(NAME), [&context](Scene& scene) { Build(scene, context); });
}

void TitleScreen::Build(Scene& scene, ScreenContext& context) {
    Host& host = Host::Current();

    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 8.0f;
    camera->backgroundColor = {0.02f, 0.03f, 0.08f, 1};
    cam->AddComponent<CameraFocus>(CameraFocus::SCENE::TITLE);

    const std::shared_ptr<Texture> ring = Ring();
    Sprite(scene, "RingOuter", {0, 1.2f, 0}, {8.6f, 8.6f}, {0.95f, 0.75f, 0.25f, 0.9f}, ring, "UI", -10);
    Sprite(scene, "RingInner", {0, 1.2f, 0}, {7.2f, 7.2f}, {0.35f, 0.6f, 1, 0.6f}, ring, "UI", -9);

    TextLabel* logo = Label(scene, "Logo", {0, 1.7f, 0}, 120, {1, 1, 1, 1});
    logo->text = "Korvex";
    TextLabel* sub = Label(scene, "LogoSub", {0, 0.35f, 0}, 36, {0.95f, 0.8f, 0.35f, 1});
    sub->text = Tr(Msg::TITLE_SUBTITLE);

    // The tag line scrolls through a window of its own.
    TextLabel* tag = Label(scene, "TagLine", {0, -4.3f, 0}, 30, {0.7f, 0.8f, 1, 1});
    tag->text = Tr(Msg::TITLE_TAGLINE);
    auto* roll = tag->gameObject().AddComponent<TitleText>();
    // The same width of the screen: Latin letters are about half as wide as kana and kanji.
    const bool latin = Messages::Current() == Language::EN;
    roll->visibleChars = latin ? 34 : 18;
    roll->RollLength = latin ? 35 : 19;

    SpriteRenderer* startBack =
        Sprite(scene, "StartPlate", {0, -6.0f, 0}, {7.2f, 1.1f}, {1, 1, 1, 1}, Square(), "UI", 0);
    GameObject* objStart = &startBack->gameObject();
    auto* prompt = objStart->AddComponent<TextLabel>();
    prompt->text = Tr(Msg::TITLE_PROMPT);
    prompt->fontSize = 48;
    prompt->alignment = TextAlignment::MiddleCenter;
    prompt->color = {0.05f, 0.07f, 0.16f, 1};
    prompt->SetSortingLayerName("UI");
    prompt->sortingOrder = 5;

    TextLabel* version = Label(scene, "Version", {4.7f, -7.55f, 0}, 24, {0.65f, 0.7f, 0.8f, 1}, "TopText");
    version->alignment = TextAlignment::MiddleRight;

    GameObject* voice = scene.CreateGameObject("Voice");
    auto* asVoice = voice->AddComponent<AudioSource>();
    GameObject* se = scene.CreateGameObject("SE");
    auto* asSE = se->AddComponent<AudioSource>();

    auto* srFade = Sprite(scene, "Fade", {0, 0, 0}, {40, 60}, {0, 0, 0, 0}, Square(), "TopText", 100);
    auto* fade = srFade->gameObject().AddComponent<Fade>();
    fade->navigator = &context.navigator;

    GameObject* managerObj = scene.CreateGameObject("TitleManager");
    managerObj->SetTag("TitleManager");
    auto* manager = managerObj->AddComponent<TitleManager>();
    manager->objScene = SceneObject(std::string(SelectModeScreen::NAME));
    manager->srStart = startBack;
    manager->txtVersion = version;
    manager->asVoice = asVoice;
    manager->asSoundEffect = asSE;
    manager->voiceClip = host.audio().LoadClipOrReport("voice/title");
    manager->startClip = host.audio().LoadClipOrReport("se/start");
    manager->scrFade = fade;
    manager->tagLine = roll;
    manager->tagLineText = tag->text;
}

}  // namespace korvex
