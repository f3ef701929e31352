#include "online/SelectOnlineScreen.h"

#include <memory>
#include <string>
#include <utility>

#include "core/Define.h"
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

namespace korvex {
namespace {

constexpr float kTopY = 9.75f;  // the first row
constexpr float kPitch = 0.93f;

// Panels under the labels, on their layer: the field's own art covers the default layer.
SpriteRenderer* Panel(Scene& scene, const std::string& name, Vector3 at, Vector2 size, Color color,
                      std::shared_ptr<Texture> texture, int order, GameObject* parent = nullptr) {
    const bool plain = texture == ScreenParts::WhiteBox();  // 8 pixels across: no room for borders
    SpriteRenderer* sr = ScreenParts::Box(scene, name, at, size, color, std::move(texture), order, parent);
    if (plain) sr->border = {};
    sr->SetSortingLayerName("UI");
    return sr;
}

}  // namespace

void SelectOnlineScreen::Register(SceneManager& scenes, ScreenContext& context) {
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
    camera->backgroundColor = {0.02f, 0.03f, 0.07f, 1};
    cam->AddComponent<CameraFocus>(CameraFocus::SCENE::SELECT_MODE);

    GameField::Parts field = GameField::Build(scene, 0, InputManager::SCENE::SELECT_MODE);
    SensorLayout::Apply(field.sensors, host.preferences());

    GameObject* processObj = scene.CreateGameObject("SelectOnlineProcess");
    processObj->SetTag("SelectOnlineProcess");
    auto* process = processObj->AddComponent<SelectOnlineProcess>();
    process->context = &context;
    process->rowTopY = kTopY;
    process->rowPitch = kPitch;

    Panel(scene, "ListPanel", {0, kTopY - 2.5f * kPitch, 0}, {10.2f, 6.1f}, {0.04f, 0.05f, 0.11f, 0.92f},
          RoundBox(), -20);
    GameObject* cursor = scene.CreateGameObject("Cursor");
    Panel(scene, "CursorPlate", {0, 0, 0}, {9.7f, 0.88f}, {0.95f, 0.78f, 0.3f, 1}, WhiteBox(), -12, cursor);
    process->objCursor = cursor;

    static constexpr Msg kCaption[] = {Msg::ONLINE_CAPTION_SERVER_NAME, Msg::ONLINE_CAPTION_ADDRESS,
                                       Msg::ONLINE_CAPTION_PORT,        Msg::ONLINE_CAPTION_USER_NAME,
                                       Msg::ONLINE_CAPTION_PASSWORD,    Msg::ONLINE_CAPTION_TEST};
    for (int k = 0; k < 6; ++k) {
        GameObject* row = scene.CreateGameObject("Sftp" + std::to_string(k + 1));
        row->transform().SetLocalPosition({0, kTopY - kPitch * static_cast<float>(k), 0});
        Panel(scene, "Plate", {0, 0, 0}, {9.4f, 0.78f}, {0.12f, 0.15f, 0.28f, 0.95f}, WhiteBox(), -10, row);
        TextLabel* caption = Label(scene, "Caption", {-4.4f, 0, 0}, 34,
                                   k < 5 ? TextAlignment::MiddleLeft : TextAlignment::MiddleCenter, row);
        caption->text = Tr(kCaption[k]);
        if (k == 5) caption->transform().SetLocalPosition({0, 0, 0});
        if (k < 5)
            process->txtValues[static_cast<size_t>(k)] =
                Label(scene, "Value", {4.4f, 0, 0}, 32, TextAlignment::MiddleRight, row, {0.8f, 0.9f, 1, 1});
    }

    TextLabel* explanation = Label(scene, "Explanatory", {0, 1.6f, 0}, 32, TextAlignment::MiddleCenter);
    explanation->width = 6.4f;
    explanation->text = Tr(SelectOnlineProcess::TXT_EXPLANATORY);

    const std::string kButton[8] = {"▲", "", "", "▼", Tr(Msg::BUTTON_DECIDE), Tr(Msg::BUTTON_BACK), "", ""};
    for (int k = 0; k < 8; ++k) {
        if (kButton[k].empty()) continue;
        const Vector3& p = Define::posPOINTS[k];
        Label(scene, std::string("Caption_") + Define::PointName(k), {p.x, p.y, 0}, 20,
              TextAlignment::MiddleCenter)
            ->text = kButton[k];
    }

    GameObject* fade = scene.CreateGameObject("Fade");
    fade->transform().SetLocalPosition({0, 2.5f, 0});
    auto* sr = fade->AddComponent<SpriteRenderer>(WhiteBox());
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->size = {40, 60};
    sr->border = {};
    sr->color = {0, 0, 0, 0};
    sr->SetSortingLayerName("TopText");
    sr->sortingOrder = 100;
    process->scrFade = fade->AddComponent<Fade>();
    process->scrFade->navigator = &context.navigator;
}

}  // namespace korvex
