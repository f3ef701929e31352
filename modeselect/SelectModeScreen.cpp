/*
 * Builds the mode-select scene object by object and leaves its behaviour to the components it
 * attaches. Register stores a builder that calls Build with the shared context. Build makes the
 * field first, then the driver, and fills the driver's public pointers as each list, label, sound
 * player and overlay is created. Rows, captions and sounds are matched by index, so the tables
 * here have to keep the order of the driver's enums and of the field's eight places.
 */
#include "modeselect/SelectModeScreen.h"

#include <memory>
#include <string>

#include "core/Define.h"
#include "core/Messages.h"
#include "core/Palette.h"
#include "modeselect/SelectModeProcess.h"
#include "modeselect/SelectModeUI.h"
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
#include "profile/ProfileManager.h"
#include "ui/CameraFocus.h"
#include "ui/Fade.h"
#include "ui/GameField.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"
#include "ui/Theme.h"

namespace korvex {
namespace {

// The list panel, the cursor and the base heights of both lists all take this value, so they stay
// aligned when it changes.
constexpr float kListY = 7.55f;     // the cursor row
constexpr float kDrawPitch = 1.1f;  // drawn distance between rows

// The weak pointer shares one white texture between boxes without owning it. Once its last owner
// lets go, lock() yields null and the next call makes a fresh one.
std::shared_ptr<Texture> Square() {
    static std::weak_ptr<Texture> slot;
    if (auto t = slot.lock()) return t;
    ImageCanvas canvas(8, 8, {1, 1, 1, 1});
    auto t = Texture::Create(canvas.Take());
    slot = t;
    return t;
}

// The texture is plain white, so the colour given here is the colour seen. Size comes from the
// sliced draw mode instead of the transform's scale, which leaves the scale of child objects
// alone.
SpriteRenderer* Box(Scene& scene, const std::string& name, Vector3 at, Vector2 size, Color color,
                    GameObject* parent = nullptr, int order = 0, const char* layer = "UI") {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(at);
    auto* sr = o->AddComponent<SpriteRenderer>(Square());
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->size = size;
    sr->border = {};
    sr->color = color;
    sr->SetSortingLayerName(layer);
    sr->sortingOrder = order;
    return sr;
}

// The order is fixed at 5. A label that has to lie over something higher in the same layer needs
// its sortingOrder raised afterwards, as the credits text does.
TextLabel* Label(Scene& scene, const std::string& name, Vector3 at, int size, TextAlignment align,
                 GameObject* parent = nullptr, Color color = {1, 1, 1, 1}, const char* layer = "UI") {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(at);
    auto* label = o->AddComponent<TextLabel>();
    label->fontSize = size;
    label->alignment = align;
    label->color = color;
    label->SetSortingLayerName(layer);
    label->sortingOrder = 5;
    return label;
}

GameObject* Row(Scene& scene, const std::string& name, int index, GameObject* list) {
    GameObject* row = scene.CreateGameObject(name, list);
    row->transform().SetLocalPosition({0, -kDrawPitch * static_cast<float>(index), 0});
    Theme::Row(scene, name + "Plate", {0, 0, 0}, {9.4f, 0.9f}, Palette::Row, row, -1);
    return row;
}

}  // namespace

// The builder keeps a reference to the context, not a copy, so the context has to outlive the
// registration.
void SelectModeScreen::Register(SceneManager& scenes, ScreenContext& context) {
    scenes.Register(std::string(NAME), [&context](Scene& scene) { Build(scene, context); });
}

void SelectModeScreen::Build(Scene& scene, ScreenContext& context) {
    Host& host = Host::Current();
    AudioSystem& audio = host.audio();

    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    // The backdrop, credits, fade and intro are centred on this same point; moving the camera
    // means moving them too.
    cam->transform().SetLocalPosition({0, 2.5f, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 8.0f;
    camera->backgroundColor = Palette::Clear;
    cam->AddComponent<CameraFocus>(CameraFocus::SCENE::SELECT_MODE);
    Theme::Backdrop(scene, {0, 2.5f, 0});

    // Built before the captions because they take their button sprites from field.buttons. The
    // stored sensor layout is applied to the new sensors straight away.
    GameField::Parts field = GameField::Build(scene, 0, InputManager::SCENE::SELECT_MODE);
    SensorLayout::Apply(field.sensors, host.preferences());

    GameObject* processObj = scene.CreateGameObject("SelectModeProcess");
    processObj->SetTag("SelectModeProcess");
    auto* process = processObj->AddComponent<SelectModeProcess>();
    process->context = &context;
    // Replaces the default of ROW_PITCH, which would move the list by 1.75 per step while its rows
    // are only 1.1 apart.
    process->drawPitch = kDrawPitch;
    process->modeListBaseY = kListY;
    process->profileListBaseY = kListY;

    // ---- The lists above the field ----
    Theme::Panel(scene, "ListPanel", {0, kListY, 0}, {10.2f, 5.9f}, nullptr, -20);
    // The cursor, the button captions and the halos hang under this one object. The cursor keeps
    // its place, and the lists move behind it.
    GameObject* ui = scene.CreateGameObject("UI");
    process->objUI = ui;
    SpriteRenderer* cursor = Theme::Cursor(scene, "Cursor", {0, kListY, 0}, {9.4f, 0.9f}, ui, 2);

    // Both tables are indexed by MODE, and the loop runs to MODE::MAX. A new mode needs an entry
    // in each, or the loop reads past their end.
    static constexpr Msg kModes[] = {Msg::MODE_FREE_PLAY, Msg::MODE_ONLINE_PLAY, Msg::MODE_COURSE_MODE,
                                     Msg::MODE_PROFILE, Msg::MODE_CREDIT};
    static constexpr Msg kModesEn[] = {Msg::MODE_FREE_PLAY_SUB, Msg::MODE_ONLINE_PLAY_SUB,
                                       Msg::MODE_COURSE_MODE_SUB, Msg::MODE_PROFILE_SUB,
                                       Msg::MODE_CREDIT_SUB};
    GameObject* modeList = scene.CreateGameObject("ModeList");
    process->objModeList = modeList;
    for (int k = 0; k < static_cast<int>(SelectModeProcess::MODE::MAX); ++k) {
        GameObject* row = Row(scene, "Mode" + std::to_string(k), k, modeList);
        Label(scene, "ModeName", {-4.3f, 0, 0}, 40, TextAlignment::MiddleLeft, row)->text = Tr(kModes[k]);
        Label(scene, "ModeNameEn", {4.3f, 0, 0}, 26, TextAlignment::MiddleRight, row, Palette::Cyan)->text =
            Tr(kModesEn[k]);
        // The position in this vector is the MODE value, so rows must be added in loop order.
        process->modeEntries.push_back(row);
    }

    GameObject* profileList = scene.CreateGameObject("ProfileList");
    process->objProfileList = profileList;
    static constexpr Msg kProfile[] = {Msg::PROFILE_NAME, Msg::PROFILE_TITLE, Msg::PROFILE_SAVE_DATA,
                                       Msg::PROFILE_LOAD_DATA};
    const std::string kProfileHint[] = {"", "", Tr(Msg::PROFILE_SAVE_HINT), Tr(Msg::PROFILE_LOAD_HINT)};
    for (int k = 0; k < 4; ++k) {
        // PROFILE starts at NAME = 1, so row k stands for PROFILE value k + 1: row 2, the save
        // row, is TRANS_SAVEDATA = 3.
        GameObject* row = Row(scene, "Profile" + std::to_string(k), k, profileList);
        Label(scene, "Caption", {-4.3f, 0, 0}, 36, TextAlignment::MiddleLeft, row)->text = Tr(kProfile[k]);
        TextLabel* value = Label(scene, "Value", {4.3f, 0, 0}, k < 2 ? 38 : 24, TextAlignment::MiddleRight,
                                 row, Palette::TextSoft);
        value->text = kProfileHint[k];
        // The value is right-aligned at 4.3, so at 6.4 wide it reaches back to -2.1. The caption
        // starts at -4.3 and keeps 2.2 units for itself.
        if (k < 2) value->maxWidth = 6.4f;  // the name and the title stop short of the caption
        if (k == 0) process->txtPlayerName = value;
        if (k == 1) process->txtPlayerTitle = value;
        process->profileEntries.push_back(row);
    }

    // ---- Inside the field: what the mode does, and who plays ----
    process->txtExplanatory = Label(scene, "Explanatory", {0, 1.6f, 0}, 34, TextAlignment::MiddleCenter);
    process->txtExplanatory->width = 6.4f;

    GameObject* profile = scene.CreateGameObject("Profile");
    // The tag lets other code find the profile display, while the driver gets it directly through
    // objProfile. Its labels are children, so they follow this object's position.
    profile->SetTag(std::string(ProfileManager::TAG));
    profile->transform().SetLocalPosition({0, -1.2f, 0});
    GameObject* plate = scene.CreateGameObject("NamePlate", profile);
    auto* srPlate = plate->AddComponent<SpriteRenderer>();
    srPlate->SetSortingLayerName("UI");
    auto* pm = profile->AddComponent<ProfileManager>();
    // The level caption starts at left - 0.3, which is half the plate's width left of centre. The
    // number follows 0.55 further right, so both move along if PLATE_WIDTH changes.
    constexpr float left = -ProfileManager::PLATE_WIDTH / 2 + 0.3f;
    pm->srNamePlate = srPlate;
    pm->txtProfile_Name = Label(scene, "txtProfile_Name", {ProfileManager::NAME_LEFT, 0.17f, 0}, 40,
                                TextAlignment::MiddleLeft, profile);
    pm->txtProfile_Title = Label(scene, "txtProfile_Title", {ProfileManager::NAME_LEFT, -0.25f, 0}, 26,
                                 TextAlignment::MiddleLeft, profile, Palette::GoldLight);
    Label(scene, "LevelCaption", {left - 0.3f, -0.8f, 0}, 30, TextAlignment::MiddleLeft, profile,
          Palette::TextMuted)
        ->text = "Lv.";
    pm->txtProfile_Level =
        Label(scene, "txtProfile_Level", {left + 0.25f, -0.8f, 0}, 30, TextAlignment::MiddleLeft, profile);
    pm->txtLvUP = Label(scene, "txtLvUP", {0, -1.35f, 0}, 44, TextAlignment::MiddleCenter, profile);
    // Without the picture the default plate is left unset and the screen is still built.
    if (auto picture = host.LoadPicture("profile/plate_default"))
        pm->spDebutNamePlate = Texture::Create(std::move(*picture));
    process->objProfile = pm;

    // ---- Button captions and pressed art ----
    const std::string kCaption[8] = {"▲", "", "", "▼", Tr(Msg::BUTTON_DECIDE), Tr(Msg::BUTTON_BACK), "", ""};
    for (int k = 0; k < 8; ++k) {
        // A place with no caption gets no label, halo or press component here.
        if (kCaption[k].empty()) continue;
        const Vector3& p = Define::posPOINTS[k];
        TextLabel* caption = Label(scene, std::string("Caption_") + Define::PointName(k), {p.x, p.y, 0}, 20,
                                   TextAlignment::MiddleCenter, ui, {1, 1, 1, 1});
        caption->text = kCaption[k];
        SpriteRenderer* halo = Theme::Halo(scene, k, ui);
        // Up, down and back (places 0, 3 and 5) use SelectModeUI; confirm, place 4, goes to
        // RimButtonPress. Both receive the same sensor tag, button sprite and halo.
        if (k == 0 || k == 3 || k == 5) {
            auto* art = caption->gameObject().AddComponent<SelectModeUI>();
            // SelectModeUI looks its sensor up by this tag when it starts. If the tag matches
            // nothing, the button stays in its idle picture.
            art->sensorTag = std::string("Sensor_") + Define::PointName(k);
            art->srButton = field.buttons[k];
            art->srHalo = halo;
        } else {
            auto* press = caption->gameObject().AddComponent<RimButtonPress>();
            press->sensorTag = std::string("Sensor_") + Define::PointName(k);
            press->srButton = field.buttons[k];
            press->srHalo = halo;
        }
    }

    // ---- Credits, over everything ----
    GameObject* credit = scene.CreateGameObject("Credit");
    process->objCredit = credit;
    // The overlays share the TopText layer and are stacked by order: this panel at 50, the frame
    // from 51, the text at 60 and the fade at 100, so a fade also covers open credits.
    Box(scene, "CreditPanel", {0, 2.5f, 0}, {10.4f, 15.6f}, Palette::Clear, credit, 50, "TopText");
    Theme::Panel(scene, "CreditFrame", {0, 2.5f, 0}, {9.9f, 15.1f}, credit, 51, "TopText");
    TextLabel* creditText = Label(scene, "CreditText", {0, 2.5f, 0}, 30, TextAlignment::MiddleCenter, credit,
                                  Palette::TextSoft, "TopText");
    // Label's own order of 5 would put the text behind the panel at 50.
    creditText->sortingOrder = 60;
    creditText->text = Tr(Msg::CREDITS, {LIBRARIES, FONTS});
    creditText->lineSpacing = 1.15f;

    // ---- Sound ----
    GameObject* se = scene.CreateGameObject("SE");
    process->asSE = se->AddComponent<AudioSource>();
    GameObject* voice = scene.CreateGameObject("Voice");
    process->asVoice = voice->AddComponent<AudioSource>();
    // Indexed by the driver's SE enum: select, decision, music decision, cancel. Reordering one
    // without the other plays the wrong sound.
    process->SEClips = {audio.LoadClipOrReport("se/select"), audio.LoadClipOrReport("se/decision"),
                        audio.LoadClipOrReport("se/music_decision"), audio.LoadClipOrReport("se/cancel")};
    process->voiceClip = audio.LoadClipOrReport("voice/mode_select");

    // ---- Fade ----
    SpriteRenderer* srFade =
        Box(scene, "Fade", {0, 2.5f, 0}, {40, 60}, {0, 0, 0, 0}, nullptr, 100, "TopText");
    // The box starts fully transparent and has no parent, so hiding a list or the credits does not
    // hide the fade. It keeps a pointer into the context, which must outlive the scene.
    process->scrFade = srFade->gameObject().AddComponent<Fade>();
    process->scrFade->navigator = &context.navigator;
    Theme::Intro(scene, {0, 2.5f, 0});

    // The cursor brightens for a moment whenever a list moves under it.
    auto* glow = cursor->gameObject().AddComponent<SelectionGlow>();
    glow->srCursor = cursor;
    // Both lists are watched because either can be the one moving under the shared cursor.
    glow->watchedPlaces = {&modeList->transform(), &profileList->transform()};
}

}  // namespace korvex
