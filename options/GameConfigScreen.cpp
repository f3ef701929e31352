/*
 * Builds the option screen as a tree of scene objects and gives the editor component pointers to
 * the parts it drives. Registering only stores a builder; the tree is made when the scene manager
 * runs it. The play field comes first, because the editor's sensors, the shade and the rim
 * captions all take pieces from it, and the editor follows before the parts that are stored in it.
 * Texts that depend on the language go through the editor's Caption, so that a change of language
 * can reach them. Option values get empty labels here and receive their text from the editor.
 */
#include "options/GameConfigScreen.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Palette.h"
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
#include "ui/Theme.h"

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
// Lengths under the list anchor are multiplied by this: the row spacing of 1.5 becomes 0.9 on
// screen, and the 16.3 wide bar becomes 9.78, which fits the 10.2 wide panel.
constexpr float kListScale = 0.6f;

// With a parent, `at` is in the parent's units, so rows of the list are placed in list units;
// without one it is a place in the scene.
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

}  // namespace

// The builder holds the context by reference, so the context must outlive every later load of this
// screen.
void GameConfigScreen::Register(SceneManager& scenes, ScreenContext& context) {
    scenes.Register(std::string(NAME), [&context](Scene& scene) { Build(scene, context); });
}

void GameConfigScreen::Build(Scene& scene, ScreenContext& context) {
    Host& host = Host::Current();
    Preferences& prefs = host.preferences();
    // The stored number is forced into the valid difficulties before the field uses it: -1 becomes
    // 0, and a number that is too large becomes the last difficulty.
    const int difficulty =
        std::clamp(prefs.GetInt(PrefKeys::SelectMusic_DifCnt, 0), 0, Define::DIFFICULT_MAX - 1);

    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    // The backdrop and the intro are given this same centre, so all three have to move together.
    cam->transform().SetLocalPosition({0, 2.5f, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 8.0f;
    camera->backgroundColor = Palette::Clear;
    Theme::Backdrop(scene, {0, 2.5f, 0});

    GameField::Parts field = GameField::Build(scene, difficulty, InputManager::SCENE::SELECT_MUSIC);
    // The arrow keys are the editor's; letters must not press the rim buttons here, a controller's
    // buttons do.
    if (auto* keys = field.touch->GetComponent<KeyboardButtons>()) keys->padsOnly = true;
    SensorLayout::Apply(field.sensors, prefs);

    GameObject* shade = scene.CreateGameObject("ExplanationShade", field.root);
    auto* srShade = shade->AddComponent<SpriteRenderer>(Theme::DiscTexture());
    srShade->drawMode = SpriteRenderer::DrawMode::Sliced;
    srShade->size = {7.2f, 7.2f};
    srShade->color = Palette::FieldShade;
    srShade->sortingOrder = -7;

    GameObject* editorObj = scene.CreateGameObject("GameConfig");
    editorObj->SetTag("GameConfig");
    // Its pointers are still null here and are filled one by one below. Caption is called on it in
    // the meantime, so Caption must not depend on parts that are set later.
    auto* editor = editorObj->AddComponent<GameConfigEditor>();
    editor->context = &context;
    editor->sensors = field.sensors;

    // ---- The list: a panel, then the rows under a scaled parent that scrolls ----
    // The panel is the menus' glass; each value stands in a light well, so that both the red and
    // the blue value colours read.
    Theme::Panel(scene, "ListPanel", {0, 7.45f, 0}, {10.2f, 5.0f}, nullptr, -20);
    TextLabel* title = Label(scene, "Title", {-4.75f, 10.2f, 0}, 30, TextAlignment::MiddleLeft);
    editor->Caption(title, Msg::OPTION_TITLE);
    title->color = Palette::Cyan;
    TextLabel* hint = Label(scene, "KeysHint", {4.8f, 10.2f, 0}, 20, TextAlignment::MiddleRight);
    editor->Caption(hint, Msg::OPTION_KEYS_HINT);
    hint->color = Palette::TextMuted;

    GameObject* anchor = scene.CreateGameObject("ListAnchor");
    // Place and scale belong to the anchor, not to the list, so the list can scroll from its own
    // zero in unscaled list units.
    anchor->transform().SetLocalPosition({0, kBarY, 0});
    anchor->transform().SetLocalScale({kListScale, kListScale, 1});
    GameObject* list = scene.CreateGameObject("ConfigList", anchor);
    editor->objList = list;
    // As a child of the list this object inherits its scrolling; the bar and frame hold their
    // place only while it is shifted by the opposite amount.
    GameObject* ui = scene.CreateGameObject("ConfigUI", list);
    editor->objUI = ui;
    // Under the list's scale the pieces' corners are drawn at the size they have elsewhere.
    SpriteRenderer* frame = Theme::Cursor(scene, "Frame", {0, 0, 0}, {16.3f, 1.4f}, ui, 2);
    // This gives 60 pixels per list unit, which the 0.6 scale turns back into 100 per unit on
    // screen. The bar below needs the same value.
    frame->pixelsPerUnit = 100.0f * kListScale;
    Theme::Row(scene, "Selecting", {0, 0, 0}, {16.3f, 1.4f}, Palette::RowCurrent, ui, -2)->pixelsPerUnit =
        100.0f * kListScale;
    for (int j = 0; j < GameConfigEditor::ROW_MAX; ++j) {
        // Rows run downwards from the list's zero line: row 3 is at -4.5, so raising the list by
        // 4.5 brings it onto the bar.
        const float y = -GameConfigEditor::ROW * j;
        TextLabel* name =
            Label(scene, "ConfName" + std::to_string(j), {-7.8f, y, 0}, 40, TextAlignment::MiddleLeft, list);
        // The names are matched to rows by index alone. Too many entries in kNames would not
        // compile, but too few would, leaving the last rows with the zero value of Msg.
        editor->Caption(name, kNames[static_cast<size_t>(j)]);
        name->color = Palette::Text;
        editor->txtName[j] = name;
        // The well hangs on this label, 2.85 to its right and 5.9 wide, so it spans about 2.09 to
        // 7.99 in list units and ends inside the bar's edge at 8.15.
        TextLabel* value =
            Label(scene, "Conf" + std::to_string(j), {2.1875f, y, 0}, 45, TextAlignment::MiddleLeft, list);
        value->color = Palette::WellText;
        editor->txtConfig[j] = value;
        // The value's well shows and hides with its label.
        Theme::Well(scene, "Well" + std::to_string(j), {2.85f, 0, 0}, {5.9f, 1.1f}, &value->gameObject(), -1)
            ->pixelsPerUnit = 100.0f * kListScale;
    }

    // ---- The explanation, inside the field ----
    editor->txtExplanatory =
        Label(scene, "Explanatory", {0, 0.3f, 0}, 24, TextAlignment::MiddleCenter, nullptr, "TopText");
    // Narrower than the 7.2 wide shade disc behind the text, which leaves a margin at both sides.
    editor->txtExplanatory->width = 6.4f;
    editor->txtExplanatory->lineSpacing = 1.1f;

    // ---- Button captions on the rim ----
    // Symbols for moving and stepping, a word for leaving (A8).
    const char* symbols[8] = {"▲", "+", "−", "▼", "", "", "", ""};
    for (int k = 0; k < 8; ++k) {
        const bool leave = k == 7;
        // Buttons 0 to 3 get a symbol and button 7 the word for leaving. Button 4 is skipped
        // because its captions change with the selected option and are made after the loop.
        if (!leave && !*symbols[k]) continue;
        const Vector3& p = Define::posPOINTS[k];
        TextLabel* c = Label(scene, std::string("Caption_") + Define::PointName(k), {p.x, p.y, 0}, 30,
                             TextAlignment::MiddleCenter);
        // Only the word depends on the language; the symbols are set once and need no entry among
        // the captions.
        if (leave)
            editor->Caption(c, Msg::BUTTON_BACK);
        else
            c->text = symbols[k];
        c->sortingOrder = 6;
        auto* press = c->gameObject().AddComponent<RimButtonPress>();
        // Tag, button and halo must all come from the same index, or a press would light another
        // button than the one touched.
        press->sensorTag = std::string("Sensor_") + Define::PointName(k);
        press->srButton = field.buttons[k];
        press->srHalo = Theme::Halo(scene, k);
    }
    const Vector3& a5 = Define::posPOINTS[4];
    // This caption and the calibration one share the place of button 4, so at most one may be
    // active at a time. Both start hidden until the editor shows one.
    TextLabel* next = Label(scene, "NextUI", {a5.x, a5.y, 0}, 28, TextAlignment::MiddleCenter);
    editor->Caption(next, Msg::BUTTON_NEXT);
    next->color = Palette::Warm;
    next->sortingOrder = 6;
    editor->objNextUI = &next->gameObject();
    next->gameObject().SetActive(false);
    TextLabel* calibrate = Label(scene, "CalibrateUI", {a5.x, a5.y, 0}, 28, TextAlignment::MiddleCenter);
    editor->Caption(calibrate, CalibrationTexts::OPEN);
    calibrate->color = Palette::Warm;
    calibrate->sortingOrder = 6;
    editor->objCalibrateUI = &calibrate->gameObject();
    calibrate->gameObject().SetActive(false);
    TextLabel* type = Label(scene, "KeyboardUI", {0, -2.6f, 0}, 24, TextAlignment::MiddleCenter);
    editor->Caption(type, Msg::OPTION_TYPE_HINT);
    type->color = Palette::Warm;
    editor->objKeyboardUI = &type->gameObject();

    // ---- Sound ----
    GameObject* se = scene.CreateGameObject("SE");
    editor->SoundEffect = se->AddComponent<AudioSource>();
    // The option counts in tenths: a stored 5 plays at volume 0.5 and 10 at full volume.
    editor->SoundEffect->player().SetVolume(GameConfig::Get(prefs, ConfKeys::conf_volSE) * 0.1f);
    GameObject* voice = scene.CreateGameObject("Voice");
    editor->asVoice = voice->AddComponent<AudioSource>();
    editor->asVoice->player().SetVolume(GameConfig::Get(prefs, ConfKeys::conf_volVoice) * 0.1f);
    // A clip that cannot be loaded is reported and stays null, so a missing sound does not stop
    // the screen from being built.
    editor->SEClip = {host.audio().LoadClipOrReport("se/select"),
                      host.audio().LoadClipOrReport("se/decision")};
    editor->voiceClip = host.audio().LoadClipOrReport("voice/song_select");

    Theme::Intro(scene, {0, 2.5f, 0});
    auto* glow = frame->gameObject().AddComponent<SelectionGlow>();
    glow->srCursor = frame;
    // The list is watched rather than the frame, because a change of selection moves the list
    // while the frame stays where it is.
    glow->watchedPlaces = {&list->transform()};
}

}  // namespace korvex
