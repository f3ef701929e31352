/*
 * Builds the result screen's objects in code and wires them to the components that drive it. A
 * registered builder runs Build, which creates the ResultManager first and then lays out labels,
 * pictures, sounds, buttons and fade from top to bottom, storing a pointer in the manager for
 * whatever changes later. Nothing here reads the play itself: value labels are created without
 * text, and the manager fills them when it starts. The build context is held by reference and by
 * pointer, so it has to outlive both the registration and the scene.
 */
#include "results/ResultScreen.h"

#include <memory>
#include <string>

#include "core/Define.h"
#include "core/Messages.h"
#include "core/Palette.h"
#include "input/InputManager.h"
#include "input/SensorLayout.h"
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
#include "results/APFCProcess.h"
#include "results/RankXEffect.h"
#include "results/ResultManager.h"
#include "ui/AudioVolume.h"
#include "ui/CameraFocus.h"
#include "ui/Fade.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"
#include "ui/ScreenParts.h"
#include "ui/Theme.h"

namespace korvex {
namespace {

// Judgement colours of the breakdown's row names.
constexpr Color kCritical{1, 0.93f, 0.45f, 1};
// These colours also tint the damage figures and the judgement summary in the detail panel, which
// have no row names, so a change here has to keep the three places readable together.
constexpr Color kPerfect{1, 0.8f, 0.2f, 1};
constexpr Color kGreat{1, 0.45f, 0.75f, 1};
constexpr Color kGood{0.35f, 0.9f, 0.45f, 1};
constexpr Color kMiss{0.65f, 0.65f, 0.7f, 1};
constexpr Color kCaption = Palette::TextMuted;

using ScreenParts::Box;
using ScreenParts::Cached;
using ScreenParts::Label;
using ScreenParts::RimButton;
using ScreenParts::RoundBox;
using ScreenParts::WhiteBox;

// The object's name is built from the text, so names are not unique (SCORE is made twice) and the
// footer's name changes with the language. Code that needs a caption later should keep the
// returned pointer, as is done for RANK and the footer.
TextLabel* Caption(Scene& scene, const std::string& text, Vector3 at, int size = 26,
                   TextAlignment align = TextAlignment::MiddleLeft, Color color = kCaption) {
    TextLabel* label = Label(scene, "Caption_" + text, at, size, align, nullptr, color);
    label->text = text;
    return label;
}

// Rim buttons 4 (retry) and 5 (next) with their captions; the touch areas are the field's sensors.
GameObject* RimButtonAt(Scene& scene, int point, const char* caption, Color face, Color pressed) {
    // Points count from 0 while the buttons are spoken of from 1: point 4 is button 5 (next),
    // point 3 is button 4 (retry) and point 2 is button 3 (watch the replay).
    const Vector3& p = Define::posPOINTS[point];
    GameObject* b = scene.CreateGameObject(std::string("Button_") + Define::PointName(point));
    b->transform().SetLocalPosition({p.x, p.y, 0});
    auto* sr = b->AddComponent<SpriteRenderer>(RimButton());
    sr->transform().SetLocalScale({1.0f, 1.0f, 1});
    sr->color = face;
    sr->SetSortingLayerName("UI");
    TextLabel* text = Label(scene, std::string("ButtonText_") + caption, {0, 0, 0}, 30,
                            TextAlignment::MiddleCenter, b, Palette::Text);
    text->text = caption;
    text->sortingOrder = 1;
    // Pressed: lighter, with the halo (the sensor of the same button answers).
    auto* press = b->AddComponent<RimButtonPress>();
    // The button finds its sensor by this name, not by a pointer, so it has to match the one for
    // the same point in the touch field. ResultManager's sensors follow the same pattern, such as
    // "Sensor_A5".
    press->sensorTag = std::string("Sensor_") + Define::PointName(point);
    press->srButton = sr;
    press->idle = face;
    press->pressed = pressed;
    SpriteRenderer* halo = Theme::Halo(scene, point, b);
    // The halo is a child of the button, so a zero offset centres it on the face, and it moves or
    // hides with it. The scale of 1.25 lets it show around the rim.
    halo->transform().SetLocalPosition({0, 0, 0});
    halo->transform().SetLocalScale({1.25f, 1.25f, 1});
    halo->SetSortingLayerName("UI");
    press->srHalo = halo;
    return b;
}

// A mark beside the rank: a badge in its colour (the pulse sets the sprite's alpha) with its text.
GameObject* Mark(Scene& scene, const char* text, Color color) {
    // A rounded badge from six shapes: four corner circles of radius 16, one rectangle for x 16 to
    // 112 over the full height, and one for y 16 to 56 over the full width. The circles touch the
    // canvas edges (112 + 16 = 128, 56 + 16 = 72), so changing the size means changing all of
    // them.
    ImageCanvas c(128, 72);
    for (float x : {16.0f, 112.0f})
        for (float y : {16.0f, 56.0f}) c.FillCircle(x, y, 16, color);
    c.FillRect(16, 0, 96, 72, color);
    c.FillRect(0, 16, 128, 40, color);
    GameObject* o = scene.CreateGameObject(std::string("Mark_") + text);
    // Both marks get this same position, which works because at most one of them is shown at a
    // time.
    o->transform().SetLocalPosition({0.75f, 8.45f, 0});
    auto* sr = o->AddComponent<SpriteRenderer>(Texture::Create(c.Take()));
    sr->SetSortingLayerName("UI");
    TextLabel* label = Label(scene, std::string("MarkText_") + text, {0, 0, 0}, 46,
                             TextAlignment::MiddleCenter, o, {0.1f, 0.08f, 0.2f, 1});
    label->text = text;
    label->sortingOrder = 1;
    // Hidden from the start, so a play that earns neither mark needs no further step; the manager
    // turns on the one that applies.
    o->SetActive(false);
    return o;
}

}  // namespace

void ResultScreen::Register(SceneManager& scenes, ScreenContext& context) {
    // The lambda captures the context by reference and runs when the scene is built, not now, so
    // the context must still exist then.
    scenes.Register(std::string(NAME), [&context](Scene& scene) { Build(scene, context); });
}

void ResultScreen::Build(Scene& scene, ScreenContext& context) {
    Host& host = Host::Current();
    AudioSystem& audio = host.audio();

    // The layout is 10 x 16 units, the field's centre at the origin in its lower part.
    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    // With a half height of 8 around y = 2.5 the view spans y from -5.5 to 10.5. The header at
    // 9.95 and the footer at -5.1 sit just inside it. The backdrop, the intro and the fade repeat
    // the 2.5 so that they stay centred on the view.
    cam->transform().SetLocalPosition({0, 2.5f, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 8.0f;
    camera->backgroundColor = Palette::Clear;
    cam->AddComponent<CameraFocus>(CameraFocus::SCENE::RESULT);
    Theme::Backdrop(scene, {0, 2.5f, 0});

    GameObject* objManager = scene.CreateGameObject("ResultManager");
    // The manager's widget pointers are null until the lines below fill them, so Build has to
    // finish before the manager's Start uses them.
    auto* rm = objManager->AddComponent<ResultManager>();
    rm->context = &context;
    // Replaces the default "SelectMusic" target; the game and course targets keep the names given
    // in ResultManager.
    rm->objScene[ResultManager::SCENE_SELECT] = NEXT_SCREEN;

    // Header: level plate, title, judge line.
    rm->objLevelMask = Box(scene, "LevelMask", {-4.05f, 9.95f, 0}, {1.6f, 0.8f}, {0, 0, 1, 1}, RoundBox(), 0);
    rm->objLevelMask->SetSortingLayerName("UI");
    // A child of the plate at offset zero, so the level stays centred on it if the plate is moved.
    rm->txtLevel =
        Label(scene, "txtLevel", {0, 0, 0}, 50, TextAlignment::MiddleCenter, &rm->objLevelMask->gameObject());
    rm->txtLevel->sortingOrder = 1;
    rm->txtTitle = Label(scene, "txtTitle", {-3.05f, 9.95f, 0}, 50, TextAlignment::MiddleLeft);
    rm->txtTitle->width = 7.9f;
    rm->objJudgeLine = Box(scene, "JudgeLine", {0, 9.4f, 0}, {9.8f, 0.07f}, {1, 1, 1, 1}, WhiteBox(), 1);
    rm->objJudgeLine->border = {};

    // Achievement and rank.
    Caption(scene, "ACHIEVEMENT", {-4.8f, 9.05f, 0});
    rm->txtAchievement = Label(scene, "txtAchievement", {-4.85f, 8.5f, 0}, 110, TextAlignment::MiddleLeft);
    // The caption itself is kept as entry 0 because the manager colours the word RANK together
    // with the rank in entry 1.
    rm->txtRank[0] = Caption(scene, "RANK", {1.7f, 9.05f, 0}, 26);
    rm->txtRank[1] = Label(scene, "txtRank", {3.35f, 8.62f, 0}, 110, TextAlignment::MiddleCenter);
    rm->txtRank[1]->gameObject().AddComponent<RankXEffect>();

    // Record line and differences.
    rm->objNewRecordText = Label(scene, "objNewRecordText", {-4.8f, 7.65f, 0}, 56, TextAlignment::MiddleLeft);
    rm->txtPlayMode = Label(scene, "txtPlayMode", {1.0f, 7.65f, 0}, 30, TextAlignment::MiddleCenter, nullptr,
                            {0.6f, 0.9f, 1, 1});
    // Only the label is switched off here, so setting its text is not enough to show it; it has to
    // be enabled too. The voice line below works the same way.
    rm->txtPlayMode->enabled = false;
    rm->txtDif_Achieve = Label(scene, "txtDif_Achieve", {4.8f, 7.72f, 0}, 30, TextAlignment::MiddleRight);
    rm->txtDif_Score = Label(scene, "txtDif_Score", {4.8f, 7.36f, 0}, 30, TextAlignment::MiddleRight);

    // Score and combo.
    Caption(scene, "SCORE", {-4.8f, 6.9f, 0});
    rm->txtTotalScore = Label(scene, "txtTotalScore", {-3.6f, 6.9f, 0}, 56, TextAlignment::MiddleLeft);
    Caption(scene, "MAX COMBO", {0.9f, 6.9f, 0});
    rm->txtCombo = Label(scene, "txtCombo", {4.8f, 6.9f, 0}, 40, TextAlignment::MiddleRight);

    // The breakdown: rows CRITICAL PERFECT .. MISS and SCORE, columns TAP HOLD SLIDE BREAK TOTAL.
    Theme::Panel(scene, "BreakdownPanel", {0, 4.95f, 0}, {9.9f, 3.3f}, nullptr, -50, "Default");
    // These are the right edges of the columns, since headings and numbers are both right aligned;
    // digits therefore line up whatever their count. The last, 4.8, stays just inside the panel's
    // edge at 4.95.
    const float colX[5] = {-0.9f, 0.5f, 1.9f, 3.3f, 4.8f};
    const char* colNames[5] = {"TAP", "HOLD", "SLIDE", "BREAK", "TOTAL"};
    for (int c = 0; c < 5; ++c)
        Caption(scene, colNames[c], {colX[c], 6.3f, 0}, 24, TextAlignment::MiddleRight);
    // Each row points at the manager's own array, so the loop stores the labels straight into it.
    // The total's index is given separately because the screen order differs from the enum:
    // CRITICAL PERFECT is the first row but TOTAL_CRITICAL is the last total.
    struct Row {
        const char* name;
        Color color;
        std::array<TextLabel*, 4>* cells;
        int total;
    } rows[5] = {{"CRITICAL PERFECT", kCritical, &rm->txtCriticalPerfectCnt, ResultManager::TOTAL_CRITICAL},
                 {"PERFECT", kPerfect, &rm->txtPerfectCnt, ResultManager::TOTAL_PERFECT},
                 {"GREAT", kGreat, &rm->txtGreatCnt, ResultManager::TOTAL_GREAT},
                 {"GOOD", kGood, &rm->txtGoodCnt, ResultManager::TOTAL_GOOD},
                 {"MISS", kMiss, &rm->txtMissCnt, ResultManager::TOTAL_MISS}};
    for (int r = 0; r < 5; ++r) {
        // Rows run from 5.85 down to 4.05 in steps of 0.45. The score row at 3.55 is placed by
        // hand, so a sixth row or a wider step would run into it.
        const float y = 5.85f - 0.45f * r;
        Caption(scene, rows[r].name, {-4.75f, y, 0}, 28, TextAlignment::MiddleLeft, rows[r].color);
        for (int c = 0; c < 4; ++c)
            (*rows[r].cells)[c] = Label(scene, std::string(rows[r].name) + "_" + colNames[c], {colX[c], y, 0},
                                        30, TextAlignment::MiddleRight);
        rm->txtTotalCnt[rows[r].total] = Label(scene, std::string("Total_") + rows[r].name, {colX[4], y, 0},
                                               30, TextAlignment::MiddleRight, nullptr, rows[r].color);
    }
    Caption(scene, "SCORE", {-4.75f, 3.55f, 0}, 28);
    for (int c = 0; c < 4; ++c)
        rm->txtScore[c] = Label(scene, std::string("Score_") + colNames[c], {colX[c], 3.55f, 0}, 28,
                                TextAlignment::MiddleRight);

    // Timing, life and damage, additional score, the judgement summary.
    Theme::Panel(scene, "DetailPanel", {0, 2.55f, 0}, {9.9f, 1.5f}, nullptr, -50, "Default");
    Caption(scene, "FAST", {-4.75f, 3.0f, 0});
    rm->txtFast = Label(scene, "txtFast", {-2.45f, 3.0f, 0}, 30, TextAlignment::MiddleRight, nullptr,
                        {0.4f, 0.6f, 1, 1});
    Caption(scene, "LATE", {-4.75f, 2.55f, 0});
    rm->txtLate = Label(scene, "txtLate", {-2.45f, 2.55f, 0}, 30, TextAlignment::MiddleRight, nullptr,
                        {1, 0.45f, 0.4f, 1});
    Caption(scene, "AVG", {-4.75f, 2.1f, 0});
    // Unlike FAST and LATE it gets no fixed colour, because TimingAverage returns the colour along
    // with the text, depending on the sign.
    rm->txtAvg = Label(scene, "txtAvg", {-2.45f, 2.1f, 0}, 30, TextAlignment::MiddleRight);
    Caption(scene, "LIFE", {-2.0f, 3.0f, 0});
    rm->txtLifeCnt = Label(scene, "txtLifeCnt", {1.45f, 3.0f, 0}, 40, TextAlignment::MiddleRight);
    Caption(scene, "DAMAGE", {-2.0f, 2.55f, 0});
    const Color damageColors[3] = {kGreat, kGood, kMiss};
    // Three figures, for GREAT, GOOD and MISS in that order, at x = 0.05, 0.75 and 1.45; the last
    // lines up with the right edge of the life count above.
    for (int i = 0; i < 3; ++i)
        rm->txtDamage[i] = Label(scene, "txtDamage" + std::to_string(i), {0.05f + 0.7f * i, 2.55f, 0}, 30,
                                 TextAlignment::MiddleRight, nullptr, damageColors[i]);
    Caption(scene, "JUDGE", {-2.0f, 2.1f, 0});
    const Color miniColors[4] = {kPerfect, kGreat, kGood, kMiss};
    // Four figures here, starting with PERFECT, so index 0 means another judgement than in the
    // damage row. They sit 0.6 apart, from -0.25 to 1.55.
    for (int i = 0; i < 4; ++i)
        rm->txtminiScore[i] = Label(scene, "txtminiScore" + std::to_string(i), {-0.25f + 0.6f * i, 2.1f, 0},
                                    28, TextAlignment::MiddleRight, nullptr, miniColors[i]);
    Caption(scene, "ADD. SCORE", {1.85f, 3.0f, 0}, 24);
    rm->txtADS = Label(scene, "txtADS", {4.8f, 3.0f, 0}, 30, TextAlignment::MiddleRight);
    Caption(scene, "ADD. RATE", {1.85f, 2.55f, 0}, 24);
    rm->txtADSRate = Label(scene, "txtADSRate", {4.8f, 2.55f, 0}, 30, TextAlignment::MiddleRight);

    // The navigator, its words and voice.
    GameObject* chara = scene.CreateGameObject("Character");
    chara->transform().SetLocalPosition({-3.35f, -0.7f, 0});
    chara->transform().SetLocalScale({0.6f, 0.6f, 1});
    rm->srCharacter = chara->AddComponent<SpriteRenderer>();
    rm->srCharacter->sortingOrder = -20;
    // The order must match CHARA_IMAGE, because the manager uses that enum to index the loaded
    // pictures.
    static const char* const kCharacters[5] = {"result/chara_normal", "result/chara_normal2",
                                               "result/chara_smile", "result/chara_smile2",
                                               "result/chara_sad"};
    for (int i = 0; i < 5; ++i) {
        auto picture = host.LoadPicture(kCharacters[i]);
        // A picture that can't be loaded leaves its slot empty and the screen is still built, so
        // code choosing a picture has to expect a null texture.
        if (picture) rm->sprCharacter[i] = Texture::Create(std::move(*picture));
    }
    rm->txtVoiceLine = Label(scene, "txtVoiceLine", {2.3f, 1.05f, 0}, 30, TextAlignment::MiddleCenter,
                             nullptr, {1, 0.95f, 0.85f, 1});
    rm->txtVoiceLine->width = 5.0f;
    rm->txtVoiceLine->enabled = false;
    GameObject* voice = scene.CreateGameObject("Voice");
    rm->asVoice = voice->AddComponent<AudioSource>();
    voice->AddComponent<AudioVolume>();
    // Clips and words are both indexed by VOICE: best, good, again, record. Reordering one list
    // without the other would show words that don't match the voice.
    rm->acVoice = {audio.LoadClipOrReport("voice/result_best"), audio.LoadClipOrReport("voice/result_good"),
                   audio.LoadClipOrReport("voice/result_again"),
                   audio.LoadClipOrReport("voice/result_record")};
    // The words of the shipped voice lines.
    rm->strVoiceLine = {"A perfect score! You are a true master!", "Nice play! Well done.",
                        "Don't give up. Let's try again!", "New record! Congratulations!"};
    GameObject* se = scene.CreateGameObject("ResultSE");
    rm->asSE = se->AddComponent<AudioSource>();
    se->AddComponent<AudioVolume>();
    rm->SEClip = audio.LoadClipOrReport("se/decision");

    // The profile display on its plate.
    GameObject* profile = scene.CreateGameObject("Profile");
    profile->SetTag(std::string(ProfileManager::TAG));
    profile->transform().SetLocalPosition({2.3f, -0.25f, 0});
    GameObject* plate = scene.CreateGameObject("NamePlate", profile);
    auto* srPlate = plate->AddComponent<SpriteRenderer>();
    srPlate->SetSortingLayerName("UI");
    auto* pm = profile->AddComponent<ProfileManager>();
    // Offsets are relative to the profile object, whose plate is centred on it, hence minus half
    // the width. The "Lv." caption takes the 0.3 back and starts at the plate's very edge, and the
    // number follows 0.55 further right.
    constexpr float left = -ProfileManager::PLATE_WIDTH / 2 + 0.3f;
    pm->srNamePlate = srPlate;
    pm->txtProfile_Name = Label(scene, "txtProfile_Name", {ProfileManager::NAME_LEFT, 0.17f, 0}, 40,
                                TextAlignment::MiddleLeft, profile);
    pm->txtProfile_Title = Label(scene, "txtProfile_Title", {ProfileManager::NAME_LEFT, -0.25f, 0}, 26,
                                 TextAlignment::MiddleLeft, profile, Palette::GoldLight);
    Label(scene, "LevelCaption", {left - 0.3f, -0.8f, 0}, 30, TextAlignment::MiddleLeft, profile, kCaption)
        ->text = "Lv.";
    pm->txtProfile_Level =
        Label(scene, "txtProfile_Level", {left + 0.25f, -0.8f, 0}, 30, TextAlignment::MiddleLeft, profile);
    pm->txtLvUP = Label(scene, "txtLvUP", {0, -1.35f, 0}, 44, TextAlignment::MiddleCenter, profile);
    if (auto picture = host.LoadPicture("profile/plate_default"))
        pm->spDebutNamePlate = Texture::Create(std::move(*picture));

    // The touch field: only buttons 4 and 5 answer on this screen, through their sensors.
    GameObject* field = scene.CreateGameObject("Field");
    // The sensor sets come from Build and are then adjusted to the player's preferences, so these
    // two calls have to stay in this order.
    SensorLayout::Sets sensors = SensorLayout::Build(scene, field);
    SensorLayout::Apply(sensors, host.preferences());
    InputManager::CreateTouch(scene, field, InputManager::SCENE::RESULT);
    RimButtonAt(scene, 4, "NEXT", Palette::ButtonGo, Palette::ButtonGoPressed);
    rm->objRetry = RimButtonAt(scene, 3, "RETRY", Palette::ButtonIdle, Palette::ButtonPressed);
    // The pointer from c_str() is valid only until this statement ends, so RimButtonAt must copy
    // the text and not keep the pointer.
    rm->objWatchReplay = RimButtonAt(scene, 2, Tr(ResultManager::WATCH_REPLAY).c_str(), Palette::ButtonIdle,
                                     Palette::ButtonPressed);
    // Two words in the button, over the profile's plate beside it.
    if (auto* face = rm->objWatchReplay->GetComponent<SpriteRenderer>()) face->sortingOrder = 20;
    if (auto* caption = rm->objWatchReplay->GetComponentInChildren<TextLabel>()) {
        caption->fontSize = 24;
        caption->width = 1.1f;
        // One above the face's 20; raising the face alone would hide the words behind it.
        caption->sortingOrder = 21;
    }
    // Stays hidden until the manager finds that there is a replay to watch.
    rm->objWatchReplay->SetActive(false);
    rm->txtFooter = Caption(scene, Tr(ResultManager::FOOTER), {0, -5.1f, 0}, 26, TextAlignment::MiddleCenter);

    // The AP / FC marks pulse; the X rank blinks by itself.
    auto* pulse = objManager->AddComponent<APFCProcess>();
    rm->objAPMark = Mark(scene, "AP", {1, 235 / 255.0f, 4 / 255.0f, 1});
    rm->objFCMark = Mark(scene, "FC", {0.35f, 0.65f, 1, 1});
    // The pulse is handed both marks, though at most one is active; it sits on the manager's
    // object, so hiding a mark doesn't switch the pulse off.
    pulse->objAPFC = {rm->objAPMark, rm->objFCMark};

    // The fade over everything.
    GameObject* fade = scene.CreateGameObject("Fade");
    fade->transform().SetLocalPosition({0, 2.5f, 0});
    auto* srFade = fade->AddComponent<SpriteRenderer>(WhiteBox());
    srFade->drawMode = SpriteRenderer::DrawMode::Sliced;
    // Far larger than the 10 x 16 layout, so the edges stay out of sight in wider or taller
    // windows. It starts with an alpha of 0, leaving the screen visible until the fade changes it.
    srFade->size = {40, 60};
    srFade->color = {0, 0, 0, 0};
    srFade->SetSortingLayerName("TopText");
    srFade->sortingOrder = 100;
    rm->objFade = fade->AddComponent<Fade>();
    rm->objFade->navigator = &context.navigator;
    Theme::Intro(scene, {0, 2.5f, 0});
}

}  // namespace korvex
