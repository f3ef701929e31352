#pragma once
// The pressed state of the mode-select screen's buttons 1, 4 and 6: picture 1 while the button's
// sensor is held, picture 0 once a touch ends or the sensor is no longer touched.
#include <array>
#include <string>

#include "core/Define.h"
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
    std::array<Color, 2> sprImage{Color{1, 1, 1, 1}, Color{1, 0.85f, 0.3f, 1}};
    int shown = 0;

    void Start() override;
    void Update() override;
    void Show(int picture);

  private:
    GameObject* sensor_ = nullptr;
};

}  // namespace korvex
