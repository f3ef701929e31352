#include "gameplay/ReplayRecorder.h"

#include <cmath>
#include <cstdio>

#include "gameplay/CreateNotes.h"
#include "platform/Camera.h"
#include "platform/Host.h"
#include "scoring/ReplayFile.h"
#include "scoring/ReplayStore.h"
#include "state/GameSession.h"
#include "state/PlayState.h"
#include "ui/ScreenContext.h"

namespace korvex {
namespace {

std::int64_t Nanoseconds(double seconds) {
    return std::isfinite(seconds) ? std::llround(seconds * 1e9) : 0;
}

}  // namespace

bool ReplayRecorder::Records(const SongChoice& song, const PlaySettings& settings) {
    return !song.replay && !song.practice && !song.course.has_value() && settings[ConfKeys::conf_Auto] == 0;
}

void ReplayRecorder::Start() {
    GameSession& session = context->session;
    session.outcome.replay.reset();
    if (!driver || !Records(session.song, driver->settings)) {
        StopUpdates();
        return;
    }
    const SongChoice& song = session.song;
    auto r = std::make_shared<ReplayData>();
    std::string error;
    if (!ReplayStore::HashChart(ReplayStore::ChartFileOf(song), r->chartSha256, error)) {
        // Without the chart's name a replay could never be checked against a chart.
        std::fprintf(stderr, "korvex: the play is not recorded: %s\n", error.c_str());
        StopUpdates();
        return;
    }
    r->difficulty = song.difficulty;
    r->song = ReplayStore::SongPathOf(song);
    r->builtIn = ReplayStore::BuiltInOf(song);
    r->gameVersion = ReplayFile::GameVersion();
    r->first = song.first;
    r->wait = song.wait;
    r->seek = song.seek;
    r->randomPos = driver->RandomPos;
    r->KeepSettings(driver->settings);
    Host& host = Host::Current();
    // As the field's input manager applied them when the screen was made.
    r->bindings = host.input().bindings();
    replay_ = std::move(r);

    leadInStart_ = host.time().unscaledTime;
    host.input().SetListener([this](const InputEvent& e) { return Listen(e); });
    listening_ = true;
}

bool ReplayRecorder::Listen(const InputEvent& e) {
    // The mouse only acts while its left button is held: a pointer passing over the window is
    // nothing the judge sees.
    if (e.kind == InputEvent::Kind::MouseMove && !mouseHeld_) return true;
    if (e.kind == InputEvent::Kind::MouseDown && e.id == 0) mouseHeld_ = true;
    if (e.kind == InputEvent::Kind::MouseUp && e.id == 0) mouseHeld_ = false;
    Host& host = Host::Current();
    Fed fed{e, host.time().frameCount + 1};
    if (InputEvent::HasPosition(e.kind)) {
        // Field units, as the finger circles place them: a replay on another window size or
        // camera lands on the same sensors.
        if (const Camera* camera = host.engine().mainCamera())
            fed.event.position = camera->ScreenToWorld(e.position, host.screenWidth(), host.screenHeight());
    }
    fed_.push_back(fed);
    return true;
}

void ReplayRecorder::Update() {
    if (!replay_) return;
    Host& host = Host::Current();
    const Time& time = host.time();
    // How this turn's judge met its input: before the music, while paused (the pause button
    // steps after the judge, so a pause that begins in this turn began after it), or in play.
    if (!PlayState::JudgeStart) {
        phase_ = ReplayEvent::Phase::LEAD_IN;
        timeNs_ = Nanoseconds(time.unscaledTime - leadInStart_);
    } else if (pausedBefore_) {
        phase_ = ReplayEvent::Phase::PAUSED;
        timeNs_ = Nanoseconds(time.unscaledTime - pauseStart_);
    } else {
        phase_ = ReplayEvent::Phase::PLAY;
        timeNs_ = Nanoseconds(PlayState::nowTime);
    }
    std::size_t kept = 0;
    for (const Fed& fed : fed_) {
        if (fed.turn <= time.frameCount)
            Stamp(fed);
        else
            fed_[kept++] = fed;
    }
    fed_.resize(kept);
    if (PlayState::isPause && !pausedBefore_) pauseStart_ = time.unscaledTime;
    pausedBefore_ = PlayState::isPause;
}

void ReplayRecorder::Stamp(const Fed& fed) {
    ReplayEvent e;
    e.phase = phase_;
    // The time the judge met the input: in play its arrival on the game clock (the clock of this
    // turn when it came without one), otherwise the clock of this turn.
    e.timeNs = timeNs_;
    if (phase_ == ReplayEvent::Phase::PLAY) {
        const double arrived = PlayState::GameTimeOf(fed.event.at, PlayState::nowTime);
        if (std::isfinite(arrived)) e.timeNs = Nanoseconds(arrived);
    }
    e.input = fed.event;
    replay_->events.push_back(e);
}

void ReplayRecorder::OnDestroy() {
    if (listening_) Host::Current().input().SetListener(nullptr);
    listening_ = false;
    if (replay_ && context) context->session.outcome.replay = std::move(replay_);
}

}  // namespace korvex
