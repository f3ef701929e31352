/*
 * Makes held keys and controller buttons act as fingers on the field's eight sensors. MapKeys
 * rebuilds the whole mapping, and Update repeats it when the window's size or the bindings'
 * version differs from the one last mapped.
 */
#include "input/KeyboardButtons.h"

#include "core/Define.h"
#include "platform/Camera.h"
#include "platform/Host.h"
#include "platform/KeyNames.h"

namespace korvex {

void KeyboardButtons::Start() {
    MapKeys();
}

void KeyboardButtons::Update() {
    // Follow a resized window and changed bindings.
    Host& host = Host::Current();
    if (host.screenWidth() != width_ || host.screenHeight() != height_ ||
        host.input().bindingsVersion() != bindings_)
        MapKeys();
}

void KeyboardButtons::MapKeys() {
    Host& host = Host::Current();
    Input& input = host.input();
    width_ = host.screenWidth();
    height_ = host.screenHeight();
    bindings_ = input.bindingsVersion();
    const Camera* camera = host.engine().mainCamera();
    // Cleared first, or keys since unbound would keep pressing their old button.
    input.ClearKeyFingers();
    for (int k = 0; k < 8; ++k) {
        const Vector2 field = Define::posSENSORS[k];
        // Without a camera the field position is used unconverted.
        const Vector2 at = camera ? camera->WorldToScreen(field, width_, height_) : field;
        for (KeyCode key : input.BoundKeys(static_cast<KeyAction>(k)))
            if (!padsOnly || KeyNames::IsPad(key)) input.MapKeyToFinger(key, FIRST_FINGER + k, at);
    }
}

void KeyboardButtons::OnDestroy() {
    Host::Current().input().ClearKeyFingers();
}

}  // namespace korvex
