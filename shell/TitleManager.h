#pragma once
// The title screen's driver: the start-up work (data folders, the local mirror cleared, frame
// rate, first volume defaults, the permanent player id), the version line, the pulsing prompt and
// the first touch or key that goes on to mode select.
#include <memory>
#include <string>

#include "core/Messages.h"
#include "platform/Component.h"
#include "platform/Result.h"
#include "ui/SceneObject.h"

namespace korvex {

class AudioClip;
class AudioSource;
class Fade;
class Preferences;
class SpriteRenderer;
class TextLabel;
class TitleText;

class TitleManager : public Component {
  public:
    static constexpr float TWO_PI = 6.2831855f;
    static constexpr float TOUCH_DELAY = 0.1f;
    static constexpr int FRAME_RATE = 120;
    static constexpr const char* VERSION_PREFIX = "version: ";
    // Escape on the title: the game asks before it ends.
    static constexpr Msg QUIT_QUESTION = Msg::TITLE_QUIT_QUESTION;

    // The application's version, from the build.
    static const char* Version();

    // The data folders (root, score, save, course, player) created where missing and the local
    // mirror (<folder>/sftp) deleted. Stands in for the storage permission routine on the desktop:
    // an error means the folders could not be made; the player can still go on.
    static Status PrepareFolders(const std::string& folderPath);
    // conf_volVoice and conf_volSE set to 5 when absent, UserId created once (never replaced).
    static void FirstDefaults(Preferences& prefs);

    void Start() override;
    void Update() override;

    // Set by the screen's design.
    SceneObject objScene{"SelectMode"};
    SpriteRenderer* srStart = nullptr;
    TextLabel* txtVersion = nullptr;
    AudioSource* asVoice = nullptr;
    AudioSource* asSoundEffect = nullptr;
    std::shared_ptr<AudioClip> voiceClip;
    std::shared_ptr<AudioClip> startClip;
    Fade* scrFade = nullptr;
    TitleText* tagLine = nullptr;  // the scrolling line under the logo, given its text at the start
    std::string tagLineText;

    float time = 0;
    float alpha = 1;
    float multi = 1;
    bool isTouch = false;
    bool VoiceOnce = false;
    bool isRequesting = false;
    bool RequestFinish = false;
    std::string folderError;  // why the data folders could not be prepared ("" when they were)
};

}  // namespace korvex
