/*
 * Lays out the field check screen in code: camera, play field, labels and two sound players, then
 * a FieldTester that runs it. Build only creates objects and hands their pointers to the tester;
 * after that FieldTester::Start loads the sounds and its Update drives the texts and button
 * colours. Register stores a callback, so nothing is created until the scene manager runs it.
 */
#include "gameplay/FieldScreen.h"

#include "core/Messages.h"
#include "gameplay/FieldTester.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Physics2D.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/TextLabel.h"
#include "ui/CameraFocus.h"
#include "ui/CheckFPS.h"
#include "ui/GameField.h"
#include "ui/ScreenContext.h"

namespace korvex {
namespace {

TextLabel* Label(Scene& scene, const char* name, Vector3 at, int size, TextAlignment align) {
    GameObject* o = scene.CreateGameObject(name);
    o->transform().SetLocalPosition(at);
    auto* label = o->AddComponent<TextLabel>();
    label->fontSize = size;
    label->alignment = align;
    label->SetSortingLayerName("UI");
    return label;
}

}  // namespace

// The callback keeps a reference to `context`, so the context must live as long as the
// registration.
void FieldScreen::Register(SceneManager& scenes, ScreenContext& context) {
    scenes.Register(std::string(NAME), [&context](Scene& scene) { Build(scene, context); });
}

void FieldScreen::Build(Scene& scene, ScreenContext& /*context*/) {
    // The layout is 10 x 16 units; the field sits in its lower part, its centre at the origin.
    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetLocalPosition({0, 2.5f, 0});
    auto* camera = cam->AddComponent<Camera>();
    // Half the visible height: with the camera at y 2.5 the view runs from -5.5 to 10.5, which
    // leaves room for the title at 9.6 and the frame-rate label hanging from 10.3.
    camera->orthographicSize = 8.0f;
    camera->backgroundColor = {0.02f, 0.02f, 0.05f, 1};
    cam->AddComponent<CameraFocus>(CameraFocus::SCENE::GAME);

    // The 4 is a difficulty index, which GameField::Build clamps and uses only to colour the judge
    // ring.
    GameField::Parts field = GameField::Build(scene, 4, InputManager::SCENE::GAME);
    SensorLayout::Apply(field.sensors, Host::Current().preferences());
    // The outline of every touch area is the point of this screen.
    Host::Current().physics().drawColliders = true;

    TextLabel* title = Label(scene, "Title", {0, 9.6f, 0}, 60, TextAlignment::MiddleCenter);
    title->text = Tr(Msg::FIELD_TITLE);
    TextLabel* hint = Label(scene, "Hint", {0, 8.7f, 0}, 36, TextAlignment::MiddleCenter);
    hint->text = Tr(Msg::FIELD_HINT);
    hint->color = {0.8f, 0.85f, 1, 1};
    TextLabel* sensor = Label(scene, "SensorLabel", {0, 7.3f, 0}, 56, TextAlignment::MiddleCenter);
    sensor->text = Tr(Msg::FIELD_WAITING);
    TextLabel* music = Label(scene, "MusicLabel", {0, 6.3f, 0}, 40, TextAlignment::MiddleCenter);
    TextLabel* fps = Label(scene, "FPS", {4.8f, 10.3f, 0}, 32, TextAlignment::UpperRight);
    fps->gameObject().AddComponent<CheckFPS>();

    GameObject* se = scene.CreateGameObject("NotesSE");
    se->SetTag("NotesSE");
    auto* asTouch = se->AddComponent<AudioSource>();
    GameObject* bgm = scene.CreateGameObject("PlayMusic");
    bgm->SetTag("PlayMusic");
    auto* asMusic = bgm->AddComponent<AudioSource>();
    asMusic->player().SetVolume(0.6f);

    // The tester's pointers are filled here, before its Start runs; Start begins the music only if
    // asMusic is set.
    GameObject* tester = scene.CreateGameObject("FieldTester");
    auto* t = tester->AddComponent<FieldTester>();
    t->srButtons = field.buttons;
    t->txtSensor = sensor;
    t->txtMusic = music;
    t->asTouch = asTouch;
    t->asMusic = asMusic;
}

}  // namespace korvex
