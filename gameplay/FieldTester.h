#pragma once
// The field check screen's behaviour: every sensor touched (or slid into) and every button key
// pressed plays the touch sound and lights what was hit; the music loops with its exact position
// shown. It proves the field, the input, the audio and the text end to end, and is the field the
// game screen grows from.
#include <array>
#include <memory>

#include "platform/Component.h"

namespace korvex {

class AudioClip;
class AudioSource;
class GameObject;
class SpriteRenderer;
class TextLabel;

class FieldTester : public Component {
  public:
    static constexpr float FLASH_TIME = 0.25f;

    void Start() override;
    void Update() override;

    // Set by the screen's design.
    std::array<SpriteRenderer*, 8> srButtons{};
    TextLabel* txtSensor = nullptr;
    TextLabel* txtMusic = nullptr;
    AudioSource* asTouch = nullptr;
    AudioSource* asMusic = nullptr;

    // Counters for tests.
    int nTouches = 0;
    int nLastPoint = -1;

  private:
    void Hit(int point);

    std::array<GameObject*, 17> objSensors{};
    std::array<float, 8> flash{};
    std::shared_ptr<AudioClip> acTouch;
};

}  // namespace korvex
