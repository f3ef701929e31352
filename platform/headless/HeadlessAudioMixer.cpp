/*
 * Moves the registered players through simulated time and, while capturing, collects the stereo
 * sound they add into one shared buffer.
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

void HeadlessAudioMixer::StartCapture(int rate) {
    // A rate of zero or less turns capturing off.
    captureRate_ = std::max(0, rate);
    captureStart_ = hostTime_;
    captureFrames_ = 0;
    captured_.clear();
}

std::vector<float> HeadlessAudioMixer::TakeCaptured() {
    std::vector<float> out;
    out.swap(captured_);
    return out;
}

void HeadlessAudioMixer::Advance(double dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    float* out = nullptr;
    int frames = 0;
    if (capturing()) {
        // Whole frames up to the new host time, counted from the start so that frame times do not
        // gather rounding errors.
        const auto due = static_cast<std::int64_t>(std::llround((hostTime_ + dt - captureStart_) * captureRate_));
        frames = static_cast<int>(std::max<std::int64_t>(0, due - captureFrames_));
        captureFrames_ += frames;
        const std::size_t at = captured_.size();
        // The new frames start at zero because players add to them. The pointer is taken
        // afterwards, since resizing may move the buffer.
        captured_.resize(at + 2 * static_cast<std::size_t>(frames), 0.0f);
        out = captured_.data() + at;
    }
    for (HeadlessAudioPlayer* p : players_) p->Advance(dt, out, frames, captureRate_);
    hostTime_ += dt;
}

}  // namespace korvex
