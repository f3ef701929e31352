// Touch phases as a touch screen reports them, scripted touches at exact host times, keys, and
// dialogs taking the input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/Input.h"
#include "platform/headless/HeadlessAudioSystem.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/platform/EngineProbe.h"

namespace korvex {
namespace {

// "id:phase" per touch of this turn, e.g. "0B 1S" (B Began, M Moved, S Stationary, E Ended, C Canceled).
std::string Phases(const Input& in) {
    static const char* kLetters = "BMSEC";
    std::string s;
    for (const Touch& t : in.touches()) {
        if (!s.empty()) s += ' ';
        s += std::to_string(t.fingerId) + kLetters[static_cast<int>(t.phase)];
    }
    return s;
}

TEST(InputTest, PhasesPerTurnFromRawEvents) {
    // Each step: the raw events fed before a turn, then the phases that turn reports.
    struct Step {
        std::function<void(Input&)> feed;
        const char* phases;
    };
    const Step steps[] = {
        {[](Input& in) {
             in.FeedFingerDown(3, {10, 10});
         },
         "3B"},
        {[](Input&) {}, "3S"},
        {[](Input& in) {
             in.FeedFingerMove(3, {12, 10});
         },
         "3M"},
        {[](Input& in) {
             in.FeedFingerMove(3, {12, 10});
         },
         "3S"},  // same place: not moved
        {[](Input& in) {
             in.FeedFingerDown(1, {50, 50});
         },
         "3S 1B"},  // touch-down order, not id order
        {[](Input& in) {
             in.FeedFingerUp(3, {13, 10});
         },
         "3E 1S"},
        {[](Input&) {}, "1S"},
        // Down and up inside one turn: both are seen, one turn each.
        {[](Input& in) {
             in.FeedFingerDown(4, {0, 0});
             in.FeedFingerUp(4, {0, 0});
         },
         "1S 4B"},
        {[](Input&) {}, "1S 4E"},
        // Up then down again inside one turn: the old touch ends, the new one begins next turn.
        {[](Input& in) {
             in.FeedFingerUp(1, {50, 50});
             in.FeedFingerDown(1, {60, 60});
         },
         "1E"},
        {[](Input&) {}, "1B"},
        {[](Input& in) { in.FeedFingerCancel(1); }, "1C"},
        {[](Input&) {}, ""},
        {[](Input& in) {
             in.FeedFingerMove(9, {1, 1});
         },
         ""},  // unknown fingers are ignored
    };
    Input in;
    int i = 0;
    for (const Step& s : steps) {
        s.feed(in);
        in.BeginTurn();
        EXPECT_EQ(Phases(in), s.phases) << "step " << i;
        ++i;
    }
    EXPECT_EQ(in.GetTouch(5).fingerId, -1);
}

// "id<phase>@<arrival>[<path arrivals>]" per touch, e.g. "3B@1.00[1.00 1.02]"; a game time shows
// as "/<game>".
std::string Arrivals(const Input& in) {
    static const char* kLetters = "BMSEC";
    auto time = [](const EventTime& at) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.2f", at.host);
        std::string out = buf;
        if (at.game == at.game) {
            std::snprintf(buf, sizeof buf, "/%.2f", at.game);
            out += buf;
        }
        return out;
    };
    std::string s;
    for (const Touch& t : in.touches()) {
        if (!s.empty()) s += ' ';
        s += std::to_string(t.fingerId) + kLetters[static_cast<int>(t.phase)] + "@" + time(t.at) + "[";
        for (std::size_t k = 0; k < t.path.size(); ++k) s += (k ? " " : "") + time(t.path[k].at);
        s += "]";
    }
    return s;
}

TEST(InputTest, EveryTouchTellsWhenItsEventsArrived) {
    struct Step {
        std::function<void(Input&)> feed;
        double turn;  // the turn's host time
        const char* seen;
    };
    const Step steps[] = {
        // Down and a move within the turn: Began at the touch-down, the path holds both.
        {[](Input& in) {
             in.FeedFingerDown(3, {10, 10}, {1.00});
             in.FeedFingerMove(3, {12, 10}, {1.02});
         },
         1.05, "3B@1.00[1.00 1.02]"},
        {[](Input&) {}, 1.10, "3S@1.02[1.02]"},  // resting: since its last event
        // No arrival given: the turn's.
        {[](Input& in) {
             in.FeedFingerMove(3, {14, 10});
         },
         1.15, "3M@1.15[1.15]"},
        // Lifted and down again in one turn: the new touch waits for the next turn, with its time.
        {[](Input& in) {
             in.FeedFingerUp(3, {14, 10}, {1.17});
             in.FeedFingerDown(3, {0, 0}, {1.18});
         },
         1.20, "3E@1.17[1.17]"},
        {[](Input&) {}, 1.25, "3B@1.18[1.18]"},
        {[](Input& in) { in.FeedFingerCancel(3, {1.27}); }, 1.30, "3C@1.27[]"},
        // A touch scripted on the game clock carries that time too.
        {[](Input& in) {
             in.FeedFingerDown(4, {0, 0}, {2.00, 7.50});
         },
         2.05, "4B@2.00/7.50[2.00/7.50]"},
        {[](Input& in) {
             in.FeedFingerUp(4, {0, 0}, {2.06, 7.56});
         },
         2.10, "4E@2.06/7.56[2.06/7.56]"},
        // A key tapped within one turn: its finger's lift, put off to the next turn, keeps the key's.
        {[](Input& in) {
             in.MapKeyToFinger(KeyCode::W, 5, {7, 7});
             in.FeedKey(KeyCode::W, true, {3.00});
             in.FeedKey(KeyCode::W, false, {3.01});
         },
         3.05, "5B@3.00[3.00]"},
        {[](Input&) {}, 3.10, "5E@3.01[3.01]"},
        {[](Input& in) {
             in.FeedMouseButton(0, true, {5, 5}, {4.00});
         },
         4.05, "0B@4.00[4.00]"},
        {[](Input& in) {
             in.FeedMouseMove({6, 5}, {4.07});
         },
         4.10, "0M@4.07[4.07]"},
    };
    Input in;
    int i = 0;
    for (const Step& s : steps) {
        s.feed(in);
        in.BeginTurn(s.turn);
        EXPECT_EQ(Arrivals(in), s.seen) << "step " << i;
        ++i;
    }
}

TEST(InputTest, MouseIsFingerZeroOnlyWithoutRealTouches) {
    Input in;
    in.FeedMouseButton(0, true, {5, 5});
    in.BeginTurn();
    EXPECT_EQ(Phases(in), "0B");
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    in.FeedMouseMove({6, 5});
    in.BeginTurn();
    EXPECT_EQ(Phases(in), "0M");
    EXPECT_FLOAT_EQ(in.GetTouch(0).deltaPosition.x, 1.0f);
    in.FeedMouseButton(0, false, {6, 5});
    in.BeginTurn();
    EXPECT_EQ(Phases(in), "0E");
    EXPECT_TRUE(in.GetMouseButtonUp(0));

    in.FeedFingerDown(1, {1, 1});
    in.FeedMouseButton(0, true, {5, 5});  // a real finger is down: the mouse is no finger
    in.BeginTurn();
    EXPECT_EQ(Phases(in), "1B");
    EXPECT_TRUE(in.GetMouseButton(0));
}

TEST(InputTest, WheelNotchesAddUpPerTurnAndNoneReachTheGameWhileBlocked) {
    Input in;
    in.FeedMouseWheel(1);
    in.FeedMouseWheel(0.25f);
    in.FeedMouseWheel(std::nanf(""));
    in.BeginTurn();
    EXPECT_FLOAT_EQ(in.mouseWheel(), 1.25f);
    in.BeginTurn();
    EXPECT_FLOAT_EQ(in.mouseWheel(), 0.0f);
    in.SetBlocked(true);
    in.FeedMouseWheel(-2);
    in.BeginTurn();
    EXPECT_FLOAT_EQ(in.mouseWheel(), 0.0f);
    in.SetBlocked(false);
    in.BeginTurn();
    EXPECT_FLOAT_EQ(in.mouseWheel(), 0.0f);
}

TEST(InputTest, KeysAndTextPerTurn) {
    Input in;
    in.FeedKey(KeyCode::W, true);
    in.FeedKey(KeyCode::Keypad8, true);
    in.FeedKey(KeyCode::Keypad8, false);
    in.FeedText("あa");
    in.BeginTurn();
    EXPECT_TRUE(in.GetKey(KeyCode::W));
    EXPECT_TRUE(in.GetKeyDown(KeyCode::W));
    // Pressed and released within the turn: a press held for this turn, released in the next.
    EXPECT_TRUE(in.GetKey(KeyCode::Keypad8));
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Keypad8));
    EXPECT_FALSE(in.GetKeyUp(KeyCode::Keypad8));
    EXPECT_TRUE(in.anyKeyDown());
    EXPECT_EQ(in.inputString(), "あa");
    in.BeginTurn();
    EXPECT_TRUE(in.GetKey(KeyCode::W));
    EXPECT_FALSE(in.GetKeyDown(KeyCode::W));
    EXPECT_FALSE(in.GetKey(KeyCode::Keypad8));
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Keypad8));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Keypad8));
    EXPECT_EQ(in.inputString(), "");
    EXPECT_FALSE(in.GetKey(KeyCode::None));
    EXPECT_FALSE(in.GetKey(static_cast<KeyCode>(250)));
}

// A tap shorter than a frame on a key that is a button's finger: the finger touches down in the
// turn and lifts in the next, as a real finger's shortest tap does.
TEST(InputTest, AKeyTappedWithinOneTurnPressesItsFingerForThatTurn) {
    Input in;
    in.MapKeyToFinger(KeyCode::W, 3, {7, 7});
    in.FeedKey(KeyCode::W, true);
    in.FeedKey(KeyCode::W, false);
    in.BeginTurn();
    EXPECT_EQ(Phases(in), "3B");
    EXPECT_TRUE(in.GetKeyDown(KeyCode::W));
    in.BeginTurn();
    EXPECT_EQ(Phases(in), "3E");
    EXPECT_TRUE(in.GetKeyUp(KeyCode::W));
    in.BeginTurn();
    EXPECT_EQ(Phases(in), "");
    // Held across turns, nothing changes: down, held, up.
    in.FeedKey(KeyCode::W, true);
    in.BeginTurn();
    in.BeginTurn();
    EXPECT_EQ(Phases(in), "3S");
    in.FeedKey(KeyCode::W, false);
    in.BeginTurn();
    EXPECT_EQ(Phases(in), "3E");
    EXPECT_TRUE(in.GetKeyUp(KeyCode::W));
}

TEST(InputTest, BlockingCancelsFingersAndIgnoresNewOnesUntilLifted) {
    Input in;
    in.FeedFingerDown(0, {1, 1});
    in.FeedKey(KeyCode::A, true);
    in.BeginTurn();
    in.SetBlocked(true);
    in.FeedFingerDown(1, {2, 2});  // lands on the dialog
    in.FeedKey(KeyCode::B, true);
    in.BeginTurn();
    EXPECT_EQ(Phases(in), "0C");
    EXPECT_FALSE(in.GetKey(KeyCode::A));
    EXPECT_FALSE(in.GetKey(KeyCode::B));
    in.SetBlocked(false);
    in.FeedFingerMove(1, {3, 3});
    in.FeedFingerMove(0, {3, 3});
    in.BeginTurn();
    EXPECT_EQ(Phases(in), "");  // both still belong to the dialog
    in.FeedFingerUp(1, {3, 3});
    in.FeedFingerUp(0, {3, 3});
    in.FeedFingerDown(1, {4, 4});
    in.BeginTurn();
    EXPECT_EQ(Phases(in), "1B");
}

// Writes what every frame step sees: host time and phases.
class TouchLog : public Component {
  public:
    explicit TouchLog(std::vector<std::pair<double, std::string>>* out) : out_(out) {}
    void Update() override {
        const std::string p = Phases(engine().input());
        if (!p.empty()) out_->emplace_back(engine().time().realtimeSinceStartup, p);
    }
    std::vector<std::pair<double, std::string>>* out_;
};

TEST(ScriptedTouchTest, TouchesArriveAtExactHostTimesWithTouchScreenPhases) {
    HeadlessHost host(1200, 1920, 1.0 / 60.0);
    std::vector<std::pair<double, std::string>> seen;
    host.scenes().Register("S", [&](Scene& s) { s.CreateGameObject("log")->AddComponent<TouchLog>(&seen); });
    ASSERT_TRUE(host.LoadScene("S").ok());
    // Times that are no multiple of the frame time.
    host.TouchDown(0.1234, 0, {100, 100});
    host.TouchDown(0.1234, 1, {200, 200});
    host.TouchMove(0.15, 0, {110, 100});
    host.TouchUp(0.17, 1, {200, 200});
    host.TouchUp(0.2001, 0, {110, 100});
    host.RunUntilTime(0.25);
    ASSERT_GE(seen.size(), 5u);
    // The touch-down turn ends exactly at the script's time.
    EXPECT_EQ(seen[0].first, 0.1234);
    EXPECT_EQ(seen[0].second, "0B 1B");
    EXPECT_EQ(seen[1].first, 0.1234 + 1.0 / 60.0);
    EXPECT_EQ(seen[1].second, "0S 1S");
    std::string rest;
    for (std::size_t i = 2; i < seen.size(); ++i)
        rest += std::to_string(seen[i].first).substr(0, 6) + "=" + seen[i].second + " ";
    EXPECT_EQ(rest, "0.1500=0M 1S 0.1666=0S 1S 0.1700=0S 1E 0.1866=0S 0.2001=0E ");
    EXPECT_EQ(host.hostTime(), 0.25);
    EXPECT_EQ(host.pendingScriptEvents(), 0);
}

TEST(ScriptedTouchTest, AScriptedTouchArrivesAtItsTimeOrWithTheTurnThatFindsItLate) {
    HeadlessHost host(1200, 1920, 1.0 / 60.0);
    host.TouchDown(0.1234, 0, {100, 100});
    host.RunUntilTime(0.1234);
    EXPECT_EQ(Arrivals(host.input()), "0B@0.12[0.12]");
    EXPECT_EQ(host.input().GetTouch(0).at.host, 0.1234);
    // Scheduled for a moment already past: it comes with the next turn, at that turn's time.
    host.TouchUp(0.1, 0, {100, 100});
    host.RunFrames(1);
    EXPECT_EQ(host.input().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(host.input().GetTouch(0).at.host, host.hostTime());
    // A game time given with the touch travels with it.
    host.ScriptTouch(0.3, Host::TouchAction::Down, 1, {0, 0}, 12.5);
    host.RunUntilTime(0.3);
    EXPECT_EQ(host.input().GetTouch(0).at.host, 0.3);
    EXPECT_EQ(host.input().GetTouch(0).at.game, 12.5);
}

TEST(ScriptedTouchTest, TapAtTimeZeroAndAudioClockFollowsTheHost) {
    HeadlessHost host(1200, 1920, 0.01);
    std::vector<std::pair<double, std::string>> seen;
    host.scenes().Register("S", [&](Scene& s) { s.CreateGameObject("log")->AddComponent<TouchLog>(&seen); });
    ASSERT_TRUE(host.LoadScene("S").ok());
    host.Tap(0.0, 2, {5, 5}, 0.0);  // down and up at once: Began, then Ended the next turn
    host.RunFrames(3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair<double, std::string>{0.0, "2B"}));
    EXPECT_EQ(seen[1].second, "2E");
    EXPECT_NEAR(host.headlessAudio().hostTime(), host.hostTime(), 1e-12);
}

TEST(DialogTest, OpenDialogTakesTheInputAndTheAnswerArrivesNextTurn) {
    HeadlessHost host(1200, 1920, 0.1);
    std::vector<std::pair<double, std::string>> seen;
    host.scenes().Register("S", [&](Scene& s) { s.CreateGameObject("log")->AddComponent<TouchLog>(&seen); });
    ASSERT_TRUE(host.LoadScene("S").ok());
    int answers = 0;
    bool choice = true;
    host.RunFrames(1);
    host.dialogs().ShowYesNo("曲を削除しますか？", "Yes", "No", [&](bool yes) {
        ++answers;
        choice = yes;
    });
    host.dialogs().ShowOk("二つ目", "OK", [&] { ++answers; });
    host.TouchDown(0.15, 0, {1, 1});
    host.RunFrames(2);
    EXPECT_TRUE(seen.empty());  // the touch went to the dialog
    ASSERT_EQ(host.headlessDialogs().records().size(), 2u);
    EXPECT_EQ(host.headlessDialogs().current()->message, "曲を削除しますか？");
    EXPECT_EQ(host.headlessDialogs().current()->noLabel, "No");
    EXPECT_DOUBLE_EQ(host.headlessDialogs().current()->hostTime, 0.1);
    ASSERT_TRUE(host.headlessDialogs().Answer(false));
    EXPECT_EQ(answers, 0);  // not before the next turn
    host.RunFrames(1);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(choice);
    EXPECT_EQ(host.headlessDialogs().current()->message, "二つ目");  // queued one shows next
    ASSERT_TRUE(host.headlessDialogs().Answer());
    host.RunFrames(1);
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(host.dialogs().isOpen());
    EXPECT_FALSE(host.headlessDialogs().Answer());
    host.TouchDown(host.hostTime() + 0.05, 1, {1, 1});
    host.RunFrames(2);
    ASSERT_EQ(seen.size(), 2u);  // the held finger stays the dialog's; a new one reaches the game
    EXPECT_EQ(seen[0].second, "1B");
    EXPECT_EQ(seen[1].second, "1S");
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

// What a play's recorder is shown, and what a replay feeds back: the host's own events only
// (a key, not the finger it makes), none while a dialog holds the input, a drop when asked;
// replayed events reach the game as if fed, without passing the listener.
TEST(InputTest, TheListenerSeesTheHostsEventsAndReplaysBypassIt) {
    Input in;
    in.MapKeyToFinger(KeyCode::W, 2, {5, 5});
    std::vector<std::string> seen;
    bool keep = true;
    in.SetListener([&](const InputEvent& e) {
        seen.push_back(std::to_string(static_cast<int>(e.kind)) + ":" + std::to_string(e.id));
        return keep;
    });
    in.SetBlocked(true);
    in.FeedFingerDown(5, {1, 1});
    in.SetBlocked(false);
    EXPECT_TRUE(seen.empty());
    in.FeedKey(KeyCode::W, true);
    in.FeedMouseButton(0, true, {1, 1});
    in.BeginTurn();
    EXPECT_EQ(Phases(in), "2B");  // the mouse waits while a finger is down
    EXPECT_EQ(seen, (std::vector<std::string>{"7:" + std::to_string(static_cast<int>(KeyCode::W)), "4:0"}));
    keep = false;
    in.FeedFingerDown(6, {1, 1});
    in.Replay({InputEvent::Kind::FingerDown, 7, {3, 3}});
    in.Replay({InputEvent::Kind::KeyUp, static_cast<int>(KeyCode::W), {}});
    in.BeginTurn();
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Phases(in), "2E 7B");
}

// The replay feed ends each turn at the next input's time and hands over what is due by then.
TEST(HeadlessHostTest, AReplayFeedCutsTheFrameAtEachInput) {
    HeadlessHost host(100, 100, 0.01);
    std::vector<double> due = {0.0123, 0.0123, 0.05};
    std::size_t next = 0;
    std::vector<std::pair<double, double>> handed;  // (due, turn end)
    ASSERT_TRUE(host.SetReplayFeed({[&]() -> std::optional<double> {
                                        return next < due.size() ? std::optional(due[next]) : std::nullopt;
                                    },
                                    [&](double at) {
                                        while (next < due.size() && due[next] <= at)
                                            handed.emplace_back(due[next++], at);
                                    }}));
    host.RunFor(0.1);
    ASSERT_EQ(handed.size(), 3u);
    for (const auto& [when, end] : handed) EXPECT_EQ(when, end);
    EXPECT_TRUE(host.SetReplayFeed({}));
}

}  // namespace
}  // namespace korvex
