// Finger circles against the field's sensors, driven by scripted touches in the headless host.
#include <gtest/gtest.h>

#include "core/ConfKey.h"
#include "core/Define.h"
#include "input/InputManager.h"
#include "platform/Camera.h"
#include "platform/CircleCollider2D.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/headless/HeadlessHost.h"
#include "state/GameConfig.h"
#include "ui/GameField.h"

namespace korvex {
namespace {

// Each test gets a freshly loaded "Field" scene, scripts fingers on the host's clock, runs the
// host up to the touch's time and then asks InputManager's static queries about sensor objects
// looked up by tag. A touch is set 0.05 s ahead of the current time, so it arrives in a frame that
// has yet to run.
class InputManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { Open(InputManager::SCENE::GAME, 0); }

    // The sensor type is written before the load because the scene builder reads it from the
    // preferences when it runs. Calling this again replaces the field, so sensor pointers taken
    // earlier must be looked up again. The ASSERT inside ends only this method, not the test that
    // called it.
    void Open(InputManager::SCENE scene, int sensorType) {
        GameConfig::Set(host.preferences(), ConfKeys::conf_SensorType, sensorType);
        host.scenes().Register("Field", [this, scene](Scene& s) {
            GameObject* cam = s.CreateGameObject("Main Camera");
            cam->SetTag("MainCamera");
            cam->AddComponent<Camera>()->orthographicSize = 8.0f;
            field = GameField::Build(s, 0, scene);
            SensorLayout::Apply(field.sensors, host.preferences());
        });
        ASSERT_TRUE(host.LoadScene("Field").ok());
        host.RunFrames(1);
    }

    const GameObject* Sensor(int point) const {
        return GameObject::FindWithTag(SensorLayout::SensorTag(point));
    }
    Vector2 At(int point) const {
        // Only points below 16 have an entry in posSENSORS; a higher point stands at the world's
        // origin, so the table is not read past that index.
        const Vector2 p = point < 16 ? Define::posSENSORS[point] : Vector2{0, 0};
        return host.WorldToScreen(p);
    }
    double Now() const { return host.hostTime(); }

    HeadlessHost host{600, 960, 1.0 / 60.0};
    GameField::Parts field;
};

TEST_F(InputManagerTest, WithoutTouchesOnlyMovedUpHolds) {
    for (int p = 0; p < Define::POINT_MAX; ++p) {
        const GameObject* s = Sensor(p);
        ASSERT_NE(s, nullptr) << p;
        // OnTouchMovedUp reports that no finger is on the sensor, not the moment one leaves, which
        // is why it holds here while the other queries are false.
        EXPECT_TRUE(InputManager::OnTouchMovedUp(s));
        EXPECT_FALSE(InputManager::OnTouch(s));
        EXPECT_FALSE(InputManager::OnTouchLong(s));
        EXPECT_FALSE(InputManager::OnTouchDown(s));
        EXPECT_FALSE(InputManager::OnTouchMoved(s));
        EXPECT_FALSE(InputManager::OnTouchUp(s));
    }
    EXPECT_FALSE(InputManager::OnTouchDownAny());
    EXPECT_FALSE(InputManager::OnTouchUpAny());
}

TEST_F(InputManagerTest, EverySensorAnswersAtItsCentreInBothLayouts) {
    for (int type = 0; type < 2; ++type) {
        Open(InputManager::SCENE::GAME, type);
        for (int p = 0; p < Define::POINT_MAX; ++p) {
            const double t = Now() + 0.05;
            host.TouchDown(t, 0, At(p));
            host.RunUntilTime(t);
            EXPECT_TRUE(InputManager::OnTouchDown(Sensor(p))) << "layout " << type << " sensor " << p;
            // The ring segments are apart; the option circles overlap their neighbours.
            for (int q = 0; q < Define::POINT_MAX && type == 0; ++q) {
                if (q == p) continue;
                EXPECT_FALSE(InputManager::OnTouch(Sensor(q))) << type << " " << p << " also " << q;
            }
            // The finger is lifted before the next sensor is tried, so slot 0 starts each round
            // free and the next press is a new touch rather than a slide.
            host.TouchUp(t + 0.05, 0, At(p));
            host.RunUntilTime(t + 0.05);
            EXPECT_TRUE(InputManager::OnTouchUp(Sensor(p)));
        }
    }
}

// Finger 0 stays down from t while finger 1 presses at t + 0.1 and lifts at t + 0.2. The lift of
// one finger is no release as long as another still holds the sensor.
TEST_F(InputManagerTest, ARestingFingerKeepsTheSensorFromReleasing) {
    const double t = Now() + 0.05;
    host.TouchDown(t, 0, At(Define::A3));
    host.TouchDown(t + 0.1, 1, At(Define::A3));
    host.TouchUp(t + 0.2, 1, At(Define::A3));
    host.RunUntilTime(t + 0.2);
    EXPECT_FALSE(InputManager::OnTouchUp(Sensor(Define::A3)));
    EXPECT_TRUE(InputManager::OnTouchLong(Sensor(Define::A3)));
}

TEST_F(InputManagerTest, SlidingBackIntoASensorCountsAgain) {
    const GameObject* a1 = Sensor(Define::A1);
    const GameObject* a2 = Sensor(Define::A2);
    int movedA1 = 0, movedA2 = 0, down = 0;
    // Every query is made once a frame for both sensors. OnTouchMovedUp's answer is dropped, but
    // the call stays part of the polling round.
    auto frame = [&] {
        down += InputManager::OnTouchDown(a1);
        down += InputManager::OnTouchDown(a2);
        movedA1 += InputManager::OnTouchMoved(a1);
        movedA2 += InputManager::OnTouchMoved(a2);
        InputManager::OnTouchMovedUp(a1);
        InputManager::OnTouchMovedUp(a2);
    };
    const double t = Now() + 0.05;
    host.TouchDown(t, 0, At(Define::A1));
    host.TouchMove(t + 0.1, 0, At(Define::A2));
    host.TouchMove(t + 0.2, 0, At(Define::A1));
    // One frame is run per turn. The finger rests about six frames (0.1 s at 60 a second) at each
    // stop, so the counts of 1 below show that an entry is reported once and not on each frame of
    // the rest. The first press counts as down, and the later arrivals on A2 and A1 as moved.
    for (double until = t; until < t + 0.3; until += 1.0 / 60.0) {
        host.RunUntilTime(until);
        frame();
    }
    EXPECT_EQ(down, 1);
    EXPECT_EQ(movedA2, 1);
    EXPECT_EQ(movedA1, 1);
}

TEST_F(InputManagerTest, TwoFingersOnOneSensorInOneFrame) {
    const GameObject* a5 = Sensor(Define::A5);
    const double t = Now() + 0.05;
    host.TouchDown(t, 0, At(Define::A5));
    host.TouchDown(t, 1, At(Define::A5));
    host.RunUntilTime(t);
    // One call a frame, as the judge engine makes: only the first finger is recorded.
    EXPECT_TRUE(InputManager::OnTouchDown(a5));
    // The list has one entry for a finger that rests on a sensor but has not been answered for,
    // and a second once OnTouchDown has reported it. Finger 1 is still at one here.
    EXPECT_EQ(InputManager::Current()->PushSensor[1].size(), 1u);
    host.RunFrames(1);
    // The finger left unrecorded in the last frame is reported now as moved in. That answer
    // records it, so the same question asked again in this frame is false.
    EXPECT_TRUE(InputManager::OnTouchMoved(a5));
    EXPECT_FALSE(InputManager::OnTouchMoved(a5));
}

TEST_F(InputManagerTest, ALiftedFingerIsParked) {
    const double t = Now() + 0.05;
    host.TouchDown(t, 2, At(Define::C));
    host.TouchUp(t + 0.1, 2, At(Define::C));
    host.RunUntilTime(t + 0.1);
    EXPECT_TRUE(InputManager::OnTouchUpAny());
    const Vector3 parked = InputManager::Current()->colTouch[2]->transform().position();
    EXPECT_EQ(parked.x, InputManager::PARK_X);
    EXPECT_EQ(parked.y, InputManager::PARK_Y);
    EXPECT_TRUE(InputManager::Current()->PushSensor[2].empty());
    EXPECT_TRUE(InputManager::OnTouchMovedUp(Sensor(Define::C)));
}

TEST_F(InputManagerTest, FingerRadiusFollowsTheOptionOnFieldScreensOnly) {
    GameConfig::Set(host.preferences(), ConfKeys::conf_TouchRad, 0.8f);
    // The radius was stored after SetUp had already built a field, so the scene is opened again to
    // get a manager that sees it. TITLE keeps the default radius although the option is still 0.8.
    Open(InputManager::SCENE::SELECT_MUSIC, 0);
    EXPECT_FLOAT_EQ(InputManager::Current()->colTouch[0]->radius(), 0.8f);
    Open(InputManager::SCENE::TITLE, 0);
    EXPECT_FLOAT_EQ(InputManager::Current()->colTouch[9]->radius(), InputManager::DEFAULT_RADIUS);
}

// Finger 12 has no circle, so the sensor under it must look untouched to each query,
// OnTouchMovedUp included.
TEST_F(InputManagerTest, FingersBeyondTheTenSlotsAreNotLookedAt) {
    const double t = Now() + 0.05;
    host.TouchDown(t, 12, At(Define::A4));
    host.RunUntilTime(t);
    EXPECT_FALSE(InputManager::OnTouchDown(Sensor(Define::A4)));
    EXPECT_FALSE(InputManager::OnTouch(Sensor(Define::A4)));
    EXPECT_TRUE(InputManager::OnTouchMovedUp(Sensor(Define::A4)));
}

TEST_F(InputManagerTest, EachScreenAsksItsOwnManager) {
    InputManager* first = InputManager::Current();
    ASSERT_NE(first, nullptr);
    const double t = Now() + 0.05;
    host.TouchDown(t, 0, At(Define::A2));
    host.RunUntilTime(t);
    ASSERT_TRUE(InputManager::OnTouchDown(Sensor(Define::A2)));
    // Two entries: the contact itself and the OnTouchDown answer just given. The next manager is
    // expected to have only the contact, because nobody has asked it yet.
    ASSERT_EQ(first->PushSensor[0].size(), 2u);

    // The next screen's manager starts with its own circles and empty lists.
    Open(InputManager::SCENE::GAME, 0);
    InputManager* second = InputManager::Current();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->PushSensor[0].size(), 1u);
    EXPECT_EQ(&second->colTouch[0]->gameObject().scene(), &host.scenes().activeScene());
    EXPECT_TRUE(InputManager::OnTouch(Sensor(Define::A2))) << "the finger still rests there";

    // A screen without touch input: no circle answers, the lists of none are kept.
    host.scenes().Register("Bare", [](Scene& s) {
        GameObject* sensor = s.CreateGameObject("Sensor");
        // The bare sensor carries A2's tag so that Sensor() finds it in this scene too.
        sensor->SetTag(SensorLayout::SensorTag(Define::A2));
        sensor->AddComponent<CircleCollider2D>(0.6f);
    });
    ASSERT_TRUE(host.LoadScene("Bare").ok());
    host.RunFrames(1);
    EXPECT_EQ(InputManager::Current(), nullptr);
    EXPECT_FALSE(InputManager::OnTouch(Sensor(Define::A2)));
    EXPECT_TRUE(InputManager::OnTouchMovedUp(Sensor(Define::A2)));
    host.TouchUp(Now() + 0.05, 0, At(Define::A2));
    host.RunUntilTime(Now() + 0.05);
    // The release is still reported with no current manager, so this query does not depend on the
    // finger circles.
    EXPECT_TRUE(InputManager::OnTouchUpAny());
}

}  // namespace
}  // namespace korvex
