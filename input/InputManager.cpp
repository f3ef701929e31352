#include "input/InputManager.h"

#include <algorithm>

#include "core/ConfKey.h"
#include "input/KeyBindingPrefs.h"
#include "input/KeyboardButtons.h"
#include "platform/Camera.h"
#include "platform/CircleCollider2D.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "state/GameConfig.h"

namespace korvex {

GameObject* InputManager::CreateTouch(Scene& scene, GameObject* parent, SCENE inputScene,
                                      std::shared_ptr<Texture> disc) {
    GameObject* touch = scene.CreateGameObject("TouchInput", parent);
    for (int i = 0; i < FINGER_MAX; ++i) {
        GameObject* finger = scene.CreateGameObject("Finger" + std::to_string(i), touch);
        finger->SetTag("Finger");
        finger->AddComponent<CircleCollider2D>(DEFAULT_RADIUS);
        if (!disc) continue;
        auto* sr = finger->AddComponent<SpriteRenderer>(disc);
        sr->drawMode = SpriteRenderer::DrawMode::Sliced;
        sr->size = {2 * DEFAULT_RADIUS, 2 * DEFAULT_RADIUS};
    }
    touch->AddComponent<InputManager>(inputScene);
    touch->AddComponent<KeyboardButtons>();
    return touch;
}

InputManager* InputManager::Current() {
    GameObject* touch = GameObject::FindWithTag(TAG);
    return touch ? touch->GetComponent<InputManager>() : nullptr;
}

void InputManager::Awake() {
    Host& host = Host::Current();
    // The queries find the screen's manager by this tag.
    if (gameObject().tag() == "Untagged") gameObject().SetTag(TAG);
    DrawSensor = GameConfig::Get(host.preferences(), ConfKeys::conf_DrawSensor) == 1;
    // The player's key and controller bindings, as stored when the screen is made.
    KeyBindingPrefs::Apply(host.preferences(), host.input());
    for (auto& list : PushSensor) list.assign(1, std::string());
    colTouch.fill(nullptr);

    const bool fieldScreen = nowScene == SCENE::GAME || nowScene == SCENE::SELECT_MUSIC;
    const float radius =
        fieldScreen ? GameConfig::Get(host.preferences(), ConfKeys::conf_TouchRad) : DEFAULT_RADIUS;
    const auto& children = transform().children();
    for (std::size_t i = 0; i < children.size() && i < colTouch.size(); ++i) {
        GameObject& circle = children[i]->gameObject();
        auto* collider = circle.GetComponent<CircleCollider2D>();
        if (!collider) continue;
        colTouch[i] = collider;
        if (auto* disc = circle.GetComponent<SpriteRenderer>(); disc && fieldScreen) {
            disc->SetSortingLayerName("TopText");
            disc->enabled = DrawSensor;
        }
        // Out of the field until its finger first touches.
        collider->transform().SetPosition({PARK_X, PARK_Y, 0.0f});
    }
    SetFingerRadius(radius);
    camera = host.engine().mainCamera();
}

void InputManager::SetFingerRadius(float radius) {
    for (CircleCollider2D* collider : colTouch) {
        if (!collider) continue;
        collider->SetRadius(radius);
        // The disc is drawn at the circle's size.
        auto* disc = collider->gameObject().GetComponent<SpriteRenderer>();
        if (disc && disc->drawMode == SpriteRenderer::DrawMode::Sliced) disc->size = {2 * radius, 2 * radius};
    }
}

bool InputManager::Looks(const Touch& t, bool began, bool movedOrStationary, bool ended) {
    switch (t.phase) {
        case TouchPhase::Began:
            return began;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            return movedOrStationary;
        case TouchPhase::Ended:
            return ended;
        case TouchPhase::Canceled:
            return false;
    }
    return false;
}

void InputManager::SetListRows(std::span<const ListPointer::Area> rows) {
    listRows_.assign(rows.begin(), rows.end());
    listRowsFrame_ = Host::Current().time().frameCount;
}

bool InputManager::ListFinger(const Touch& touch) {
    bool& mine = listFinger_[static_cast<size_t>(touch.fingerId)];
    if (touch.phase != TouchPhase::Began) return mine;
    mine = false;
    Host& host = Host::Current();
    // The rows as the list last saw them (this frame's or the last one's: the list may ask after
    // the sensors do).
    if (listRowsFrame_ < host.time().frameCount - 1) return false;
    Vector2 world = touch.position;
    if (camera) world = camera->ScreenToWorld(touch.position, host.screenWidth(), host.screenHeight());
    for (const ListPointer::Area& row : listRows_) mine = mine || row.Contains(world);
    return mine;
}

int InputManager::Probe(InputManager* input, const Touch& touch) {
    if (!input || touch.fingerId < 0 || touch.fingerId >= FINGER_MAX) return -1;
    if (input->ListFinger(touch)) {
        // The list's finger overlaps nothing.
        Park(input, touch.fingerId);
        input->colResults.fill(nullptr);
        return 0;
    }
    input->nFingerId = touch.fingerId;
    CircleCollider2D* circle = input->colTouch[touch.fingerId];
    if (!circle) return -1;
    Host& host = Host::Current();
    Vector2 world = touch.position;
    if (input->camera)
        world = input->camera->ScreenToWorld(touch.position, host.screenWidth(), host.screenHeight());
    circle->transform().SetPosition({world.x, world.y, 0.0f});
    input->colResults.fill(nullptr);
    return host.physics().OverlapCollider(*circle, input->colResults);
}

bool InputManager::ResultsHold(const InputManager* input, int count, const std::string& tag) {
    for (int i = 0; i < count; ++i) {
        const Collider2D* c = input->colResults[i];
        if (c && c->gameObject().tag() == tag) return true;
    }
    return false;
}

void InputManager::Park(InputManager* input, int finger) {
    if (!input || finger < 0 || finger >= FINGER_MAX) return;
    if (CircleCollider2D* circle = input->colTouch[finger])
        circle->transform().SetPosition({PARK_X, PARK_Y, 0.0f});
    input->PushSensor[finger].clear();
}

bool InputManager::OnTouch(const GameObject* sensor) {
    if (!sensor) return false;
    const auto touches = Host::Current().input().touches();
    if (touches.empty()) return false;
    InputManager* input = Current();
    for (const Touch& t : touches) {
        if (!Looks(t, true, true, false)) continue;
        if (ResultsHold(input, Probe(input, t), sensor->tag())) return true;
    }
    return false;
}

bool InputManager::OnTouchLong(const GameObject* sensor) {
    if (!sensor) return false;
    const auto touches = Host::Current().input().touches();
    if (touches.empty()) return false;
    InputManager* input = Current();
    for (const Touch& t : touches) {
        if (!Looks(t, false, true, false)) continue;
        if (ResultsHold(input, Probe(input, t), sensor->tag())) return true;
    }
    return false;
}

bool InputManager::OnTouchDown(const GameObject* sensor) {
    if (!sensor) return false;
    const auto touches = Host::Current().input().touches();
    if (touches.empty()) return false;
    InputManager* input = Current();
    for (const Touch& t : touches) {
        if (!Looks(t, true, false, false)) continue;
        if (ResultsHold(input, Probe(input, t), sensor->tag())) {
            input->PushSensor[t.fingerId].push_back(sensor->name());
            return true;
        }
    }
    return false;
}

bool InputManager::OnTouchMoved(const GameObject* sensor) {
    if (!sensor) return false;
    const auto touches = Host::Current().input().touches();
    if (touches.empty()) return false;
    InputManager* input = Current();
    for (const Touch& t : touches) {
        if (!Looks(t, false, true, false)) continue;
        if (!ResultsHold(input, Probe(input, t), sensor->tag())) continue;
        auto& entered = input->PushSensor[t.fingerId];
        if (std::find(entered.begin(), entered.end(), sensor->name()) != entered.end()) continue;
        entered.push_back(sensor->name());
        return true;
    }
    return false;
}

bool InputManager::OnTouchMovedUp(const GameObject* sensor) {
    if (!sensor) return true;
    const auto touches = Host::Current().input().touches();
    if (touches.empty()) return true;
    InputManager* input = Current();
    bool answer = true;
    for (const Touch& t : touches) {
        if (!Looks(t, true, true, false)) continue;
        const int count = Probe(input, t);
        if (count < 0) continue;
        if (ResultsHold(input, count, sensor->tag())) {
            answer = false;
            continue;
        }
        auto& entered = input->PushSensor[t.fingerId];
        if (auto it = std::find(entered.begin(), entered.end(), sensor->name()); it != entered.end())
            entered.erase(it);
    }
    return answer;
}

bool InputManager::OnTouchUp(const GameObject* sensor) {
    if (!sensor) return false;
    const auto touches = Host::Current().input().touches();
    if (touches.empty()) return false;
    InputManager* input = Current();
    bool resting = false;
    for (const Touch& t : touches) {
        if (Looks(t, false, true, false) && ResultsHold(input, Probe(input, t), sensor->tag()))
            resting = true;
    }
    bool lifted = false;
    for (const Touch& t : touches) {
        if (t.phase != TouchPhase::Ended) continue;
        if (ResultsHold(input, Probe(input, t), sensor->tag())) lifted = true;
        Park(input, t.fingerId);
    }
    return lifted && !resting;
}

bool InputManager::OnTouchDownAny() {
    for (const Touch& t : Host::Current().input().touches()) {
        if (t.phase == TouchPhase::Began) return true;
    }
    return false;
}

bool InputManager::OnTouchUpAny() {
    const auto touches = Host::Current().input().touches();
    if (touches.empty()) return false;
    InputManager* input = Current();
    bool any = false;
    for (const Touch& t : touches) {
        if (t.phase != TouchPhase::Ended) continue;
        Park(input, t.fingerId);
        any = true;
    }
    return any;
}

}  // namespace korvex
