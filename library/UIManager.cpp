/*
 * Chooses the picture and caption of one rim button every frame from its touch state and, on song
 * select, from the difficulty or practice state. Awake stores the scene name that Update tests,
 * Start finds the pictures and the sensor, and Show applies the chosen index.
 */
#include "library/UIManager.h"

#include "input/InputManager.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "state/GameSession.h"
#include "state/PrefKeys.h"

namespace korvex {

void UIManager::Awake() {
    sceneName = gameObject().scene().name();
}

void UIManager::Start() {
    if (sprImage.empty()) sprImage = SelectMusicUI::PicturesFor(position);
    sensor_ = GameObject::FindWithTag("Sensor_A" + std::to_string(static_cast<int>(position) + 1));
    Show(0);
}

void UIManager::Show(int picture) {
    // An index without a picture leaves the present art as it is.
    if (picture < 0 || picture >= static_cast<int>(sprImage.size())) return;
    shown = picture;
    if (srButton) srButton->color = sprImage[static_cast<size_t>(picture)].color;
    if (txtCaption) txtCaption->text = sprImage[static_cast<size_t>(picture)].caption;
}

void UIManager::Update() {
    // A release anywhere ends the held look for that frame, even if this button still reads as
    // touched.
    const bool held = sensor_ && InputManager::OnTouch(sensor_) && !InputManager::OnTouchUpAny();
    const bool select = sceneName == "SelectMusic" && (!objList || objList->activeInHierarchy());
    if (!select) {
        Show(held ? 1 : 0);
        return;
    }
    const int dif = Host::Current().preferences().GetInt(PrefKeys::SelectMusic_DifCnt, 0);
    switch (position) {
        case POSITION::SENSOR_A2:
        case POSITION::SENSOR_A3: {
            const bool up = position == POSITION::SENSOR_A2;
            const int limit = up ? 6 : 0;
            const int near = up ? 1 : 5;  // one step away from the other button's limit
            Show(dif == limit ? 2 : held ? 1 : 0);
            // At difficulty 1 the A2 button returns its partner from the limit picture to picture
            // 0; at 5 the A3 button does the same. once_ limits this to one call per arrival, so
            // the partner's held picture is not overwritten every frame.
            if (dif == near && !once_) {
                if (srLevelUI) srLevelUI->Show(0);
                once_ = true;
            } else if (dif != near) {
                once_ = false;
            }
            break;
        }
        case POSITION::SENSOR_A5:
            break;
        case POSITION::SENSOR_A7:
            Show((song && song->practice) ? 1 : 0);
            break;
        default:
            Show(held ? 1 : 0);
            break;
    }
}

}  // namespace korvex
