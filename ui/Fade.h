#pragma once
// The fade to black that every change of screen goes through. Sits on a full-screen black sprite;
// the opacity rises by 0.75 per second of fixed steps, and the next screen is loaded once the
// sprite is fully black and at least WaitTime seconds have passed (through the navigator, which
// keeps the way back).
#include "platform/Component.h"
#include "ui/SceneObject.h"

namespace korvex {

class Navigator;
class SpriteRenderer;

class Fade : public Component {
  public:
    static constexpr float FADE_SPEED = 0.75f;

    void Start() override;
    void FixedUpdate() override;

    void FadeStart(const SceneObject& scene, float waitTime);

    SceneObject objScene;
    float a = 0.0f;
    float t = 0.0f;
    float WaitTime = 0.0f;
    bool StartFlg = false;
    SpriteRenderer* SrFade = nullptr;
    // The screen's navigator, set by its design; without one the screen is loaded by name.
    Navigator* navigator = nullptr;
};

}  // namespace korvex
