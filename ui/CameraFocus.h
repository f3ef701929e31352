#pragma once
// Fits the screen's camera to the window: the screens are laid out for a width-to-height ratio of
// developAspect; a narrower window enlarges the camera so the whole layout width stays visible
// (a wider one shows the layout centred at full height). The game screen then applies the zoom
// option.
#include "platform/Component.h"

namespace korvex {

class Camera;
class Preferences;

class CameraFocus : public Component {
  public:
    enum class SCENE { TITLE = 0, SELECT_MODE, SELECT_MUSIC, GAME, RESULT, MAX };

    explicit CameraFocus(SCENE scene = SCENE::TITLE) : nowScene(scene) {}
    CameraFocus(const CameraFocus&) = default;

    void Awake() override;

    // The camera size for a window of width x height; a window without size keeps the base size,
    // and a zoom that is not positive counts as 1.
    static float FitSize(float baseSize, int width, int height, float developAspect, bool game, float zoom);

    SCENE nowScene;
    float developAspect = 0.625f;
    Camera* camera = nullptr;  // the camera on the same object unless the design sets another
};

}  // namespace korvex
