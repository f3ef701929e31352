#include "input/ListPointer.h"

#include <cmath>

#include "input/InputManager.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"

namespace korvex {

bool ListPointer::Area::Contains(Vector2 p) const {
    return half.x > 0 && half.y > 0 && std::fabs(p.x - centre.x) <= half.x &&
           std::fabs(p.y - centre.y) <= half.y;
}

ListPointer::Area ListPointer::Area::Of(const SpriteRenderer* sprite) {
    if (!sprite || !sprite->enabled || !sprite->gameObject().activeInHierarchy()) return {};
    const Transform& t = sprite->transform();
    const Vector3 at = t.position();
    const Vector3 scale = t.lossyScale();
    const Vector2 size = sprite->LocalSize();
    return {{at.x, at.y}, {std::fabs(size.x * scale.x) / 2, std::fabs(size.y * scale.y) / 2}};
}

int ListPointer::Clicked(std::span<const Area> rows) {
    // A finger that touches down on a row is the list's alone: the screen's sensors do not feel it.
    if (InputManager* touch = InputManager::Current()) touch->SetListRows(rows);
    Host& host = Host::Current();
    const Input& in = host.input();
    const Camera* camera = host.engine().mainCamera();
    auto rowAt = [&](Vector2 screen) {
        const Vector2 p =
            camera ? camera->ScreenToWorld(screen, host.screenWidth(), host.screenHeight()) : screen;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].Contains(p)) return static_cast<int>(i);
        }
        return -1;
    };
    // A press whose finger is no longer reported was lost (taken by a dialog, or the list was not
    // asked while it lifted).
    bool seen = false;
    for (const Touch& t : in.touches()) seen = seen || t.fingerId == finger_;
    if (!seen) finger_ = row_ = -1;

    int clicked = -1;
    for (const Touch& t : in.touches()) {
        if (t.phase == TouchPhase::Began && finger_ < 0) {
            if (const int r = rowAt(t.position); r >= 0) {
                finger_ = t.fingerId;
                row_ = r;
            }
        } else if (t.fingerId == finger_ &&
                   (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
            if (t.phase == TouchPhase::Ended && rowAt(t.position) == row_) clicked = row_;
            finger_ = row_ = -1;
        }
    }
    return clicked;
}

int ListPointer::WheelSteps() {
    wheel_ += Host::Current().input().mouseWheel();
    const float whole = std::trunc(wheel_);
    wheel_ -= whole;
    // A wheel rolled away from the player goes up the list, to earlier rows.
    return -static_cast<int>(std::fmax(-1e6f, std::fmin(1e6f, whole)));
}

void ListPointer::Reset() {
    finger_ = row_ = -1;
    wheel_ = 0;
}

}  // namespace korvex
