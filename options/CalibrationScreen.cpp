/*
 * Builds the calibration scene and wires it to a single CalibrationManager, which does the work
 * once the scene runs. Register files a builder under NAME; Build then creates the camera, field,
 * panel, captions and sounds, and stores plain pointers to them in the manager. Parts the manager
 * switches on later, such as the captions and the pulse, start hidden. The manager's context must
 * be filled in here, because it uses that pointer without a test.
 */
#include "options/CalibrationScreen.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Palette.h"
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
#include "ui/Theme.h"

namespace korvex {
namespace {

const Color kText = Palette::TextSoft;
const Color kCaption = Palette::Text;

TextLabel* Label(Scene& scene, const std::string& name, Vector3 at, int size, TextAlignment align,
                 Color color = kText, const char* layer = "UI") {
    TextLabel* label = ScreenParts::Label(scene, name, at, size, align, nullptr, color);
    label->SetSortingLayerName(layer);
    label->sortingOrder = 5;
    return label;
}

// A caption on rim button k (0..7), hidden until the run is over.
GameObject* Caption(Scene& scene, int k, const std::string& text) {
    // k counts from 0, like the button indices in CalibrationManager.cpp, so k = 4 is button 5.
    const Vector3& p = Define::posPOINTS[static_cast<std::size_t>(k)];
    TextLabel* c = Label(scene, std::string("Caption_") + Define::PointName(k), {p.x, p.y, 0}, 22,
                         TextAlignment::MiddleCenter, kCaption);
    c->text = text;
    // One above the face's order of 5 in the same layer, so the text is drawn over the face.
    c->sortingOrder = 6;
    // A longer word in smaller type, so that it stays on its button.
    int chars = 0;
    // Counts UTF-8 characters, not bytes, by skipping continuation bytes (binary 10xxxxxx). A word
    // of two three-byte characters has 6 bytes but counts as 2 and keeps the larger type; a
    // four-letter word drops to 17.
    for (unsigned char ch : text) chars += (ch & 0xC0) != 0x80;
    if (chars > 3) c->fontSize = 17;
    // While the caption shows, a face in the buttons' colour under it (the field's own button stays
    // as it is when the caption hides).
    GameObject* face = scene.CreateGameObject("Face", &c->gameObject());
    auto* srFace = face->AddComponent<SpriteRenderer>(Theme::DiscTexture());
    srFace->drawMode = SpriteRenderer::DrawMode::Sliced;
    srFace->size = {0.74f, 0.74f};
    srFace->color = Palette::ButtonIdle;
    srFace->SetSortingLayerName("UI");
    srFace->sortingOrder = 5;
    // The press lights the button's halo (shown and hidden with the caption).
    auto* press = c->gameObject().AddComponent<RimButtonPress>();
    press->sensorTag = std::string("Sensor_") + Define::PointName(k);
    press->srHalo = Theme::Halo(scene, k, &c->gameObject());
    // Local to the caption, which already sits on the button, so zero centres the halo there.
    press->srHalo->transform().SetLocalPosition({0, 0, 0});
    // The face and the halo are children of the caption, so ShowControls shows and hides all three
    // through this one object.
    c->gameObject().SetActive(false);
    return &c->gameObject();
}

}  // namespace

void CalibrationScreen::Register(SceneManager& scenes, ScreenContext& context) {
    // The builder keeps a reference to context and runs later, so context has to outlive the
    // registration.
    scenes.Register(std::string(NAME), [&context](Scene& scene) { Build(scene, context); });
}

void CalibrationScreen::Build(Scene& scene, ScreenContext& context) {
    Host& host = context.host;
    Preferences& prefs = host.preferences();
    // A stored difficulty outside the range is pulled to its nearest end before the field is built
    // with it.
    const int difficulty =
        std::clamp(prefs.GetInt(PrefKeys::SelectMusic_DifCnt, 0), 0, Define::DIFFICULT_MAX - 1);

    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetLocalPosition({0, 2.5f, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 8.0f;
    camera->backgroundColor = Palette::Clear;
    Theme::Backdrop(scene, {0, 2.5f, 0});

    // The manager looks its buttons up by tag in Start, so the field's sensors have to be in the
    // scene by then. The player's own sensor layout is applied on top of the built field.
    GameField::Parts field = GameField::Build(scene, difficulty, InputManager::SCENE::SELECT_MUSIC);
    SensorLayout::Apply(field.sensors, prefs);

    GameObject* managerObj = scene.CreateGameObject("Calibration");
    managerObj->SetTag("Calibration");
    auto* manager = managerObj->AddComponent<CalibrationManager>();
    manager->context = &context;

    // ---- The panel above the field ----
    Theme::Panel(scene, "Panel", {0, 7.55f, 0}, {10.2f, 5.8f}, nullptr, -20);
    TextLabel* title = Label(scene, "Title", {-4.75f, 10.1f, 0}, 30, TextAlignment::MiddleLeft);
    title->text = Tr(CalibrationTexts::TITLE);
    title->color = Palette::Cyan;
    manager->txtGuide = Label(scene, "Guide", {0, 9.25f, 0}, 20, TextAlignment::MiddleCenter);
    manager->txtGuide->width = 9.6f;
    // Four offsets a row, filled left to right and then downwards. For k = 5 the column is 1 and
    // the row 1, giving x = -1.25 and y = 7.80. The last row ends at y = 6.70, above the mean and
    // the spread.
    for (int k = 0; k < TimingCalibration::CLICKS; ++k) {
        const float x = -3.75f + 2.5f * static_cast<float>(k % 4);
        const float y = 8.35f - 0.55f * static_cast<float>(k / 4);
        manager->txtOffsets[static_cast<std::size_t>(k)] =
            Label(scene, "Offset" + std::to_string(k + 1), {x, y, 0}, 19, TextAlignment::MiddleCenter);
    }
    manager->txtMean = Label(scene, "Mean", {-2.4f, 5.95f, 0}, 24, TextAlignment::MiddleCenter);
    manager->txtSpread = Label(scene, "Spread", {2.4f, 5.95f, 0}, 24, TextAlignment::MiddleCenter);
    manager->txtProposal =
        Label(scene, "Proposal", {0, 5.35f, 0}, 24, TextAlignment::MiddleCenter, Palette::Gold);
    manager->txtLatency =
        Label(scene, "Latency", {0, 4.85f, 0}, 18, TextAlignment::MiddleCenter, Palette::TextMuted);

    // ---- The field's centre: the count and the pulse on every click ----
    GameObject* pulse = scene.CreateGameObject("Pulse", field.root);
    manager->srPulse = pulse->AddComponent<SpriteRenderer>(Theme::DiscTexture());
    manager->srPulse->drawMode = SpriteRenderer::DrawMode::Sliced;
    manager->srPulse->size = {2.4f, 2.4f};
    manager->srPulse->color = {Palette::Gold.r, Palette::Gold.g, Palette::Gold.b, 0.85f};
    manager->srPulse->sortingOrder = -6;
    // Dark until Update lights it on a click.
    manager->srPulse->enabled = false;
    manager->txtCount =
        Label(scene, "Count", {0, 0, 0}, 40, TextAlignment::MiddleCenter, Palette::Text, "TopText");

    // The indices 4, 7 and 0 must match kConfirm, kBack and kAgain in CalibrationManager.cpp, or a
    // caption would sit on a button that does something else.
    manager->objConfirmUI = Caption(scene, 4, Tr(CalibrationTexts::CONFIRM));
    manager->objBackUI = Caption(scene, 7, Tr(CalibrationTexts::BACK));
    manager->objAgainUI = Caption(scene, 0, Tr(CalibrationTexts::AGAIN));

    // ---- Sound: the clicks play as music, so that the clock follows them ----
    GameObject* clicks = scene.CreateGameObject("Clicks");
    // The source gets no clip here: the manager's Start mixes the track from click and sets both
    // the clip and the volume.
    manager->asClicks = clicks->AddComponent<AudioSource>();
    // In a silent run click stays null, and ClickTrack then makes plain silence, so the clock and
    // the phases run the same way.
    if (!context.session.calibration.silent) manager->click = host.audio().LoadClipOrReport("se/answer");
    GameObject* se = scene.CreateGameObject("SE");
    manager->SoundEffect = se->AddComponent<AudioSource>();
    // The setting counts in tenths of full volume: 7 gives 0.7.
    manager->SoundEffect->player().SetVolume(GameConfig::Get(prefs, ConfKeys::conf_volSE) * 0.1f);
    // PlaySE uses the sound's number as the index, so select has to come first and decision
    // second.
    manager->SEClip = {host.audio().LoadClipOrReport("se/select"),
                       host.audio().LoadClipOrReport("se/decision")};
    Theme::Intro(scene, {0, 2.5f, 0});
}

}  // namespace korvex
