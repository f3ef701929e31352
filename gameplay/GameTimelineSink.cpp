/*
 * Forwards what the timeline build reports to the effects and score objects, and turns a chart
 * error into a dialog. Either target may be null, in which case its calls are dropped; ShowError
 * needs neither.
 */
#include "gameplay/GameTimelineSink.h"

#include "core/Messages.h"
#include "gameplay/EffectManager.h"
#include "platform/Dialogs.h"
#include "platform/Host.h"
#include "scoring/ScoreManager.h"

namespace korvex {

void GameTimelineSink::SetFadeTimer(bool FadeIn, float start, float time, float a) {
    if (effects) effects->SetFadeTimer(FadeIn, start, time, a);
}

void GameTimelineSink::SetJudgeLineTimer(bool ON, float time) {
    if (effects) effects->SetJudgeLineTimer(ON, time);
}

void GameTimelineSink::SetTimer(float time, int life) {
    if (score) score->SetTimer(time, life);
}

void GameTimelineSink::SetMaxScore(int tap, int hold, int slide, int brk) {
    if (score) score->SetMaxScore(tap, hold, slide, brk);
}

void GameTimelineSink::SetInit() {
    if (score) score->SetInit();
}

void GameTimelineSink::ShowError(const std::string& message) {
    lastError = message;
    // The lambda holds its own copy of the callback, so closing the dialog doesn't read this
    // object.
    auto closed = onErrorClosed;
    Host::Current().dialogs().ShowOk(message, Tr(Msg::DIALOG_OK), [closed] {
        if (closed) closed();
    });
}

}  // namespace korvex
