#include "gameplay/PauseProcess.h"

#include "core/Messages.h"
#include "gameplay/CreateNotes.h"
#include "input/InputManager.h"
#include "platform/Dialogs.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "state/GameSession.h"
#include "state/PlayState.h"
#include "ui/ScreenContext.h"

namespace korvex {

void PauseProcess::Awake() {
    if (objPauseMask) objPauseMask->SetActive(false);
    PushTime = 0;
    Mode = 0;
    isPush = false;
    PlayState::isPause = false;
    GameWaitTime = 0;
    Caption(false);
    ResetButton();
}

void PauseProcess::Caption(bool paused) {
    if (!txtPause) return;
    if (!paused) {
        txtPause->text = Tr(CAPTION_PLAYING);
        txtPause->fontSize = CAPTION_SIZE_PLAYING;
    } else {
        txtPause->text =
            Tr(context->session.song.course.has_value() ? CAPTION_PAUSED_COURSE : CAPTION_PAUSED);
        txtPause->fontSize = CAPTION_SIZE_PAUSED;
    }
}

void PauseProcess::ResetButton() {
    PushTime = 0;
    if (srButton) srButton->size = {BUTTON_WIDTH, BUTTON_HEIGHT};
}

void PauseProcess::Measure(float dt) {
    PushTime += dt;
    // The button empties over the hold.
    if (srButton) srButton->size = {std::max(0.0f, 1.0f - PushTime) * BUTTON_WIDTH, BUTTON_HEIGHT};
}

void PauseProcess::ShowPaused(bool shown) {
    GameObject* panel = context->session.song.practice ? objPracticeTimer : objPauseMask;
    if (panel) panel->SetActive(shown);
}

void PauseProcess::SetPause() {
    if (scrCreateNotes) scrCreateNotes->SetPause(true, PlayState::nowTime);
    PlayState::isPause = true;
    ResetButton();
    ShowPaused(true);
    Mode = 1;
    Caption(true);
    isPush = false;
}

void PauseProcess::Resume() {
    if (scrCreateNotes) scrCreateNotes->SetPause(false, 0);
    PlayState::isPause = false;
    ResetButton();
    ShowPaused(false);
    Caption(false);
    Mode = 0;
    isPush = false;
}

void PauseProcess::Update() {
    const float dt = Host::Current().time().unscaledDeltaTime;
    if (GameWaitTime < WAIT_TIME) {
        GameWaitTime += dt;
        return;
    }
    if (context->session.outcome.results.isFailed) {
        // No pause after a failure; one in progress is lifted.
        if (PlayState::isPause || Mode == 1) Resume();
        return;
    }
    Host& host = Host::Current();
    if (host.input().GetActionDown(KeyAction::Pause) && !host.dialogs().isOpen()) {
        const bool wasPaused = Mode == 1;
        if (!wasPaused) SetPause();
        host.dialogs().ShowYesNo(Tr(MSG_LEAVE), Tr(Msg::DIALOG_OK), Tr(Msg::DIALOG_NO),
                                 [this, wasPaused](bool yes) {
                                     if (yes) {
                                         PlayState::isPause = false;
                                         isPush = false;
                                         ResetButton();
                                         if (scrCreateNotes) scrCreateNotes->Quit();
                                     } else if (!wasPaused) {
                                         Resume();
                                     }
                                 });
        return;
    }
    if (!objButton) return;

    const bool began = !isPush && InputManager::OnTouchDown(objButton);
    if (began) {
        isPush = true;
        ResetButton();
    } else if (isPush) {
        const bool released = InputManager::OnTouchUp(objButton);
        const bool left = !released && !InputManager::OnTouchLong(objButton);
        if (Mode == 0 && (released || left)) {
            isPush = false;
            ResetButton();
        } else if (Mode == 1 && released) {
            Resume();
            return;
        } else if (Mode == 1 && left) {
            isPush = false;
            ResetButton();
            if (!context->session.song.course.has_value() && scrCreateNotes) {
                PlayState::isPause = false;
                scrCreateNotes->Restart(EndReason::RESTART);
            }
            return;
        }
    }
    if (!isPush) return;
    Measure(dt);
    if (PushTime < PAUSE_TIME) return;
    if (Mode == 0) {
        SetPause();
        return;
    }
    // Quit to the selection screen.
    PlayState::isPause = false;
    isPush = false;
    ResetButton();
    if (scrCreateNotes) scrCreateNotes->Quit();
}

}  // namespace korvex
