#pragma once
// The simpler rim-button art of the screens other than song select (and a reduced form for song
// select itself): a button shows picture 1 while held and picture 0 otherwise. On the screen named
// "SelectMusic", while its list object is shown, the two difficulty buttons also show their limit
// (picture 2) and the practice button the practice state.
#include <string>
#include <vector>

#include "library/SelectMusicUI.h"
#include "platform/Component.h"

namespace korvex {

class GameObject;
struct SongChoice;
class SpriteRenderer;
class TextLabel;

class UIManager : public Component {
  public:
    using POSITION = SelectMusicUI::POSITION;
    using Picture = SelectMusicUI::Picture;

    UIManager() = default;
    UIManager(const UIManager&) = default;

    POSITION position = POSITION::SENSOR_A1;
    std::vector<Picture> sprImage;
    SpriteRenderer* srButton = nullptr;
    TextLabel* txtCaption = nullptr;
    UIManager* srLevelUI = nullptr;  // the other difficulty button's art (A2 <-> A3)
    GameObject* objList = nullptr;   // song select: the list object whose showing enables the rules
    std::string sceneName;
    // Song select: the song choice whose practice mode button 7 shows.
    const SongChoice* song = nullptr;
    int shown = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Show(int picture);

  private:
    GameObject* sensor_ = nullptr;
    bool once_ = false;
};

}  // namespace korvex
