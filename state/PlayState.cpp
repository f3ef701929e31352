/*
 * Puts input times on the game clock through the shared `clock`, trusted only while Current()
 * finds it noted at this frame's host time and matching nowTime. A finite game time carried by the
 * input skips that check.
 */
#include "state/PlayState.h"

#include <algorithm>
#include <cmath>

#include "platform/Host.h"

namespace korvex {

namespace {

// The clock was noted in this frame, at the clock's present value.
bool Current() {
    if (PlayState::clock.empty() || !Host::HasCurrent()) return false;
    return PlayState::clock.lastHostTime() == Host::Current().time().realtimeSinceStartup &&
           static_cast<float>(PlayState::clock.lastGameTime()) == PlayState::nowTime;
}

}  // namespace

double PlayState::GameTimeOf(const EventTime& at, double fallback) {
    if (std::isfinite(at.game)) return at.game;
    if (!Current() || !std::isfinite(at.host)) return fallback;
    return clock.GameTimeAt(at.host);
}

float PlayState::TimeSince(const EventTime& at, float fallback) {
    const float t = TimeOf(at, fallback);
    if (!Current() || at.host >= clock.previousHostTime()) return t;
    // A finger down since 1.0 meeting a condition new this frame, with the previous frame at 2.0,
    // gives 2.0.
    return std::max(t, static_cast<float>(clock.previousGameTime()));
}

float PlayState::LastFrameTime() {
    return Current() ? static_cast<float>(clock.previousGameTime()) : nowTime;
}

}  // namespace korvex
