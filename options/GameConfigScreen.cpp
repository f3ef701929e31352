#include "options/GameConfigScreen.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/ConfKey.h"
#include "core/Define.h"
#include "input/KeyboardButtons.h"
#include "options/CalibrationTexts.h"
#include "options/GameConfigEditor.h"
#include "platform/AudioPlayer.h"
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
#include "state/PrefKeys.h"
#include "ui/GameField.h"
#include "ui/ScreenContext.h"
#include "ui/ScreenParts.h"

namespace korvex {
namespace {

// The name shown beside each value, in list order: the options, then the language.
constexpr std::array<Msg, GameConfigEditor::ROW_MAX> kNames = {
    Msg::OPTION_NAME_HISPEED,          Msg::OPTION_NAME_MIRROR,          Msg::OPTION_NAME_TURN,
    Msg::OPTION_NAME_BG_INFO,          Msg::OPTION_NAME_AUTO_RETRY,      Msg::OPTION_NAME_CRITICALMODE,
    Msg::OPTION_NAME_CHARENGE,         Msg::OPTION_NAME_PERFECT_RECOVER, Msg::OPTION_NAME_DAMAGE_GREAT,
    Msg::OPTION_NAME_DAMAGE_GOOD,      Msg::OPTION_NAME_DAMAGE_MISS,     Msg::OPTION_NAME_JUDGE_TIMING,
    Msg::OPTION_NAME_FIRST_OFFSET,     Msg::OPTION_NAME_STAR_ROTE,       Msg::OPTION_NAME_STAR_APPEARANCE,
    Msg::OPTION_NAME_HOLD_JUDGE,       Msg::OPTION_NAME_SLIDE_SKIP,      Msg::OPTION_NAME_SIZE_NOTE,
    Msg::OPTION_NAME_SIZE_SLIDE,       Msg::OPTION_NAME_AUTO_MODE,       Msg::OPTION_NAME_AUTO_HIDESLIDE,
    Msg::OPTION_NAME_ANSWER_SOUND,     Msg::OPTION_NAME_ANSWER_OFFSET,   Msg::OPTION_NAME_VOL_MUSIC,
    Msg::OPTION_NAME_VOL_ANSWER,       Msg::OPTION_NAME_VOL_TAP,         Msg::OPTION_NAME_VOL_EX,
    Msg::OPTION_NAME_VOL_HOLD,         Msg::OPTION_NAME_VOL_SLIDE,       Msg::OPTION_NAME_VOL_BREAK,
    Msg::OPTION_NAME_VOL_DAMAGE,       Msg::OPTION_NAME_VOL_VOICE,       Msg::OPTION_NAME_VOL_SE,
    Msg::OPTION_NAME_SHOW_BG,          Msg::OPTION_NAME_SHOW_JUDGE,      Msg::OPTION_NAME_SHOW_FASTLATE,
    Msg::OPTION_NAME_SHOW_JUDGETIME,   Msg::OPTION_NAME_SENSOR_TYPE,     Msg::OPTION_NAME_DRAW_SENSOR,
    Msg::OPTION_NAME_SENSOR_RADIUS,    Msg::OPTION_NAME_TOUCH_RADIUS,    Msg::OPTION_NAME_CAMERA_ZOOM,
    Msg::OPTION_NAME_RESUME_COUNTDOWN, Msg::OPTION_NAME_LANGUAGE,
};

// Where the list's selected row sits on screen, and the list's scale there.
constexpr float kBarY = 7.55f;
constexpr float kListScale = 0.6f;

using ScreenParts::WhiteBox;

std::shared_ptr<Texture> Disc() {
    static std::weak_ptr<Texture> slot;
    if (auto t = slot.lock()) return t;
    ImageCanvas canvas(256, 256);
    canvas.FillCircle(128, 128, 127, {1, 1, 1, 1});
    auto t = Texture::Create(canvas.Take());
    slot = t;
    return t;
}

TextLabel* Label(Scene& scene, const std::string& name, Vector3 at, int size, TextAlignment align,
                 GameObject* parent = nullptr, const char* layer = "UI") {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(at);
    auto* label = o->AddComponent<TextLabel>();
    label->fontSize = size;
    label->alignment = align;
    label->SetSortingLayerName(layer);
    label->sortingOrder = 5;
    return label;
}

SpriteRenderer* Box(Scene& scene, const std::string& name, Vector3 at, Vector2 size, Color color,
                    GameObject* parent, int order, std::shared_ptr<Texture> tex = WhiteBox()) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(at);
    auto* sr = o->AddComponent<SpriteRenderer>(std::move(tex));
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->size = size;
    sr->border = {};
    sr->color = color;
    sr->SetSortingLayerName("UI");
    sr->sortingOrder = order;
    return sr;
}

}  // namespace

void GameConfigScreen::Register(SceneManager& scenes, ScreenContext& context) {
    scenes.Register(std::string(NAME), [&context](Scene& scene) { Build(scene, context); });
}

void GameConfigScreen::Build(Scene& scene, ScreenContext& context) {
    Host& host = Host::Current();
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
    // The arrow keys are the editor's; letters must not press the rim buttons here, a controller's
    // buttons do.
    if (auto* keys = field.touch->GetComponent<KeyboardButtons>()) keys->padsOnly = true;
    SensorLayout::Apply(field.sensors, prefs);

    GameObject* shade = scene.CreateGameObject("ExplanationShade", field.root);
    auto* srShade = shade->AddComponent<SpriteRenderer>(Disc());
    srShade->drawMode = SpriteRenderer::DrawMode::Sliced;
    srShade->size = {7.2f, 7.2f};
    srShade->color = {0.03f, 0.04f, 0.09f, 0.82f};
    srShade->sortingOrder = -7;

    GameObject* editorObj = scene.CreateGameObject("GameConfig");
    editorObj->SetTag("GameConfig");
    auto* editor = editorObj->AddComponent<GameConfigEditor>();
    editor->context = &context;
    editor->sensors = field.sensors;

    // ---- The list: a panel, then the rows under a scaled parent that scrolls ----
    // Light, so that both the red and the blue value colours read on it.
    Box(scene, "ListPanel", {0, 7.45f, 0}, {10.2f, 5.0f}, {0.8f, 0.82f, 0.88f, 1}, nullptr, -20);
    TextLabel* title = Label(scene, "Title", {-4.75f, 10.2f, 0}, 30, TextAlignment::MiddleLeft);
    editor->Caption(title, Msg::OPTION_TITLE);
    title->color = {0.75f, 0.85f, 1, 1};
    TextLabel* hint = Label(scene, "KeysHint", {4.8f, 10.2f, 0}, 20, TextAlignment::MiddleRight);
    editor->Caption(hint, Msg::OPTION_KEYS_HINT);
    hint->color = {0.6f, 0.65f, 0.75f, 1};

    GameObject* anchor = scene.CreateGameObject("ListAnchor");
    anchor->transform().SetLocalPosition({0, kBarY, 0});
    anchor->transform().SetLocalScale({kListScale, kListScale, 1});
    GameObject* list = scene.CreateGameObject("ConfigList", anchor);
    editor->objList = list;
    GameObject* ui = scene.CreateGameObject("ConfigUI", list);
    editor->objUI = ui;
    Box(scene, "Frame", {0, 0, 0}, {16.6f, 1.55f}, {1, 0.92f, 0.02f, 1}, ui, -3);
    Box(scene, "Selecting", {0, 0, 0}, {16.3f, 1.3f}, {0.98f, 0.98f, 1, 1}, ui, -2);
    for (int j = 0; j < GameConfigEditor::ROW_MAX; ++j) {
        const float y = -GameConfigEditor::ROW * j;
        TextLabel* name =
            Label(scene, "ConfName" + std::to_string(j), {-7.8f, y, 0}, 40, TextAlignment::MiddleLeft, list);
        editor->Caption(name, kNames[static_cast<size_t>(j)]);
        name->color = {0.1f, 0.12f, 0.22f, 1};
        editor->txtName[j] = name;
        TextLabel* value =
            Label(scene, "Conf" + std::to_string(j), {2.1875f, y, 0}, 45, TextAlignment::MiddleLeft, list);
        value->color = {0.1f, 0.12f, 0.22f, 1};
        editor->txtConfig[j] = value;
    }

    // ---- The explanation, inside the field ----
    editor->txtExplanatory =
        Label(scene, "Explanatory", {0, 0.3f, 0}, 24, TextAlignment::MiddleCenter, nullptr, "TopText");
    editor->txtExplanatory->width = 6.4f;
    editor->txtExplanatory->lineSpacing = 1.1f;

    // ---- Button captions on the rim ----
    // Symbols for moving and stepping, a word for leaving (A8).
    const char* symbols[8] = {"▲", "+", "−", "▼", "", "", "", ""};
    for (int k = 0; k < 8; ++k) {
        const bool leave = k == 7;
        if (!leave && !*symbols[k]) continue;
        const Vector3& p = Define::posPOINTS[k];
        TextLabel* c = Label(scene, std::string("Caption_") + Define::PointName(k), {p.x, p.y, 0}, 30,
                             TextAlignment::MiddleCenter);
        if (leave)
            editor->Caption(c, Msg::BUTTON_BACK);
        else
            c->text = symbols[k];
        c->sortingOrder = 6;
    }
    const Vector3& a5 = Define::posPOINTS[4];
    TextLabel* next = Label(scene, "NextUI", {a5.x, a5.y, 0}, 28, TextAlignment::MiddleCenter);
    editor->Caption(next, Msg::BUTTON_NEXT);
    next->color = {1, 0.6f, 0.2f, 1};
    next->sortingOrder = 6;
    editor->objNextUI = &next->gameObject();
    next->gameObject().SetActive(false);
    TextLabel* calibrate = Label(scene, "CalibrateUI", {a5.x, a5.y, 0}, 28, TextAlignment::MiddleCenter);
    editor->Caption(calibrate, CalibrationTexts::OPEN);
    calibrate->color = {1, 0.6f, 0.2f, 1};
    calibrate->sortingOrder = 6;
    editor->objCalibrateUI = &calibrate->gameObject();
    calibrate->gameObject().SetActive(false);
    TextLabel* type = Label(scene, "KeyboardUI", {0, -2.6f, 0}, 24, TextAlignment::MiddleCenter);
    editor->Caption(type, Msg::OPTION_TYPE_HINT);
    type->color = {1, 0.6f, 0.2f, 1};
    editor->objKeyboardUI = &type->gameObject();

    // ---- Sound ----
    GameObject* se = scene.CreateGameObject("SE");
    editor->SoundEffect = se->AddComponent<AudioSource>();
    editor->SoundEffect->player().SetVolume(GameConfig::Get(prefs, ConfKeys::conf_volSE) * 0.1f);
    GameObject* voice = scene.CreateGameObject("Voice");
    editor->asVoice = voice->AddComponent<AudioSource>();
    editor->asVoice->player().SetVolume(GameConfig::Get(prefs, ConfKeys::conf_volVoice) * 0.1f);
    editor->SEClip = {host.audio().LoadClipOrReport("se/select"),
                      host.audio().LoadClipOrReport("se/decision")};
    editor->voiceClip = host.audio().LoadClipOrReport("voice/song_select");
}

}  // namespace korvex
