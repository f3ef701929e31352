/*
 * Runs the engine on a clock that moves only when a test asks for it. RunFrames, Step,
 * RunUntilTime and RunUntil differ in when they stop, but their turns are made by Advance, which
 * picks the end of the turn, moves hostTime_, feeds input, runs dialog callbacks, updates the
 * audio and then turns the engine. Scripted input goes through Schedule into one sorted vector,
 * and DeliverScript consumes it from nextScript_ onwards, so what lies before that index is
 * already delivered. The clock must move before delivery, because events are compared with it.
 */
#include "platform/headless/HeadlessHost.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Camera.h"
#include "platform/MemoryClipboard.h"
#include "platform/MemoryCredentials.h"
#include "platform/MemoryPreferences.h"
#include "platform/StdRandom.h"
#include "platform/headless/HeadlessAudioSystem.h"
#include "platform/media/MediaServices.h"
#include "platform/media/SoftwareFrame.h"

namespace korvex {

namespace {
// Passed to Advance as a limit that no finite frame end can reach.
constexpr double kForever = std::numeric_limits<double>::infinity();
// Every headless run draws the same random numbers.
constexpr std::uint32_t kRandomSeed = 20240601u;
}  // namespace

// Sizes below 1 become 1, and a frame time that is zero, negative or not finite becomes 1/120
// second. The dialogs get a callback rather than a time, so each record reads the clock as it
// stands when it is made.
HeadlessHost::HeadlessHost(int width, int height, double frameTime)
    : Host(MediaLoaders()),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      frameTime_(frameTime > 0.0 && std::isfinite(frameTime) ? frameTime : 1.0 / 120.0),
      audio_(std::make_unique<HeadlessAudioSystem>()),
      preferences_(std::make_unique<MemoryPreferences>()),
      credentials_(std::make_unique<MemoryCredentials>()),
      clipboard_(std::make_unique<MemoryClipboard>()),
      random_(std::make_unique<StdRandom>(kRandomSeed)),
      dialogs_([this] { return hostTime_; }) {}

// This has to happen here and not in the base class: audio_, dialogs_ and the other members are
// gone by the time ~Host runs.
HeadlessHost::~HeadlessHost() {
    // Components may still talk to the services while they are destroyed.
    engine().Shutdown();
}

void HeadlessHost::SetFrameTime(double seconds) {
    if (seconds > 0.0 && std::isfinite(seconds)) frameTime_ = seconds;
}

void HeadlessHost::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

Status HeadlessHost::LoadScene(const std::string& name) {
    Status s = scenes().LoadScene(name);
    if (!s) return s;
    // Carries out the load at once, without a turn, so hostTime_ and turns_ are left as they were.
    engine().LoadPendingScene();
    return Status::Ok();
}

AudioSystem& HeadlessHost::audio() {
    return *audio_;
}
Preferences& HeadlessHost::preferences() {
    return *preferences_;
}
Credentials& HeadlessHost::credentials() {
    return *credentials_;
}
Clipboard& HeadlessHost::clipboard() {
    return *clipboard_;
}
Random& HeadlessHost::random() {
    return *random_;
}

void HeadlessHost::Schedule(ScriptEvent event) {
    // A NaN time would break the ordering that the search below relies on, and an infinite one
    // would never come due.
    if (!std::isfinite(event.time)) return;
    event.order = ++scriptOrder_;
    // Keep (time, order); events before nextScript_ are done and stay put.
    auto it =
        std::upper_bound(script_.begin() + static_cast<std::ptrdiff_t>(nextScript_), script_.end(), event,
                         [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    // upper_bound lands after events of equal time, so those keep the order of the calls: A at
    // 1.0, B at 2.0, then C at 1.0 gives A, C, B. A time already past goes to the front of the
    // undelivered part.
    script_.insert(it, std::move(event));
}

void HeadlessHost::TouchDown(double time, int fingerId, Vector2 screen) {
    // The 0 after the time only fills the order slot; Schedule overwrites it.
    Schedule({time, 0, ScriptEvent::Kind::Down, fingerId, screen, KeyCode::None, false, {}});
}

void HeadlessHost::TouchMove(double time, int fingerId, Vector2 screen) {
    Schedule({time, 0, ScriptEvent::Kind::Move, fingerId, screen, KeyCode::None, false, {}});
}

void HeadlessHost::TouchUp(double time, int fingerId, Vector2 screen) {
    Schedule({time, 0, ScriptEvent::Kind::Up, fingerId, screen, KeyCode::None, false, {}});
}

void HeadlessHost::Tap(double time, int fingerId, Vector2 screen, double holdSeconds) {
    TouchDown(time, fingerId, screen);
    // A negative hold counts as 0; the up then shares the down's time and still follows it, being
    // scheduled second.
    TouchUp(time + std::max(0.0, holdSeconds), fingerId, screen);
}

void HeadlessHost::Key(double time, KeyCode key, bool down) {
    Schedule({time, 0, ScriptEvent::Kind::Key, 0, {}, key, down, {}});
}

void HeadlessHost::MouseButton(double time, int button, bool down, Vector2 screen) {
    // The button number travels in the fingerId slot, and DeliverScript hands it on from there.
    Schedule({time, 0, ScriptEvent::Kind::Mouse, button, screen, KeyCode::None, down, {}});
}

void HeadlessHost::MouseMove(double time, Vector2 screen) {
    Schedule({time, 0, ScriptEvent::Kind::MouseMove, 0, screen, KeyCode::None, false, {}});
}

void HeadlessHost::Click(double time, Vector2 screen, double holdSeconds) {
    MouseButton(time, 0, true, screen);
    MouseButton(time + std::max(0.0, holdSeconds), 0, false, screen);
}

void HeadlessHost::MouseWheel(double time, float notches) {
    ScriptEvent e{time, 0, ScriptEvent::Kind::Wheel, 0, {}, KeyCode::None, false, {}};
    e.notches = notches;
    Schedule(std::move(e));
}

void HeadlessHost::Text(double time, std::string utf8) {
    Schedule({time, 0, ScriptEvent::Kind::Text, 0, {}, KeyCode::None, false, std::move(utf8)});
}

Vector2 HeadlessHost::WorldToScreen(Vector2 world) const {
    const Camera* cam = const_cast<HeadlessHost*>(this)->engine().mainCamera();
    if (cam == nullptr) return world;
    return cam->WorldToScreen(world, width_, height_);
}

void HeadlessHost::DeliverScript(double turnStart) {
    Input& in = input();
    while (nextScript_ < script_.size() && script_[nextScript_].time <= hostTime_) {
        const ScriptEvent& e = script_[nextScript_];
        // An event arrives at its time; one scheduled for a time already past when the turn began
        // arrives with this turn.
        EventTime at;
        // If a turn runs from 1.0 to 1.005, an event set for 1.005 keeps that time, while one set
        // for 0.4 is reported at 1.005 as well.
        at.host = e.time >= turnStart ? e.time : hostTime_;
        at.game = e.gameTime;
        switch (e.kind) {
            case ScriptEvent::Kind::Down:
                in.FeedFingerDown(e.fingerId, e.position, at);
                break;
            case ScriptEvent::Kind::Move:
                in.FeedFingerMove(e.fingerId, e.position, at);
                break;
            case ScriptEvent::Kind::Up:
                in.FeedFingerUp(e.fingerId, e.position, at);
                break;
            case ScriptEvent::Kind::Key:
                in.FeedKey(e.key, e.down, at);
                break;
            case ScriptEvent::Kind::Text:
                in.FeedText(e.text);
                break;
            case ScriptEvent::Kind::Mouse:
                in.FeedMouseButton(e.fingerId, e.down, e.position);
                break;
            case ScriptEvent::Kind::MouseMove:
                in.FeedMouseMove(e.position);
                break;
            case ScriptEvent::Kind::Wheel:
                in.FeedMouseWheel(e.notches);
                break;
        }
        ++nextScript_;
    }
    // The vector and the index are reset together, since pendingScriptEvents subtracts one from
    // the other.
    if (nextScript_ == script_.size()) {
        script_.clear();
        nextScript_ = 0;
    }
}

void HeadlessHost::Advance(double frame, double limit) {
    // With hostTime_ 0.02, a frame of 0.01 and a limit of 0.03, the sum may come out a hair under
    // 0.03. Being within 1e-8 of the limit, it is set to exactly 0.03, which saves a nearly empty
    // extra turn.
    double end = hostTime_ + frame;
    // A target within rounding of a whole frame is landed on, not left as a sliver of a frame.
    if (end >= limit - frame * 1e-6) end = limit;
    if (nextScript_ < script_.size()) {
        // An event at exactly hostTime_ gives a turn of zero length. A late one leaves the end
        // alone, so the clock never runs backwards for it.
        const double t = script_[nextScript_].time;
        // An event in the future within this frame ends the frame at its time; one due now (or
        // already late) is delivered in this turn.
        if (t >= hostTime_ && t < end) end = t;
    }
    // Compared with the end as the script may already have cut it, so the earlier of the two wins:
    // script 1.006 and replay 1.004 end the turn at 1.004, and the script event waits for a later
    // turn.
    if (replay_.next) {
        const std::optional<double> t = replay_.next();
        if (t && std::isfinite(*t) && *t >= hostTime_ && *t < end) end = *t;
    }
    const double dt = end - hostTime_;
    const double start = hostTime_;
    hostTime_ = end;
    // A touch that lands while a dialog is open belongs to the dialog.
    input().SetBlocked(dialogs_.isOpen());
    DeliverScript(start);
    if (replay_.deliver) replay_.deliver(hostTime_);
    dialogs_.DeliverAnswers();
    // Asked again because an answer's callback may have opened another dialog, or the last one may
    // be gone.
    input().SetBlocked(dialogs_.isOpen());
    // Audio moves before the engine, so game code in this turn finds positions that match the new
    // host time.
    audio_->Update(dt);
    engine().Turn(dt, hostTime_);
    ++turns_;
}

// Counts turns, not time, and a turn cut short by an event counts in full: with frames of 0.01 and
// an event at 0.004, two frames from 0 end at 0.014.
void HeadlessHost::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Advance(frameTime_, kForever);
}

void HeadlessHost::Step(double dt) {
    // Written as a negated comparison so that NaN is refused too. Zero is allowed and runs one
    // turn in which no time passes.
    if (!(dt >= 0.0) || !std::isfinite(dt)) return;
    Advance(dt, hostTime_ + dt);
}

void HeadlessHost::RunUntilTime(double target) {
    // An infinite target would keep the loop running for good.
    if (!std::isfinite(target)) return;
    while (hostTime_ < target) Advance(frameTime_, target);
}

void HeadlessHost::RunFor(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    RunUntilTime(hostTime_ + seconds);
}

bool HeadlessHost::RunUntil(const std::function<bool()>& done, double timeoutSeconds) {
    // A negative, NaN or infinite timeout becomes 0: `done` is then checked once and no turn is
    // run. Otherwise `done` is checked before the clock, so a condition met by the very last turn
    // still returns true.
    if (!(timeoutSeconds >= 0.0) || !std::isfinite(timeoutSeconds)) timeoutSeconds = 0.0;
    const double limit = hostTime_ + timeoutSeconds;
    while (!done()) {
        if (hostTime_ >= limit) return false;
        Advance(frameTime_, limit);
    }
    return true;
}

bool HeadlessHost::ScriptTouch(double time, TouchAction action, int fingerId, Vector2 field,
                               double gameTime) {
    const ScriptEvent::Kind kind = action == TouchAction::Down   ? ScriptEvent::Kind::Down
                                   : action == TouchAction::Move ? ScriptEvent::Kind::Move
                                                                 : ScriptEvent::Kind::Up;
    // The field position becomes pixels now, with the present camera and screen size; moving the
    // camera later does not shift a touch already scheduled.
    Schedule({time, 0, kind, fingerId, WorldToScreen(field), KeyCode::None, false, {}, 0, gameTime});
    return true;
}

bool HeadlessHost::SetReplayFeed(ReplayFeed feed) {
    // Advance tests both functions before calling them, so a feed with empty ones turns replay
    // off.
    replay_ = std::move(feed);
    return true;
}

Result<Image> HeadlessHost::Render() {
    // Shared with RenderToPng, whichever comes first. The size is passed on each call, so
    // SetScreenSize counts from the next picture.
    if (!frame_) frame_ = std::make_unique<SoftwareFrame>();
    return frame_->Render(engine(), width_, height_);
}

Status HeadlessHost::StartSoundCapture(int rate) {
    // Checked before the mixer is touched, so a refused rate leaves a running capture as it was.
    if (rate < 8000 || rate > 192000) return Error{"sound capture wants a rate of 8000 to 192000 a second"};
    audio_->mixer().StartCapture(rate);
    return {};
}

std::vector<float> HeadlessHost::TakeCapturedSound() {
    return audio_->mixer().TakeCaptured();
}

Status HeadlessHost::RenderToPng(const std::string& path) {
    if (!frame_) frame_ = std::make_unique<SoftwareFrame>();
    return frame_->RenderToPng(engine(), width_, height_, path);
}

}  // namespace korvex
