/*
 * Maps each button's two keys to one finger at that button's sensor on screen, and maps them again
 * when the window size changes.
 */
#include "input/KeyboardButtons.h"

#include "core/Define.h"
#include "platform/Camera.h"
#include "platform/Host.h"

namespace korvex {

void KeyboardButtons::Start() {
    MapKeys();
}

void KeyboardButtons::Update() {
    // Follow a resized window.
    Host& host = Host::Current();
    if (host.screenWidth() != width_ || host.screenHeight() != height_) MapKeys();
}

// Stores the size it mapped for, which Update compares against. Fingers run from 2 to 9, so the
// last button takes the last of InputManager's ten slots.
void KeyboardButtons::MapKeys() {
    Host& host = Host::Current();
    width_ = host.screenWidth();
    height_ = host.screenHeight();
    const Camera* camera = host.engine().mainCamera();
    for (int k = 0; k < 8; ++k) {
        const Vector2 field = Define::posSENSORS[k];
        const Vector2 at = camera ? camera->WorldToScreen(field, width_, height_) : field;
        host.input().MapKeyToFinger(LETTER_KEYS[k], FIRST_FINGER + k, at);
        host.input().MapKeyToFinger(PAD_KEYS[k], FIRST_FINGER + k, at);
    }
}

void KeyboardButtons::OnDestroy() {
    Host::Current().input().ClearKeyFingers();
}

}  // namespace korvex
