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
    scripted_ = host.ScriptsInput();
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
    if (InputEvent::HasPosition(in.kind)) {
        if (const Camera* camera = host.engine().mainCamera())
            in.position = camera->WorldToScreen(in.position, host.screenWidth(), host.screenHeight());
    }
    if (!scripted_ || !host.ScriptReplay(hostTime, in)) host.input().Replay(in);
}

void ReplayPlayer::Update() {
    Host& host = Host::Current();
    if (escape_ && driver) {
        escape_ = false;
        replay_ = nullptr;
        driver->Quit();
        return;
    }
    if (!replay_) return;
    ShowFingers();
    const Time& time = host.time();
    if (PlayState::isPause && !wasPaused_) pauseStart_ = time.realtimeSinceStartup;
    wasPaused_ = PlayState::isPause;
    const auto& events = replay_->events;
    while (next_ < events.size()) {
        double at = 0;
        if (!DueAt(events[next_], at)) break;
        // Without a simulated clock an input goes to the first frame that reaches its time: the
        // next one when it ends past it (the frame is about as long as the last one).
        if (!scripted_ && at > time.realtimeSinceStartup + time.unscaledDeltaTime) break;
        Hand(events[next_], at);
        ++next_;
    }
}

void ReplayPlayer::OnDestroy() {
    if (listening_) Host::Current().input().SetListener(nullptr);
    listening_ = false;
}

}  // namespace korvex
