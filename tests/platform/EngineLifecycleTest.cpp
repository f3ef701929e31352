// The loop turn: creation, start, fixed and frame steps, activation, destruction, time.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/headless/HeadlessHost.h"
#include "tests/platform/EngineProbe.h"

namespace korvex {
namespace {

class LifecycleTest : public ::testing::Test {
  protected:
    // A screen with an active probe "a" and an inactive object "b" holding probe "b".
    void BuildTwoProbes(double frameTime) {
        // The builder passed to Register runs when LoadScene is called, so a_ and b_ stay null
        // until the last line of this helper.
        host_.SetFrameTime(frameTime);
        host_.scenes().Register("S", [this](Scene& s) {
            a_ = s.CreateGameObject("a")->AddComponent<Probe>(&log_, "a");
            GameObject* b = s.CreateGameObject("b");
            // Switched off before the probe is added, so loading gives b no Awake. Tests that
            // activate b later rely on that Awake still being due.
            b->SetActive(false);
            b_ = b->AddComponent<Probe>(&log_, "b");
        });
        // A failed ASSERT returns from the enclosing function, so this helper has to return void.
        ASSERT_TRUE(host_.LoadScene("S").ok());
    }

    Log log_;  // outlives the host: OnDestroy writes to it at shutdown
    HeadlessHost host_;
    Probe* a_ = nullptr;
    Probe* b_ = nullptr;
};

TEST_F(LifecycleTest, OrderOfCreationStartAndStepsWithFixedStepsTwiceTheFrameTime) {
    BuildTwoProbes(1.0 / 120.0);
    EXPECT_EQ(Join(log_), "a:Awake");  // b is inactive: no Awake yet
    log_.clear();
    host_.RunFrames(4);
    // A 1/60 fixed step comes every second 1/120 frame, before that frame's Update.
    EXPECT_EQ(Join(log_), "a:Start a:Update a:Fixed a:Update a:Update a:Fixed a:Update");
}

// Each row covers one second of host time (120 x 1/120, 60 x 1/60, 30 x 1/30), so the total is 60
// fixed steps of 1/60 whatever the frame rate. Only their spread over the turns differs.
TEST_F(LifecycleTest, FixedStepsPerFrameTable) {
    struct Case {
        double frameTime;
        int frames;
        int fixedSteps;
        const char* firstTurns;  // the log of the first two turns after Start
    };
    const Case cases[] = {
        {1.0 / 120.0, 120, 60, "a:Update a:Fixed a:Update"},
        {1.0 / 60.0, 60, 60, "a:Fixed a:Update a:Fixed a:Update"},
        {1.0 / 30.0, 30, 60, "a:Fixed a:Fixed a:Update a:Fixed a:Fixed a:Update"},
    };
    for (const Case& c : cases) {
        // Each case gets its own log and host, so no time or entries carry over. The log comes
        // first because the host's probes write to it while the host is destroyed.
        Log log;
        HeadlessHost host(1200, 1920, c.frameTime);
        Probe* p = nullptr;
        host.scenes().Register(
            "S", [&](Scene& s) { p = s.CreateGameObject("a")->AddComponent<Probe>(&log, "a"); });
        ASSERT_TRUE(host.LoadScene("S").ok());
        // The first two turns run alone so that the log holds nothing later. At 1/30 they give two
        // fixed steps and one Update each, six entries after the erase below.
        host.RunFrames(2);
        log.erase(log.begin(), log.begin() + 2);  // Awake, Start
        EXPECT_EQ(Join(log), c.firstTurns) << c.frameTime;
        host.RunFrames(c.frames - 2);
        EXPECT_EQ(p->fixedSteps, c.fixedSteps) << c.frameTime;
        EXPECT_EQ(host.time().frameCount, c.frames);
        EXPECT_NEAR(host.time().fixedTime, 1.0, 1e-9);
    }
}

TEST_F(LifecycleTest, LongFrameRunsAtMostTheCappedFixedSteps) {
    BuildTwoProbes(1.0 / 120.0);
    a_->logFixed = false;
    host_.Step(5.0);  // a hiccup: counted as maximumDeltaTime, and at most 8 steps
    EXPECT_FLOAT_EQ(host_.time().deltaTime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(host_.time().unscaledDeltaTime, 5.0f);
    // The capped frame of 1/3 s holds 20 steps of 1/60. The step limit stops after 8, and the
    // other 12 are dropped.
    EXPECT_EQ(a_->fixedSteps, 8);
    // Two frames of 1/120 add up to one fixed step, so the count goes from 8 to 9. Any of the 12
    // dropped steps still owed would push it higher.
    host_.RunFrames(2);  // the dropped time does not come back as a burst
    EXPECT_EQ(a_->fixedSteps, 9);
}

TEST_F(LifecycleTest, TimeScaleSlowsScaledClocksAndFixedStepsOnly) {
    struct Case {
        float scale;
        int fixedSteps;  // in 1 s of host time at 1/120 frames
        double scaled;   // scaled seconds after it
    };
    // At scale 0.5 one host second gives 0.5 scaled seconds, which is 30 steps of 1/60. Negative
    // and NaN scales must act like 0, since a NaN let through would spread to each clock it is
    // added to.
    const Case cases[] = {{1.0f, 60, 1.0}, {0.5f, 30, 0.5}, {0.0f, 0, 0.0}, {-2.0f, 0, 0.0}, {NAN, 0, 0.0}};
    for (const Case& c : cases) {
        Log log;
        HeadlessHost host;
        Probe* p = nullptr;
        host.scenes().Register(
            "S", [&](Scene& s) { p = s.CreateGameObject("a")->AddComponent<Probe>(&log, "a"); });
        ASSERT_TRUE(host.LoadScene("S").ok());
        // Set after loading but before the first turn, so all 120 turns run at this scale.
        host.time().timeScale = c.scale;
        host.RunFor(1.0);
        EXPECT_EQ(p->fixedSteps, c.fixedSteps) << c.scale;
        EXPECT_NEAR(host.time().time, c.scaled, 1e-9) << c.scale;
        EXPECT_NEAR(host.time().deltaTime, c.scaled / 120.0, 1e-7) << c.scale;
        EXPECT_FALSE(std::isnan(host.time().deltaTime));
        // The unscaled clocks must read the same in every row, even when the scale stops the game.
        // This also pins the default frame time of 1/120 that the table counts on.
        EXPECT_FLOAT_EQ(host.time().unscaledDeltaTime, 1.0f / 120.0f);
        EXPECT_DOUBLE_EQ(host.time().realtimeSinceStartup, 1.0);
    }
}

TEST_F(LifecycleTest, FixedStepSeesFixedDeltaTime) {
    // The frame time must differ from the fixed step here. At 1/60 both deltas would be equal and
    // the checks below could not tell them apart.
    BuildTwoProbes(1.0 / 30.0);
    float seen = 0;
    bool inFixed = false;
    // Two frames of 1/30 run this hook four times, and the values of the last step are kept for
    // checking after the turn.
    a_->onFixed = [&](Probe& p) {
        seen = p.engine().time().deltaTime;
        inFixed = p.engine().time().inFixedTimeStep;
    };
    host_.RunFrames(2);
    EXPECT_FLOAT_EQ(seen, 1.0f / 60.0f);
    EXPECT_TRUE(inFixed);
    // Once the turn is over, the same clock shows the frame's delta again and the fixed-step flag
    // is down.
    EXPECT_FLOAT_EQ(host_.time().deltaTime, 1.0f / 30.0f);
    EXPECT_FALSE(host_.time().inFixedTimeStep);
}

TEST_F(LifecycleTest, ActivationAwakesAtOnceAndStartsBeforeTheNextStep) {
    BuildTwoProbes(1.0 / 60.0);
    a_->logFixed = b_->logFixed = false;
    // This turn uses up a's Start, so the logs that follow show only what b's activation causes.
    host_.RunFrames(1);
    log_.clear();
    a_->onUpdate = [&](Probe&) {
        b_->gameObject().SetActive(true);
        // The hook removes itself so that it acts once. It has to be the last statement, because
        // the assignment destroys the running lambda and its captures.
        a_->onUpdate = nullptr;
    };
    host_.RunFrames(1);
    EXPECT_EQ(Join(log_), "a:Update b:Awake");  // b is not stepped in the turn it woke
    log_.clear();
    host_.RunFrames(1);
    // Waiting Starts run before any Update of the turn, so b:Start comes ahead of a:Update
    // although a was created first.
    EXPECT_EQ(Join(log_), "b:Start a:Update b:Update");

    // Deactivated: no steps; active again: no second Awake or Start.
    b_->gameObject().SetActive(false);
    log_.clear();
    host_.RunFrames(1);
    EXPECT_EQ(Join(log_), "a:Update");
    b_->gameObject().SetActive(true);
    host_.RunFrames(1);
    // The log was not cleared after b was switched back on, so the first a:Update belongs to the
    // turn in which b was off. The other two entries are the new turn.
    EXPECT_EQ(Join(log_), "a:Update a:Update b:Update");
}

TEST_F(LifecycleTest, ParentDeactivationHidesChildrenAndDisabledComponentsWaitForStart) {
    host_.scenes().Register("S", [this](Scene& s) {
        GameObject* root = s.CreateGameObject("root");
        a_ = s.CreateGameObject("child", root)->AddComponent<Probe>(&log_, "child");
        a_->logFixed = false;
        b_ = s.CreateGameObject("off")->AddComponent<Probe>(&log_, "off");
        // Disabling the component leaves its object active. That holds back Start and the steps,
        // but not Awake.
        b_->enabled = false;
    });
    ASSERT_TRUE(host_.LoadScene("S").ok());
    host_.RunFrames(1);
    EXPECT_EQ(Join(log_), "child:Awake off:Awake child:Start child:Update");  // Awake ignores enabled
    GameObject* root = a_->gameObject().parent();
    root->SetActive(false);
    // The child's own flag is untouched by its parent. Only the combined state, which takes the
    // ancestors into account, turns false.
    EXPECT_TRUE(a_->gameObject().activeSelf());
    EXPECT_FALSE(a_->gameObject().activeInHierarchy());
    log_.clear();
    host_.RunFrames(1);
    // Nothing is logged because the child is hidden by its root and the other probe is still
    // disabled.
    EXPECT_EQ(Join(log_), "");
    root->SetActive(true);
    b_->enabled = true;
    host_.RunFrames(1);
    // The child had its Start before it was hidden and gets no second one. The other probe
    // receives its first Start now, before the child's Update.
    EXPECT_EQ(Join(log_), "off:Start child:Update off:Update");
}

TEST_F(LifecycleTest, ComponentsAddedDuringAStepStartOnTheNextTurn) {
    BuildTwoProbes(1.0 / 60.0);
    a_->logFixed = false;
    Probe* c = nullptr;
    a_->onUpdate = [&](Probe& self) {
        c = self.engine().CreateGameObject("c")->AddComponent<Probe>(&log_, "c");
        // A 1/60 frame brings a fixed step every turn, so without this the second log would also
        // hold c:Fixed.
        c->logFixed = false;
        self.onUpdate = nullptr;
    };
    host_.RunFrames(1);
    // c wakes in the turn that creates it but gets neither Start nor Update there, even though it
    // was created in the middle of the Update pass.
    EXPECT_EQ(Join(log_), "a:Awake a:Start a:Update c:Awake");
    log_.clear();
    host_.RunFrames(1);
    EXPECT_EQ(Join(log_), "c:Start a:Update c:Update");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheTurn) {
    host_.SetFrameTime(1.0 / 60.0);
    Probe* killer = nullptr;
    Probe* victim = nullptr;
    Probe* child = nullptr;
    Probe* after = nullptr;
    host_.scenes().Register("S", [&](Scene& s) {
        killer = s.CreateGameObject("k")->AddComponent<Probe>(&log_, "k");
        GameObject* v = s.CreateGameObject("v");
        victim = v->AddComponent<Probe>(&log_, "v");
        child = s.CreateGameObject("vc", v)->AddComponent<Probe>(&log_, "vc");
        after = s.CreateGameObject("after")->AddComponent<Probe>(&log_, "after");
    });
    ASSERT_TRUE(host_.LoadScene("S").ok());
    for (Probe* p : {killer, victim, child, after}) p->logFixed = false;
    host_.RunFrames(1);
    // The raw probe pointers dangle once the objects are gone. This reference can still be asked
    // afterwards, and then tests false.
    GameObjectRef ref(&victim->gameObject());
    // The killer was created first, so its Update runs before those of the victim and its child,
    // and the mark is in place before their turn comes.
    killer->onUpdate = [&](Probe&) {
        GameObject::Destroy(&victim->gameObject());
        GameObject::Destroy(&victim->gameObject());  // twice is harmless
        EXPECT_TRUE(ref);                            // still there within the turn
        killer->onUpdate = nullptr;
    };
    log_.clear();
    host_.RunFrames(1);
    // The marked tree takes no more steps; OnDestroy parent first, after every Update.
    EXPECT_EQ(Join(log_), "k:Update after:Update v:OnDestroy vc:OnDestroy");
    EXPECT_FALSE(ref);
    // Four objects were created. Destroying v takes its child vc along and leaves k and after.
    EXPECT_EQ(host_.scenes().activeScene().objectCount(), 2);
    log_.clear();
    host_.RunFrames(1);
    EXPECT_EQ(Join(log_), "k:Update after:Update");
    GameObject::Destroy(nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
    BuildTwoProbes(0.1);
    a_->logFixed = false;
    host_.time().timeScale = 0.5f;
    GameObjectRef ref(&a_->gameObject());
    GameObject::Destroy(&a_->gameObject(), 0.19f);  // due in the 4th turn of 0.05 scaled seconds
    // Three turns reach 0.15 scaled seconds, short of 0.19, and the fourth reaches 0.20. Counted
    // in unscaled time the object would already go in the second turn. The delay lies between two
    // turn times, so rounding cannot decide the result.
    host_.RunFrames(3);
    EXPECT_TRUE(ref);
    host_.RunFrames(1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, OnDestroyMayDestroyOthersInTheSameTurn) {
    host_.SetFrameTime(1.0 / 60.0);
    Probe* first = nullptr;
    Probe* second = nullptr;
    host_.scenes().Register("S", [&](Scene& s) {
        first = s.CreateGameObject("1")->AddComponent<Probe>(&log_, "1");
        second = s.CreateGameObject("2")->AddComponent<Probe>(&log_, "2");
    });
    ASSERT_TRUE(host_.LoadScene("S").ok());
    class Chain : public Component {
      public:
        explicit Chain(GameObject* next) : next_(next) {}
        // This runs while the turn's destruction is already under way, so the newly marked object
        // must be picked up by the same pass.
        void OnDestroy() override { GameObject::Destroy(next_); }
        GameObject* next_;
    };
    first->gameObject().AddComponent<Chain>(&second->gameObject());
    host_.RunFrames(1);
    log_.clear();
    GameObject::Destroy(&first->gameObject());  // between turns: it takes no more steps
    host_.RunFrames(1);
    // Object 2 still takes its full turn because it is marked only when 1 is destroyed, after the
    // Updates. Both are gone when the turn ends.
    EXPECT_EQ(Join(log_), "2:Fixed 2:Update 1:OnDestroy 2:OnDestroy");
    EXPECT_EQ(host_.scenes().activeScene().objectCount(), 0);
}

}  // namespace
}  // namespace korvex
