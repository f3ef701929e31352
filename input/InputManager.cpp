/*
 * Answers sensor questions by moving a finger's circle to its touch, asking the physics for
 * overlaps and comparing the tags of what was hit. Awake collects the circles by slot; after that
 * each positional query filters the turn's touches by phase, probes them and notes its answer for
 * LastTime. Queries share the circles, the overlap results and the lists of entered sensors, so
 * one query overwrites what the one before it left there. LastTime therefore has to be asked right
 * after the query it is about, and in the same turn, because a press or slide is noted as an index
 * into that turn's touches.
 */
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

// The fingers are created in slot order, because Awake takes child i as the circle of finger i.
// The manager is added after them, so its Awake finds them in place however early it runs.
GameObject* InputManager::CreateTouch(Scene& scene, GameObject* parent, SCENE inputScene,
                                      std::shared_ptr<Texture> disc) {
    GameObject* touch = scene.CreateGameObject("TouchInput", parent);
    for (int i = 0; i < FINGER_MAX; ++i) {
        GameObject* finger = scene.CreateGameObject("Finger" + std::to_string(i), touch);
        finger->SetTag("Finger");
        finger->AddComponent<CircleCollider2D>(DEFAULT_RADIUS);
        // Without a disc the finger keeps its collider and still answers queries; just the drawing
        // is skipped.
        if (!disc) continue;
        auto* sr = finger->AddComponent<SpriteRenderer>(disc);
        sr->drawMode = SpriteRenderer::DrawMode::Sliced;
        sr->size = {2 * DEFAULT_RADIUS, 2 * DEFAULT_RADIUS};
    }
    touch->AddComponent<InputManager>(inputScene);
    touch->AddComponent<KeyboardButtons>();
    return touch;
}

// Looks the object up by tag on each call, so a caller holds no pointer that could outlive a
// screen. The result is also nullptr when the tagged object carries no manager.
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

    // The configured radius and the choice to show the discs apply on these two screens; elsewhere
    // the circles have DEFAULT_RADIUS and the discs keep the enabled state they had.
    const bool fieldScreen = nowScene == SCENE::GAME || nowScene == SCENE::SELECT_MUSIC;
    const float radius =
        fieldScreen ? GameConfig::Get(host.preferences(), ConfKeys::conf_TouchRad) : DEFAULT_RADIUS;
    const auto& children = transform().children();
    // Bounded on both sides: children past the tenth are ignored, and a slot without a child stays
    // null, which Probe, Over and Park check for.
    for (std::size_t i = 0; i < children.size() && i < colTouch.size(); ++i) {
        GameObject& circle = children[i]->gameObject();
        auto* collider = circle.GetComponent<CircleCollider2D>();
        // The index still advances here, so the fingers after a child without a collider keep
        // their slot numbers.
        if (!collider) continue;
        colTouch[i] = collider;
        if (auto* disc = circle.GetComponent<SpriteRenderer>(); disc && fieldScreen) {
            disc->SetSortingLayerName("TopText");
            disc->enabled = DrawSensor;
        }
        // Out of the field until its finger first touches.
        collider->transform().SetPosition({PARK_X, PARK_Y, 0.0f});
    }
    // Has to follow the loop, since it works through colTouch.
    SetFingerRadius(radius);
    // Kept for later queries. While it is null, touch positions are used as field positions
    // unconverted.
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

// Phase filter for the queries. Moved and Stationary share one flag because a finger held down may
// report either, and a canceled touch passes no filter.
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
    // Copied, because a span does not own the rows and the caller's storage may change before a
    // finger touches down.
    listRows_.assign(rows.begin(), rows.end());
    listRowsFrame_ = Host::Current().time().frameCount;
}

// The choice is made while the touch is in Began and read back in its later phases, so a finger
// that slides off the row stays the list's. The finger identifier indexes the array unchecked;
// Probe tests its range first.
bool InputManager::ListFinger(const Touch& touch) {
    bool& mine = listFinger_[static_cast<size_t>(touch.fingerId)];
    if (touch.phase != TouchPhase::Began) return mine;
    // Cleared first, so a new finger in a reused slot does not inherit the previous one's answer.
    mine = false;
    Host& host = Host::Current();
    // The rows as the list last saw them (this frame's or the last one's: the list may ask after
    // the sensors do).
    if (listRowsFrame_ < host.time().frameCount - 1) return false;
    // Rows handed over in frame 7 still count in frame 8 and are ignored from frame 9 on.
    Vector2 world = touch.position;
    if (camera) world = camera->ScreenToWorld(touch.position, host.screenWidth(), host.screenHeight());
    for (const ListPointer::Area& row : listRows_) mine = mine || row.Contains(world);
    return mine;
}

// Leaves the circle at the touch, so later overlaps start from there. Zero means the finger was
// looked at and hit nothing, while -1 means it could not be looked at; OnTouchMovedUp relies on
// the difference.
int InputManager::Probe(InputManager* input, const Touch& touch) {
    if (!input || touch.fingerId < 0 || touch.fingerId >= FINGER_MAX) return -1;
    if (input->ListFinger(touch)) {
        // The list's finger overlaps nothing.
        Park(input, touch.fingerId);
        // Emptied so that hits of the finger probed before are not taken for this one's.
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

// A count of -1 or 0 skips the loop, so a null manager is not dereferenced when Probe has returned
// -1. Queries can pass Probe's result straight in.
bool InputManager::ResultsHold(const InputManager* input, int count, const std::string& tag) {
    for (int i = 0; i < count; ++i) {
        const Collider2D* c = input->colResults[i];
        if (c && c->gameObject().tag() == tag) return true;
    }
    return false;
}

// Besides moving the circle out of the field, this forgets the sensors the finger had entered, so
// the next finger in the slot can slide onto the same sensors and be reported again.
void InputManager::Park(InputManager* input, int finger) {
    if (!input || finger < 0 || finger >= FINGER_MAX) return;
    if (CircleCollider2D* circle = input->colTouch[finger])
        circle->transform().SetPosition({PARK_X, PARK_Y, 0.0f});
    input->PushSensor[finger].clear();
}

void InputManager::Answered(InputManager* input, Answer answer, const GameObject* sensor, int touch) {
    if (!input) return;
    input->lastAnswer_ = answer;
    input->lastSensor_ = sensor;
    input->lastTouch_ = touch;
}

// The first touch in list order that overlaps the sensor answers, and the touches after it are not
// probed. The answer is reset before anything else, so each early return leaves LastTime with
// nothing to report.
bool InputManager::OnTouch(const GameObject* sensor) {
    InputManager* input = Current();
    Answered(input, Answer::NONE, nullptr, -1);
    if (!sensor) return false;
    const auto touches = Host::Current().input().touches();
    if (touches.empty()) return false;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const Touch& t = touches[i];
        if (!Looks(t, true, true, false)) continue;
        if (ResultsHold(input, Probe(input, t), sensor->tag())) {
            // The position in the touch list is stored, not the finger identifier, as LastTime
            // indexes the list with it.
            Answered(input, Answer::ENTERED, sensor, static_cast<int>(i));
            return true;
        }
    }
    return false;
}

// Like OnTouch but without Began: a finger counts from the turn after its press.
bool InputManager::OnTouchLong(const GameObject* sensor) {
    InputManager* input = Current();
    Answered(input, Answer::NONE, nullptr, -1);
    if (!sensor) return false;
    const auto touches = Host::Current().input().touches();
    if (touches.empty()) return false;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const Touch& t = touches[i];
        if (!Looks(t, false, true, false)) continue;
        if (ResultsHold(input, Probe(input, t), sensor->tag())) {
            Answered(input, Answer::ENTERED, sensor, static_cast<int>(i));
            return true;
        }
    }
    return false;
}

bool InputManager::OnTouchDown(const GameObject* sensor) {
    InputManager* input = Current();
    Answered(input, Answer::NONE, nullptr, -1);
    if (!sensor) return false;
    const auto touches = Host::Current().input().touches();
    if (touches.empty()) return false;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const Touch& t = touches[i];
        if (!Looks(t, true, false, false)) continue;
        if (ResultsHold(input, Probe(input, t), sensor->tag())) {
            // Noted as entered, so OnTouchMoved does not report the pressing finger as sliding
            // onto the same sensor in the next turn. A true ResultsHold implies that the manager
            // exists and the identifier is in range.
            input->PushSensor[t.fingerId].push_back(sensor->name());
            Answered(input, Answer::ENTERED, sensor, static_cast<int>(i));
            return true;
        }
    }
    return false;
}

// Reports each entry once per finger. A finger that pressed A and slides to B gets true for B one
// time, then false until OnTouchMovedUp or Park removes B from its list. Overlap is matched by tag
// but entries are remembered by name, so sensors sharing a tag are remembered separately.
bool InputManager::OnTouchMoved(const GameObject* sensor) {
    InputManager* input = Current();
    Answered(input, Answer::NONE, nullptr, -1);
    if (!sensor) return false;
    const auto touches = Host::Current().input().touches();
    if (touches.empty()) return false;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const Touch& t = touches[i];
        if (!Looks(t, false, true, false)) continue;
        if (!ResultsHold(input, Probe(input, t), sensor->tag())) continue;
        auto& entered = input->PushSensor[t.fingerId];
        // Moves on instead of returning, because another finger may be entering the sensor in the
        // same turn.
        if (std::find(entered.begin(), entered.end(), sensor->name()) != entered.end()) continue;
        entered.push_back(sensor->name());
        Answered(input, Answer::ENTERED, sensor, static_cast<int>(i));
        return true;
    }
    return false;
}

// True while no pressed, moving or resting finger overlaps the sensor, hence also with no touches
// or no sensor. It is a state, not an event, and repeats each turn until a finger comes back.
bool InputManager::OnTouchMovedUp(const GameObject* sensor) {
    InputManager* input = Current();
    Answered(input, Answer::LEFT, sensor, -1);
    if (!sensor) return true;
    const auto touches = Host::Current().input().touches();
    if (touches.empty()) return true;
    // There is no early exit once a finger is found on the sensor: the others still need the
    // sensor taken off their lists, or they could not enter it again.
    bool answer = true;
    for (const Touch& t : touches) {
        if (!Looks(t, true, true, false)) continue;
        const int count = Probe(input, t);
        // Also guards the list access below, since -1 covers a missing manager and an identifier
        // out of range.
        if (count < 0) continue;
        if (ResultsHold(input, count, sensor->tag())) {
            answer = false;
            continue;
        }
        auto& entered = input->PushSensor[t.fingerId];
        if (auto it = std::find(entered.begin(), entered.end(), sensor->name()); it != entered.end())
            entered.erase(it);
    }
    if (!answer) Answered(input, Answer::NONE, nullptr, -1);
    return answer;
}

// A lift counts when no other finger still rests on the sensor: with two fingers on it, lifting
// one gives false and lifting the second gives true.
bool InputManager::OnTouchUp(const GameObject* sensor) {
    InputManager* input = Current();
    Answered(input, Answer::NONE, nullptr, -1);
    if (!sensor) return false;
    const auto touches = Host::Current().input().touches();
    if (touches.empty()) return false;
    bool resting = false;
    for (const Touch& t : touches) {
        if (Looks(t, false, true, false) && ResultsHold(input, Probe(input, t), sensor->tag()))
            resting = true;
    }
    bool lifted = false;
    for (const Touch& t : touches) {
        if (t.phase != TouchPhase::Ended) continue;
        if (ResultsHold(input, Probe(input, t), sensor->tag())) lifted = true;
        // Parked after the probe, which had moved the circle back to the touch. Each lifted finger
        // is parked whichever sensor was asked about; a query for another sensor in this turn
        // probes it afresh.
        Park(input, t.fingerId);
    }
    if (lifted && !resting) Answered(input, Answer::LEFT, sensor, -1);
    return lifted && !resting;
}

bool InputManager::Over(InputManager* input, int finger, Vector2 screen, const std::string& tag) {
    if (!input || finger < 0 || finger >= FINGER_MAX) return false;
    CircleCollider2D* circle = input->colTouch[finger];
    if (!circle) return false;
    Host& host = Host::Current();
    // Remembered because the time questions test past positions, and the circle should stay where
    // the last query left it. The shared overlap results are overwritten all the same.
    const Vector3 was = circle->transform().position();
    Vector2 world = screen;
    if (input->camera) world = input->camera->ScreenToWorld(screen, host.screenWidth(), host.screenHeight());
    circle->transform().SetPosition({world.x, world.y, 0.0f});
    input->colResults.fill(nullptr);
    const bool over = ResultsHold(input, host.physics().OverlapCollider(*circle, input->colResults), tag);
    circle->transform().SetPosition(was);
    return over;
}

EventTime InputManager::ArrivedAt(InputManager* input, const Touch& t, const GameObject* sensor) {
    // The latest stretch of the path on the sensor, back from where the finger is now.
    EventTime at = t.at;
    // Counts down without letting the unsigned index wrap. For samples off, on, on it returns the
    // time of the second; if the newest sample is off the sensor, or there are none, the touch's
    // own time stands.
    for (std::size_t k = t.path.size(); k-- > 0;) {
        if (!Over(input, t.fingerId, t.path[k].position, sensor->tag())) break;
        at = t.path[k].at;
    }
    return at;
}

bool InputManager::ContactOf(InputManager* input, const Touch& t, const GameObject* sensor, EventTime& began,
                             EventTime& ended) {
    began = ended = EventTime{};
    const std::string& tag = sensor->tag();
    // The path is not searched here, so the beginning stays unknown.
    if (t.phase == TouchPhase::Canceled) {
        if (!Over(input, t.fingerId, t.position, tag)) return false;
        ended = t.at;
        return true;
    }
    // A resting finger did not move, so it cannot have left the sensor in this turn.
    if (t.phase == TouchPhase::Stationary) return false;
    // Where the finger was at the last turn: at x 300 after moving 40, it was at 260.
    const Vector2 before{t.position.x - t.deltaPosition.x, t.position.y - t.deltaPosition.y};
    // Down this turn: it was nowhere before its first sample.
    const bool wasOn = t.phase != TouchPhase::Began && Over(input, t.fingerId, before, tag);
    const std::size_t n = t.path.size();
    // Just the latest stretch matters. For samples on, off, on with the finger still down, the
    // search stops at the newest sample and the result is false. The value n stands for no sample
    // found.
    std::size_t last = n;  // the last sample on the sensor
    for (std::size_t k = n; k-- > 0;) {
        if (Over(input, t.fingerId, t.path[k].position, tag)) {
            last = k;
            break;
        }
    }
    if (last == n) {
        // Off it all this turn: it left with its first event if it was on it at the last turn.
        if (!wasOn || n == 0) return false;
        ended = t.path.front().at;
        return true;
    }
    // The sample after the last one on the sensor; a lift on the sensor leaves it at the lift.
    if (last + 1 < n)
        ended = t.path[last + 1].at;
    else if (t.phase == TouchPhase::Ended)
        ended = t.at;
    else
        return false;  // still on it
    // Walks back to the start of the unbroken stretch. For samples off, on, on, off, last is 2 and
    // first becomes 1, so the contact runs from the time of sample 1 to that of sample 3.
    std::size_t first = last;
    while (first > 0 && Over(input, t.fingerId, t.path[first - 1].position, tag)) --first;
    // On it since before this turn: when is not known here.
    if (!(first == 0 && wasOn)) began = t.path[first].at;
    return true;
}

// An entry is traced along the path of the one touch that answered, whereas a release looks at all
// touches, since several fingers may have left in the turn.
EventTime InputManager::LastTime() {
    InputManager* input = Current();
    if (!input || !input->lastSensor_ || input->lastAnswer_ == Answer::NONE) return {};
    const auto touches = Host::Current().input().touches();
    if (input->lastAnswer_ == Answer::ENTERED) {
        const int i = input->lastTouch_;
        // The list is fetched anew, so the stored index is checked against its present length.
        if (i < 0 || i >= static_cast<int>(touches.size())) return {};
        return ArrivedAt(input, touches[static_cast<std::size_t>(i)], input->lastSensor_);
    }
    return LeftTime(input->lastSensor_);
}

EventTime InputManager::LeftTime(const GameObject* sensor) {
    InputManager* input = Current();
    EventTime latest;
    if (!input || !sensor) return latest;
    EventTime began, ended;
    for (const Touch& t : Host::Current().input().touches()) {
        // Comparing the time with itself drops an unknown (NaN) one. The negated comparison is
        // true while latest is still NaN, so the first known time is taken; after 2.0, a later 1.5
        // is passed over.
        if (ContactOf(input, t, sensor, began, ended) && ended.host == ended.host &&
            !(ended.host <= latest.host))
            latest = ended;
    }
    return latest;
}

bool InputManager::LastContact(const GameObject* sensor, EventTime& began, EventTime& ended) {
    InputManager* input = Current();
    began = ended = EventTime{};
    if (!input || !sensor) return false;
    bool found = false;
    // Separate from the results, because ContactOf resets its outputs even when it returns false
    // and would wipe the best contact found so far.
    EventTime b, e;
    for (const Touch& t : Host::Current().input().touches()) {
        if (!ContactOf(input, t, sensor, b, e) || !(e.host == e.host)) continue;
        // On equal end times the contact found first is kept.
        if (found && e.host <= ended.host) continue;
        began = b;
        ended = e;
        found = true;
    }
    return found;
}

// Needs no manager and no circles, so a press on a list row counts too, and the answer kept for
// LastTime is left alone.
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
        // Done for each lifted finger, so the loop runs to its end instead of returning at the
        // first. Park accepts a null manager, so the answer is the same on a screen without one.
        Park(input, t.fingerId);
        any = true;
    }
    return any;
}

}  // namespace korvex
