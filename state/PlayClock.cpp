/*
 * Keeps a ring of samples whose host times strictly rise, and converts either clock into the other
 * by interpolating between neighbouring samples. Note fills the ring; both lookups walk back from
 * the newest sample, run past it at its rate and fall back to the oldest. Game times may stand
 * still or step back between samples, so only the host side is ordered.
 */
#include "state/PlayClock.h"

#include <cmath>
#include <limits>

namespace korvex {

void PlayClock::Note(double hostTime, double gameTime, double rate) {
    if (!std::isfinite(hostTime) || !std::isfinite(gameTime)) return;
    // The negated test also catches NaN, so a negative or unusable rate is kept as 0, a held
    // clock.
    if (!(rate >= 0) || !std::isfinite(rate)) rate = 0;
    const Sample s{hostTime, gameTime, rate};
    if (count_ > 0) {
        Sample& last = ring_[(head_ + count_ - 1) % FRAMES];
        if (hostTime == last.host) {
            last = s;
            return;
        }
        if (hostTime < last.host) Reset();
    }
    if (count_ < FRAMES) {
        ring_[(head_ + count_) % FRAMES] = s;
        ++count_;
    } else {
        // Full ring: the new sample overwrites the oldest, and moving head_ makes the next oldest
        // At(0).
        ring_[head_] = s;
        head_ = (head_ + 1) % FRAMES;
    }
}

double PlayClock::GameTimeAt(double hostTime) const {
    if (count_ == 0) return 0.0;
    const Sample& last = At(count_ - 1);
    if (std::isnan(hostTime) || hostTime == last.host) return last.game;
    if (hostTime > last.host) return last.game + (hostTime - last.host) * last.rate;
    // Inputs are late by a frame or two at most: the search starts at the newest frames.
    for (std::size_t i = count_ - 1; i-- > 0;) {
        const Sample& a = At(i);
        if (hostTime < a.host) continue;
        const Sample& b = At(i + 1);
        if (hostTime == a.host) return a.game;
        // Rising host times keep the divisor above zero. Samples (10.0, 2.0) and (10.5, 2.25) put
        // host time 10.25 at 2.125.
        return a.game + (b.game - a.game) * ((hostTime - a.host) / (b.host - a.host));
    }
    return At(0).game;
}

double PlayClock::HostTimeAt(double gameTime) const {
    if (count_ == 0 || std::isnan(gameTime)) return std::numeric_limits<double>::quiet_NaN();
    const Sample& last = At(count_ - 1);
    if (gameTime >= last.game) {
        if (gameTime == last.game) return last.host;
        return last.rate > 0 ? last.host + (gameTime - last.game) / last.rate
                             : std::numeric_limits<double>::quiet_NaN();
    }
    for (std::size_t i = count_ - 1; i-- > 0;) {
        const Sample& a = At(i);
        const Sample& b = At(i + 1);
        // The half-open test skips pairs where the clock was held or went back, so the division
        // below never meets zero.
        if (!(a.game <= gameTime && gameTime < b.game)) continue;
        return a.host + (b.host - a.host) * ((gameTime - a.game) / (b.game - a.game));
    }
    return At(0).host;
}

}  // namespace korvex
