#pragma once
// When an SDL event arrived, in seconds of the monotonic clock (std::chrono::steady_clock).
//
// Three readings bound it:
// - the moment the host took it from SDL's queue: never before its arrival, and close to it while
//   the host waits for events between frames;
// - SDL's time stamp, the tick count in whole milliseconds when the event entered SDL's queue (the
//   ticks' start on the monotonic clock is learnt from readings of both clocks at once: the least
//   difference seen in the last second or so, as SDL's clock may run apart from the monotonic
//   one by a little);
// - for the X server's key, button and motion events, the server's own time of the event (its
//   system message, which SDL sends just before the event it makes of it): whole milliseconds of the
//   monotonic clock on a server of this machine. Only this one tells when an event that waited in
//   the server's queue while a long frame was drawn really came. A server time that does not fit
//   (another machine's clock, an old event) is not used.
// The estimate is the latest of what they allow: the server time's middle when there is one, never
// after the other two.
#include <SDL.h>

#include <cstdint>

namespace korvex {

class EventArrival {
  public:
    // Largest age, in milliseconds, of a server time taken as this machine's clock.
    static constexpr std::uint32_t SERVER_AGE_LIMIT_MS = 10000;

    // Both clocks read together: `steady` seconds, `ticksMs` SDL's tick count.
    void NoteTicks(double steady, std::uint64_t ticksMs);
    // The tick count's start on the monotonic clock as learnt so far (NaN before any reading).
    double ticksStart() const;
    // A system message (SDL_SYSWMEVENT): keeps the server time of the X input event in it for the
    // event SDL makes of it next.
    void NoteSystemMessage(const SDL_Event& e);
    // When `e`, taken from SDL's queue at `taken` (monotonic seconds), arrived.
    double Arrival(const SDL_Event& e, double taken);

    // The estimate from its readings (NaN: not known): taken from the queue, entered the queue
    // (whole milliseconds, so up to 1 ms later), the server's time (whole milliseconds).
    static double Estimate(double taken, double queued, double server);
    // A server time in milliseconds against the monotonic clock `taken` read after it: its monotonic
    // seconds, NaN when it does not fit (more than SERVER_AGE_LIMIT_MS old or in the future).
    static double ServerSeconds(std::uint32_t serverMs, double taken);

  private:
    // The least difference in the readings of this window of time and of the one before.
    static constexpr double TICKS_WINDOW = 0.5;
    double windowBegan_ = 0, windowLeast_ = 0, lastLeast_ = 0;
    bool ticksKnown_ = false;
    std::uint32_t pendingType_ = 0;  // the SDL event type the pending server time belongs to
    std::uint32_t pendingMs_ = 0;
};

}  // namespace korvex
