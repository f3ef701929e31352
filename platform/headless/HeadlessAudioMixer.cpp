/*
 * Steps registered players and a clock by the same dt, without owning the players.
 */
#include "platform/headless/HeadlessAudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/headless/HeadlessAudioPlayer.h"

namespace korvex {

void HeadlessAudioMixer::Add(HeadlessAudioPlayer* player) {
    players_.push_back(player);
}

void HeadlessAudioMixer::Remove(HeadlessAudioPlayer* player) {
    players_.erase(std::remove(players_.begin(), players_.end(), player), players_.end());
}

void HeadlessAudioMixer::Advance(double dt) {
    // Negated so that NaN, for which dt > 0 is false, is refused along with zero and negatives.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    for (HeadlessAudioPlayer* p : players_) p->Advance(dt);
    hostTime_ += dt;
}

}  // namespace korvex
