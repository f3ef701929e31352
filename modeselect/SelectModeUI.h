#pragma once
// The pressed state of the mode-select screen's buttons 1, 4 and 6: picture 1 while the button's
// sensor is held, picture 0 once a touch ends or the sensor is no longer touched.
#include <array>
#include <string>

#include "core/Define.h"
#include "core/Palette.h"
#include "platform/Component.h"

namespace korvex {

class GameObject;
class SpriteRenderer;

class SelectModeUI : public Component {
  public:
    SelectModeUI() = default;
    SelectModeUI(const SelectModeUI&) = default;

    std::string sensorTag = "Sensor_A1";
    SpriteRenderer* srButton = nullptr;
    SpriteRenderer* srHalo = nullptr;  // the glow round the pressed button (picture 1), if any
    std::array<Color, 2> sprImage{Palette::ButtonIdle, Palette::ButtonPressed};
    int shown = 0;

    void Start() override;
    void Update() override;
    void Show(int picture);

  private:
    GameObject* sensor_ = nullptr;
};

}  // namespace korvex
