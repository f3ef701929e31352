/*
 * Runs the pause button as a small state machine stepped by Update: Mode says playing or paused,
 * isPush marks a hold in progress, and a Countdown above zero marks a resume being counted. Update
 * deals with the start-up wait, a failure, the count and the pause key, in that order, before it
 * looks at the button. SetPause and Resume switch the shared PlayState::isPause, the note creator,
 * the panel and the caption together.
 */
#include "gameplay/PauseProcess.h"

#include <cmath>
#include <string>

#include "core/ConfKey.h"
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
    Countdown = 0;
    if (txtCountdown) txtCountdown->enabled = false;
    Caption(false);
    ResetButton();
}

void PauseProcess::Start() {
    // Read once with the play's other options. A practice resume restarts the stretch, so it never
    // counts.
    const bool practice = context && context->session.song.practice;
    countdownOn_ =
        !practice && scrCreateNotes && scrCreateNotes->settings[ConfKeys::conf_ResumeCountdown] == 1;
}

void PauseProcess::AskResume() {
    if (!countdownOn_) {
        Resume();
        return;
    }
    // The overlay goes at once so the field can be seen; the song waits for the count.
    ShowPaused(false);
    ResetButton();
    isPush = false;
    // Mode stays 1 and PlayState::isPause stays true during the count; Resume clears both when it
    // ends.
    Countdown = COUNTDOWN_TIME;
    if (txtCountdown) {
        txtCountdown->enabled = true;
        txtCountdown->text = "3";
    }
}

bool PauseProcess::RunCountdown(float dt) {
    if (Countdown <= 0) return false;
    Countdown -= dt;
    if (Countdown > 0) {
        // Rounding up makes 2.4 seconds left read 3. The small offset keeps float error from
        // holding a number a frame too long: 2.00005 left already reads 2.
        if (txtCountdown) txtCountdown->text = std::to_string(static_cast<int>(std::ceil(Countdown - 1e-4f)));
        return true;
    }
    Countdown = 0;
    if (txtCountdown) txtCountdown->enabled = false;
    Resume();
    return false;
}

// Only the paused branch reads context, so Awake can ask for the playing caption without one.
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

// After 0.25 s of holding, the width is 0.75 * 2.56 = 1.92. The clamp stops a frame that
// overshoots one second from making it negative.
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
    Countdown = 0;
    if (txtCountdown) txtCountdown->enabled = false;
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
    // The pause key is ignored during this wait too, not just the button.
    if (GameWaitTime < WAIT_TIME) {
        GameWaitTime += dt;
        return;
    }
    if (context->session.outcome.results.isFailed) {
        // No pause after a failure; one in progress is lifted.
        if (Countdown > 0 && txtCountdown) txtCountdown->enabled = false;
        Countdown = 0;
        // Mode is still 1 while a count runs, so this also lifts a pause that was being counted
        // down.
        if (PlayState::isPause || Mode == 1) Resume();
        return;
    }
    Host& host = Host::Current();
    if (Countdown > 0) {
        // The pause key (Escape) stops the count where it is: paused again, as before the tap.
        if (!host.input().GetActionDown(KeyAction::Pause) || host.dialogs().isOpen()) {
            RunCountdown(dt);
            return;
        }
        // Control goes on to the key check below in the same frame. Mode is still 1 there, so the
        // leave question opens over a pause that already existed.
        Countdown = 0;
        if (txtCountdown) txtCountdown->enabled = false;
        ShowPaused(true);
    }
    if (host.input().GetActionDown(KeyAction::Pause) && !host.dialogs().isOpen()) {
        // Kept for the answer: "no" resumes at once, without a count, only if this key press made
        // the pause. A pause that was there before stays.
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
        // A release is tested first, so a finger lifted on the button counts as a tap and not as
        // sliding off.
        const bool released = InputManager::OnTouchUp(objButton);
        const bool left = !released && !InputManager::OnTouchLong(objButton);
        if (Mode == 0 && (released || left)) {
            isPush = false;
            ResetButton();
        } else if (Mode == 1 && released) {
            AskResume();
            return;
        } else if (Mode == 1 && left) {
            isPush = false;
            ResetButton();
            // In a course, sliding off just cancels the hold and the song stays paused.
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
        // SetPause clears isPush, so the hold that paused can't run on into the quit hold; that
        // one needs a new touch down.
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
