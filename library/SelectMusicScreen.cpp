/*
 * Builds the song-select scene in one pass: Register gives the scene manager a builder, and when
 * that runs, Build creates the objects from the stored preferences and the session. Small helpers
 * make the labels, plates and touch areas. The pointers go to components that do the running work:
 * SelectMusicView gets the widgets, SelectMusicUI the rim buttons, and ReadMusicList the view, the
 * sounds and the touch targets. Order matters: an old music player goes before the new one takes
 * the same tag, the field comes before the button art that borrows its sprites, and the browser
 * comes last.
 */
#include "library/SelectMusicScreen.h"

#include <algorithm>
#include <string>

#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "core/Palette.h"
#include "input/KeyboardButtons.h"
#include "library/DemoMusic.h"
#include "library/ReadMusicList.h"
#include "library/SelectMusicUI.h"
#include "library/SelectMusicView.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Camera.h"
#include "platform/CircleCollider2D.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/ImageCanvas.h"
#include "platform/PolygonCollider2D.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "scoring/RecordKeeper.h"
#include "state/GameConfig.h"
#include "state/PrefKeys.h"
#include "ui/CameraFocus.h"
#include "ui/Fade.h"
#include "ui/GameField.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"
#include "ui/ScreenParts.h"
#include "ui/Theme.h"
#include "ui/TitleText.h"

namespace korvex {
namespace {

// Screen rows of the five slots, top to bottom: previous-but-one, previous, current, next,
// next-but-one (slot indices 3, 4, 0, 1, 2).
constexpr float kSlotY[SelectMusicView::SLOTS] = {6.9f, 5.85f, 4.95f, 8.85f, 7.95f};

// The position is local to the parent, so a label under a moved object shifts with it. Order 5
// puts text above the rows, cursors and plates made here, which use -1 to 2. Text that starts
// empty is filled later through the pointer that the caller stores.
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

using ScreenParts::WhiteBox;

// A rounded plate, white so that it takes the level colours.
std::shared_ptr<Texture> Plate() {
    // Every plate on the screen shares one texture. The weak pointer does not keep it alive: once
    // the last renderer holding it is gone, lock() fails and the next call draws it again.
    static std::weak_ptr<Texture> slot;
    if (auto t = slot.lock()) return t;
    // Two discs of radius 19 centred at x 20 and 44 make the round ends, and the rectangle fills x
    // 20 to 44 between them. The shape spans 1 to 63 by 1 to 39, which leaves a clear pixel around
    // the edge.
    ImageCanvas canvas(64, 40);
    canvas.FillCircle(20, 20, 19, {1, 1, 1, 1});
    canvas.FillCircle(44, 20, 19, {1, 1, 1, 1});
    canvas.FillRect(20, 1, 24, 38, {1, 1, 1, 1});
    auto t = Texture::Create(canvas.Take());
    slot = t;
    return t;
}

// Makes a tinted sprite of an exact size. The colour multiplies a white texture, so one picture
// serves all the level colours. The default order of 0 keeps a box under the labels, which use 5.
SpriteRenderer* Box(Scene& scene, const std::string& name, Vector3 at, Vector2 size, Color color,
                    GameObject* parent = nullptr, int order = 0, std::shared_ptr<Texture> tex = WhiteBox()) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(at);
    auto* sr = o->AddComponent<SpriteRenderer>(std::move(tex));
    sr->drawMode = SpriteRenderer::DrawMode::Sliced;
    sr->size = size;
    // With no border there are no fixed corners, so the whole texture stretches to the given size,
    // round ends included.
    sr->border = {};
    sr->color = color;
    sr->SetSortingLayerName("UI");
    sr->sortingOrder = order;
    return sr;
}

GameObject* TouchArea(Scene& scene, const std::string& tag, Vector3 at, float halfW, float halfH) {
    GameObject* o = scene.CreateGameObject(tag);
    o->SetTag(tag);
    o->transform().SetLocalPosition(at);
    o->AddComponent<PolygonCollider2D>(
        std::vector<Vector2>{{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}});
    return o;
}

}  // namespace

void SelectMusicScreen::Register(SceneManager& scenes, ScreenContext& context) {
    // The builder holds the context by reference and may run long after Register returns, so the
    // context must outlive the scene manager's use of it.
    scenes.Register(std::string(NAME), [&context](Scene& scene) { Build(scene, context); });
}

// Preferences and session are read once, while the objects are made. Later changes of difficulty,
// practice or online state reach the screen only through the components wired up here.
void SelectMusicScreen::Build(Scene& scene, ScreenContext& context) {
    Host& host = context.host;
    Preferences& prefs = host.preferences();
    // The stored number indexes LEVEL_COLORS below, so it is forced into range first: a missing
    // value gives 0, -3 gives 0, and one past the end gives the last difficulty.
    const int difficulty =
        std::clamp(prefs.GetInt(PrefKeys::SelectMusic_DifCnt, 0), 0, Define::DIFFICULT_MAX - 1);

    // A music player kept from a play that came back here without its result screen is let go.
    for (GameObject* old : GameObject::FindGameObjectsWithTag("PlayMusic")) {
        // This search is by tag, so it must run before Build tags its own player "PlayMusic"
        // further down; otherwise it would stop and destroy the new player as well.
        if (auto* a = old->GetComponent<AudioSource>()) a->player().Stop();
        GameObject::Destroy(old);
    }

    GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    // The backdrop, background, fade and intro are all placed at this same centre, (0, 2.5).
    // Moving the camera means moving them too.
    cam->transform().SetLocalPosition({0, 2.5f, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 8.0f;
    camera->backgroundColor = Palette::Clear;
    cam->AddComponent<CameraFocus>(CameraFocus::SCENE::SELECT_MUSIC);
    Theme::Backdrop(scene, {0, 2.5f, 0});

    GameObject* bg = scene.CreateGameObject("Background");
    bg->transform().SetLocalPosition({0, 2.5f, 0});
    auto* srBg = bg->AddComponent<SpriteRenderer>();
    srBg->sortingOrder = -100;
    // There is no picture yet, so the renderer stays off. The view receives it as srBgImage; order
    // -100 keeps it behind the rest.
    srBg->enabled = false;

    GameField::Parts field = GameField::Build(scene, difficulty, InputManager::SCENE::SELECT_MUSIC);
    // The letter keys are the browser's own here (W and S change the difficulty), so they do not
    // press the rim buttons; a controller's buttons do.
    if (auto* keys = field.touch->GetComponent<KeyboardButtons>()) keys->padsOnly = true;
    SensorLayout::Apply(field.sensors, prefs);

    // A dark disc inside the ring, so that the song's details read over the field's lines.
    GameObject* shade = scene.CreateGameObject("DetailShade", field.root);
    auto* srShade = shade->AddComponent<SpriteRenderer>(Theme::DiscTexture());
    srShade->drawMode = SpriteRenderer::DrawMode::Sliced;
    srShade->size = {7.2f, 7.2f};
    srShade->color = Palette::FieldShade;
    srShade->sortingOrder = -7;

    // The view is created early and its pointers are filled in step by step from here on, so it
    // must not rely on them until Build has finished.
    auto* view = scene.CreateGameObject("SelectMusicView")->AddComponent<SelectMusicView>();
    view->srJudgeRing = field.judgeRing;
    view->srBgImage = srBg;

    // ---- Header: phase, sort, search ----
    Theme::Panel(scene, "ListPanel", {0, 7.55f, 0}, {10.2f, 6.2f}, nullptr, -20);
    view->txtPhaseHint = Label(scene, "PhaseHint", {-4.75f, 10.2f, 0}, 28, TextAlignment::MiddleLeft);
    view->txtPhaseHint->color = Palette::Cyan;
    view->txtSort[0] =
        Label(scene, "SortType", {3.75f, 10.2f, 0}, 28, TextAlignment::MiddleRight, nullptr, "TopText");
    // Type and order are separate labels, both aligned right. The type ends at 3.75, just short of
    // the light well behind the order, which spans 3.86 to 4.90.
    view->txtSort[1] =
        Label(scene, "SortOrder", {4.8f, 10.2f, 0}, 28, TextAlignment::MiddleRight, nullptr, "TopText");
    // The order's red and blue read on a light well, as the option values do.
    Theme::Well(scene, "SortOrderWell", {4.38f, 10.2f, 0}, {1.04f, 0.44f}, nullptr, -4);
    // One area covers both sort labels: x 1.1 to 4.9, y 9.9 to 10.5. The search area below reaches
    // up to 9.88, so the two never overlap and a touch hits one of them.
    GameObject* sortTarget = TouchArea(scene, "SortLabel", {3.0f, 10.2f, 0}, 1.9f, 0.3f);
    Theme::Row(scene, "SearchBox", {-1.6f, 9.6f, 0}, {6.4f, 0.5f}, Palette::Row, nullptr, -5);
    view->txtSearch_Music =
        Label(scene, "SearchMusic", {-4.65f, 9.6f, 0}, 26, TextAlignment::MiddleLeft, nullptr, "TopText");
    view->txtSearch_Music->color = Palette::TextSoft;
    // As wide as the search box (3.2 each way from the centre) and slightly taller, so a touch on
    // its edge still counts.
    GameObject* searchTarget = TouchArea(scene, "SearchField", {-1.6f, 9.6f, 0}, 3.2f, 0.28f);
    auto* sortHint = Label(scene, "SortHint", {4.8f, 9.6f, 0}, 20, TextAlignment::MiddleRight);
    sortHint->text = Tr(Msg::LIBRARY_SORT_HINT);
    sortHint->color = Palette::TextMuted;
    view->txtSortHint = sortHint;
    // The notice line below the field.
    view->txtNotice =
        Label(scene, "Notice", {0, -4.95f, 0}, 22, TextAlignment::MiddleCenter, nullptr, "TopText");
    view->txtNotice->width = 9.6f;
    view->txtNotice->color = {0.8f, 0.86f, 1, 1};
    // Made ready but hidden; the notice has no text until something is to be said.
    view->txtNotice->enabled = false;

    // ---- Folder list ----
    SpriteRenderer* folderCursor = nullptr;
    GameObject* folderList = scene.CreateGameObject("FolderList");
    view->objFolderList = folderList;
    for (int s = 0; s < SelectMusicView::SLOTS; ++s) {
        // Slot 0 is the current entry and gets the larger row, the larger text and the cursor. The
        // uneven spacing in kSlotY makes room for it: the current row spans 6.41 to 7.39 and the
        // next one 5.46 to 6.24, a gap of 0.17, while the smaller rows lie 0.12 apart.
        const bool current = s == 0;
        const float y = kSlotY[s];
        if (current)
            folderCursor = Theme::Cursor(scene, "FolderCursor", {0, y, 0}, {9.7f, 0.98f}, folderList, 2);
        view->srFolderRow[s] = Theme::Row(scene, "FolderRow" + std::to_string(s), {0, y, 0},
                                          current ? Vector2{9.7f, 0.98f} : Vector2{9.4f, 0.78f},
                                          current ? Palette::RowCurrent : Palette::Row, folderList, -1);
        view->txtFolder[s] = Label(scene, "txtFolder" + std::to_string(s), {-4.4f, y, 0}, current ? 46 : 36,
                                   TextAlignment::MiddleLeft, folderList);
        if (!current) view->txtFolder[s]->color = Palette::TextSoft;
    }
    // These three labels sit inside the field and are not children of the folder list, so hiding
    // that list leaves them on screen; they have to be cleared or hidden on their own.
    view->txtFolderInfo = Label(scene, "FolderInfo", {0, -0.9f, 0}, 30, TextAlignment::MiddleCenter);
    view->txtFolderInfo->width = 6.6f;
    view->txtFolderTitle = Label(scene, "FolderTitle", {0, 1.2f, 0}, 60, TextAlignment::MiddleCenter);
    view->txtFolderTitle->width = 6.0f;
    view->txtFolderDifficulty =
        Label(scene, "FolderDifficulty", {0, 0.1f, 0}, 34, TextAlignment::MiddleCenter);

    // ---- Song list ----
    GameObject* musicList = scene.CreateGameObject("MusicList");
    view->objMusicList = musicList;
    // Only the current, next and previous songs carry score marks. The mark arrays are indexed by
    // m, not by slot: m = 2 belongs to slot 4, at y 7.95.
    const int markSlot[3] = {0, 1, 4};
    for (int s = 0; s < SelectMusicView::SLOTS; ++s) {
        const bool current = s == 0;
        const float y = kSlotY[s];
        GameObject* row = scene.CreateGameObject("MusicSlot" + std::to_string(s), musicList);
        // Everything belonging to a slot hangs under this row object, so switching the row off
        // hides its title, jacket, plate and marks together.
        view->objMusicMask[s] = row;
        if (current) view->srSelecting = Theme::Cursor(scene, "Selecting", {0, y, 0}, {9.7f, 0.98f}, row, 2);
        view->srMusicRow[s] = Theme::Row(scene, "MusicRow" + std::to_string(s), {0, y, 0},
                                         current ? Vector2{9.7f, 0.98f} : Vector2{9.4f, 0.78f},
                                         current ? Palette::RowCurrent : Palette::Row, row, -1);
        GameObject* jacket = scene.CreateGameObject("SlotJacket" + std::to_string(s), row);
        jacket->transform().SetLocalPosition({-4.3f, y, 0});
        view->srSlotJacket[s] = jacket->AddComponent<SpriteRenderer>();
        view->srSlotJacket[s]->SetSortingLayerName("UI");
        view->srSlotJacket[s]->sortingOrder = 1;
        // Off until a jacket picture has been set, since there is nothing to draw yet.
        view->srSlotJacket[s]->enabled = false;
        view->txtTitle[s] = Label(scene, "txtTitle" + std::to_string(s), {-3.8f, y + 0.02f, 0},
                                  current ? 42 : 34, TextAlignment::MiddleLeft, row);
        if (!current) view->txtTitle[s]->color = Palette::TextSoft;
        // The roller sits on the same object as the label it works on. RollLength is one above
        // visibleChars here, 21 and 20, and for the artist below, 25 and 24.
        view->titleRoll[s] = view->txtTitle[s]->gameObject().AddComponent<TitleText>();
        view->titleRoll[s]->visibleChars = 20;
        view->titleRoll[s]->RollLength = 21;
        // All slot plates start in the colour of the stored difficulty. The plate's left edge is
        // at 4.2 - 0.475 = 3.725, so the achievement text, which ends at 3.55, stays clear of it.
        view->srSlotPlate[s] = Box(scene, "SlotPlate" + std::to_string(s), {4.2f, y, 0}, {0.95f, 0.58f},
                                   Define::LEVEL_COLORS[difficulty], row, 1, Plate());
        view->txtSlotLevel[s] =
            Label(scene, "SlotLevel" + std::to_string(s), {4.2f, y, 0}, 32, TextAlignment::MiddleCenter, row);
    }
    for (int m = 0; m < 3; ++m) {
        const float y = kSlotY[markSlot[m]];
        GameObject* row = view->objMusicMask[markSlot[m]];
        view->txtAchieve[m] =
            Label(scene, "Achieve" + std::to_string(m), {3.55f, y, 0}, 24, TextAlignment::MiddleRight, row);
        // AP and FC are placed on the same spot, so at most one of them can be shown per row. The
        // X has its own place 0.44 below and can appear beside either.
        TextLabel* ap =
            Label(scene, "AP" + std::to_string(m), {2.0f, y + 0.22f, 0}, 22, TextAlignment::MiddleRight, row);
        ap->text = "AP";
        ap->color = SelectMusicView::GOLD;
        view->objAP[m] = &ap->gameObject();
        TextLabel* fc =
            Label(scene, "FC" + std::to_string(m), {2.0f, y + 0.22f, 0}, 22, TextAlignment::MiddleRight, row);
        fc->text = "FC";
        fc->color = Palette::Cyan;
        view->objFC[m] = &fc->gameObject();
        TextLabel* x = Label(scene, "RankX" + std::to_string(m), {2.0f, y - 0.22f, 0}, 22,
                             TextAlignment::MiddleRight, row);
        x->text = "X";
        x->color = {1, 0.4f, 0.9f, 1};
        view->objRankX[m] = &x->gameObject();
    }

    // ---- Details of the current song, inside the field ----
    GameObject* details = scene.CreateGameObject("Details");
    // The parent of most of the song's details, so they can be shown or hidden in one step. The
    // practice line, the replay offer and the ranking are separate objects with switches of their
    // own.
    view->objDetails = details;
    view->txtSelectFolderName =
        Label(scene, "SelectFolderName", {0, 3.25f, 0}, 24, TextAlignment::MiddleCenter, details);
    view->txtSelectFolderName->color = Palette::TextMuted;
    GameObject* jacket = scene.CreateGameObject("Jacket", details);
    jacket->transform().SetLocalPosition({0, 1.75f, 0});
    view->srJacket = jacket->AddComponent<SpriteRenderer>();
    view->srJacket->SetSortingLayerName("UI");
    view->srJacket->enabled = false;
    Theme::Row(scene, "JacketFrame", {0, 1.75f, 0}, {2.7f, 2.7f},
               {Palette::PanelEdge.r, Palette::PanelEdge.g, Palette::PanelEdge.b, 0.35f}, details, -1);
    view->txtBPM = Label(scene, "BPM", {-2.3f, 1.9f, 0}, 28, TextAlignment::MiddleCenter, details);
    view->srLevelPlate = Box(scene, "LevelPlate", {2.3f, 1.75f, 0}, {1.5f, 0.9f},
                             Define::LEVEL_COLORS[difficulty], details, 0, Plate());
    view->txtLv = Label(scene, "Lv", {2.3f, 2.5f, 0}, 20, TextAlignment::MiddleCenter, details);
    view->txtLevel = Label(scene, "Level", {2.3f, 1.75f, 0}, 56, TextAlignment::MiddleCenter, details);
    view->txtArtist = Label(scene, "Artist", {0, 0.12f, 0}, 30, TextAlignment::MiddleCenter, details);
    view->artistRoll = view->txtArtist->gameObject().AddComponent<TitleText>();
    view->artistRoll->visibleChars = 24;
    view->artistRoll->RollLength = 25;
    for (int k = 0; k < Define::DIFFICULT_MAX; ++k) {
        // Plates are 0.78 wide and 0.9 apart, so 0.12 stays free between neighbours; k = 0 is at
        // -2.7 and k = 3 in the middle at 0.
        const float x = -2.7f + 0.9f * k;
        view->srDifPlates[k] = Box(scene, "DifPlate" + std::to_string(k), {x, -0.5f, 0}, {0.78f, 0.48f},
                                   Define::LEVEL_COLORS[k], details, 0, Plate());
        // A child of its plate, so the zero position means the plate's centre and the number
        // follows if the plate is moved.
        view->txtDifLevels[k] = Label(scene, "DifLevel" + std::to_string(k), {0, 0, 0}, 30,
                                      TextAlignment::MiddleCenter, &view->srDifPlates[k]->gameObject());
    }
    view->txtNoteDes = Label(scene, "NoteDes", {0, -1.1f, 0}, 24, TextAlignment::MiddleCenter, details);
    // Fixed captions need no pointer in the view, as their text never changes after this. They
    // align left, and most of the values beside them align right, so numbers grow towards their
    // caption.
    auto caption = [&](const char* name, const char* text, Vector3 at) {
        TextLabel* l = Label(scene, name, at, 20, TextAlignment::MiddleLeft, details);
        l->text = text;
        l->color = Palette::TextMuted;
    };
    caption("ScoreCaption", "SCORE", {-2.85f, -1.65f, 0});
    view->txtHiScore = Label(scene, "HiScore", {0.2f, -1.65f, 0}, 34, TextAlignment::MiddleRight, details);
    view->txtHiAchieve =
        Label(scene, "HiAchieve", {2.15f, -1.65f, 0}, 30, TextAlignment::MiddleRight, details);
    // The rank aligns left from 2.3 while the achievement before it ends at 2.15, so neither
    // pushes the other as its length changes.
    view->txtRank = Label(scene, "Rank", {2.3f, -1.65f, 0}, 30, TextAlignment::MiddleLeft, details);
    caption("PlayCaption", "PLAY", {-2.85f, -2.2f, 0});
    view->txtPlayCnt = Label(scene, "PlayCnt", {-0.9f, -2.2f, 0}, 28, TextAlignment::MiddleRight, details);
    caption("RemainCaption", "REMAIN", {-0.4f, -2.2f, 0});
    view->txtScoreRemain =
        Label(scene, "ScoreRemain", {2.9f, -2.2f, 0}, 28, TextAlignment::MiddleRight, details);
    caption("ADCaption", "AD SCORE", {-2.7f, -2.7f, 0});
    view->txtADScore = Label(scene, "ADScore", {0.3f, -2.7f, 0}, 26, TextAlignment::MiddleRight, details);
    view->txtADRate = Label(scene, "ADRate", {2.7f, -2.7f, 0}, 26, TextAlignment::MiddleRight, details);
    TextLabel* practice = Label(scene, "Practice", {0, -3.25f, 0}, 28, TextAlignment::MiddleCenter);
    practice->text = Tr(Msg::LIBRARY_PRACTICE_MODE);
    practice->color = Palette::Warm;
    view->objPractice = &practice->gameObject();
    view->objPractice->SetActive(context.session.song.practice);
    // In the row under the confirmed song, which is empty then, clear of every sensor.
    GameObject* watch = TouchArea(scene, "WatchReplay", {0, kSlotY[1], 0}, 2.0f, 0.35f);
    TextLabel* watchLabel = watch->AddComponent<TextLabel>();
    watchLabel->fontSize = 34;
    watchLabel->alignment = TextAlignment::MiddleCenter;
    watchLabel->SetSortingLayerName("UI");
    // What the confirmed song offers when its difficulty has a replay (key V, or a touch on it).
    watchLabel->text = Tr(Msg::LIBRARY_WATCH_REPLAY);
    watchLabel->color = {0.55f, 0.95f, 0.6f, 1};
    view->objWatchReplay = watch;
    watch->SetActive(false);
    {
        GameObject* ranking = scene.CreateGameObject("Ranking");
        ranking->transform().SetLocalPosition({0, -4.2f, 0});
        view->objRanking = ranking;
        for (int p = 0; p < 3; ++p) {
            // Relative to the ranking object at y -4.2, so the three lines land at -4.2, -4.6 and
            // -5.0.
            const float y = -0.4f * p;
            view->txtRanking_Name[p] = Label(scene, "RankingName" + std::to_string(p), {-2.6f, y, 0}, 24,
                                             TextAlignment::MiddleLeft, ranking);
            view->txtRanking_Score[p] = Label(scene, "RankingScore" + std::to_string(p), {2.6f, y, 0}, 24,
                                              TextAlignment::MiddleRight, ranking);
        }
        ranking->SetActive(context.session.song.online);
    }

    // ---- Button art ----
    for (int k = 0; k < 8; ++k) {
        GameObject* art = scene.CreateGameObject(std::string("ButtonArt_") + Define::PointName(k));
        // The two difficulty buttons get tags of their own because SelectMusicUI finds its
        // opposite number by "Level_inc" and "Level_dec". A renamed tag would make that search
        // come back empty without any error.
        art->SetTag(k == 1   ? std::string("Level_inc")
                    : k == 2 ? std::string("Level_dec")
                             : std::string("ButtonArt_") + Define::PointName(k));
        const Vector3& p = Define::posPOINTS[k];
        art->transform().SetLocalPosition({p.x, p.y, 0});
        auto* ui = art->AddComponent<SelectMusicUI>();
        // The cast relies on POSITION counting the buttons in the same order as k, from 0.
        // SelectMusicUI adds 1 to the same number to build its sensor's tag, so k = 4 becomes
        // "Sensor_A5".
        ui->position = static_cast<SelectMusicUI::POSITION>(k);
        ui->srButton = field.buttons[k];
        // Buttons 5 and 7 show their state, not their press, in their pictures: a press lights
        // their halo all the same.
        SpriteRenderer* halo = Theme::Halo(scene, k);
        // SelectMusicUI::Show sets the halo from the picture's lit flag on every update, and the
        // pictures of these two buttons have no lit one. Given the halo, it would keep switching
        // it off, so RimButtonPress gets it instead and srHalo stays unset here.
        if (k == 4 || k == 6) {
            auto* press = art->AddComponent<RimButtonPress>();
            press->sensorTag = std::string("Sensor_") + Define::PointName(k);
            press->srHalo = halo;
        } else {
            ui->srHalo = halo;
        }
        ui->txtCaption = art->AddComponent<TextLabel>();
        ui->txtCaption->fontSize = 20;
        ui->txtCaption->SetSortingLayerName("UI");
        ui->txtCaption->sortingOrder = 6;
        ui->txtCaption->lineSpacing = 0.9f;
    }

    // ---- Sound ----
    GameObject* se = scene.CreateGameObject("SE");
    auto* asSE = se->AddComponent<AudioSource>();
    // The setting is scaled by a fifth for the player: 5 gives 1.0 and 3 gives 0.6. The voice uses
    // the same scale.
    asSE->player().SetVolume(GameConfig::Get(prefs, ConfKeys::conf_volSE) * 0.2f);
    GameObject* voice = scene.CreateGameObject("Voice");
    auto* asVoice = voice->AddComponent<AudioSource>();
    asVoice->player().SetVolume(GameConfig::Get(prefs, ConfKeys::conf_volVoice) * 0.2f);
    GameObject* music = scene.CreateGameObject("PlayMusic");
    // The next Build finds a surviving player by this tag and removes it.
    music->SetTag("PlayMusic");
    auto* asMusic = music->AddComponent<AudioSource>();
    asMusic->player().SetLoop(true);
    auto* demo = music->AddComponent<DemoMusic>();
    demo->asMusic = asMusic;

    // ---- Fade ----
    GameObject* fadeObj = scene.CreateGameObject("Fade");
    fadeObj->transform().SetLocalPosition({0, 2.5f, 0});
    auto* srFade = fadeObj->AddComponent<SpriteRenderer>(WhiteBox());
    srFade->drawMode = SpriteRenderer::DrawMode::Sliced;
    srFade->size = {40, 60};
    // Starts as fully transparent black. The white texture lets the Fade component change only the
    // colour, and order 100 on "TopText" lies above the labels of that layer, which use 5.
    srFade->color = {0, 0, 0, 0};
    srFade->SetSortingLayerName("TopText");
    srFade->sortingOrder = 100;
    auto* fade = fadeObj->AddComponent<Fade>();
    fade->navigator = &context.navigator;
    Theme::Intro(scene, {0, 2.5f, 0});
    // The cursors brighten for a moment when the list moves on.
    for (SpriteRenderer* cursor : {folderCursor, view->srSelecting}) {
        // Both cursors are set inside loops above, only for slot 0, hence the check before use.
        if (!cursor) continue;
        auto* glow = cursor->gameObject().AddComponent<SelectionGlow>();
        glow->srCursor = cursor;
        // Each cursor watches its own list. Slots 1 and 4 hold the next and previous entries,
        // whose texts change when the list moves a step.
        if (cursor == folderCursor)
            glow->watchedTexts = {view->txtFolder[1], view->txtFolder[4]};
        else
            glow->watchedTexts = {view->txtTitle[1], view->txtTitle[4]};
    }

    // ---- The browser, last, so that everything it looks for exists when it wakes ----
    GameObject* listObj = scene.CreateGameObject("ReadMusicList");
    // SelectMusicUI::Start looks the browser up by this tag. The button art is created earlier, so
    // that lookup only works once Build has come this far.
    listObj->SetTag("MusicList");
    auto* list = listObj->AddComponent<ReadMusicList>();
    // Kept as a plain pointer, so the context must live at least as long as this scene.
    list->context = &context;
    list->view = view;
    list->scrDemo = demo;
    list->scrFade = fade;
    list->asSE = asSE;
    list->asVoice = asVoice;
    list->objSortTarget = sortTarget;
    list->objSearchTarget = searchTarget;
    list->objWatchTarget = watch;
    // Only a stored 1 counts as cleared; a missing entry reads as 0 and leaves the flag off.
    list->SecretClear = prefs.GetInt(RecordKeeper::SecretMusic_Vesperin_Clear, 0) == 1;
    // The clips carry no names once loaded, so the browser can tell them apart only by position:
    // select, decision, music decision, cancel. Add new ones at the end; the voices below follow
    // the same rule.
    list->SEClips = {host.audio().LoadClipOrReport("se/select"), host.audio().LoadClipOrReport("se/decision"),
                     host.audio().LoadClipOrReport("se/music_decision"),
                     host.audio().LoadClipOrReport("se/cancel")};
    list->VoiceClips = {host.audio().LoadClipOrReport("voice/song_select"),
                        host.audio().LoadClipOrReport("voice/game_start")};
}

}  // namespace korvex
