/*
 * Builds the whole course screen in one pass and stores pointers to its parts in the fields of one
 * CourseManager component. Parts that belong together hang under a parent object, so a group moves
 * as one and its children are placed relative to that parent. The records, result and track panels
 * are three such groups at the same place. Register ties the screen's name to Build and keeps a
 * reference to the context, which therefore has to outlive the registration and the scenes built
 * from it.
 */
#include "course/CourseScreen.h"

#include <memory>
#include <string>

#include "core/Define.h"
#include "core/Messages.h"
#include "core/Palette.h"
#include "course/CourseCompleteProcess.h"
#include "course/CourseManager.h"
#include "input/InputManager.h"
#include "input/ListPointer.h"
#include "input/SensorLayout.h"
#include "library/DemoMusic.h"
#include "options/GameConfigScreen.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/ImageCanvas.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "ui/Fade.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"
#include "ui/ScreenParts.h"
#include "ui/Theme.h"

namespace korvex {
namespace {

constexpr Color kCaption = Palette::TextMuted;

using ScreenParts::Box;
using ScreenParts::Label;
using ScreenParts::WhiteBox;

// The object is named after its text. The label is returned so that a caller can still recolour
// it, as the gold headings do.
TextLabel* Caption(Scene& scene, const std::string& text, Vector3 at, GameObject* parent = nullptr,
                   int size = 26, TextAlignment align = TextAlignment::MiddleLeft) {
    TextLabel* label = Label(scene, "Caption_" + text, at, size, align, parent, kCaption);
    label->text = text;
    return label;
}

// Draws one button with its caption, press effect and halo. The point counts from 0, so the calls
// with 3, 4 and 5 make buttons 4, 5 and 6; it indexes the position table without a range check.
GameObject* RimButtonAt(Scene& scene, int point, const std::string& caption, Color face, Color pressed) {
    const std::shared_ptr<Texture> texture = ScreenParts::RimButton();
    const Vector3& p = Define::posPOINTS[static_cast<size_t>(point)];
    GameObject* b = scene.CreateGameObject(std::string("Button_") + Define::PointName(point));
    b->transform().SetLocalPosition({p.x, p.y, 0});
    b->transform().SetLocalScale({0.55f, 0.55f, 1});
    auto* sr = b->AddComponent<SpriteRenderer>(texture);
    sr->color = face;
    sr->SetSortingLayerName("UI");
    // As a child of the button the caption shrinks with it: size 44 at scale 0.55 shows like about
    // 24.
    TextLabel* text =
        Label(scene, "ButtonText_" + caption, {0, 0, 0}, 44, TextAlignment::MiddleCenter, b, Palette::Text);
    text->text = caption;
    text->sortingOrder = 1;
    // Pressed: lighter, with the halo (the sensor of the same button answers).
    auto* press = b->AddComponent<RimButtonPress>();
    press->sensorTag = std::string("Sensor_") + Define::PointName(point);
    press->srButton = sr;
    press->idle = face;
    press->pressed = pressed;
    SpriteRenderer* halo = Theme::Halo(scene, point, b);
    // The halo hangs under the button, which already stands at the point, so its own offset has to
    // be zero to share the button's centre.
    halo->transform().SetLocalPosition({0, 0, 0});
    halo->transform().SetLocalScale({1 / 0.55f, 1 / 0.55f, 1});  // the button's own size undone
    halo->SetSortingLayerName("UI");
    press->srHalo = halo;
    return b;
}

// A caption and its value on one row of a panel.
TextLabel* Row(Scene& scene, GameObject* panel, const std::string& caption, float x, float y, float valueX,
               int size = 32) {
    // The caption begins at x and the value ends at valueX, so a longer value grows leftwards,
    // towards its caption. Only the value's label is returned, as the caption stays fixed.
    Caption(scene, caption, {x, y, 0}, panel);
    return Label(scene, "Value_" + caption, {valueX, y, 0}, size, TextAlignment::MiddleRight, panel);
}

}  // namespace

void CourseScreen::Register(SceneManager& scenes, ScreenContext& context) {
    scenes.Register(std::string(NAME), [&context](Scene& scene) { Build(scene, context); });
}

void CourseScreen::Build(Scene& scene, ScreenContext& context) {
    Host& host = Host::Current();

    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    // Half the view's height is 8 around y 2.5, so the screen shows y from -5.5 to 10.5. The
    // positions below are chosen within that range, from the header at -5.1 up to the list centre
    // at 8.15.
    cam->transform().SetLocalPosition({0, 2.5f, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 8.0f;
    camera->backgroundColor = Palette::Clear;
    Theme::Backdrop(scene, {0, 2.5f, 0});

    GameObject* objManager = scene.CreateGameObject("CourseManager");
    auto* cm = objManager->AddComponent<CourseManager>();
    // Only the address is kept, so the context must live as long as this component uses it.
    cm->context = &context;
    // Back leads to mode select where the game has it (song select otherwise).
    if (Host::Current().scenes().IsRegistered("SelectMode")) cm->objScene[1] = SceneObject("SelectMode");

    // The lists: the selected label stands at the list centre, on a bar. Panels and the bar sit on
    // the default layer, under the jacket picture (-45) and every label.
    constexpr float centre = 8.15f;
    // The bar, both list objects and the manager take their height from this one constant.
    // Changing one of them alone would put the selected label beside the bar.
    cm->ListCentre = centre;
    Theme::Row(scene, "SelectRow", {0, centre, 0}, {9.7f, 1.15f}, Palette::RowCurrent, nullptr, -41,
               "Default");
    // Order -40 puts the cursor just over the row's fill at -41, on the same layer.
    SpriteRenderer* selectBar =
        Theme::Cursor(scene, "SelectBar", {0, centre, 0}, {9.7f, 1.15f}, nullptr, -40, "Default");
    // Both lists start at the same place. Their left edge at -4.6 lies just inside the bar, which
    // is 9.7 wide and so begins at -4.85.
    cm->objCourseList = scene.CreateGameObject("CourseList");
    cm->objCourseList->transform().SetLocalPosition({-4.6f, centre, 0});
    cm->objTrackList = scene.CreateGameObject("TrackList");
    cm->objTrackList->transform().SetLocalPosition({-4.6f, centre, 0});

    // The course's rules.
    GameObject* rules = scene.CreateGameObject("Rules");
    rules->transform().SetLocalPosition({0, 2.1f, 0});
    cm->objRules = rules;
    SpriteRenderer* rulesPanel =
        Theme::Panel(scene, "RulesPanel", {0, 1.35f, 0}, {9.9f, 1.9f}, rules, -50, "Default");
    {
        // The list's labels that the panel covers take no clicks.
        const ListPointer::Area covered = ListPointer::Area::Of(rulesPanel);
        // The floor is the panel's top edge. The panel is 1.9 high and centred at 2.1 + 1.35 =
        // 3.45, so the edge lies at 3.45 + 0.95 = 4.4. Taken from the panel itself, it follows
        // when the panel is moved or resized.
        cm->ListFloor = covered.centre.y + covered.half.y;
    }
    cm->txtCourseName = Label(scene, "txtCourseName", {-4.7f, 2.0f, 0}, 36, TextAlignment::MiddleLeft, rules);
    cm->txtCourseName->width = 9.4f;
    cm->txtDesigner = Label(scene, "txtDesigner", {-4.7f, 1.5f, 0}, 28, TextAlignment::MiddleLeft, rules,
                            Palette::TextSoft);
    // Life, bonus and damage share one line: life runs from -4.7 to -1.6, bonus from -1.2 to 0.9,
    // and damage starts at 1.25. A wider value would run into its own caption first.
    cm->txtLife = Row(scene, rules, Tr(Msg::COURSE_LIFE), -4.7f, 0.85f, -1.6f, 40);
    cm->txtLife->color = Palette::Danger;
    cm->txtBonus = Row(scene, rules, Tr(Msg::COURSE_BONUS), -1.2f, 0.85f, 0.9f, 36);
    Caption(scene, Tr(Msg::COURSE_DAMAGE), {1.25f, 0.85f, 0}, rules);
    const Color damage[3] = {{1, 0.45f, 0.75f, 1}, {0.35f, 0.9f, 0.45f, 1}, {0.65f, 0.65f, 0.7f, 1}};
    // The right ends come to 3.3, 3.95 and 4.6, which keeps the last number inside the panel's
    // edge at 4.95.
    for (int i = 0; i < 3; ++i)
        cm->txtDamage[static_cast<size_t>(i)] =
            Label(scene, "txtDamage" + std::to_string(i), {3.3f + 0.65f * static_cast<float>(i), 0.85f, 0},
                  34, TextAlignment::MiddleRight, rules, damage[i]);

    // The chosen course's best records (course list).
    cm->objRecords = scene.CreateGameObject("Records");
    // The result and track panels use this same origin and the same box. Two of the three active
    // together would draw over each other.
    cm->objRecords->transform().SetLocalPosition({0, 2.2f, 0});
    GameObject* rec = cm->objRecords;
    // The box is centred at 2.2 - 1.3 = 0.9 and spans y from -0.65 to 2.45, which leaves a narrow
    // gap below the rules panel, whose lower edge is at 2.5.
    Theme::Panel(scene, "RecordsPanel", {0, -1.3f, 0}, {9.9f, 3.1f}, rec, -50, "Default");
    Caption(scene, Tr(Msg::COURSE_BEST_RECORD), {-4.7f, 0.0f, 0}, rec, 28)->color = Palette::Gold;
    // The rows form two mirrored columns, from -4.7 to -0.3 and from 0.3 to 4.7.
    cm->txtBestAchieve = Row(scene, rec, Tr(Msg::COURSE_ACHIEVEMENT), -4.7f, -0.55f, -0.3f, 40);
    cm->txtBestRank = Row(scene, rec, Tr(Msg::COURSE_RANK), 0.3f, -0.55f, 4.7f, 44);
    cm->txtBestScore = Row(scene, rec, Tr(Msg::COURSE_SCORE), -4.7f, -1.15f, -0.3f);
    cm->txtBestRemain = Row(scene, rec, Tr(Msg::COURSE_LOST), 0.3f, -1.15f, 4.7f);
    cm->txtBestAdr = Row(scene, rec, Tr(Msg::COURSE_ADD_RATE), -4.7f, -1.7f, -0.3f);
    cm->txtBestAds = Row(scene, rec, Tr(Msg::COURSE_ADD_LOST), 0.3f, -1.7f, 4.7f);
    cm->txtBestPlayCnt = Row(scene, rec, Tr(Msg::COURSE_PLAY_COUNT), -4.7f, -2.25f, -0.3f);
    // Takes the free right-hand cell beside the play count. From 0.3 its width of 4.5 reaches 4.8,
    // still inside the panel.
    cm->txtWhy = Label(scene, "txtWhy", {0.3f, -2.25f, 0}, 26, TextAlignment::MiddleLeft, rec);
    cm->txtWhy->width = 4.5f;
    // Below the panel, between the back button and the buttons at the bottom: the tracks.
    cm->txtTrackPreview =
        Label(scene, "txtTrackPreview", {-2.6f, -3.55f, 0}, 26, TextAlignment::UpperLeft, rec, kCaption);
    // From -2.6 this ends at 4.8, within the width of the panels above.
    cm->txtTrackPreview->maxWidth = 7.4f;
    // In place of both panels when there is no course.
    cm->txtEmpty = Label(scene, "txtEmpty", {0, 2.2f, 0}, 30, TextAlignment::MiddleCenter, nullptr,
                         {0.9f, 0.9f, 0.95f, 1});
    // This label has no parent, so hiding the panels does not hide it, and it has to be switched
    // on its own. It starts switched off.
    cm->txtEmpty->width = 9.2f;
    cm->txtEmpty->gameObject().SetActive(false);

    // One track's result and the course totals (track list and course finished).
    cm->objResult = scene.CreateGameObject("Result");
    cm->objResult->transform().SetLocalPosition({0, 2.2f, 0});
    GameObject* res = cm->objResult;
    Theme::Panel(scene, "ResultPanel", {0, -1.3f, 0}, {9.9f, 3.1f}, res, -50, "Default");
    cm->txtTrackNo =
        Label(scene, "txtTrackNo", {-4.7f, 0.0f, 0}, 28, TextAlignment::MiddleLeft, res, Palette::Gold);
    cm->txtTrackAchieve = Row(scene, res, Tr(Msg::COURSE_ACHIEVEMENT), -4.7f, -0.55f, -0.3f, 34);
    cm->txtTrackScore = Row(scene, res, Tr(Msg::COURSE_SCORE), -4.7f, -1.05f, -0.3f, 30);
    cm->txtTrackRemain = Row(scene, res, Tr(Msg::COURSE_LOST), -4.7f, -1.5f, -0.3f, 30);
    cm->txtTrackAdr = Row(scene, res, Tr(Msg::COURSE_ADD_RATE), -4.7f, -1.95f, -0.3f, 30);
    cm->txtTrackAds = Row(scene, res, Tr(Msg::COURSE_ADD_LOST), -4.7f, -2.4f, -0.3f, 30);
    Caption(scene, Tr(Msg::COURSE_TOTAL), {0.3f, 0.0f, 0}, res, 28)->color = Palette::Gold;
    cm->txtTotalAchieve = Row(scene, res, Tr(Msg::COURSE_TOTAL_ACHIEVEMENT), 0.3f, -0.55f, 4.7f, 34);
    cm->txtTotalScore = Row(scene, res, Tr(Msg::COURSE_TOTAL_SCORE), 0.3f, -1.05f, 4.7f, 30);
    cm->txtTotalRemain = Row(scene, res, Tr(Msg::COURSE_TOTAL_LOST), 0.3f, -1.5f, 4.7f, 30);
    cm->txtAvgAdr = Row(scene, res, Tr(Msg::COURSE_AVERAGE_ADD_RATE), 0.3f, -1.95f, 4.7f, 30);
    cm->txtTotalAds = Row(scene, res, Tr(Msg::COURSE_TOTAL_ADD_LOST), 0.3f, -2.4f, 4.7f, 30);
    // Stands at the right end of the totals' heading line and has no caption of its own.
    cm->txtCourseRank = Label(scene, "txtCourseRank", {4.7f, 0.0f, 0}, 44, TextAlignment::MiddleRight, res);

    // The preview player, which the game screen takes over for the track (song select's way).
    for (GameObject* old : GameObject::FindGameObjectsWithTag("PlayMusic")) {
        // Old players have to go before the new one is tagged, or this search would find and
        // destroy the new one too. A tagged object without an AudioSource is destroyed without the
        // stop.
        if (auto* a = old->GetComponent<AudioSource>()) a->player().Stop();
        GameObject::Destroy(old);
    }
    GameObject* music = scene.CreateGameObject("PlayMusic");
    music->SetTag("PlayMusic");
    auto* asMusic = music->AddComponent<AudioSource>();
    asMusic->player().SetLoop(true);
    cm->scrDemo = music->AddComponent<DemoMusic>();
    // The preview component and the source it drives sit on the same object, so they are destroyed
    // together.
    cm->scrDemo->asMusic = asMusic;

    // The chosen track's details.
    cm->objTrackPanel = scene.CreateGameObject("TrackPanel");
    cm->objTrackPanel->transform().SetLocalPosition({0, 2.2f, 0});
    GameObject* tp = cm->objTrackPanel;
    Theme::Panel(scene, "TrackPanelBox", {0, -1.3f, 0}, {9.9f, 3.1f}, tp, -50, "Default");
    // The picture stands between the texts on the left and the level on the right.
    GameObject* jacket = scene.CreateGameObject("Jacket", tp);
    // Three units wide around 1.55, the picture covers x from 0.05 to 3.05. The texts on the left
    // start at -4.7 and are cut at 4.6, so they end at -0.1.
    jacket->transform().SetLocalPosition({1.55f, -1.3f, 0});
    cm->srJacket = jacket->AddComponent<SpriteRenderer>();
    cm->srJacket->sortingOrder = -45;
    // The renderer has no texture yet, so it stays off until there is a picture to draw.
    cm->srJacket->enabled = false;
    cm->srJacket->pixelsPerUnit = 300.0f;  // the 900-unit picture three units wide
    // A thin strip at y 2.2 + 0.15 = 2.35, just under the panel's top edge.
    cm->srJudgeRing = Box(scene, "JudgeRing", {0, 0.15f, 0}, {9.6f, 0.06f}, {1, 1, 1, 1}, WhiteBox(), 1, tp);
    cm->srJudgeRing->border = {};
    // The slots are addressed by CourseManager's own constants, so a label stored under another
    // constant would receive the wrong text.
    auto& info = cm->txtMusicInfo;
    info[CourseManager::TITLE] =
        Label(scene, "txtTitle", {-4.7f, -0.4f, 0}, 44, TextAlignment::MiddleLeft, tp);
    // The texts end where the picture begins: a longer one is cut with "…".
    info[CourseManager::TITLE]->maxWidth = 4.6f;
    info[CourseManager::ARTIST] =
        Label(scene, "txtArtist", {-4.7f, -1.0f, 0}, 30, TextAlignment::MiddleLeft, tp, Palette::TextSoft);
    info[CourseManager::BPM] = Label(scene, "txtBpm", {-4.7f, -1.8f, 0}, 28, TextAlignment::MiddleLeft, tp);
    info[CourseManager::LEVEL] =
        Label(scene, "txtLevel", {4.1f, -0.7f, 0}, 80, TextAlignment::MiddleCenter, tp);
    // The ACHIEVE slot holds the small line under the level here, so whatever is written to that
    // slot appears there.
    info[CourseManager::ACHIEVE] =
        Label(scene, "txtDifficulty", {4.1f, -1.55f, 0}, 26, TextAlignment::MiddleCenter, tp, kCaption);
    info[CourseManager::DES] = Label(scene, "txtDes", {-4.7f, -2.5f, 0}, 26, TextAlignment::MiddleLeft, tp);
    info[CourseManager::ARTIST]->maxWidth = 4.6f;
    info[CourseManager::DES]->maxWidth = 4.6f;

    // The header's text is set once and no pointer to it is kept.
    Label(scene, "Header", {0, -5.1f, 0}, 34, TextAlignment::MiddleCenter, nullptr, Palette::Gold)->text =
        Tr(Msg::COURSE_HEADER);
    // Sits between the panels' lower edge at -0.65 and the track preview, which begins at 2.2 -
    // 3.55 = -1.35.
    cm->txtHint = Label(scene, "txtHint", {0, -0.95f, 0}, 24, TextAlignment::MiddleCenter, nullptr, kCaption);
    cm->txtHint->text = Tr(CourseManager::HINT_LIST);

    // The touch field, placed as on the game screen: buttons 1, 4, 5 and 6 answer, through their
    // sensors.
    GameObject* field = scene.CreateGameObject("Field");
    SensorLayout::Sets sensors = SensorLayout::Build(scene, field);
    // Works on the sets that Build has just returned, so the sensors must exist before the
    // player's preferences are applied to them.
    SensorLayout::Apply(sensors, host.preferences());
    InputManager::CreateTouch(scene, field, InputManager::SCENE::COURSE_MODE);
    // Button 1 (previous) lies under the panels; its sensor answers without a drawn button.
    RimButtonAt(scene, 3, Tr(Msg::BUTTON_NEXT), Palette::ButtonIdle, Palette::ButtonPressed);
    RimButtonAt(scene, 4, Tr(Msg::BUTTON_DECIDE), Palette::ButtonGo, Palette::ButtonGoPressed);
    // Back is the one rim button whose object the manager keeps.
    cm->objBack = RimButtonAt(scene, 5, Tr(Msg::BUTTON_BACK), Palette::ButtonIdle, Palette::ButtonPressed);

    // The banner at the end of a course.
    GameObject* banner = scene.CreateGameObject("CourseComplete");
    banner->transform().SetLocalPosition({0, 2.5f, 0});
    auto* complete = banner->AddComponent<CourseCompleteProcess>();
    // The mask is 20 high against a view of 16 and shares the camera's centre, so it reaches 2
    // units past the top and the bottom.
    complete->srMask =
        Box(scene, "BannerMask", {0, 0, 0}, {14, 20}, {0, 0, 0, 0.75f}, WhiteBox(), 50, banner);
    complete->srMask->border = {};
    complete->srMask->SetSortingLayerName("TopText");
    // The two lines start centred at x -9 and 9, beyond the mask's edges at -7 and 7.
    complete->txtCourse =
        Label(scene, "BannerCourse", {-9, 0.6f, 0}, 70, TextAlignment::MiddleCenter, banner, Palette::Gold);
    complete->txtCourse->SetSortingLayerName("TopText");
    // On the shared TopText layer the texts at 60 stand over the mask at 50, and the fade at 100
    // covers both.
    complete->txtCourse->sortingOrder = 60;
    complete->txtComplete = Label(scene, "BannerComplete", {9, -0.6f, 0}, 64, TextAlignment::MiddleCenter,
                                  banner, {1, 0.92f, 0.02f, 1});
    complete->txtComplete->text = Tr(Msg::COURSE_COMPLETE);
    complete->txtComplete->SetSortingLayerName("TopText");
    complete->txtComplete->sortingOrder = 60;
    cm->objComplete = complete;

    GameObject* fade = scene.CreateGameObject("Fade");
    fade->transform().SetLocalPosition({0, 2.5f, 0});
    auto* srFade = fade->AddComponent<SpriteRenderer>(WhiteBox());
    srFade->drawMode = SpriteRenderer::DrawMode::Sliced;
    // Far larger than the 16-unit view, so no edge shows while the screen is faded.
    srFade->size = {40, 60};
    // Starts fully transparent; otherwise the cover would hide the screen from the first frame.
    srFade->color = {0, 0, 0, 0};
    srFade->SetSortingLayerName("TopText");
    srFade->sortingOrder = 100;
    cm->objFade = fade->AddComponent<Fade>();
    // Points into the context, one more reason why it has to outlive the scene.
    cm->objFade->navigator = &context.navigator;
    Theme::Intro(scene, {0, 2.5f, 0});

    // The bar brightens for a moment when either list moves under it.
    auto* glow = selectBar->gameObject().AddComponent<SelectionGlow>();
    glow->srCursor = selectBar;
    // Holds the addresses of both list transforms, so this comes after the lists are created, and
    // the lists must live as long as the glow.
    glow->watchedPlaces = {&cm->objCourseList->transform(), &cm->objTrackList->transform()};
}

}  // namespace korvex
