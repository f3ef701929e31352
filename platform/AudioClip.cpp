/*
 * Fills a clip once and publishes it to other threads through the atomic state. Finish and Fail
 * write the plain fields first and store the state last, so a reader that sees the final state
 * also sees the data.
 */
#include "platform/AudioClip.h"

#include <utility>

namespace korvex {

AudioClip::AudioClip(std::string name, LoadState state) : name_(std::move(name)), state_(state) {}

// Goes through Finish, so a frequency of 0 or less returns a Failed clip, not null.
std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, int frequency, int sourceChannels,
                                              std::vector<std::int16_t> stereo) {
    auto clip = std::make_shared<AudioClip>(std::move(name), LoadState::Loading);
    clip->Finish(frequency, sourceChannels, std::move(stereo));
    return clip;
}

double AudioClip::length() const {
    int f = frequency();
    return f > 0 ? static_cast<double>(samples()) / f : 0.0;
}

void AudioClip::Finish(int frequency, int sourceChannels, std::vector<std::int16_t> stereo) {
    // A second result is dropped, as the mixing thread may already be reading the samples.
    if (loadState() == LoadState::Loaded || loadState() == LoadState::Failed) return;
    if (frequency <= 0) {
        Fail("audio clip \"" + name_ + "\" has no sample rate");
        return;
    }
    // Drops a trailing half frame: 5 values become 4, or 2 frames.
    stereo.resize(stereo.size() / 2 * 2);
    frequency_ = frequency;
    sourceChannels_ = sourceChannels;
    pcm_ = std::move(stereo);
    // Everything above must be visible before a reader sees Loaded.
    state_.store(LoadState::Loaded, std::memory_order_release);
}

void AudioClip::Fail(std::string message) {
    if (loadState() == LoadState::Loaded || loadState() == LoadState::Failed) return;
    error_ = std::move(message);
    state_.store(LoadState::Failed, std::memory_order_release);
}

}  // namespace korvex
