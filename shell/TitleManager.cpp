/*
 * Prepares the game's folders, preferences and volumes once, then waits on the title for the input
 * that leaves it. Start opens the gate by setting RequestFinish; Update keeps the voice and the
 * pulsing prompt going and, once the touch delay has passed, looks for input. An accepted input
 * starts the fade to the next scene and sets isTouch, which blocks a second start and is also read
 * by TitleArt.
 */
#include "shell/TitleManager.h"

#include <cmath>
#include <cstdio>

#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "state/GameConfig.h"
#include "state/PrefKeys.h"
#include "ui/Fade.h"
#include "ui/TitleText.h"

#ifndef KORVEX_VERSION
#define KORVEX_VERSION "0.0.0"
#endif

namespace korvex {

const char* TitleManager::Version() {
    return KORVEX_VERSION;
}

// An empty path is refused because the joined names would then start at the root of the file
// system, and the delete at the end would aim at "/sftp" there.
Status TitleManager::PrepareFolders(const std::string& folderPath) {
    if (folderPath.empty()) return Error{"no data folder"};
    // The empty suffix makes the data folder itself before its subfolders. The first failure
    // returns at once, so the delete below is not reached.
    for (const char* sub : {"", "/score", "/save", "/course", "/player"}) {
        if (Status s = Files::CreateFolders(folderPath + sub); !s) return s;
    }
    return Files::DeleteTree(folderPath + "/sftp");
}

// Presence is tested, not value, so a stored volume of 0 survives. The 36 characters are a GUID's
// 32 hex digits and four hyphens.
void TitleManager::FirstDefaults(Preferences& prefs) {
    if (!prefs.HasKey(ConfKeys::conf_volVoice.Name())) prefs.SetInt(ConfKeys::conf_volVoice.Name(), 5);
    if (!prefs.HasKey(ConfKeys::conf_volSE.Name())) prefs.SetInt(ConfKeys::conf_volSE.Name(), 5);
    // Only a GUID in its standard form counts: an empty value (a damaged store) gets a new one.
    if (!prefs.HasKey(PrefKeys::UserId) || prefs.GetString(PrefKeys::UserId).size() != 36)
        prefs.SetString(PrefKeys::UserId, NewGuid());
}

void TitleManager::Start() {
    Host& host = Host::Current();
    // On the desktop the folder check is the permission routine; it never blocks.
    if (Status s = PrepareFolders(Define::FolderPath()); !s) {
        folderError = s.error();
        std::fprintf(stderr, "korvex: data folder %s: %s\n", Define::FolderPath().c_str(), s.error().c_str());
    }
    // Set even after a folder error, since Update ignores input until it is true.
    RequestFinish = true;
    host.time().targetFrameRate = FRAME_RATE;
    Preferences& prefs = host.preferences();
    // Must precede the volume reads; a default of 5 then gives 0.5.
    FirstDefaults(prefs);
    if (asVoice) asVoice->player().SetVolume(prefs.GetInt(ConfKeys::conf_volVoice.Name(), 5) * 0.1f);
    if (asSoundEffect) asSoundEffect->player().SetVolume(prefs.GetInt(ConfKeys::conf_volSE.Name(), 5) * 0.1f);
    if (tagLine && tagLine->txtTitle) {
        tagLine->txtTitle->text = tagLineText;
        tagLine->SetTitle(tagLineText);
    }
    time = 0;
    isTouch = false;
    if (txtVersion) {
        txtVersion->text = std::string(VERSION_PREFIX) + Version();
        txtVersion->SetSortingLayerName("TopText");
    }
}

void TitleManager::Update() {
    Host& host = Host::Current();
    const float dt = host.time().deltaTime;
    if (time < TOUCH_DELAY) time += dt;
    if (!VoiceOnce) {
        VoiceOnce = true;
        if (asVoice && voiceClip) asVoice->player().PlayOneShot(voiceClip);
    }
    // Wrapping at a full turn causes no jump in the pulse, because multi is a whole number (1,
    // later 30).
    alpha += dt;
    while (alpha >= TWO_PI) alpha -= TWO_PI;
    if (srStart) srStart->color = Color{1, 1, 1, std::fabs(std::cos(alpha * multi))};

    if (!RequestFinish || isTouch || time < TOUCH_DELAY) return;
    const Input& in = host.input();
    // Back (Escape) is never "go on": the title is the first screen, so Escape offers to end the game.
    if (in.GetActionDown(KeyAction::Back) && !host.dialogs().isOpen()) {
        host.dialogs().ShowYesNo(Tr(QUIT_QUESTION), Tr(Msg::DIALOG_OK), Tr(Msg::DIALOG_NO), [](bool yes) {
            if (yes) Host::Current().Quit();
        });
        return;
    }
    bool began = (in.anyKeyDown() && !in.GetActionDown(KeyAction::Back)) || in.GetMouseButtonDown(0);
    // A finger already resting on the screen does not count; the touch has to begin in this frame.
    for (const Touch& t : in.touches()) began = began || t.phase == TouchPhase::Began;
    if (!began) return;
    if (asSoundEffect && startClip) asSoundEffect->player().PlayOneShot(startClip);
    if (scrFade) scrFade->FadeStart(objScene, 0);
    isTouch = true;
    // The prompt now pulses thirty times as fast: one pulse takes about 0.1 seconds instead of
    // 3.1.
    multi = 30;
}

}  // namespace korvex
