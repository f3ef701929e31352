// When an event from SDL's queue arrived: its readings (taken from the queue, SDL's stamp, the X
// server's time) and which event a server time belongs to. No display needed.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/EventArrival.h"

// Last: the X headers it pulls in define macros that other headers' names would meet.
#include <SDL_syswm.h>

namespace korvex {
namespace {

TEST(EventArrivalTest, TheEstimateIsTheLatestTheReadingsAllow) {
    struct Case {
        double taken, queued, server, arrival;
    };
    const Case cases[] = {
        {10.0, NAN, NAN, 10.0},          // taken only
        {10.05, 10.0, NAN, 10.001},      // waited in the queue: entered it within its millisecond
        {10.0003, 10.0, NAN, 10.0003},   // taken at once: that is the tighter bound
        {10.07, 10.07, 10.0, 10.0005},   // the server's millisecond, in its middle
        {10.0002, 10.0, 10.0, 10.0002},  // taken within the server's millisecond
        {10.0, NAN, 10.5, 10.0},         // a server time after the taking does not fit
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EventArrival::Estimate(c.taken, c.queued, c.server), c.arrival, 1e-9) << c.taken;
}

TEST(EventArrivalTest, AServerTimeIsTheMonotonicMillisecondItSays) {
    const double taken = 1234.5678;
    EXPECT_NEAR(EventArrival::ServerSeconds(1234567 - 70, taken), 1234.497, 1e-9);
    EXPECT_NEAR(EventArrival::ServerSeconds(1234567, taken), 1234.567, 1e-9);
    EXPECT_TRUE(std::isnan(EventArrival::ServerSeconds(1234567 + 5, taken)));      // ahead of us
    EXPECT_TRUE(std::isnan(EventArrival::ServerSeconds(1234567 - 20000, taken)));  // too old
    EXPECT_TRUE(std::isnan(EventArrival::ServerSeconds(5, NAN)));
    // The server's 32-bit count wraps; the monotonic clock's milliseconds complete it.
    const double late = (4294967296.0 + 100) / 1000.0;
    EXPECT_NEAR(EventArrival::ServerSeconds(50, late), (4294967296.0 + 50) / 1000.0, 1e-9);
}

TEST(EventArrivalTest, AServerTimeBelongsToTheOneEventItsMessageCameBefore) {
    EventArrival arrival;
    const double taken = 500.25;
    SDL_SysWMmsg msg{};
    msg.subsystem = SDL_SYSWM_X11;
    msg.msg.x11.event.type = KeyPress;
    msg.msg.x11.event.xkey.time = 500250 - 40;  // 40 ms before it was taken
    SDL_Event wm{};
    wm.type = SDL_SYSWMEVENT;
    wm.syswm.msg = &msg;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    arrival.NoteSystemMessage(wm);
    EXPECT_NEAR(arrival.Arrival(key, taken), 500.2105, 1e-9);
    EXPECT_NEAR(arrival.Arrival(key, taken), taken, 1e-9);  // used once
    // A message of another kind of event tells nothing about this one.
    arrival.NoteSystemMessage(wm);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_NEAR(arrival.Arrival(click, taken), taken, 1e-9);
    EXPECT_NEAR(arrival.Arrival(key, taken), taken, 1e-9);
}

}  // namespace
}  // namespace korvex
