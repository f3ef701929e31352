#pragma once
// Finger circles against named sensors. Every finger drives a small circle of its own; the queries
// answer whether some finger's circle overlaps a sensor in the way asked (just pressed, slid in,
// resting, left, lifted). Sensors are matched by tag. Each screen has one input manager, which
// holds that screen's circles, camera and per-finger lists and prepares the circles (its
// children) when created. The queries are static so that any component of the screen may ask:
// they reach the manager of the screen on show through its tag (none: no circle answers).
//
// Finger identifiers are slot numbers 0..9; a touch with another identifier is not looked at.
//
// When: after a query that answered true, LastTime tells when what it found began, on the arrival
// times of the touches (Input.h): a press, slide-in or resting finger since the moment the finger
// came onto the sensor (the latest stretch of its path on the sensor), a release since the moment
// the last finger left it. So a press is judged at its arrival, not at the frame that reports it.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "input/ListPointer.h"
#include "platform/Component.h"
#include "platform/Input.h"

namespace korvex {

class Camera;
class CircleCollider2D;
class Collider2D;
class GameObject;

class Scene;
class Texture;

class InputManager : public Component {
  public:
    enum class SCENE { TITLE = 0, SELECT_MODE, SELECT_MUSIC, COURSE_MODE, GAME, RESULT, MAX };
    enum class TouchMode { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4, None = 99 };

    static constexpr int FINGER_MAX = 10;
    static constexpr float DEFAULT_RADIUS = 0.35f;
    static constexpr float PARK_X = 50.0f;
    static constexpr float PARK_Y = 50.0f;
    // The tag of the object that holds a screen's input manager.
    static constexpr const char* TAG = "TouchInput";

    explicit InputManager(SCENE scene = SCENE::TITLE) : nowScene(scene) {}
    InputManager(const InputManager&) = default;

    void Awake() override;

    // A screen's touch input under `parent`: "TouchInput" with the FINGER_MAX finger circles
    // (tagged "Finger") as children, each drawn as `disc` when one is given, this manager for
    // `inputScene` and the keyboard's buttons. Returns the touch object.
    static GameObject* CreateTouch(Scene& scene, GameObject* parent, SCENE inputScene,
                                   std::shared_ptr<Texture> disc = nullptr);

    static bool OnTouch(const GameObject* sensor);
    static bool OnTouchLong(const GameObject* sensor);
    static bool OnTouchDown(const GameObject* sensor);
    static bool OnTouchMoved(const GameObject* sensor);
    static bool OnTouchMovedUp(const GameObject* sensor);
    static bool OnTouchUp(const GameObject* sensor);
    static bool OnTouchDownAny();
    static bool OnTouchUpAny();
    // When the condition the last positional query answered true for began: for OnTouch,
    // OnTouchLong, OnTouchDown and OnTouchMoved the moment the finger that answered came onto the
    // sensor without leaving it since (as far back as this turn's path shows; a finger with no event
    // this turn, since its last one); for OnTouchUp and OnTouchMovedUp the moment the last finger
    // that left the sensor in this turn left it (lifted, canceled or slid off). Unknown (a NaN host
    // time) after a false answer, a query of another kind, or when no finger left this turn.
    static EventTime LastTime();
    // The moment the last finger that left `sensor` in this turn left it (lifted, canceled or slid
    // off); unknown when none did.
    static EventTime LeftTime(const GameObject* sensor);
    // The latest stretch of time a finger spent on `sensor` that ended in this turn (it lifted, was
    // canceled, slid off or crossed the sensor between two turns): when it began (unknown when the
    // finger was on the sensor at the last turn already) and when it ended. False when none did.
    static bool LastContact(const GameObject* sensor, EventTime& began, EventTime& ended);

    // The input manager of the screen on show, nullptr when it has none.
    static InputManager* Current();

    // The finger circles' radius (field units), their discs drawn at that size.
    void SetFingerRadius(float radius);
    // The rows of the list on show, handed over by its ListPointer each frame: a finger that
    // touches down on one belongs to the list until it lifts, and no sensor feels it (a row close
    // to the field would otherwise press the rim buttons under the finger's circle). Rows not
    // handed over again for a frame no longer take fingers.
    void SetListRows(std::span<const ListPointer::Area> rows);

    SCENE nowScene;

    // This screen's state: the camera that maps touches to the field, the finger circles by
    // slot, the last finger probed, the sensors each finger has entered (each list starts with an
    // empty name, which never matches), the last overlap results, and whether the circles show.
    Camera* camera = nullptr;
    std::array<CircleCollider2D*, FINGER_MAX> colTouch{};
    int nFingerId = -1;
    std::array<std::vector<std::string>, FINGER_MAX> PushSensor;
    std::array<Collider2D*, FINGER_MAX> colResults{};
    bool DrawSensor = false;

  private:
    // Whether the touch's finger is a list's (SetListRows); decided when it touches down.
    bool ListFinger(const Touch& touch);
    std::vector<ListPointer::Area> listRows_;
    std::int64_t listRowsFrame_ = -2;
    std::array<bool, FINGER_MAX> listFinger_{};

    // What LastTime reads: the kind of the last true query, its sensor and the touch that answered.
    enum class Answer { NONE, ENTERED, LEFT };
    Answer lastAnswer_ = Answer::NONE;
    const GameObject* lastSensor_ = nullptr;
    int lastTouch_ = -1;
    static void Answered(InputManager* input, Answer answer, const GameObject* sensor, int touch);
    // Whether the finger's circle at a screen position overlaps the tagged sensor (the circle is
    // put back where it was).
    static bool Over(InputManager* input, int finger, Vector2 screen, const std::string& tag);
    static EventTime ArrivedAt(InputManager* input, const Touch& touch, const GameObject* sensor);
    // The touch's last stretch on the sensor when it ended in this turn (false otherwise): when it
    // began (unknown when the finger was on the sensor at the last turn already) and ended.
    static bool ContactOf(InputManager* input, const Touch& touch, const GameObject* sensor, EventTime& began,
                          EventTime& ended);
    // Moves the touch's circle to the touch and fills colResults; returns the number of results,
    // or -1 when the touch has no circle (or the screen no manager).
    static int Probe(InputManager* input, const Touch& touch);
    static bool ResultsHold(const InputManager* input, int count, const std::string& tag);
    static void Park(InputManager* input, int finger);
    static bool Looks(const Touch& touch, bool began, bool movedOrStationary, bool ended);
};

}  // namespace korvex
