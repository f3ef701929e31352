/*
 * Builds the scene for editing the server settings and wires it to its driver,
 * SelectOnlineProcess. Register hands the scene manager a builder, and Build creates the camera,
 * play field, driver, list rows, rim captions and fade. The driver is created before the list and
 * then receives pointers to the cursor, the value labels and the fade as each is made. Row
 * positions come from two constants that the driver also gets, so drawing, cursor movement and
 * mouse areas agree.
 */
#include "online/SelectOnlineScreen.h"

#include <memory>
#include <string>
#include <utility>

#include "core/Define.h"
#include "core/Palette.h"
#include "core/Messages.h"
#include "online/SelectOnlineProcess.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "ui/CameraFocus.h"
#include "ui/Fade.h"
#include "ui/GameField.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"
#include "ui/ScreenParts.h"
#include "ui/Theme.h"

namespace korvex {
namespace {

constexpr float kTopY = 9.75f;  // the first row
// Row k lies at kTopY - k * kPitch, so the sixth row is at 9.75 - 5 * 0.93 = 5.1.
constexpr float kPitch = 0.93f;

}  // namespace

void SelectOnlineScreen::Register(SceneManager& scenes, ScreenContext& context) {
    // The builder holds the context by reference, so the context must outlive the registration.
    scenes.Register(std::string(NAME), [&context](Scene& scene) { Build(scene, context); });
}

void SelectOnlineScreen::Build(Scene& scene, ScreenContext& context) {
    using namespace ScreenParts;
    Host& host = Host::Current();

    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetLocalPosition({0, 2.5f, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 8.0f;
    camera->backgroundColor = Palette::Clear;
    cam->AddComponent<CameraFocus>(CameraFocus::SCENE::SELECT_MODE);
    Theme::Backdrop(scene, {0, 2.5f, 0});

    GameField::Parts field = GameField::Build(scene, 0, InputManager::SCENE::SELECT_MODE);
    SensorLayout::Apply(field.sensors, host.preferences());

    GameObject* processObj = scene.CreateGameObject("SelectOnlineProcess");
    processObj->SetTag("SelectOnlineProcess");
    auto* process = processObj->AddComponent<SelectOnlineProcess>();
    // The driver writes the online flag and server name through this pointer after a successful
    // test, without a null check, so it has to be set here.
    process->context = &context;
    process->rowTopY = kTopY;
    process->rowPitch = kPitch;

    // The centre lies midway between rows 0 and 5, at 9.75 - 2.5 * 0.93 = 7.425. Six pitches take
    // 5.58 of the 6.1 height, which leaves 0.26 above and below.
    Theme::Panel(scene, "ListPanel", {0, kTopY - 2.5f * kPitch, 0}, {10.2f, 6.1f}, nullptr, -20);
    // The driver's Layout moves this object, and the plate sits at its origin.
    GameObject* cursor = scene.CreateGameObject("Cursor");
    SpriteRenderer* cursorPlate = Theme::Cursor(scene, "CursorPlate", {0, 0, 0}, {9.4f, 0.78f}, cursor, 2);
    process->objCursor = cursor;

    // The order must match SFTP_SETTING from SERVER_NAME to START, because the driver picks rows
    // by enum value minus one.
    static constexpr Msg kCaption[] = {Msg::ONLINE_CAPTION_SERVER_NAME, Msg::ONLINE_CAPTION_ADDRESS,
                                       Msg::ONLINE_CAPTION_PORT,        Msg::ONLINE_CAPTION_USER_NAME,
                                       Msg::ONLINE_CAPTION_PASSWORD,    Msg::ONLINE_CAPTION_TEST};
    for (int k = 0; k < 6; ++k) {
        GameObject* row = scene.CreateGameObject("Sftp" + std::to_string(k + 1));
        row->transform().SetLocalPosition({0, kTopY - kPitch * static_cast<float>(k), 0});
        // Half of the 9.4 width is 4.7, the driver's default rowHalfWidth; changing one without
        // the other makes the clickable area differ from the plate.
        Theme::Row(scene, "Plate", {0, 0, 0}, {9.4f, 0.78f}, k < 5 ? Palette::Row : Palette::RowCurrent, row,
                   -10);
        // The typed values stand in light wells, as the option screen's values do.
        if (k < 5) Theme::Well(scene, "Well", {2.35f, 0, 0}, {4.4f, 0.58f}, row, -9);
        TextLabel* caption = Label(scene, "Caption", {-4.4f, 0, 0}, 34,
                                   k < 5 ? TextAlignment::MiddleLeft : TextAlignment::MiddleCenter, row);
        caption->text = Tr(kCaption[k]);
        // The test row has no value beside it, so its caption moves from the left edge to the
        // middle.
        if (k == 5) caption->transform().SetLocalPosition({0, 0, 0});
        // Fills the five slots the driver reads and writes as its working copy. The text ends at
        // 4.4, just inside the well, whose right edge is 2.35 + 2.2 = 4.55.
        if (k < 5)
            process->txtValues[static_cast<size_t>(k)] =
                Label(scene, "Value", {4.4f, 0, 0}, 32, TextAlignment::MiddleRight, row, Palette::WellText);
    }

    TextLabel* explanation = Label(scene, "Explanatory", {0, 1.6f, 0}, 32, TextAlignment::MiddleCenter);
    explanation->width = 6.4f;
    explanation->text = Tr(SelectOnlineProcess::TXT_EXPLANATORY);

    // The index is the sensor slot, so the texts must stay in step with the driver's constants: 0
    // moves up, 3 moves down, 4 decides and 5 goes back. Slots without text get neither a caption
    // nor a press effect.
    const std::string kButton[8] = {"▲", "", "", "▼", Tr(Msg::BUTTON_DECIDE), Tr(Msg::BUTTON_BACK), "", ""};
    for (int k = 0; k < 8; ++k) {
        if (kButton[k].empty()) continue;
        const Vector3& p = Define::posPOINTS[k];
        TextLabel* caption = Label(scene, std::string("Caption_") + Define::PointName(k), {p.x, p.y, 0}, 20,
                                   TextAlignment::MiddleCenter);
        caption->text = kButton[k];
        auto* press = caption->gameObject().AddComponent<RimButtonPress>();
        press->sensorTag = std::string("Sensor_") + Define::PointName(k);
        press->srButton = field.buttons[k];
        press->srHalo = Theme::Halo(scene, k);
    }

    GameObject* fade = scene.CreateGameObject("Fade");
    fade->transform().SetLocalPosition({0, 2.5f, 0});
    auto* sr = fade->AddComponent<SpriteRenderer>(WhiteBox());
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->size = {40, 60};
    sr->border = {};
    // Starts fully transparent, so the box hides nothing until its colour changes.
    sr->color = {0, 0, 0, 0};
    sr->SetSortingLayerName("TopText");
    sr->sortingOrder = 100;
    // The driver calls FadeStart on this component both when leaving for mode select and when
    // going on to song select.
    process->scrFade = fade->AddComponent<Fade>();
    process->scrFade->navigator = &context.navigator;
    Theme::Intro(scene, {0, 2.5f, 0});

    auto* glow = cursor->AddComponent<SelectionGlow>();
    glow->srCursor = cursorPlate;
    glow->watchedPlaces = {&cursor->transform()};
}

}  // namespace korvex
