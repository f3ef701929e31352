/*
 * Awake scales the camera's own size through FitSize, so running it twice would apply the fit and
 * zoom twice.
 */
#include "ui/CameraFocus.h"

#include <cmath>

#include "core/ConfKey.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "state/GameConfig.h"

namespace korvex {

float CameraFocus::FitSize(float baseSize, int width, int height, float aspect, bool game, float zoom) {
    float size = baseSize;
    if (width > 0 && height > 0 && aspect > 0) {
        // A 400 x 800 window at aspect 0.625 gives r = 0.5 / 0.625 = 0.8, so a size of 5 grows to
        // 6.25.
        const float r = (static_cast<float>(width) / static_cast<float>(height)) / aspect;
        if (r < 1.0f) size *= 1.0f / r;
    }
    // Dividing means a zoom of 2 halves the visible area's height.
    if (game && std::isfinite(zoom) && zoom > 0) size /= zoom;
    return size;
}

void CameraFocus::Awake() {
    if (!camera) camera = gameObject().GetComponent<Camera>();
    if (!camera) return;
    Host& host = Host::Current();
    const bool game = nowScene == SCENE::GAME;
    const float zoom = game ? GameConfig::Get(host.preferences(), ConfKeys::conf_CameraZoom) : 1.0f;
    camera->orthographicSize =
        FitSize(camera->orthographicSize, host.screenWidth(), host.screenHeight(), developAspect, game, zoom);
}

}  // namespace korvex
