#include "gameplay/GameScreen.h"

#include <cstdio>
#include <string>

#include "core/Define.h"
#include "core/Messages.h"
#include "core/Palette.h"
#include "gameplay/CreateNotes.h"
#include "gameplay/EffectManager.h"
#include "gameplay/FWSManager.h"
#include "gameplay/PauseProcess.h"
#include "gameplay/PracticeManager.h"
#include "gameplay/ReplayPlayer.h"
#include "gameplay/ReplayRecorder.h"
#include "judging/JudgeCircle.h"
#include "judging/NoteManager.h"
#include "notes/FireworkBurst.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/PolygonCollider2D.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "scoring/ScoreManager.h"
#include "state/PrefKeys.h"
#include "ui/CameraFocus.h"
#include "ui/FieldArt.h"
#include "ui/GameField.h"
#include "ui/LetteredLabel.h"
#include "ui/ScreenContext.h"
#include "ui/ScreenParts.h"
#include "ui/Theme.h"

namespace korvex {
namespace {

// The position is relative to the parent when one is given, which is why the level label passes
// {0, 0, 0} to sit in the middle of its plate. The text stays unset and the sorting order is left
// to the caller.
TextLabel* Label(Scene& scene, const std::string& name, Vector3 at, int size, TextAlignment align,
                 GameObject* parent = nullptr, const char* layer = "UI") {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(at);
    auto* label = o->AddComponent<TextLabel>();
    label->fontSize = size;
    label->alignment = align;
    label->SetSortingLayerName(layer);
    return label;
}

AudioSource* Player(Scene& scene, const char* tag) {
    GameObject* o = scene.CreateGameObject(tag);
    o->SetTag(tag);
    return o->AddComponent<AudioSource>();
}

using ScreenParts::WhiteBox;

// A glass panel behind read-outs, on the UI layer under the labels.
void Panel(Scene& scene, const std::string& name, Vector3 at, Vector2 size) {
    GameObject* o = scene.CreateGameObject(name);
    o->transform().SetLocalPosition(at);
    auto* sr = o->AddComponent<SpriteRenderer>(FieldArt::Panel(size.x, size.y));
    sr->pixelsPerUnit = FieldArt::PIXELS_PER_UNIT;
    sr->SetSortingLayerName("UI");
    sr->sortingOrder = -1;
}

// A box that answers touches: a sliced white sprite of `size` with a touch area of the same size,
// found by the object's tag.
GameObject* TouchBox(Scene& scene, const std::string& name, Vector3 at, Vector2 size, Color color,
                     GameObject* parent, int order) {
    GameObject* o = scene.CreateGameObject(name, parent);
    // The name doubles as the tag, so two boxes with the same name could not be told apart by a
    // lookup.
    o->SetTag(name);
    o->transform().SetLocalPosition(at);
    auto* sr = o->AddComponent<SpriteRenderer>(WhiteBox());
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->size = size;
    sr->color = color;
    sr->SetSortingLayerName("TopText");
    sr->sortingOrder = order;
    // The corners are counted from the object's centre, as the sprite is: a size of 1.3 by 1.3
    // gives corners at plus and minus 0.65. The area is fixed here and does not follow later
    // changes to the sprite's size.
    const float w = size.x / 2, h = size.y / 2;
    o->AddComponent<PolygonCollider2D>(std::vector<Vector2>{{-w, -h}, {w, -h}, {w, h}, {-w, h}});
    return o;
}

// A touch box drawn as the menus' rounded button.
void RoundButton(SpriteRenderer* sr) {
    if (!sr) return;
    sr->texture = Theme::RowTexture();
    sr->border = Theme::ROW_BORDER;
}

// The pause button, the pause overlay and, in practice mode, the practice panel.
void BuildPause(Scene& scene, CreateNotes* driver, ScreenContext& context) {
    GameObject* pauseObj = scene.CreateGameObject("Pause");
    auto* pause = pauseObj->AddComponent<PauseProcess>();
    pause->scrCreateNotes = driver;
    pause->context = &context;

    GameObject* button =
        TouchBox(scene, "PauseButton", {-3.7f, 7.85f, 0},
                 {PauseProcess::BUTTON_WIDTH, PauseProcess::BUTTON_HEIGHT}, Palette::ButtonIdle, nullptr, 20);
    pause->objButton = button;
    pause->srButton = button->GetComponent<SpriteRenderer>();
    // The menus' rounded button; it lightens while held, as it empties.
    RoundButton(pause->srButton);
    auto* tint = button->AddComponent<HoldTint>();
    tint->held = &pause->isPush;
    tint->srButton = pause->srButton;
    pause->txtPause = Label(scene, "txtPause", {-3.7f, 7.85f, 0}, PauseProcess::CAPTION_SIZE_PLAYING,
                            TextAlignment::MiddleCenter, nullptr, "TopText");
    pause->txtPause->sortingOrder = 21;
    // The count before a resume (the option), over the field's centre.
    pause->txtCountdown =
        Label(scene, "txtCountdown", {0, 0, 0}, 260, TextAlignment::MiddleCenter, nullptr, "TopText");
    pause->txtCountdown->sortingOrder = 22;
    pause->txtCountdown->outlineWidth = 0.05f;
    pause->txtCountdown->enabled = false;

    // The overlay darkens the whole screen under the button.
    GameObject* mask = scene.CreateGameObject("PauseMask");
    mask->transform().SetLocalPosition({0, 2.5f, 0});
    auto* srMask = mask->AddComponent<SpriteRenderer>(WhiteBox());
    srMask->drawMode = SpriteRenderer::DrawMode::Sliced;
    srMask->size = {40, 60};
    srMask->color = Palette::Dim;
    srMask->SetSortingLayerName("TopText");
    srMask->sortingOrder = 10;
    pause->objPauseMask = mask;
    // A panel holds the word and the start-offset editor under it.
    Theme::Panel(scene, "PausePanel", {0, -2.45f, 0}, {6.6f, 7.0f}, mask, 10, "TopText");
    pause->txtPauseMask =
        Label(scene, "txtPauseMask", {0, 0.0f, 0}, 110, TextAlignment::MiddleCenter, mask, "TopText");
    pause->txtPauseMask->text = Tr(Msg::PAUSE_MASK);
    pause->txtPauseMask->color = Palette::Text;
    pause->txtPauseMask->sortingOrder = 11;
    // The start-offset editor shows and hides with the overlay.
    FWSManager::Build(scene, mask, 0, -2.0f)->song = &context.session.song;

    if (!context.session.song.practice) return;
    GameObject* panel = scene.CreateGameObject("PracticeTimer");
    panel->transform().SetLocalPosition({0, 0.5f, 0});
    auto* back = panel->AddComponent<SpriteRenderer>(Theme::PanelTexture());
    back->drawMode = SpriteRenderer::DrawMode::Sliced;
    back->border = Theme::PANEL_BORDER;
    back->size = {8.6f, 6.4f};
    back->color = {1, 1, 1, 1};
    back->SetSortingLayerName("TopText");
    back->sortingOrder = 10;
    auto* pm = panel->AddComponent<PracticeManager>();
    pm->MusicLength = context.session.song.musicLength;
    pause->objPracticeTimer = panel;
    static const char* const kCaptions[3] = {"START", "LENGTH", "SPEED"};
    static const char* const kNames[PracticeManager::BUTTON_MAX] = {"objStartTime_Up",  "objStartTime_Down",
                                                                    "objLengthTime_Up", "objLengthTime_Down",
                                                                    "objTimeScale_Up",  "objTimeScale_Down"};
    std::array<TextLabel*, 3> captions{}, values{};
    for (int row = 0; row < 3; ++row) {
        const float y = 2.0f - 2.0f * row;
        captions[row] =
            Label(scene, kCaptions[row], {-4.0f, y, 0}, 38, TextAlignment::MiddleLeft, panel, "TopText");
        captions[row]->text = kCaptions[row];
        captions[row]->color = Palette::TextSoft;
        captions[row]->sortingOrder = 12;
        values[row] = Label(scene, std::string(kCaptions[row]) + "Value", {0.6f, y, 0}, 56,
                            TextAlignment::MiddleCenter, panel, "TopText");
        values[row]->sortingOrder = 12;
        for (int k = 0; k < 2; ++k) {
            const int b = row * 2 + k;
            const float x = k == 0 ? 3.2f : -1.6f;
            GameObject* box =
                TouchBox(scene, kNames[b], {x, y, 0}, {1.3f, 1.3f}, Palette::ButtonIdle, panel, 11);
            pm->objButtons[b] = box;
            auto* sr = box->GetComponent<SpriteRenderer>();
            RoundButton(sr);
            auto* tint = box->AddComponent<HoldTint>();
            tint->held = &pm->isPush[static_cast<size_t>(b)];
            tint->srButton = sr;
            TextLabel* sign = Label(scene, std::string(kNames[b]) + "Sign", {0, 0, 0}, 60,
                                    TextAlignment::MiddleCenter, box, "TopText");
            sign->text = k == 0 ? "+" : "-";
            sign->sortingOrder = 13;
        }
    }
    pm->txtStart = captions[0];
    pm->txtLength = captions[1];
    pm->txtTimeScale = captions[2];
    pm->txtStartTime = values[0];
    pm->txtLengthTime = values[1];
    pm->txtScale = values[2];
}

}  // namespace

void GameScreen::Register(SceneManager& scenes, ScreenContext& context) {
    scenes.Register(std::string(NAME), [&context](Scene& scene) { Build(scene, context); });
}

void GameScreen::Build(Scene& scene, ScreenContext& context) {
    Host& host = context.host;
    // Play keeps its frame rate even when nothing on the field moves.
    host.time().idleFrameRate = 0;
    const int difficulty = std::clamp(context.session.song.difficulty, 0, Define::DIFFICULT_MAX - 1);

    // The layout is 10 x 16 units; the field's centre is the world origin, in its lower part.
    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetLocalPosition({0, 2.5f, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 8.0f;
    camera->backgroundColor = {0, 0, 0, 1};
    // Notes are drawn up to just above the field: a missed one flying on past its button goes
    // under the read-outs above it instead of over them.
    camera->clip = {"Notes", {-1.0e6f, -1.0e6f}, {1.0e6f, FieldArt::FIELD_RADIUS + 0.15f}};
    cam->AddComponent<CameraFocus>(CameraFocus::SCENE::GAME);

    GameObject* bg = scene.CreateGameObject("Background");
    auto* srBg = bg->AddComponent<SpriteRenderer>();
    srBg->sortingOrder = -100;
    srBg->enabled = false;

    GameField::Parts field = GameField::Build(scene, difficulty, InputManager::SCENE::GAME);
    EffectManager* effects = EffectManager::Build(scene, field.root, &field.judgeRing->gameObject(),
                                                  context.session.song.practice, difficulty);

    GameObject* notes = scene.CreateGameObject("Notes");
    // The burst of the notes written with "f", over the whole field.
    FireworkBurst::Create(scene);
    // The container of every slide part; the slide maker finds it by its tag.
    GameObject* partsHanger = scene.CreateGameObject("SlidePartsHanger");
    partsHanger->SetTag("SlidePartsHanger");
    std::array<JudgeCircle*, 8> circles = JudgeCircle::BuildDisplays(scene, field.root);

    // Level plate and labels above the field.
    GameObject* plate = scene.CreateGameObject("LevelPlate");
    plate->transform().SetLocalPosition({-3.7f, 9.7f, 0});
    auto* srPlate = plate->AddComponent<SpriteRenderer>(FieldArt::LevelPlate());
    srPlate->SetSortingLayerName("UI");
    TextLabel* txtLevel = Label(scene, "Level", {0, 0, 0}, 70, TextAlignment::MiddleCenter, plate);
    txtLevel->sortingOrder = 1;
    TextLabel* txtLoading =
        Label(scene, "Loading", {0, 0, 0}, 60, TextAlignment::MiddleCenter, nullptr, "TopText");
    TextLabel* txtAuto = Label(scene, "AutoPlay", {0, 5.0f, 0}, 44, TextAlignment::MiddleCenter);
    txtAuto->text = Tr(Msg::GAME_AUTO_PLAY);
    txtAuto->color = {1, 0.85f, 0.3f, 1};
    txtAuto->enabled = false;
    TextLabel* txtPractice = Label(scene, "Practice", {0, 5.6f, 0}, 44, TextAlignment::MiddleCenter);
    txtPractice->text = Tr(Msg::GAME_PRACTICE);
    txtPractice->enabled = false;

    // The score panel: eleven read-outs in two columns above the field, on glass panels.
    Panel(scene, "AchievementPanel", {2.55f, 9.7f, 0}, {4.9f, 1.15f});
    Panel(scene, "ScorePanel", {1.7f, 7.47f, 0}, {6.6f, 2.95f});
    GameObject* achievement = scene.CreateGameObject("Achievement");
    achievement->SetTag("Achievement");
    achievement->transform().SetLocalPosition({4.8f, 9.7f, 0});
    TextLabel* txtAchieve = achievement->AddComponent<TextLabel>();
    txtAchieve->fontSize = 64;
    txtAchieve->alignment = TextAlignment::MiddleRight;
    txtAchieve->SetSortingLayerName("UI");
    achievement->AddComponent<AudioSource>();
    auto* score = achievement->AddComponent<ScoreManager>(context.session.outcome.results);
    static const char* const kInfoNames[ScoreManager::SCOREINFO_MAX] = {
        "Score", "LostScore", "CriticalPerfect", "Perfect", "Great", "Good",
        "Miss",  "ADRate",    "ADScore",         "Fast",    "Late"};
    // The left column ends right of the middle, so that a long lost score stays clear of the
    // pause button at the top left.
    for (int i = 0; i < ScoreManager::SCOREINFO_MAX; ++i) {
        const bool right = i >= 6;
        const float x = right ? 4.7f : 1.3f;
        const float y = 8.6f - 0.45f * (right ? i - 6 : i);
        score->txtScoreInfo[i] = Label(scene, std::string("txtScoreInfo_") + kInfoNames[i], {x, y, 0}, 34,
                                       TextAlignment::MiddleRight);
    }
    score->txtBgInfo = Label(scene, "BgInfo", {0, 0, 0}, 80, TextAlignment::MiddleCenter, nullptr, "Effect");
    GameObject* mask = scene.CreateGameObject("FailedMask");
    auto* srMask = mask->AddComponent<SpriteRenderer>(WhiteBox());
    srMask->drawMode = SpriteRenderer::DrawMode::Sliced;
    srMask->size = {40, 60};
    srMask->color = {0, 0, 0, 0};
    srMask->SetSortingLayerName("TopText");
    score->objFailedMask = mask;
    score->txtFailed =
        Label(scene, "Failed", {0, 2.5f, 0}, 110, TextAlignment::MiddleCenter, nullptr, "TopText");
    // The failure fades in white over a mask that turns white with it: the outline keeps it
    // readable (and "Auto Retry" in its place).
    score->txtFailed->text = Tr(Msg::GAME_FAILED);
    score->txtFailed->outlineWidth = 0.06f;
    score->txtFailed->outlineColor = {0.12f, 0.1f, 0.18f, 1};
    score->txtFailed->gameObject().AddComponent<AudioSource>()->player().SetClip(
        host.audio().LoadClipOrReport("se/failed"));
    score->txtFailed->sortingOrder = 1;
    score->txtAPFC = Label(scene, "APFC", {0, 0, 0}, 90, TextAlignment::MiddleCenter, nullptr, "TopText");
    // The centre display (the combo and the other counts) and ALL PERFECT / FULL COMBO in the
    // field's lettering; the centre display under the notes and paths (above the chart's fade
    // overlay), so it never hides one.
    LetteredLabel::Attach(scene, score->txtBgInfo, "Default", -4);
    LetteredLabel::Attach(scene, score->txtAPFC, "", 0, 2);
    LetteredLabel::Attach(scene, txtLevel, "", 0, 4);
    LetteredLabel::Attach(scene, txtAuto, "", 0, 1);
    LetteredLabel::Attach(scene, txtPractice, "", 0, 1);
    for (int k = 0; k < 8; ++k) score->objJudgeCircles[k] = circles[k] ? &circles[k]->gameObject() : nullptr;
    score->acVoice = {host.audio().LoadClipOrReport("voice/full_combo"),
                      host.audio().LoadClipOrReport("voice/all_perfect")};

    // Sound players found by their tags.
    Player(scene, "NotesSE");
    Player(scene, "BreakSE");
    Player(scene, "SlideSE")->player().SetClip(host.audio().LoadClipOrReport("se/slide"));
    Player(scene, "DamageSE")->player().SetClip(host.audio().LoadClipOrReport("se/damage"));
    AudioSource* answer = Player(scene, "AnswerSE");

    // The driver, then the judge engine on the same object, so the clock moves before judging.
    GameObject* driverObj = scene.CreateGameObject("CreateNotes");
    auto* driver = driverObj->AddComponent<CreateNotes>();
    auto* judge = driverObj->AddComponent<NoteManager>();
    driver->context = &context;
    judge->results = &context.session.outcome.results;
    // The play's options, read here once; every component that reads them wakes after the design.
    driver->ReadSettings(host.preferences());
    judge->settings = &driver->settings;
    score->settings = &driver->settings;
    for (JudgeCircle* circle : circles) {
        if (circle) circle->settings = &driver->settings;
    }
    judge->SEClips = {
        host.audio().LoadClipOrReport("se/perfect"), host.audio().LoadClipOrReport("se/great"),
        host.audio().LoadClipOrReport("se/good"),    host.audio().LoadClipOrReport("se/break2600"),
        host.audio().LoadClipOrReport("se/break"),   host.audio().LoadClipOrReport("se/break_grgd"),
        host.audio().LoadClipOrReport("se/ex")};
    for (int k = 0; k < 8; ++k) judge->objJudgeCircles[k] = score->objJudgeCircles[k];
    judge->objParentSensor = {field.sensors.original, field.sensors.circle};

    driver->txtLoading = txtLoading;
    driver->txtLevel = txtLevel;
    driver->txtAuto = txtAuto;
    driver->txtPractice = txtPractice;
    driver->srLevelPlate = srPlate;
    driver->srJudgeRings = {field.judgeRing, nullptr};
    driver->sensors = field.sensors;
    driver->scrEffect = effects;
    driver->scrScore = score;
    driver->scrNotes = judge;
    driver->objNotes = notes;
    driver->srBgImage = srBg;
    driver->srFieldDisc = field.disc;
    driver->AnswerSound = answer;
    driver->SeClip = host.audio().LoadClipOrReport("se/answer");

    BuildPause(scene, driver, context);

    // The play's recording, or the replay being watched: last of the screen's steps in a turn,
    // after the clock, the judge and the pause button have met the turn's input.
    GameObject* replay = scene.CreateGameObject("Replay");
    auto* recorder = replay->AddComponent<ReplayRecorder>();
    recorder->driver = driver;
    recorder->context = &context;
    auto* player = replay->AddComponent<ReplayPlayer>();
    player->driver = driver;
    player->context = &context;
}

}  // namespace korvex
