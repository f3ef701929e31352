/*
 * Polls the sensors once per Update and turns touches into sound, text and a fading button colour.
 * Start looks the sensors up by tag and keeps the pointers, so the field must be built, and its
 * layout applied, before Start runs. Hit only records a touch and sets a timer in `flash`; Update
 * later counts that timer down and derives the colour from it.
 */
#include "gameplay/FieldTester.h"

#include <cstdio>
#include <string>

#include "core/Define.h"
#include "core/Messages.h"
#include "input/InputManager.h"
#include "input/SensorLayout.h"
#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/CircleCollider2D.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"

namespace korvex {
namespace {}  // namespace

void FieldTester::Start() {
    // The sensors of the layout on show.
    for (int p = 0; p < Define::POINT_MAX; ++p)
        objSensors[p] = GameObject::FindWithTag(SensorLayout::SensorTag(p));
    // The finger circles are what this screen shows, whatever the sensor overlay option says.
    if (InputManager* input = InputManager::Current()) {
        for (auto* circle : input->colTouch) {
            if (!circle) continue;
            if (auto* disc = circle->gameObject().GetComponent<SpriteRenderer>()) disc->enabled = true;
        }
    }
    acTouch = Host::Current().audio().LoadClipOrReport("ui/touch");
    if (asMusic) {
        // When the clip fails to load the player is left without one, and Update then shows the
        // no-music text.
        if (auto music = Host::Current().audio().LoadClipOrReport("Lumenfall/track")) {
            asMusic->player().SetClip(music);
            asMusic->player().SetLoop(true);
            asMusic->player().Play();
        }
    }
}

// Sensors from 8 up still count, sound and show their name, but have no button to light: `flash`
// has eight entries.
void FieldTester::Hit(int point) {
    ++nTouches;
    nLastPoint = point;
    if (point >= 0 && point < 8) flash[point] = FLASH_TIME;
    if (asTouch && acTouch) asTouch->player().PlayOneShot(acTouch);
    if (txtSensor) txtSensor->text = Tr(Msg::FIELD_TOUCHED, {Define::PointName(point)});
}

void FieldTester::Update() {
    for (int p = 0; p < Define::POINT_MAX; ++p) {
        const GameObject* sensor = objSensors[p];
        if (!sensor) continue;
        // The two tests share one condition, so a sensor yields at most one Hit per turn.
        if (InputManager::OnTouchDown(sensor) || InputManager::OnTouchMoved(sensor)) Hit(p);
        InputManager::OnTouchMovedUp(sensor);
    }
    InputManager::OnTouchUpAny();

    const float dt = Host::Current().time().deltaTime;
    for (int k = 0; k < 8; ++k) {
        // Stops at zero, so the colour settles at plain white. With 0.25 s set and a 0.05 s turn,
        // 0.20 s remains: f is 0.8 and the colour (1, 0.8, 0.36).
        flash[k] = flash[k] > dt ? flash[k] - dt : 0.0f;
        if (srButtons[k]) {
            const float f = flash[k] / FLASH_TIME;
            srButtons[k]->color = Color{1, 1 - 0.25f * f, 1 - 0.8f * f, 1};
        }
    }

    if (txtMusic && asMusic) {
        const AudioPlayer& music = asMusic->player();
        if (music.clip()) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f", music.time());
            txtMusic->text = Tr(Msg::FIELD_MUSIC_TIME, {seconds, std::to_string(music.timeSamples())});
        } else {
            txtMusic->text = Tr(Msg::FIELD_NO_MUSIC);
        }
    }
}

}  // namespace korvex
