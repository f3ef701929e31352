/*
 * Limits requested volumes and pitches to the range a player accepts.
 */
#include "platform/AudioPlayer.h"

#include <algorithm>
#include <cmath>

namespace korvex {

float AudioPlayer::ClampVolume(float volume, float current) {
    // NaN needs its own test, as std::clamp would return it unchanged.
    if (std::isnan(volume)) return current;
    return std::clamp(volume, 0.0f, 1.0f);
}

float AudioPlayer::ClampPitch(float pitch, float current) {
    if (std::isnan(pitch)) return current;
    return std::clamp(pitch, 0.0f, MAX_PITCH);
}

}  // namespace korvex
