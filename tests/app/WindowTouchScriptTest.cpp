// One touch script played in the window and in the headless host judges the same: the window hands
// each scripted touch over ahead of its time and it arrives at its game time, whatever frame takes
// it. Needs a display (Xvfb); skipped without one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/PlaySession.h"
#include "core/Define.h"
#include "platform/Host.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

struct Played {
    std::vector<float> offsets;
    int critical = 0, perfect = 0, great = 0;
};

Played Play(bool headless, const fs::path& dir) {
    PlayRequest r;
    r.chart = std::string(KORVEX_TEST_DATA) + "/play/taps.txt";  // taps at 0, 0.5, 1.0 and 1.5 s
    r.dataDir = (dir / "data").string();
    r.noAudio = true;
    r.headless = headless;
    r.host.hiddenWindow = true;
    r.host.preferencesFile = (dir / "prefs.sqlite").string();
    r.host.credentialsFile = (dir / "credentials").string();
    // On the beat, 30 ms late, 50 ms early, 90 ms late.
    const double offsets[] = {0.0, 0.03, -0.05, 0.09};
    const int buttons[] = {1, 3, 5, 7};
    for (int i = 0; i < 4; ++i) {
        const Vector2 at = Define::posSENSORS[buttons[i] - 1];
        const double t = 0.5 * i + offsets[i];
        r.touches.push_back({t, i, ScriptedTouch::Action::Down, at});
        r.touches.push_back({t + 0.05, i, ScriptedTouch::Action::Up, at});
    }
    PlaySession* running = nullptr;
    double resultAt = -1;
    r.eachFrame = [&] {
        // The window stays on the result screen until it is left: the run ends a moment after.
        Host& host = running->host();
        if (!running->session().outcome.record) return;
        if (resultAt < 0) resultAt = host.time().realtimeSinceStartup;
        if (host.time().realtimeSinceStartup - resultAt > 0.2) host.Quit();
    };
    PlaySession session(std::move(r));
    running = &session;
    EXPECT_TRUE(session.Open()) << session.failure().message;
    EXPECT_TRUE(session.Run()) << session.failure().message;
    const ScoreResults& results = session.session().outcome.results;
    Played p;
    p.offsets = results.JudgeTime;
    for (int f = 0; f < 4; ++f) {
        p.critical += results.CriticalPerfectCnt[f];
        p.perfect += results.PerfectCnt[f];
        p.great += results.GreatCnt[f];
    }
    return p;
}

TEST(WindowTouchScriptTest, AScriptJudgesInTheWindowAsInTheHeadlessHost) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display (run under Xvfb)";
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    const fs::path dir = fs::temp_directory_path() / ("korvex-window-script-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const Played headless = Play(true, dir / "headless");
    const Played window = Play(false, dir / "window");
    fs::remove_all(dir);
    EXPECT_EQ(headless.critical, 1);
    EXPECT_EQ(headless.perfect, 2);
    EXPECT_EQ(headless.great, 1);
    ASSERT_EQ(headless.offsets.size(), 4u);
    ASSERT_EQ(window.offsets.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(window.offsets[i], headless.offsets[i], 1e-5) << i;
    EXPECT_EQ(window.critical, headless.critical);
    EXPECT_EQ(window.perfect, headless.perfect);
    EXPECT_EQ(window.great, headless.great);
}

}  // namespace
}  // namespace korvex
