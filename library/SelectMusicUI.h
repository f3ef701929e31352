#pragma once
// The art of the eight rim buttons on the song-select screen: each shows what it does in the
// browser's current phase and whether it is pressed. It only reads state (the phase, practice
// mode, the stored difficulty) and changes pictures and visibility.
//
// A button's "pictures" are drawn by code: picture k of a button is a caption and a colour for its
// rim disc (sprImage[k]), the pressed ones with the halo round the button lit.
#include <array>
#include <string>
#include <vector>

#include "core/Define.h"
#include "platform/Component.h"

namespace korvex {

class GameObject;
class ReadMusicList;
class SpriteRenderer;
class TextLabel;

class SelectMusicUI : public Component {
  public:
    enum class POSITION {
        SENSOR_A1 = 0,
        SENSOR_A2,
        SENSOR_A3,
        SENSOR_A4,
        SENSOR_A5,
        SENSOR_A6,
        SENSOR_A7,
        SENSOR_A8,
        MAX
    };

    struct Picture {
        std::string caption;
        Color color;
        bool lit = false;  // a pressed picture: the button's halo shows
    };

    SelectMusicUI() = default;
    SelectMusicUI(const SelectMusicUI&) = default;

    POSITION position = POSITION::SENSOR_A1;
    std::vector<Picture> sprImage;
    SpriteRenderer* srButton = nullptr;
    SpriteRenderer* srHalo = nullptr;  // the glow round the button while a pressed picture shows
    TextLabel* txtCaption = nullptr;
    ReadMusicList* scrMusicList = nullptr;
    bool Once = false;
    int shown = 0;  // the picture on show

    void Start() override;
    void Update() override;
    void Show(int picture);

    // The pictures of each button, in the order the rules above name them.
    static std::vector<Picture> PicturesFor(POSITION position);

  private:
    bool Held() const;
    SelectMusicUI* Other(const char* tag) const;
    GameObject* sensor_ = nullptr;
    std::array<GameObject*, 5> objects_{};  // Back, Next, Scroll_up, Scroll_down, UI_Practice
};

}  // namespace korvex
