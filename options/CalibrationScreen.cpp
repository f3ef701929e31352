#include "options/CalibrationScreen.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/TimingCalibration.h"
#include "options/CalibrationManager.h"
#include "options/CalibrationTexts.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/ImageCanvas.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "state/GameConfig.h"
#include "state/GameSession.h"
#include "state/PrefKeys.h"
#include "ui/GameField.h"
#include "ui/ScreenContext.h"
#include "ui/ScreenParts.h"

namespace korvex {
namespace {

const Color kText{0.85f, 0.88f, 0.95f, 1};
const Color kCaption{1, 0.6f, 0.2f, 1};

std::shared_ptr<Texture> Disc() {
    static std::weak_ptr<Texture> slot;
    return ScreenParts::Cached(slot, [] {
        ImageCanvas canvas(256, 256);
        canvas.FillCircle(128, 128, 127, {1, 1, 1, 1});
        return canvas.Take();
    });
}

TextLabel* Label(Scene& scene, const std::string& name, Vector3 at, int size, TextAlignment align,
                 Color color = kText, const char* layer = "UI") {
    TextLabel* label = ScreenParts::Label(scene, name, at, size, align, nullptr, color);
    label->SetSortingLayerName(layer);
    label->sortingOrder = 5;
    return label;
}

// A caption on rim button k (0..7), hidden until the run is over.
GameObject* Caption(Scene& scene, int k, const std::string& text) {
    const Vector3& p = Define::posPOINTS[static_cast<std::size_t>(k)];
    TextLabel* c = Label(scene, std::string("Caption_") + Define::PointName(k), {p.x, p.y, 0}, 26,
                         TextAlignment::MiddleCenter, kCaption);
    c->text = text;
    c->sortingOrder = 6;
    c->gameObject().SetActive(false);
    return &c->gameObject();
}

}  // namespace

void CalibrationScreen::Register(SceneManager& scenes, ScreenContext& context) {
    scenes.Register(std::string(NAME), [&context](Scene& scene) { Build(scene, context); });
}

void CalibrationScreen::Build(Scene& scene, ScreenContext& context) {
    Host& host = context.host;
    Preferences& prefs = host.preferences();
    const int difficulty =
        std::clamp(prefs.GetInt(PrefKeys::SelectMusic_DifCnt, 0), 0, Define::DIFFICULT_MAX - 1);

    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetLocalPosition({0, 2.5f, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 8.0f;
    camera->backgroundColor = {0.02f, 0.03f, 0.07f, 1};

    GameField::Parts field = GameField::Build(scene, difficulty, InputManager::SCENE::SELECT_MUSIC);
    SensorLayout::Apply(field.sensors, prefs);

    GameObject* managerObj = scene.CreateGameObject("Calibration");
    managerObj->SetTag("Calibration");
    auto* manager = managerObj->AddComponent<CalibrationManager>();
    manager->context = &context;

    // ---- The panel above the field ----
    ScreenParts::Box(scene, "Panel", {0, 7.55f, 0}, {10.2f, 5.8f}, {0.07f, 0.09f, 0.16f, 0.94f},
                     ScreenParts::RoundBox(), -20);
    TextLabel* title = Label(scene, "Title", {-4.75f, 10.1f, 0}, 30, TextAlignment::MiddleLeft);
    title->text = Tr(CalibrationTexts::TITLE);
    title->color = {0.75f, 0.85f, 1, 1};
    manager->txtGuide = Label(scene, "Guide", {0, 9.25f, 0}, 20, TextAlignment::MiddleCenter);
    manager->txtGuide->width = 9.6f;
    for (int k = 0; k < TimingCalibration::CLICKS; ++k) {
        const float x = -3.75f + 2.5f * static_cast<float>(k % 4);
        const float y = 8.35f - 0.55f * static_cast<float>(k / 4);
        manager->txtOffsets[static_cast<std::size_t>(k)] =
            Label(scene, "Offset" + std::to_string(k + 1), {x, y, 0}, 19, TextAlignment::MiddleCenter);
    }
    manager->txtMean = Label(scene, "Mean", {-2.4f, 5.95f, 0}, 24, TextAlignment::MiddleCenter);
    manager->txtSpread = Label(scene, "Spread", {2.4f, 5.95f, 0}, 24, TextAlignment::MiddleCenter);
    manager->txtProposal =
        Label(scene, "Proposal", {0, 5.35f, 0}, 24, TextAlignment::MiddleCenter, {1, 0.92f, 0.3f, 1});
    manager->txtLatency =
        Label(scene, "Latency", {0, 4.85f, 0}, 18, TextAlignment::MiddleCenter, {0.6f, 0.65f, 0.75f, 1});

    // ---- The field's centre: the count and the pulse on every click ----
    GameObject* pulse = scene.CreateGameObject("Pulse", field.root);
    manager->srPulse = pulse->AddComponent<SpriteRenderer>(Disc());
    manager->srPulse->drawMode = SpriteRenderer::DrawMode::Sliced;
    manager->srPulse->size = {2.4f, 2.4f};
    manager->srPulse->color = {1, 0.85f, 0.3f, 0.85f};
    manager->srPulse->sortingOrder = -6;
    manager->srPulse->enabled = false;
    manager->txtCount =
        Label(scene, "Count", {0, 0, 0}, 40, TextAlignment::MiddleCenter, {1, 1, 1, 1}, "TopText");

    manager->objConfirmUI = Caption(scene, 4, Tr(CalibrationTexts::CONFIRM));
    manager->objBackUI = Caption(scene, 7, Tr(CalibrationTexts::BACK));
    manager->objAgainUI = Caption(scene, 0, Tr(CalibrationTexts::AGAIN));

    // ---- Sound: the clicks play as music, so that the clock follows them ----
    GameObject* clicks = scene.CreateGameObject("Clicks");
    manager->asClicks = clicks->AddComponent<AudioSource>();
    if (!context.session.calibration.silent) manager->click = host.audio().LoadClipOrReport("se/answer");
    GameObject* se = scene.CreateGameObject("SE");
    manager->SoundEffect = se->AddComponent<AudioSource>();
    manager->SoundEffect->player().SetVolume(GameConfig::Get(prefs, ConfKeys::conf_volSE) * 0.1f);
    manager->SEClip = {host.audio().LoadClipOrReport("se/select"),
                       host.audio().LoadClipOrReport("se/decision")};
}

}  // namespace korvex
