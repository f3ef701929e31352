#include "gameplay/ReplayPlayer.h"

#include "gameplay/CreateNotes.h"
#include "input/InputManager.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "state/GameSession.h"
#include "state/PlayState.h"
#include "ui/FieldArt.h"
#include "ui/ScreenContext.h"

namespace korvex {

void ReplayPlayer::Start() {
    replay_ = context ? context->session.song.replay : nullptr;
    if (!replay_) {
        StopUpdates();
        return;
    }
    Host& host = Host::Current();
    // The play's keys press its buttons (the next screen's field takes the player's again).
    if (replay_->bindings) host.input().Bind(*replay_->bindings);
    scripted_ = host.SetReplayFeed({[this] { return NextAt(); }, [this](double t) { DeliverUpTo(t); }});
    host.input().SetListener([this](const InputEvent& e) {
        if (e.kind == InputEvent::Kind::KeyDown && e.id == static_cast<int>(KeyCode::Escape)) escape_ = true;
        return false;
    });
    listening_ = true;
    const float radius = driver ? driver->settings[ConfKeys::conf_TouchRad] : InputManager::DEFAULT_RADIUS;
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        GameObject* o =
            gameObject().scene().CreateGameObject("ReplayFinger" + std::to_string(i), &gameObject());
        auto* sr = o->AddComponent<SpriteRenderer>(FieldArt::FingerDisc());
        sr->drawMode = SpriteRenderer::DrawMode::Sliced;
        sr->size = {2 * radius, 2 * radius};
        sr->SetSortingLayerName("TopText");
        sr->enabled = false;
        fingers_[i] = sr;
    }
}

void ReplayPlayer::ShowFingers() {
    Host& host = Host::Current();
    const Camera* camera = host.engine().mainCamera();
    std::array<bool, 10> down{};
    for (const Touch& t : host.input().touches()) {
        if (t.fingerId < 0 || t.fingerId >= static_cast<int>(fingers_.size())) continue;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        const Vector2 at =
            camera ? camera->ScreenToWorld(t.position, host.screenWidth(), host.screenHeight()) : t.position;
        fingers_[static_cast<std::size_t>(t.fingerId)]->transform().SetPosition({at.x, at.y, 0});
        down[static_cast<std::size_t>(t.fingerId)] = true;
    }
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i]) fingers_[i]->enabled = down[i];
}

bool ReplayPlayer::DueAt(const ReplayEvent& e, double& hostTime) const {
    const Time& time = Host::Current().time();
    switch (e.phase) {
        case ReplayEvent::Phase::PLAY:
            if (!PlayState::JudgeStart || PlayState::isPause) return false;
            // The clock is set to the movie's start when it reaches it: what comes after waits
            // for the clock it will be met on.
            if (driver && !driver->MvStart && e.seconds() > driver->MvWait + 1e-6) return false;
            // The game clock reads t at the frame clock clockBase + t, and the host clock runs
            // with the frame clock (a replay plays at normal speed).
            hostTime = time.realtimeSinceStartup + (PlayState::clockBase + e.seconds() - time.time);
            return true;
        case ReplayEvent::Phase::PAUSED:
            if (!PlayState::isPause) return false;
            hostTime = pauseStart_ + e.seconds();
            return true;
        default:
            // Before the music nothing is judged: what the inputs leave held when it starts counts.
            hostTime = time.realtimeSinceStartup;
            return true;
    }
}

void ReplayPlayer::Hand(const ReplayEvent& e, double hostTime) {
    Host& host = Host::Current();
    InputEvent in = e.input;
    // It arrives when it is handed over; in play, at the game time it arrived at when recorded.
    in.at = {};
    in.at.host = hostTime;
    if (e.phase == ReplayEvent::Phase::PLAY) in.at.game = e.seconds();
    if (InputEvent::HasPosition(in.kind)) {
        if (const Camera* camera = host.engine().mainCamera())
            in.position = camera->WorldToScreen(in.position, host.screenWidth(), host.screenHeight());
    }
    host.input().Replay(in);
}

std::optional<double> ReplayPlayer::NextAt() const {
    double at = 0;
    if (!replay_ || next_ >= replay_->events.size() || !DueAt(replay_->events[next_], at))
        return std::nullopt;
    return at;
}

void ReplayPlayer::DeliverUpTo(double hostTime) {
    double at = 0;
    while (replay_ && next_ < replay_->events.size() && DueAt(replay_->events[next_], at) && at <= hostTime)
        Hand(replay_->events[next_++], at);
}

void ReplayPlayer::Update() {
    Host& host = Host::Current();
    if (escape_ && driver) {
        escape_ = false;
        Stop();
        driver->Quit();
        return;
    }
    if (!replay_) return;
    ShowFingers();
    const Time& time = host.time();
    if (PlayState::isPause && !wasPaused_) pauseStart_ = time.realtimeSinceStartup;
    wasPaused_ = PlayState::isPause;
    // Without a simulated clock an input goes to the first frame that reaches its time: the next
    // one when it ends past it (taken to be as long as the last one).
    if (!scripted_) DeliverUpTo(time.realtimeSinceStartup + time.unscaledDeltaTime);
}

void ReplayPlayer::Stop() {
    Host& host = Host::Current();
    if (scripted_) host.SetReplayFeed({});
    scripted_ = false;
    if (listening_) host.input().SetListener(nullptr);
    listening_ = false;
    replay_ = nullptr;
}

void ReplayPlayer::OnDestroy() {
    Stop();
}

}  // namespace korvex
