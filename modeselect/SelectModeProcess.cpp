/*
 * Runs the mode menu with its profile list and credits view, and starts the fade to the chosen
 * scene. Start resets the play state and the texts; Update then hands the frame to one handler, in
 * the order keyboard, credits, pointer, current list. The flags keyboardOpen, isCredit and
 * isEditProfile select that handler, and FadeNow stops the mode list from starting a second scene
 * change. Profile edits live in the two labels until the player leaves the list and agrees to save
 * them.
 */
#include "modeselect/SelectModeProcess.h"

#include <algorithm>
#include <cstdio>

#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "gameplay/PracticeManager.h"
#include "input/InputManager.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextKeyboard.h"
#include "platform/TextLabel.h"
#include "profile/ProfileManager.h"
#include "profile/SaveTransfer.h"
#include "scoring/PlayerProfile.h"
#include "state/GameSession.h"
#include "ui/Fade.h"
#include "ui/ScreenContext.h"

namespace korvex {

// The cursor lives in the session, not in this object, so Start can pick up the row left there
// earlier. Returning a reference lets callers move it in place; context must be set before any
// call.
int& SelectModeProcess::Row() const {
    return context->session.places.modeRow;
}
namespace {

constexpr int A1 = 0, A4 = 3, A5 = 4, A6 = 5;

}  // namespace

// Brings value into first..first+count-1, going round at both ends. The remainder in C++ keeps the
// sign of the dividend, hence the correction: Wrap(0, 1, 4) gives -1 % 4 = -1, then 3, then row 4.
int SelectModeProcess::Wrap(int value, int first, int count) {
    if (count <= 0) return first;
    int v = (value - first) % count;
    if (v < 0) v += count;
    return first + v;
}

void SelectModeProcess::Start() {
    Host& host = Host::Current();
    Preferences& prefs = host.preferences();
    FadeNow = false;
    // Tags count from 1 and the array from 0, so Sensor_A1 is sensors_[0]; the constants A1 to A6
    // above are these array indices.
    for (int k = 0; k < 8; ++k) sensors_[k] = GameObject::FindWithTag("Sensor_A" + std::to_string(k + 1));
    if (txtExplanatory) {
        txtExplanatory->SetSortingLayerName("TopText");
        txtExplanatory->text = Tr(TXT_SELECT_MUSIC);
    }
    isEditProfile = false;
    isCredit = false;
    SelectingProfile = 1;
    PlayerProfile::EnsureDefaults(prefs);
    if (txtPlayerName) txtPlayerName->text = prefs.GetString(PlayerProfile::prof_Name);
    if (txtPlayerTitle) txtPlayerTitle->text = prefs.GetString(PlayerProfile::prof_Title);
    // The stored row is used as a MODE and for the layout, so it is brought into range before
    // either happens.
    Row() = Wrap(Row(), 0, static_cast<int>(MODE::MAX));
    // Volume settings are steps of 0.2: the default 5 gives 1.0, and 0 is silent.
    if (asVoice) asVoice->player().SetVolume(prefs.GetInt(ConfKeys::conf_volVoice.Name(), 5) * 0.2f);
    if (asSE) asSE->player().SetVolume(prefs.GetInt(ConfKeys::conf_volSE.Name(), 5) * 0.2f);
    if (asVoice && voiceClip) asVoice->player().PlayOneShot(voiceClip);
    // Every visit starts outside course and practice play: a course left under way is abandoned
    // (it writes no records and does not come back when course mode is chosen again).
    context->session.song.course.reset();
    context->session.course.reset();
    context->session.song.practice = false;
    // The stored practice values go back to start 0, length 0 and scale 1, matching the practice
    // flag cleared above.
    prefs.SetFloat(PracticeManager::KEY_START, 0);
    prefs.SetFloat(PracticeManager::KEY_LENGTH, 0);
    prefs.SetFloat(PracticeManager::KEY_SCALE, 1);
    // A failed deletion is logged and does not keep the menu from opening.
    if (Status s = Files::DeleteTree(Define::FolderPath() + "/sftp"); !s)
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    if (objProfileList) objProfileList->SetActive(false);
    if (objCredit) objCredit->SetActive(false);
    ShowExplanation();
    Layout();
}

// A sound without a source, or without a clip at its index, is skipped silently.
void SelectModeProcess::PlaySE(SE se) {
    const auto i = static_cast<size_t>(se);
    if (asSE && i < SEClips.size() && SEClips[i]) asSE->player().PlayOneShot(SEClips[i]);
}

bool SelectModeProcess::Released(int sensor) const {
    return sensors_[static_cast<size_t>(sensor)] &&
           InputManager::OnTouchUp(sensors_[static_cast<size_t>(sensor)]);
}

void SelectModeProcess::ShowExplanation() {
    // Must be called after every change of Row(), because the text is not refreshed per frame.
    if (!txtExplanatory) return;
    switch (static_cast<MODE>(Row())) {
        case MODE::SELECT_MUSIC:
            txtExplanatory->text = Tr(TXT_SELECT_MUSIC);
            break;
        case MODE::ONLINE_PLAY:
            txtExplanatory->text = Tr(TXT_ONLINE_PLAY);
            break;
        case MODE::COURSE_MODE:
            txtExplanatory->text = Tr(TXT_COURSE_MODE);
            break;
        case MODE::SETTING_PROFILE:
            txtExplanatory->text = Tr(TXT_SETTING_PROFILE);
            break;
        case MODE::CREDIT:
            txtExplanatory->text = Tr(TXT_CREDIT);
            break;
        default:
            break;
    }
}

void SelectModeProcess::Layout() {
    // Shifts the whole list by one drawPitch per row, so the selected entry stays at the same
    // spot: with first 1 and cursor 3 the list sits at base + 2 * drawPitch. ROW_PITCH cancels out
    // of the position.
    auto place = [&](GameObject* list, const std::vector<GameObject*>& entries, int cursor, int first,
                     float base) {
        if (!list) return;
        const float logical = static_cast<float>(cursor - first) * ROW_PITCH;
        list->transform().SetLocalPosition({0, base + logical * drawPitch / ROW_PITCH, 0});
        for (size_t i = 0; i < entries.size(); ++i) {
            // Entry i stands for row i + first, as the profile rows begin at 1. Entries at or
            // beyond VISIBLE_HEIGHT on either side are switched off.
            const float h = EntryHeight(static_cast<int>(i) + first, cursor);
            if (entries[i]) entries[i]->SetActive(h > -VISIBLE_HEIGHT && h < VISIBLE_HEIGHT);
        }
    };
    place(objModeList, modeEntries, Row(), 0, modeListBaseY);
    place(objProfileList, profileEntries, SelectingProfile, 1, profileListBaseY);
}

void SelectModeProcess::FadeTo(const SceneObject& scene) {
    // Set before the fade starts; from here on UpdateModeList ignores confirm and back, until
    // Start clears the flag on the next visit.
    FadeNow = true;
    if (scrFade) scrFade->FadeStart(scene, 0);
}

void SelectModeProcess::NotAvailable() {
    PlaySE(SE::CANCEL);
    Host::Current().dialogs().ShowOk(Tr(MSG_NOT_YET), Tr(Msg::DIALOG_OK), [] {});
}

void SelectModeProcess::Update() {
    Host& host = Host::Current();
    const Input& in = host.input();
    // While the keyboard is open nothing else reads input, so keys typed into a name cannot move
    // the cursor or confirm a row.
    if (keyboardOpen) {
        FinishKeyboard();
        return;
    }
    const bool up = in.GetKeyDown(KeyCode::UpArrow) || Released(A1);
    const bool down = in.GetKeyDown(KeyCode::DownArrow) || Released(A4);
    // Not const, because Point may raise it when the selected row is clicked.
    bool confirm = in.GetActionDown(KeyAction::Confirm) || Released(A5);
    const bool back = in.GetActionDown(KeyAction::Back) || Released(A6);

    if (isCredit) {
        bool touched = in.GetActionDown(KeyAction::Confirm) || in.GetMouseButtonDown(0);
        // Adds touches that began this frame to the confirm key and the mouse button, so a tap at
        // any place closes the credits.
        for (const Touch& t : in.touches()) touched = touched || t.phase == TouchPhase::Began;
        if (touched || in.GetActionDown(KeyAction::Back)) {
            PlaySE(SE::CANCEL);
            isCredit = false;
            if (objCredit) objCredit->SetActive(false);
            if (objModeList) objModeList->SetActive(true);
            if (objUI) objUI->SetActive(true);
            Layout();
        }
        // Returning here, even on the closing frame, keeps the same press from also acting on the
        // mode list.
        return;
    }
    // A pointer move uses up the frame: keys and buttons pressed in the same frame are dropped.
    if (Point(confirm)) {
        Layout();
        return;
    }
    if (isEditProfile)
        UpdateProfileList(up, down, confirm, back);
    else
        UpdateModeList(up, down, confirm, back);
    Layout();
}

// Handles click and wheel for whichever list is open. It returns true when the cursor moved; a
// click on the selected row instead raises confirm and returns false, so the list handler acts on
// it as on the confirm key.
bool SelectModeProcess::Point(bool& confirm) {
    // Both lists share one pointer_, so it is reset when the open list changes and starts afresh
    // on the other rows.
    if (isEditProfile != pointerOnProfile_) {
        pointer_.Reset();
        pointerOnProfile_ = isEditProfile;
    }
    const std::vector<GameObject*>& entries = isEditProfile ? profileEntries : modeEntries;
    const int first = isEditProfile ? 1 : 0;
    int& cursor = isEditProfile ? SelectingProfile : Row();
    // A row is its plate, the first picture under it.
    std::vector<ListPointer::Area> rows(entries.size());
    // A null entry keeps a default area instead of being left out, so a clicked index still
    // matches its entry.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i]) rows[i] = ListPointer::Area::Of(entries[i]->GetComponentInChildren<SpriteRenderer>());
    const int clicked = pointer_.Clicked(rows);
    const int wheel = pointer_.WheelSteps();
    const int count = static_cast<int>(entries.size());
    if (clicked >= 0 && clicked + first == cursor) {
        confirm = true;
        return false;
    }
    // A click wins over the wheel. The wheel goes round the list: from row 0 of 5, -7 steps leave
    // -2, which wraps to row 3. The max avoids a division by zero for an empty list, which the
    // next line then rejects.
    const int to = clicked >= 0 ? clicked + first : Wrap(cursor + wheel % std::max(count, 1), first, count);
    if (count <= 0 || to == cursor) return false;
    PlaySE(SE::SELECT);
    cursor = to;
    if (!isEditProfile) ShowExplanation();
    return true;
}

void SelectModeProcess::UpdateModeList(bool up, bool down, bool confirm, bool back) {
    Host& host = Host::Current();
    if (up || down) {
        PlaySE(SE::SELECT);
        // Up wins when both directions arrive in one frame.
        Row() = Wrap(Row() + (up ? -1 : 1), 0, static_cast<int>(MODE::MAX));
        ShowExplanation();
        return;
    }
    if (confirm && !FadeNow) {
        switch (static_cast<MODE>(Row())) {
            case MODE::SELECT_MUSIC:
                PlaySE(SE::MUSIC_DECISION);
                context->session.song.online = false;
                FadeTo(objScene[0]);
                break;
            case MODE::ONLINE_PLAY:
                // This scene and the course scene may be unregistered; the player then gets a
                // dialog, and FadeNow stays false so the menu remains usable.
                if (!host.scenes().IsRegistered(objScene[3])) return NotAvailable();
                PlaySE(SE::DECISION);
                FadeTo(objScene[3]);
                break;
            case MODE::COURSE_MODE:
                if (!host.scenes().IsRegistered(objScene[2])) return NotAvailable();
                PlaySE(SE::MUSIC_DECISION);
                FadeTo(objScene[2]);
                break;
            case MODE::SETTING_PROFILE:
                PlaySE(SE::DECISION);
                isEditProfile = true;
                // The profile list opens at its first row, whatever row was selected when it was
                // last closed.
                SelectingProfile = 1;
                if (objProfileList) objProfileList->SetActive(true);
                if (objModeList) objModeList->SetActive(false);
                break;
            case MODE::CREDIT:
                PlaySE(SE::DECISION);
                isCredit = true;
                if (objModeList) objModeList->SetActive(false);
                if (objUI) objUI->SetActive(false);
                if (objCredit) objCredit->SetActive(true);
                break;
            default:
                break;
        }
        return;
    }
    if (back && !FadeNow) {
        host.dialogs().ShowYesNo(Tr(MSG_TO_TITLE), Tr(Msg::DIALOG_YES_CAPS), Tr(Msg::DIALOG_NO_CAPS),
                                 [this](bool yes) {
                                     // The answer comes through a callback, so FadeNow is tested
                                     // again in case a fade has begun since the question was
                                     // asked.
                                     if (!yes || FadeNow) return;
                                     PlaySE(SE::CANCEL);
                                     FadeTo(objScene[1]);
                                 });
    }
}

// Moves through the profile rows and carries out the chosen one. Name and title edits change the
// labels alone; leaving with back compares them with the preferences and asks before storing a
// difference.
void SelectModeProcess::UpdateProfileList(bool up, bool down, bool confirm, bool back) {
    Host& host = Host::Current();
    Preferences& prefs = host.preferences();
    if (up || down) {
        PlaySE(SE::SELECT);
        // Rows run from 1 to PROFILE::MAX - 1, so the count is one less than MAX and value 0 is
        // skipped.
        SelectingProfile = Wrap(SelectingProfile + (up ? -1 : 1), 1, static_cast<int>(PROFILE::MAX) - 1);
        return;
    }
    if (confirm) {
        switch (static_cast<PROFILE>(SelectingProfile)) {
            case PROFILE::NAME:
            case PROFILE::TITLE: {
                TextLabel* label =
                    SelectingProfile == static_cast<int>(PROFILE::NAME) ? txtPlayerName : txtPlayerTitle;
                PlaySE(SE::DECISION);
                host.keyboard().Open(label ? label->text : std::string());
                // From the next frame Update goes to FinishKeyboard until the entry ends.
                keyboardOpen = true;
                break;
            }
            case PROFILE::TRANS_SAVEDATA: {
                PlaySE(SE::DECISION);
                SaveTransfer::Outcome out = SaveTransfer::TransferData_Save(prefs);
                if (!out.ok) std::fprintf(stderr, "korvex: %s\n", out.detail.c_str());
                host.dialogs().ShowOk(out.message, Tr(Msg::DIALOG_OK), [] {});
                break;
            }
            case PROFILE::TRANS_LOADDATA: {
                PlaySE(SE::DECISION);
                SaveTransfer::Outcome out = SaveTransfer::TransferData_Load(prefs);
                if (out.ok) {
                    // The labels must follow the loaded preferences; otherwise leaving the list
                    // would see a difference and offer to save the old name over the loaded one.
                    if (txtPlayerName) txtPlayerName->text = prefs.GetString(PlayerProfile::prof_Name);
                    if (txtPlayerTitle) txtPlayerTitle->text = prefs.GetString(PlayerProfile::prof_Title);
                    if (objProfile) objProfile->SetProfile();
                } else {
                    std::fprintf(stderr, "korvex: %s\n", out.detail.c_str());
                }
                host.dialogs().ShowOk(out.message, Tr(Msg::DIALOG_OK), [] {});
                break;
            }
            default:
                break;
        }
        return;
    }
    if (!back) return;
    const std::string name = txtPlayerName ? txtPlayerName->text : std::string();
    const std::string title = txtPlayerTitle ? txtPlayerTitle->text : std::string();
    // Nothing was changed, so the list closes without a question.
    if (name == prefs.GetString(PlayerProfile::prof_Name) &&
        title == prefs.GetString(PlayerProfile::prof_Title)) {
        PlaySE(SE::CANCEL);
        CloseProfile();
        return;
    }
    host.dialogs().ShowYesNo(Tr(MSG_SAVE_PROFILE), Tr(Msg::DIALOG_YES_CAPS), Tr(Msg::DIALOG_NO_CAPS),
                             [this, name, title](bool yes) {
                                 Preferences& p = Host::Current().preferences();
                                 if (yes) {
                                     PlaySE(SE::DECISION);
                                     p.SetString(PlayerProfile::prof_Name, name);
                                     p.SetString(PlayerProfile::prof_Title, title);
                                     if (objProfile) objProfile->SetProfile();
                                 } else {
                                     PlaySE(SE::CANCEL);
                                     // Declining puts the stored texts back, since the labels
                                     // still show the discarded edits.
                                     if (txtPlayerName)
                                         txtPlayerName->text = p.GetString(PlayerProfile::prof_Name);
                                     if (txtPlayerTitle)
                                         txtPlayerTitle->text = p.GetString(PlayerProfile::prof_Title);
                                 }
                                 // Both answers end the editing; the list stays open until one
                                 // arrives.
                                 CloseProfile();
                             });
}

// Polled by Update while the keyboard is open. A finished entry goes to the label and not to the
// preferences, which change when the player agrees to save.
void SelectModeProcess::FinishKeyboard() {
    TextKeyboard& kb = Host::Current().keyboard();
    const TextKeyboard::Status st = kb.status();
    if (st == TextKeyboard::Status::Visible) return;
    keyboardOpen = false;
    // A cancelled entry keeps what the label showed.
    if (st == TextKeyboard::Status::Canceled) return;
    // SelectingProfile still names the row that opened the keyboard, because Update moves no
    // cursor while keyboardOpen is set.
    TextLabel* label = SelectingProfile == static_cast<int>(PROFILE::NAME) ? txtPlayerName : txtPlayerTitle;
    if (label) label->text = kb.text();
}

void SelectModeProcess::CloseProfile() {
    isEditProfile = false;
    if (objProfileList) objProfileList->SetActive(false);
    if (objModeList) objModeList->SetActive(true);
    // Places the list that has just been shown again, as this can also run from the dialog's
    // callback and not just from Update.
    Layout();
}

}  // namespace korvex
