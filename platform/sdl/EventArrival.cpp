/*
 * Estimates when an SDL event arrived by combining up to three clock readings into one upper
 * bound. Paired clock readings fed to NoteTicks give the tick count's start, which Arrival needs
 * to place an event's time stamp on the monotonic clock. NoteSystemMessage leaves one pending
 * server time that Arrival matches by event type, so it has to run before Arrival sees the event
 * that follows. A reading that is missing or does not fit becomes NaN and Estimate passes over it.
 */
#include "platform/sdl/EventArrival.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Last: the X headers it pulls in define macros (None, KeyPress) that other headers' names would meet.
#include <SDL_syswm.h>

namespace korvex {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool IsInput(std::uint32_t type) {
    switch (type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default:
            return false;
    }
}

}  // namespace

void EventArrival::NoteTicks(double steady, std::uint64_t ticksMs) {
    if (!std::isfinite(steady)) return;
    const double start = steady - static_cast<double>(ticksMs) / 1000.0;
    if (!ticksKnown_) {
        ticksKnown_ = true;
        windowBegan_ = steady;
        // Both minima start from the first reading; a zero left in either would win the std::min
        // in ticksStart.
        windowLeast_ = lastLeast_ = start;
        return;
    }
    // The finished window's least is kept as lastLeast_, so a rollover never leaves ticksStart
    // with a single fresh reading.
    if (steady - windowBegan_ >= TICKS_WINDOW) {
        lastLeast_ = windowLeast_;
        windowLeast_ = start;
        windowBegan_ = steady;
    }
    windowLeast_ = std::min(windowLeast_, start);
}

double EventArrival::ticksStart() const {
    return ticksKnown_ ? std::min(windowLeast_, lastLeast_) : kNaN;
}

void EventArrival::NoteSystemMessage(const SDL_Event& e) {
    pendingType_ = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    switch (x.type) {
        case KeyPress:
            pendingType_ = SDL_KEYDOWN;
            pendingMs_ = static_cast<std::uint32_t>(x.xkey.time);
            break;
        case KeyRelease:
            pendingType_ = SDL_KEYUP;
            pendingMs_ = static_cast<std::uint32_t>(x.xkey.time);
            break;
        case ButtonPress:
            pendingType_ = SDL_MOUSEBUTTONDOWN;
            pendingMs_ = static_cast<std::uint32_t>(x.xbutton.time);
            break;
        case ButtonRelease:
            pendingType_ = SDL_MOUSEBUTTONUP;
            pendingMs_ = static_cast<std::uint32_t>(x.xbutton.time);
            break;
        case MotionNotify:
            pendingType_ = SDL_MOUSEMOTION;
            pendingMs_ = static_cast<std::uint32_t>(x.xmotion.time);
            break;
        default:
            break;
    }
#else
    (void)e;
#endif
}

double EventArrival::ServerSeconds(std::uint32_t serverMs, double taken) {
    if (!std::isfinite(taken) || taken < 0) return kNaN;
    const auto nowMs = static_cast<std::uint64_t>(std::floor(taken * 1000.0));
    // Unsigned subtraction survives the 32-bit wrap. With taken 12.3456, nowMs is 12345 and
    // serverMs 12300 gives age 45, so 12.3 s; serverMs 12346 wraps to a huge age and is refused.
    const std::uint32_t age = static_cast<std::uint32_t>(nowMs) - serverMs;
    if (age > SERVER_AGE_LIMIT_MS || age > nowMs) return kNaN;
    return static_cast<double>(nowMs - age) / 1000.0;
}

double EventArrival::Estimate(double taken, double queued, double server) {
    double latest = taken;
    // The stamp is cut to whole milliseconds, so the event may have been queued up to 1 ms later.
    if (std::isfinite(queued)) latest = std::min(latest, queued + 0.001);
    if (!std::isfinite(server) || server > latest) return latest;
    // For taken 5.020, queued 5.010 and server 5.002, latest is 5.011 and the result 5.0025.
    return std::min(latest, server + 0.0005);
}

double EventArrival::Arrival(const SDL_Event& e, double taken) {
    double queued = kNaN, server = kNaN;
    if (ticksKnown_) {
        // The stamp is the tick count's low 32 bits, which the count of now completes.
        const std::uint64_t ticks = SDL_GetTicks64();
        // Subtracting the 32-bit age stays right across a wrap: ticks 4294967306 (low half 10) and
        // timestamp 4294967290 give age 16.
        const std::uint64_t stamp =
            ticks - static_cast<std::uint32_t>(static_cast<std::uint32_t>(ticks) - e.common.timestamp);
        queued = ticksStart() + static_cast<double>(stamp) / 1000.0;
    }
    if (pendingType_ != 0 && pendingType_ == e.type) server = ServerSeconds(pendingMs_, taken);
    // A server time belongs to the one event that follows its message.
    if (IsInput(e.type)) pendingType_ = 0;
    return Estimate(taken, queued, server);
}

}  // namespace korvex
