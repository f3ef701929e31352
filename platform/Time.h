#pragma once
// The clocks of the frame loop. The engine writes them at the start of each loop turn; the game
// reads them and sets the settings. All of them come from the host's clock (a real clock on
// the desktop, a simulated one in the headless host), never from the wall clock directly.
#include <cstdint>

namespace korvex {

struct Time {
    // Settings.
    float timeScale = 1.0f;               // negative or NaN counts as 0
    float fixedDeltaTime = 1.0f / 60.0f;  // length of a fixed step; not positive or NaN counts as 1/60
    int targetFrameRate = 120;            // frame pacing of the desktop host
    // The desktop host's pacing once the picture has stayed the same for a while (a still menu);
    // 0 never slows down. Back to DEFAULT_IDLE_FRAME_RATE whenever a screen is loaded.
    static constexpr int DEFAULT_IDLE_FRAME_RATE = 30;
    int idleFrameRate = DEFAULT_IDLE_FRAME_RATE;
    // The desktop host's highest rate of drawing a picture that keeps changing (an animated
    // screen): turns keep their pace and every component its steps, but a changed picture is
    // drawn at most this often. 0 draws every changed turn. Back to 0 whenever a screen is loaded.
    int drawFrameRate = 0;
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is counted as this long (scaled clocks)
    int maxFixedStepsPerTurn = 8;          // fixed time beyond this many steps in one turn is dropped

    // Frame clocks. Inside a fixed step deltaTime is fixedDeltaTime and time is fixedTime.
    float deltaTime = 0;          // scaled, clamped to maximumDeltaTime x timeScale
    float unscaledDeltaTime = 0;  // host time of this turn
    double time = 0;              // scaled seconds since start-up, this turn's frame included
    double unscaledTime = 0;
    double fixedTime = 0;             // scaled time of the last fixed step
    double realtimeSinceStartup = 0;  // the host clock
    std::int64_t frameCount = 0;      // loop turns done, this one included
    bool inFixedTimeStep = false;
};

}  // namespace korvex
