/*
 * Turns the command's arguments into one run of CalibrationScreen and reports what that run
 * measured. The screen's progress is kept in session.calibration, a CalibrationRun that
 * TouchFeeder, the headless waits, both report writers and the exit code all read. Scripted
 * touches take one of two ways: headless, they are handed to the host ahead of time; in a window,
 * TouchFeeder feeds them turn by turn. In both cases a last press on EndButton leaves the screen,
 * and the scene registered under the config screen's name then quits the host.
 */
#include "app/CalibrateCommand.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/HostFactory.h"
#include "app/Json.h"
#include "app/Screens.h"
#include "app/TerminalText.h"
#include "app/TouchScript.h"
#include "core/Define.h"
#include "core/TimingCalibration.h"
#include "input/KeyBindingPrefs.h"
#include "options/CalibrationScreen.h"
#include "options/GameConfigScreen.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "state/GameSession.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

namespace korvex {
namespace {

constexpr const char* kUsage =
    "usage: korvex calibrate [--headless] [--no-audio] [--touches FILE] [--json] [--data-dir DIR]\n"
    "\n"
    "The timing calibration: sixteen clicks at 120 BPM, the first 1.0 s into its clock, and one tap\n"
    "per click (any sensor, key or controller button). It prints how many clicks were answered, the\n"
    "mean and the spread (standard deviation) of the taps' offsets in milliseconds, positive late,\n"
    "the output latency the audio device reports, and the judgement offset it proposes: conf_JudgeTiming,\n"
    "stored in tenths of a second, so taps 30 ms late propose +0.300. At least 8 taps are needed for a\n"
    "proposal. The proposal is stored: in the window when the player confirms it (button 5 or Enter;\n"
    "button 8 or Escape leaves without storing, button 1 or R runs again), headless or with --touches\n"
    "at the end.\n"
    "\n"
    "  --headless      no window and no sound device, on a simulated clock; the taps come from\n"
    "                  --touches; the stored preferences are the window's own\n"
    "  --no-audio      silent clicks; the clock runs the same\n"
    "  --touches FILE  scripted touches, one per line, as korvex play takes them:\n"
    "                    <time> <finger 0-9> <down|move|up> <x> <y>   (field units)\n"
    "                    <time> <finger 0-9> <down|move|up> <sensor>  (A1..A8, B1..B8, C, ...)\n"
    "                  <time> is seconds on the calibration's clock (the clicks at 1.0, 1.5, ... 8.5)\n"
    "  --json          print one JSON object {\"taps\", \"mean_ms\", \"spread_ms\", \"proposed\": {KEY:\n"
    "                  VALUE}, \"offsets_ms\", \"latency_ms\", \"stored\"} and store nothing\n"
    "  --data-dir DIR  the data folder\n"
    "  --help          this text\n";

// The message goes to stderr, so stdout carries nothing but reports and help. The 2 is the
// command's exit code, also used when the touches file cannot be read or parsed.
int Usage(const std::string& message) {
    TerminalPrintf(stderr, "korvex calibrate: %s\n(korvex calibrate --help tells more)\n", message.c_str());
    return 2;
}

// Where the calibration goes back to when it is left: here, the end of the run.
class EndOfRun : public Component {
  public:
    EndOfRun() = default;
    EndOfRun(const EndOfRun&) = default;
    // Quitting from Start means that merely entering this scene ends the run; quitRequested() then
    // lets the headless waits stop before their limits.
    void Start() override { Host::Current().Quit(); }
};

// The button that ends a run: 5 confirms the proposal as the player would; without one, 8 leaves.
Vector2 EndButton(const CalibrationRun& run) {
    // posPOINTS counts from 0 and the buttons from 1, so index 4 is button 5 and index 7 is button
    // 8. Whether there is a proposal depends on the taps so far, so callers ask only once the run
    // has finished.
    const Vector3& p = Define::posPOINTS[run.taps.Proposal() ? 4 : 7];
    return {p.x, p.y};
}

// Feeds scripted touches to the window's input on the calibration's clock (in the turn after they
// fall due; the headless host takes them at their exact times instead), then ends the run with
// EndButton.
class TouchFeeder : public Component {
  public:
    // The run is watched, not owned, and must outlive this component. RunCalibrateCommand sees to
    // that by declaring the session before the host.
    TouchFeeder(std::vector<ScriptedTouch> touches, const CalibrationRun* run)
        : touches_(std::move(touches)), run_(run) {}
    TouchFeeder(const TouchFeeder&) = default;
    void Update() override {
        // A negative clockOrigin means the calibration's clock has not started. Script times count
        // from that origin, so nothing can fall due before it is set.
        if (run_->clockOrigin < 0) return;
        Host& host = Host::Current();
        const Camera* camera = host.engine().mainCamera();
        // Scripts give positions in field units while the input takes screen positions, so each
        // one goes through the main camera. Without a camera the field position is passed on
        // unchanged.
        auto screen = [&](Vector2 field) {
            return camera ? camera->WorldToScreen(field, host.screenWidth(), host.screenHeight()) : field;
        };
        // With an origin of 2.5 and a host time of 4.0 the clock reads 1.5, so touches timed up to
        // and including 1.5 are due.
        const double clock = host.time().unscaledTime - run_->clockOrigin;
        // One turn feeds all the touches that are due, in list order, so a slow frame delays
        // touches but drops none. An entry with a later time holds back those behind it.
        while (next_ < touches_.size() && touches_[next_].time <= clock) {
            const ScriptedTouch& t = touches_[next_++];
            const Vector2 at = screen(t.field);
            if (t.action == ScriptedTouch::Action::Down) host.input().FeedFingerDown(t.finger, at);
            if (t.action == ScriptedTouch::Action::Move) host.input().FeedFingerMove(t.finger, at);
            if (t.action == ScriptedTouch::Action::Up) host.input().FeedFingerUp(t.finger, at);
        }
        // ended_ is 0 before the closing press, 1 once the finger is down and 2 once it is up.
        // Past 1 nothing more is fed, which keeps the press from repeating while the screen is
        // being left.
        if (!run_->finished || ended_ > 1) return;
        // Down in one turn, up in the next.
        if (ended_++ == 0)
            host.input().FeedFingerDown(9, screen(EndButton(*run_)));
        else
            host.input().FeedFingerUp(9, screen(EndButton(*run_)));
    }

  private:
    std::vector<ScriptedTouch> touches_;
    const CalibrationRun* run_;
    std::size_t next_ = 0;
    int ended_ = 0;
};

// Whatever is neither Down nor Move comes out as Up, so an action added to ScriptedTouch needs its
// own case here.
Host::TouchAction ActionOf(ScriptedTouch::Action a) {
    return a == ScriptedTouch::Action::Down   ? Host::TouchAction::Down
           : a == ScriptedTouch::Action::Move ? Host::TouchAction::Move
                                              : Host::TouchAction::Up;
}

// With sign set, 0.03 gives "+30.0 ms"; without it, "30.0 ms". Adding 0.0 turns a negative zero
// into a plain one, so an exact zero is not printed with a minus.
std::string Ms(double seconds, bool sign) {
    char buf[32];
    std::snprintf(buf, sizeof buf, sign ? "%+.1f ms" : "%.1f ms", seconds * 1000.0 + 0.0);
    return buf;
}

std::string JsonOf(const CalibrationRun& run) {
    const TimingCalibration& taps = run.taps;
    // To the microsecond: the clock's own rounding stays out of the figures.
    auto ms = [](std::optional<double> s) { return s ? std::round(*s * 1e6) / 1e3 + 0.0 : NAN; };
    Json j;
    j.Begin('{');
    j.Key("taps");
    j.Int(taps.taps());
    j.Key("mean_ms");
    j.Number(ms(taps.mean()));
    j.Key("spread_ms");
    j.Number(ms(taps.spread()));
    j.Key("proposed");
    j.Begin('{');
    // Without a proposal the object is still written, but empty, so the key can be relied on.
    if (const std::optional<float> p = taps.Proposal()) {
        j.Key(TimingCalibration::KEY);
        j.Number(*p);
    }
    j.End('}');
    j.Key("offsets_ms");
    j.Begin('[');
    // Entries without a value are written too instead of being skipped, so the positions in the
    // array match those in offsets().
    for (const std::optional<double>& o : taps.offsets()) j.Number(ms(o));
    j.End(']');
    j.Key("latency_ms");
    j.Number(ms(run.latency));
    j.Key("finished");
    j.Bool(run.finished);
    j.Key("stored");
    j.Bool(run.stored);
    j.End('}');
    return j.out;
}

std::string TextOf(const CalibrationRun& run) {
    const TimingCalibration& taps = run.taps;
    std::string out =
        "taps: " + std::to_string(taps.taps()) + " of " + std::to_string(TimingCalibration::CLICKS) + "\n";
    out += "mean: " + (taps.mean() ? Ms(*taps.mean(), true) + " (positive: late)" : std::string("-")) + "\n";
    out += "spread: " + (taps.spread() ? Ms(*taps.spread(), false) : std::string("-")) + "\n";
    out += "output latency: " +
           (run.latency ? Ms(*run.latency, false) +
                              ", as the audio device reports it (in the taps already, as in a play)"
                        : std::string("not reported")) +
           "\n";
    if (const std::optional<float> p = taps.Proposal()) {
        char buf[64];
        // The figure is in tenths of a second, as the preference is: a proposal of 0.3, meaning 30
        // ms, prints as +0.300.
        std::snprintf(buf, sizeof buf, "%+.3f", static_cast<double>(*p));
        out += "proposed: " + std::string(TimingCalibration::KEY) + " " + buf +
               (run.stored ? " (stored)" : " (not stored)") + "\n";
    } else {
        out += "proposed: nothing (at least " + std::to_string(TimingCalibration::MIN_TAPS) +
               " taps are needed)\n";
    }
    return out;
}

}  // namespace

int RunCalibrateCommand(int argc, char** argv) {
    bool headless = false, noAudio = false, json = false;
    std::string touchesFile;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--no-audio") {
            noAudio = true;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--touches") {
            if (i + 1 >= argc) return Usage("--touches needs a file");
            touchesFile = argv[++i];
        } else if (arg == "--data-dir") {
            if (i + 1 >= argc) return Usage("--data-dir needs a folder");
            // Takes effect while the arguments are still being read, and so before CreateHost and
            // any use of the preferences.
            Define::SetFolderPath(argv[++i]);
        } else {
            return Usage("unknown argument \"" + arg + "\"");
        }
    }
    std::vector<ScriptedTouch> touches;
    // The script is read and parsed before a host exists, so a bad one ends the command without a
    // window having opened.
    if (!touchesFile.empty()) {
        auto text = Files::ReadText(touchesFile);
        if (!text) return Usage("cannot read the touches: " + text.error());
        auto parsed = ParseTouchScript(*text);
        if (!parsed) return Usage(touchesFile + ": " + parsed.error());
        touches = std::move(*parsed);
    }

    // The session and the navigator outlive the host, whose screens they are handed to.
    GameSession session;
    session.calibration.storeNothing = json;
    session.calibration.silent = noAudio;
    // These two need the host to be built but must be destroyed after it. An optional allows both:
    // declared here, filled in once the host is there.
    std::optional<Navigator> navigator;
    std::optional<ScreenContext> context;
    HostChoice choice;
    choice.headless = headless;
    // What the run stores lasts, as in the window.
    choice.storedPreferences = true;
    auto made = CreateHost(choice);
    if (!made) {
        TerminalPrintf(stderr, "korvex calibrate: %s\n", made.error().c_str());
        return 1;
    }
    Host& host = **made;
    KeyBindingPrefs::Apply(host.preferences(), host.input());
    navigator.emplace(host.scenes());
    context.emplace(ScreenContext{host, session, *navigator, {}});
    StandInScreens standIns;
    // Leaving the calibration asks for the config screen by name. Giving that name a scene with
    // only EndOfRun in it turns "back to the options" into the end of the command.
    standIns[std::string(GameConfigScreen::NAME)] = [](Scene& scene) {
        scene.CreateGameObject("EndOfRun")->AddComponent<EndOfRun>();
    };
    RegisterScreens(host.scenes(), *context, standIns);
    if (Status s = navigator->Go(CalibrationScreen::NAME); !s) {
        TerminalPrintf(stderr, "korvex calibrate: %s\n", s.error().c_str());
        return 1;
    }
    host.engine().LoadPendingScene();
    const CalibrationRun& run = session.calibration;

    if (headless) {
        // The touches can be scheduled only when the clock's origin is known, so the host first
        // runs until the screen has set it, or until the wait's limit is reached.
        host.RunUntil([&] { return run.clockOrigin >= 0 || host.quitRequested(); }, 30.0);
        const double t0 = run.clockOrigin;
        // Script times are moved onto the host's clock: with an origin of 2.5, a touch at 1.0 is
        // scheduled for 3.5.
        for (const ScriptedTouch& t : touches)
            host.ScriptTouch(t0 + t.time, ActionOf(t.action), t.finger, t.field);
        host.RunUntil([&] { return run.finished || host.quitRequested(); }, TimingCalibration::End() + 30.0);
        if (run.finished) {
            // The press lies slightly ahead of the present time, since it has to be scheduled
            // before it happens: finished at 12.0, it goes down at 12.1 and up at 12.15. The last
            // wait gives the screen time to act on it and quit.
            const double at = host.time().unscaledTime + 0.1;
            host.ScriptTouch(at, Host::TouchAction::Down, 9, EndButton(run));
            host.ScriptTouch(at + 0.05, Host::TouchAction::Up, 9, EndButton(run));
            host.RunUntil([&] { return host.quitRequested(); }, 5.0);
        }
    } else {
        if (!touches.empty()) {
            GameObject* feeder = host.engine().CreateGameObject("TouchFeeder");
            feeder->AddComponent<TouchFeeder>(touches, &run);
            // Keeps the feeder alive across scene loads.
            host.scenes().DontDestroyOnLoad(feeder);
        }
        host.RunFor(-1);
    }

    if (json)
        std::printf("%s\n", JsonOf(run).c_str());
    else
        TerminalPrintf(stdout, "%s", TextOf(run).c_str());
    // The report is printed even for a run that was left early; only the exit code and this line
    // on stderr tell the difference.
    if (!run.finished) {
        TerminalPrintf(stderr, "korvex calibrate: the calibration was left before its last click\n");
        return 1;
    }
    return 0;
}

}  // namespace korvex
