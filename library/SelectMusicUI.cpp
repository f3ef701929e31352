/*
 * Drives the look of one rim button, chosen by its position. Start fills the button's list of
 * pictures and looks up its sensor, the browser and some shared objects by tag; Update then reads
 * the browser's phase, the stored difficulty and the touch state every frame and passes a picture
 * number to Show. The buttons at A5 and A8 also switch the shared objects on and off for the
 * phase. Nothing here changes the difficulty or the phase; it only follows them.
 */
#include "library/SelectMusicUI.h"

#include "core/Messages.h"
#include "core/Palette.h"
#include "input/InputManager.h"
#include "library/ReadMusicList.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "state/PrefKeys.h"

namespace korvex {
namespace {

constexpr Color kNormal = Palette::ButtonIdle;
constexpr Color kPressed = Palette::ButtonPressed;
constexpr Color kLimit = Palette::ButtonLimit;
constexpr Color kFinal = Palette::ButtonGo;
constexpr Color kFinalPressed = Palette::ButtonGoPressed;
constexpr Color kOn = Palette::ButtonOn;

// The enum below names the places in this array, so both must keep the same order.
constexpr const char* kTags[5] = {"Back", "Next", "Scroll_up", "Scroll_down", "UI_Practice"};
enum { BACK = 0, NEXT, SCROLL_UP, SCROLL_DOWN, PRACTICE };

// An object whose tag was not found in Start is null and is passed over.
void SetActive(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

// The place in each list is the number Update passes to Show, so the order matters. For the
// difficulty buttons it is idle, pressed, at the limit, confirmed song, confirmed and pressed; for
// A8 the same without the limit. A5 has one picture per phase and A7 one for practice off and one
// for on. The third value lights the halo.
std::vector<SelectMusicUI::Picture> SelectMusicUI::PicturesFor(POSITION p) {
    switch (p) {
        case POSITION::SENSOR_A1:
            return {{"▲", kNormal}, {"▲", kPressed, true}};
        case POSITION::SENSOR_A4:
            return {{"▼", kNormal}, {"▼", kPressed, true}};
        case POSITION::SENSOR_A2:
            return {{Tr(Msg::BUTTON_DIFFICULTY_UP), kNormal},
                    {Tr(Msg::BUTTON_DIFFICULTY_UP), kPressed, true},
                    {Tr(Msg::BUTTON_DIFFICULTY_UP), kLimit},
                    {Tr(Msg::BUTTON_DIFFICULTY_UP), kFinal},
                    {Tr(Msg::BUTTON_DIFFICULTY_UP), kFinalPressed, true}};
        case POSITION::SENSOR_A3:
            return {{Tr(Msg::BUTTON_DIFFICULTY_DOWN), kNormal},
                    {Tr(Msg::BUTTON_DIFFICULTY_DOWN), kPressed, true},
                    {Tr(Msg::BUTTON_DIFFICULTY_DOWN), kLimit},
                    {Tr(Msg::BUTTON_DIFFICULTY_DOWN), kFinal},
                    {Tr(Msg::BUTTON_DIFFICULTY_DOWN), kFinalPressed, true}};
        case POSITION::SENSOR_A5:
            return {{Tr(Msg::BUTTON_OPEN), kNormal},
                    {Tr(Msg::BUTTON_DECIDE), kNormal},
                    {Tr(Msg::BUTTON_START), kFinal}};
        case POSITION::SENSOR_A6:
            return {{Tr(Msg::BUTTON_BACK), kNormal}, {Tr(Msg::BUTTON_BACK), kPressed, true}};
        case POSITION::SENSOR_A7:
            return {{Tr(Msg::BUTTON_PRACTICE), kNormal}, {Tr(Msg::BUTTON_PRACTICE_ON), kOn}};
        case POSITION::SENSOR_A8:
            return {{Tr(Msg::BUTTON_OPTIONS), kNormal},
                    {Tr(Msg::BUTTON_OPTIONS), kPressed, true},
                    {Tr(Msg::BUTTON_OPTIONS), kFinal},
                    {Tr(Msg::BUTTON_OPTIONS), kFinalPressed, true}};
        default:
            return {};
    }
}

void SelectMusicUI::Show(int picture) {
    // A number outside the list is ignored and the last picture stays, which also covers a
    // position with no pictures.
    if (picture < 0 || picture >= static_cast<int>(sprImage.size())) return;
    shown = picture;
    if (srButton) srButton->color = sprImage[static_cast<size_t>(picture)].color;
    if (srHalo) srHalo->enabled = sprImage[static_cast<size_t>(picture)].lit;
    if (txtCaption) txtCaption->text = sprImage[static_cast<size_t>(picture)].caption;
}

bool SelectMusicUI::Held() const {
    // A frame with any touch release counts as not held, even if this sensor is still touched.
    return sensor_ && InputManager::OnTouch(sensor_) && !InputManager::OnTouchUpAny();
}

SelectMusicUI* SelectMusicUI::Other(const char* tag) const {
    GameObject* o = GameObject::FindWithTag(tag);
    return o ? o->GetComponent<SelectMusicUI>() : nullptr;
}

// Pictures already set are kept. The idle picture comes first, then the limit picture replaces it
// if the stored difficulty is already at this button's end: 6 for up, 0 for down.
void SelectMusicUI::Start() {
    const int k = static_cast<int>(position);
    if (sprImage.empty()) sprImage = PicturesFor(position);
    sensor_ = GameObject::FindWithTag("Sensor_A" + std::to_string(k + 1));
    if (!scrMusicList) {
        if (GameObject* o = GameObject::FindWithTag("MusicList"))
            scrMusicList = o->GetComponent<ReadMusicList>();
    }
    const int dif = Host::Current().preferences().GetInt(PrefKeys::SelectMusic_DifCnt, 0);
    Show(0);
    if (position == POSITION::SENSOR_A2 && dif == 6) Show(2);
    if (position == POSITION::SENSOR_A3 && dif == 0) Show(2);
    // Looked up once and kept, so that Update can switch an object back on without having to find
    // it while it is off.
    for (int i = 0; i < 5; ++i) objects_[i] = GameObject::FindWithTag(kTags[i]);
    Once = false;
}

void SelectMusicUI::Update() {
    const int phase = scrMusicList ? static_cast<int>(scrMusicList->Mode()) : 0;
    const bool final = phase == static_cast<int>(ReadMusicList::PHASE::FINAL);
    // Read again every frame, so the buttons follow a change made elsewhere without being told.
    const int dif = Host::Current().preferences().GetInt(PrefKeys::SelectMusic_DifCnt, 0);
    const bool held = Held();
    switch (position) {
        case POSITION::SENSOR_A1:
        case POSITION::SENSOR_A4:
        case POSITION::SENSOR_A6:
            Show(held ? 1 : 0);
            break;
        case POSITION::SENSOR_A2:
        case POSITION::SENSOR_A3: {
            const bool up = position == POSITION::SENSOR_A2;
            const int limit = up ? 6 : 0;
            const int near = up ? 1 : 5;  // one step away from the other button's limit
            // With a confirmed song these buttons leave the difficulty display: the limit is not
            // shown, and Once keeps its value until the phase ends.
            if (final) {
                Show(held ? 4 : 3);
                break;
            }
            if (shown >= 3) Show(dif == limit ? 2 : 0);
            if (dif == limit) {
                Show(2);
            } else {
                Show(held ? 1 : 0);
            }
            // Stepping off the other button's limit resets that button once. For the up button: at
            // 0 Once is cleared, at 1 the down button is told to show its idle picture and Once is
            // set, so staying at 1 does not repeat it.
            if (dif == near && !Once) {
                if (SelectMusicUI* other = Other(up ? "Level_dec" : "Level_inc")) other->Show(0);
                Once = true;
            }
            if (dif == (up ? 0 : 6)) Once = false;
            break;
        }
        case POSITION::SENSOR_A5:
            // A5 and A8 share the work on the common objects. Folder phase: scroll on from here,
            // back and next on from A8. Music phase: scroll off, practice as the song says.
            // Confirmed song: practice off from here, while A8 turns scroll on and back and next
            // off.
            if (phase == static_cast<int>(ReadMusicList::PHASE::FOLDER)) {
                SetActive(objects_[SCROLL_UP], true);
                SetActive(objects_[SCROLL_DOWN], true);
                SetActive(objects_[PRACTICE], false);
                Show(0);
                Once = false;
            } else if (phase == static_cast<int>(ReadMusicList::PHASE::MUSIC)) {
                // Runs on the first frame of the music phase only, so the back button starts idle;
                // the other phases clear Once for the next entry.
                if (!Once) {
                    if (GameObject* back = objects_[BACK]) {
                        if (auto* ui = back->GetComponent<SelectMusicUI>()) ui->Show(0);
                    }
                    Once = true;
                }
                SetActive(objects_[SCROLL_UP], false);
                SetActive(objects_[SCROLL_DOWN], false);
                SetActive(objects_[PRACTICE], (scrMusicList && scrMusicList->song().practice));
                Show(1);
            } else {
                Once = false;
                SetActive(objects_[PRACTICE], false);
                Show(2);
            }
            break;
        case POSITION::SENSOR_A7:
            // The picture shows the practice setting, not the press; without a browser it counts
            // as off.
            Show((scrMusicList && scrMusicList->song().practice) ? 1 : 0);
            break;
        case POSITION::SENSOR_A8:
            // Scroll is only switched on here, never off, because A5 decides about it in the other
            // phases.
            if (final) {
                SetActive(objects_[NEXT], false);
                SetActive(objects_[BACK], false);
                SetActive(objects_[SCROLL_UP], true);
                SetActive(objects_[SCROLL_DOWN], true);
                Show(held ? 3 : 2);
            } else {
                SetActive(objects_[BACK], true);
                SetActive(objects_[NEXT], true);
                Show(held ? 1 : 0);
            }
            break;
        default:
            break;
    }
}

}  // namespace korvex
