#pragma once
// The play's clock and flags that every note, the judge engine and the score engine read each
// frame. The game screen's driver (CreateNotes) is their only writer; they live here so that notes
// and judging never include the driver.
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

    // Back to the values before any game screen.
    static void Reset() {
        nowTime = 0.0f;
        clockBase = 0.0;
        HiSpeed = 1.0f;
        MusicLoaded = false;
        JudgeStart = false;
        isPause = false;
    }
};

}  // namespace korvex
