/*
 * Polls a button's sensor each frame and turns the result into a button colour and a halo.
 */
#include "modeselect/SelectModeUI.h"

#include "input/InputManager.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"

namespace korvex {

void SelectModeUI::Start() {
    sensor_ = GameObject::FindWithTag(sensorTag);
    Show(0);
}

void SelectModeUI::Show(int picture) {
    shown = picture == 1 ? 1 : 0;
    if (srButton) srButton->color = sprImage[static_cast<size_t>(shown)];
    if (srHalo) srHalo->enabled = shown == 1;
}

void SelectModeUI::Update() {
    if (!sensor_) return;
    // A touch ending anywhere shows idle for this frame, even if this sensor is still held.
    if (InputManager::OnTouchUpAny() || !InputManager::OnTouch(sensor_))
        Show(0);
    else
        Show(1);
}

}  // namespace korvex
