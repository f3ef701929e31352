#pragma once
// Decoded audio shared by every player that uses it.
//
// A clip starts Unloaded or Loading and is filled exactly once (Loaded or Failed); after that it never
// changes, so the mixing thread can read its samples without a lock. The samples are interleaved
// 16-bit stereo at frequency(), whatever the source file had.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvex {

class AudioClip {
  public:
    enum class LoadState { Unloaded, Loading, Loaded, Failed };

    explicit AudioClip(std::string name, LoadState state = LoadState::Unloaded);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A loaded clip made from samples already in memory (interleaved stereo).
    static std::shared_ptr<AudioClip> FromPcm(std::string name, int frequency, int sourceChannels,
                                              std::vector<std::int16_t> stereo);

    // The file's name without folder and extension ("track" for ".../track.mp3").
    const std::string& name() const { return name_; }
    LoadState loadState() const { return state_.load(std::memory_order_acquire); }
    bool isLoaded() const { return loadState() == LoadState::Loaded; }

    // These read 0 (or nothing) until the clip is Loaded.
    int frequency() const { return isLoaded() ? frequency_ : 0; }
    // Channels of the source file; the samples here are always stereo.
    int channels() const { return isLoaded() ? sourceChannels_ : 0; }
    // Length in sample frames and in seconds.
    std::int64_t samples() const { return isLoaded() ? static_cast<std::int64_t>(pcm_.size() / 2) : 0; }
    double length() const;
    // Interleaved stereo, 2 * samples() values.
    const std::int16_t* pcm() const { return isLoaded() ? pcm_.data() : nullptr; }

    // Why loading failed; empty otherwise.
    std::string error() const { return loadState() == LoadState::Failed ? error_ : std::string(); }

    // Loaders only, once each: publish the samples or the failure.
    void Finish(int frequency, int sourceChannels, std::vector<std::int16_t> stereo);
    void Fail(std::string message);

  private:
    std::string name_;
    std::atomic<LoadState> state_;
    int frequency_ = 0;
    int sourceChannels_ = 0;
    std::vector<std::int16_t> pcm_;
    std::string error_;
};

}  // namespace korvex
