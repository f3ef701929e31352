#pragma once
// The mode-select screen's driver: the cursor through the five modes, the profile list (name and
// title on the text keyboard, the transfer file's save and load) and the credits. Up is the Up
// arrow or button 1, down the Down arrow or button 4, confirm Return or button 5, back Escape or
// button 6 (all on release).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/Messages.h"
#include "input/ListPointer.h"
#include "platform/Component.h"
#include "ui/SceneObject.h"

namespace korvex {

class AudioClip;
class AudioSource;
class Fade;
class GameObject;
class ProfileManager;
class TextLabel;
struct ScreenContext;

class SelectModeProcess : public Component {
  public:
    enum class MODE { SELECT_MUSIC = 0, ONLINE_PLAY, COURSE_MODE, SETTING_PROFILE, CREDIT, MAX };
    enum class PROFILE { NAME = 1, TITLE, TRANS_SAVEDATA, TRANS_LOADDATA, MAX };
    enum class SE { SELECT = 0, DECISION, MUSIC_DECISION, CANCEL };

    static constexpr float ROW_PITCH = 1.75f;
    // An entry is shown while its height lies strictly inside this band.
    static constexpr float VISIBLE_HEIGHT = 4.0f;

    static constexpr Msg TXT_SELECT_MUSIC = Msg::MODE_EXPLAIN_FREE_PLAY;
    static constexpr Msg TXT_ONLINE_PLAY = Msg::MODE_EXPLAIN_ONLINE_PLAY;
    static constexpr Msg TXT_COURSE_MODE = Msg::MODE_EXPLAIN_COURSE_MODE;
    static constexpr Msg TXT_SETTING_PROFILE = Msg::MODE_EXPLAIN_PROFILE;
    static constexpr Msg TXT_CREDIT = Msg::MODE_EXPLAIN_CREDIT;
    static constexpr Msg MSG_TO_TITLE = Msg::MODE_TO_TITLE;
    static constexpr Msg MSG_SAVE_PROFILE = Msg::MODE_SAVE_PROFILE;
    static constexpr Msg MSG_NOT_YET = Msg::MODE_NOT_YET;

    // The cursor of the mode list, kept across visits of the screen (MenuPlaces::modeRow).
    int& Row() const;
    // Set by the screen's design: the session that keeps the cursor and the song choice that
    // every visit clears of course and practice play.
    ScreenContext* context = nullptr;

    void Start() override;
    void Update() override;

    // Cursor moves: the list wraps at both ends.
    static int Wrap(int value, int first, int count);
    // The height of entry `index` of a list whose cursor is at `cursor`.
    static float EntryHeight(int index, int cursor) { return static_cast<float>(cursor - index) * ROW_PITCH; }

    // Set by the screen's design. Scene references: [0] song select, [1] title, [2] course select,
    // [3] the online list.
    std::array<SceneObject, 4> objScene{SceneObject("SelectMusic"), SceneObject("Title"),
                                        SceneObject("SelectCourse"), SceneObject("SelectOnline")};
    std::vector<GameObject*> modeEntries;     // MODE order
    std::vector<GameObject*> profileEntries;  // PROFILE order, from NAME
    GameObject* objModeList = nullptr;
    GameObject* objProfileList = nullptr;
    GameObject* objCredit = nullptr;
    GameObject* objUI = nullptr;
    TextLabel* txtExplanatory = nullptr;
    TextLabel* txtPlayerName = nullptr;
    TextLabel* txtPlayerTitle = nullptr;
    ProfileManager* objProfile = nullptr;
    AudioSource* asSE = nullptr;
    AudioSource* asVoice = nullptr;
    std::vector<std::shared_ptr<AudioClip>> SEClips;  // SE order
    std::shared_ptr<AudioClip> voiceClip;
    Fade* scrFade = nullptr;
    // Drawn rows are closer than the list's own pitch; the list object moves by this much per row.
    float drawPitch = ROW_PITCH;
    float modeListBaseY = 0;
    float profileListBaseY = 0;

    bool FadeNow = false;
    bool isEditProfile = false;
    bool isCredit = false;
    int SelectingProfile = 1;
    bool keyboardOpen = false;

  private:
    void PlaySE(SE se);
    bool Released(int sensor) const;
    void ShowExplanation();
    void Layout();
    void UpdateModeList(bool up, bool down, bool confirm, bool back);
    void UpdateProfileList(bool up, bool down, bool confirm, bool back);
    void FinishKeyboard();
    void CloseProfile();
    void FadeTo(const SceneObject& scene);
    void NotAvailable();

    // The mouse on the list on show (the modes, or the profile's rows): a click on a row moves
    // there and one on the current row confirms it, the wheel moves. True when it moved.
    bool Point(bool& confirm);
    ListPointer pointer_;
    bool pointerOnProfile_ = false;

    std::array<GameObject*, 8> sensors_{};
};

}  // namespace korvex
