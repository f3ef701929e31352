#pragma once
// What the program hands every screen, built fresh for a test: a game session, a navigator over
// the host's screens and the context that joins them with the host.
#include "platform/Host.h"
#include "state/GameSession.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

namespace korvex {

struct TestSession {
    explicit TestSession(Host& host) : navigator(host.scenes()), context{host, session, navigator, {}} {}
    TestSession(const TestSession&) = delete;

    GameSession session;
    Navigator navigator;
    ScreenContext context;

    SongChoice& song() { return session.song; }
    ScoreResults& results() { return session.outcome.results; }
};

}  // namespace korvex
