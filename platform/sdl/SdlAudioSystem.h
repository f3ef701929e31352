#pragma once
// The desktop audio system: SDL_mixer's device, clips decoded by FFmpeg at the device's rate.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/AudioSystem.h"
#include "platform/sdl/SdlAudioDevice.h"

namespace korvex {

class SdlAudioSystem : public AudioSystem {
  public:
    static constexpr int DEFAULT_RATE = 48000;
    // frames: about 5 ms at 48 kHz, small enough that the exact position the game follows moves in
    // steps finer than its timing windows
    static constexpr int DEFAULT_BUFFER = 256;

    // Opens the output device (initialising SDL's audio part); an error when there is none.
    static Result<std::unique_ptr<SdlAudioSystem>> Create(int rate = DEFAULT_RATE,
                                                          int bufferFrames = DEFAULT_BUFFER);
    ~SdlAudioSystem() override;

    Result<std::shared_ptr<AudioClip>> LoadClip(std::string_view url) override;
    std::shared_ptr<AudioClip> LoadClipAsync(std::string_view url) override;
    std::unique_ptr<AudioPlayer> CreatePlayer() override;
    bool SetMixerParameter(std::string_view name, float value) override;
    bool GetMixerParameter(std::string_view name, float& value) const override;
    void Update(double unscaledDt) override;
    // The sound server's latency of its output when SDL plays through one that reports it
    // (SinkLatency): what the device adds after the buffer the mixer has just filled.
    std::optional<double> OutputLatency() override;

    int rate() const { return device_->rate(); }
    // Sample frames mixed since the device opened (read under the same lock as the positions).
    std::int64_t mixedFrames() const { return device_->mixedFrames(); }
    // SDL_mixer channels that are sounding.
    int playingOneShots() const { return device_->playingChannels(); }

  private:
    struct Loader {
        std::shared_ptr<AudioClip> clip;
        std::thread thread;
    };

    explicit SdlAudioSystem(std::shared_ptr<SdlAudioDevice> device);
    void JoinFinishedLoaders();

    std::shared_ptr<SdlAudioDevice> device_;
    std::atomic<bool> cancel_{false};
    std::vector<Loader> loaders_;
};

}  // namespace korvex
