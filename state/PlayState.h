#pragma once
// The play's clock and flags that every note, the judge engine and the score engine read each
// frame. The game screen's driver (CreateNotes) is their only writer; they live here so that notes
// and judging never include the driver.
#include "platform/Input.h"
#include "state/PlayClock.h"

namespace korvex {

class PlayState {
  public:
    // Seconds on the game clock, 0 when the music starts; advanced by the driver only.
    static inline float nowTime = 0.0f;
    // The engine's scaled clock (Time::time) at game time 0: the game clock is measured from it
    // rather than summed frame by frame, so it does not gather rounding errors over a long song;
    // a replay turns game times back into host times with it.
    static inline double clockBase = 0.0;
    // Speed factor in force; each note copies it when it is initialised.
    static inline float HiSpeed = 1.0f;
    // The screen is set up (touches show the plain ring from here on).
    static inline bool MusicLoaded = false;
    // The music has started: touches may be judged.
    static inline bool JudgeStart = false;
    static inline bool isPause = false;
    // The game clock frame by frame against the host clock: the driver notes every frame.
    static inline PlayClock clock;

    // Where an input falls on the game clock: the game time it came with, else its host time put
    // on the clock. When the clock has not been noted in this frame at nowTime (a screen without
    // the driver, a test that sets the clock by hand) or the time is unknown, `clock`.
    static float TimeOf(const EventTime& at) { return TimeOf(at, nowTime); }
    static float TimeOf(const EventTime& at, float clock) {
        return static_cast<float>(GameTimeOf(at, clock));
    }
    // The same in double precision (to the microsecond late in a long song), for whoever keeps
    // inputs (the judge works on the game clock's single precision).
    static double GameTimeOf(const EventTime& at) { return GameTimeOf(at, nowTime); }
    static double GameTimeOf(const EventTime& at, double clock);
    // The moment a condition that every frame looks at (a finger on a sensor) became true: the
    // input's own moment when it arrived since the frame before, else the frame before's clock
    // (the finger was there already and the condition is new).
    static float TimeSince(const EventTime& at) { return TimeSince(at, nowTime); }
    static float TimeSince(const EventTime& at, float clock);
    // The game clock at the frame before this one (nowTime when it has not been noted in this
    // frame).
    static float LastFrameTime();

    // Back to the values before any game screen.
    static void Reset() {
        nowTime = 0.0f;
        clockBase = 0.0;
        HiSpeed = 1.0f;
        MusicLoaded = false;
        JudgeStart = false;
        isPause = false;
        clock.Reset();
    }
};

}  // namespace korvex
