/*
 * Runs a list of four server settings, a password and a test row, with Update as a small state
 * machine called once per frame. An open keyboard comes first, then a pending connection test,
 * then a fade or dialog, and only after those does the list take input. The row labels are the
 * working copy of the settings: Edit and FinishKeyboard change them and Shown reads them back,
 * while the password lives apart because its label holds only marks. A confirmed test goes from
 * RunConnectionTest to a worker and returns through FinishConnectionTest, which stores the values
 * and starts the fade.
 */
#include "online/SelectOnlineProcess.h"

#include <chrono>
#include <cstdio>

#include "core/Messages.h"
#include "input/InputManager.h"
#include "online/SftpServerSettings.h"
#include "platform/Dialogs.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/LibsshSftp.h"
#include "platform/Preferences.h"
#include "platform/TextKeyboard.h"
#include "platform/TextLabel.h"
#include "state/GameSession.h"
#include "ui/Fade.h"
#include "ui/ScreenContext.h"

namespace korvex {
namespace {

// Zero-based slots of sensors_: slot k holds the object tagged "Sensor_A" plus k + 1, so slot 3 is
// "Sensor_A4".
constexpr int A1 = 0, A4 = 3, A5 = 4, A6 = 5;
// The enum starts at 1, so kFirst is subtracted wherever a row becomes an index. PASS gives 5 - 1
// = 4, the last of the five labels; START gives 5, which has no label.
constexpr int kFirst = static_cast<int>(SelectOnlineProcess::SFTP_SETTING::SERVER_NAME);
constexpr int kPass = static_cast<int>(SelectOnlineProcess::SFTP_SETTING::PASS);
constexpr int kStart = static_cast<int>(SelectOnlineProcess::SFTP_SETTING::START);

}  // namespace

// A two-byte character such as C3 A9 yields one mark: C3 masked with C0 is C0 and counts, A9
// masked is 80 and does not.
std::string SelectOnlineProcess::Masked(const std::string& text) {
    std::string out;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) out += MASK;  // counts lead bytes, not continuation bytes
    return out;
}

void SelectOnlineProcess::Start() {
    Preferences& prefs = Host::Current().preferences();
    FadeNow = false;
    keyboardOpen = false;
    SftpPassword.clear();
    SelectingSftp = kFirst;
    for (int k = 0; k < 8; ++k) sensors_[k] = GameObject::FindWithTag("Sensor_A" + std::to_string(k + 1));
    // Load would fill in the same defaults for absent keys; writing them first also puts them into
    // the preferences.
    SftpServerSettings::WriteDefaults(prefs);
    const SftpServerSettings s = SftpServerSettings::Load(prefs);
    // The order must follow the enum from SERVER_NAME to PASS, since the label index is the row
    // minus kFirst. The password row starts blank even when a password is stored.
    const std::string shown[5] = {s.ServerName, s.Address, s.Port, s.UserName, Masked(SftpPassword)};
    for (size_t i = 0; i < txtValues.size(); ++i)
        if (txtValues[i]) txtValues[i]->text = shown[i];
    Layout();
}

bool SelectOnlineProcess::Released(int sensor) const {
    GameObject* o = sensors_[static_cast<size_t>(sensor)];
    return o && InputManager::OnTouchUp(o);
}

void SelectOnlineProcess::Update() {
    Host& host = Host::Current();
    const Input& in = host.input();
    // These early returns keep the rest of Update from moving SelectingSftp while the keyboard is
    // open, so FinishKeyboard writes to the row that Edit opened. They also keep SftpPassword as
    // it was when the worker copied it.
    if (keyboardOpen) {
        FinishKeyboard();
        return;
    }
    if (test_.valid()) {
        // A zero wait only polls. FinishConnectionTest calls get(), which would block the frame if
        // the worker were still busy.
        if (test_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) FinishConnectionTest();
        return;
    }
    if (FadeNow || host.dialogs().isOpen()) return;
    const bool up = in.GetKeyDown(KeyCode::UpArrow) || Released(A1);
    const bool down = in.GetKeyDown(KeyCode::DownArrow) || Released(A4);
    const int count = kStart - kFirst + 1;
    std::array<ListPointer::Area, kStart - kFirst + 1> rows;
    // Each area is centred on its row and reaches half a pitch up and down, so neighbouring rows
    // meet without a gap.
    for (int k = 0; k < count; ++k)
        rows[static_cast<size_t>(k)] = {{0, rowTopY - rowPitch * static_cast<float>(k)},
                                        {rowHalfWidth, rowPitch / 2}};
    const int clicked = pointer_.Clicked(rows);
    const int wheel = pointer_.WheelSteps();
    // A click on the row under the cursor confirms it, while a click on another row only moves the
    // cursor there. A negative result means no click and cannot match, because the cursor's index
    // is never below 0.
    const bool confirm =
        in.GetActionDown(KeyAction::Confirm) || Released(A5) || clicked == SelectingSftp - kFirst;
    const bool back = in.GetActionDown(KeyAction::Back) || Released(A6);
    // Up wins over down, and both win over the wheel. The remainder keeps its sign, so 7 wheel
    // steps over 6 rows move by 1 and -7 by -1.
    const int by = up ? -1 : down ? 1 : wheel % count;
    if (clicked >= 0 && !confirm) {
        SelectingSftp = kFirst + clicked;
        Layout();
    } else if (by != 0) {
        // C++ remainders can be negative: up from the first row gives (0 - 1) % 6 = -1, and adding
        // 6 lands on row 5, the test row.
        int v = (SelectingSftp - kFirst + by) % count;
        if (v < 0) v += count;
        SelectingSftp = kFirst + v;
        Layout();
    } else if (confirm) {
        if (SelectingSftp == kStart)
            RunConnectionTest();
        else
            Edit();
    } else if (back) {
        if (!Typed()) return Leave();
        // What was typed is not thrown away unasked: kept (stored as typed, untested) or dropped.
        host.dialogs().ShowYesNo(Tr(MSG_KEEP_SETTINGS), Tr(Msg::DIALOG_YES_CAPS), Tr(Msg::DIALOG_NO_CAPS),
                                 [this](bool keep) {
                                     Host& h = Host::Current();
                                     if (keep) {
                                         const SftpServerSettings typed = Shown();
                                         Status s = Status::Ok();
                                         if (SftpPassword.empty())
                                             typed.Store(h.preferences());  // the stored password stays
                                         else
                                             s = SftpServerSettings::StoreTested(
                                                 typed, SftpPassword, h.preferences(), h.credentials());
                                         // When storing fails the screen stays open with the typed
                                         // values and password intact. Dropping the changes never
                                         // sets an error, so that answer goes straight on to
                                         // Leave.
                                         if (!s) {
                                             h.dialogs().ShowOk(s.error(), Tr(Msg::DIALOG_OK), [] {});
                                             return;
                                         }
                                     }
                                     SftpPassword.clear();
                                     Leave();
                                 });
    }
}

// Leaves the password out, because its label holds only marks; callers take SftpPassword
// themselves. A missing label reads as empty text.
SftpServerSettings SelectOnlineProcess::Shown() const {
    auto value = [&](SFTP_SETTING row) {
        TextLabel* l = txtValues[static_cast<size_t>(static_cast<int>(row) - kFirst)];
        return l ? l->text : std::string();
    };
    SftpServerSettings s;
    s.ServerName = value(SFTP_SETTING::SERVER_NAME);
    s.Address = value(SFTP_SETTING::ADDRESS);
    s.Port = value(SFTP_SETTING::PORT);
    s.UserName = value(SFTP_SETTING::USERNAME);
    return s;
}

// Compares with a fresh Load, so values typed back to what is stored do not count as changes. A
// non-empty password counts without being compared to the stored one.
bool SelectOnlineProcess::Typed() const {
    const SftpServerSettings stored = SftpServerSettings::Load(Host::Current().preferences());
    const SftpServerSettings shown = Shown();
    return !SftpPassword.empty() || shown.ServerName != stored.ServerName ||
           shown.Address != stored.Address || shown.Port != stored.Port || shown.UserName != stored.UserName;
}

void SelectOnlineProcess::Leave() {
    // From here on Update ignores the list, so a second press cannot start another fade.
    FadeNow = true;
    if (scrFade) scrFade->FadeStart(sceneMode, 0);
}

// Must not be called on the START row, whose index 5 lies past the five labels; Update sends that
// row to RunConnectionTest instead. The password row opens with SftpPassword, since editing the
// label's marks would lose the real text.
void SelectOnlineProcess::Edit() {
    TextKeyboard& kb = Host::Current().keyboard();
    if (SelectingSftp == kPass) {
        kb.Open(SftpPassword, true);
    } else {
        TextLabel* label = txtValues[static_cast<size_t>(SelectingSftp - kFirst)];
        kb.Open(label ? label->text : std::string());
    }
    keyboardOpen = true;
}

void SelectOnlineProcess::FinishKeyboard() {
    TextKeyboard& kb = Host::Current().keyboard();
    const TextKeyboard::Status st = kb.status();
    // keyboardOpen stays set, so the next frame polls the keyboard again.
    if (st == TextKeyboard::Status::Visible) return;
    keyboardOpen = false;
    // A cancelled entry keeps what was there.
    if (st == TextKeyboard::Status::Canceled) return;
    TextLabel* label = txtValues[static_cast<size_t>(SelectingSftp - kFirst)];
    if (SelectingSftp == kPass) {
        SftpPassword = kb.text();
        kb.SetText("");  // the keyboard keeps no copy once the entry is taken
        if (label) label->text = Masked(SftpPassword);
    } else if (label) {
        label->text = kb.text();
    }
}

void SelectOnlineProcess::RunConnectionTest() {
    Host& host = Host::Current();
    const SftpServerSettings s = Shown();
    std::shared_ptr<SftpClient> client = host.CreateSftpClient();
    if (!client) {
        host.dialogs().ShowOk(Tr(SftpServerSettings::CONNECT_FAILED), Tr(Msg::DIALOG_OK), [] {});
        return;
    }
    // Kept so that FinishConnectionTest stores exactly the values that were tried. The worker gets
    // its own copies and shares ownership of the client, so it touches no member of this object.
    // Destroying a future made by std::async waits for its worker.
    tested_ = s;
    // The client's own deadlines bound how long the worker waits.
    test_ = std::async(std::launch::async,
                       [client, s, password = SftpPassword, hosts = LibsshSftp::DefaultKnownHostsFile()] {
                           return SftpServerSettings::TryConnection(*client, s, password, hosts);
                       });
}

void SelectOnlineProcess::FinishConnectionTest() {
    Host& host = Host::Current();
    // get() leaves the future invalid, which ends the testing state whether the test passed or
    // failed.
    Status result = test_.get();
    if (result)
        result =
            SftpServerSettings::StoreTested(tested_, SftpPassword, host.preferences(), host.credentials());
    // Reached by a failed connection and by a failed store alike. The rows and the password stay
    // as typed, so the player can correct them and try again.
    if (!result) {
        host.dialogs().ShowOk(result.error(), Tr(Msg::DIALOG_OK), [] {});
        return;
    }
    const SftpServerSettings& s = tested_;
    context->session.song.online = true;
    context->session.song.serverName = s.ServerName;
    SftpPassword.clear();
    FadeNow = true;
    if (scrFade) scrFade->FadeStart(sceneMusic, 0);
}

// Uses the same formula as the click areas in Update, so the cursor and the clickable rows line
// up. It has to run after each change of SelectingSftp.
void SelectOnlineProcess::Layout() {
    if (objCursor)
        objCursor->transform().SetLocalPosition(
            {0, rowTopY - rowPitch * static_cast<float>(SelectingSftp - kFirst), 0});
}

}  // namespace korvex
