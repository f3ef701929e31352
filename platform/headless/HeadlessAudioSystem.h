#pragma once
// The headless host's audio: real decoding (so lengths are true), no device. Positions move only
// by Update, and every sound started is recorded for tests.
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioSystem.h"
#include "platform/headless/HeadlessAudioMixer.h"

namespace korvex {

class HeadlessAudioSystem : public AudioSystem {
  public:
    // `rate` 0 keeps every file's own sample rate.
    explicit HeadlessAudioSystem(int rate = 0);

    Result<std::shared_ptr<AudioClip>> LoadClip(std::string_view url) override;
    // Decodes during the next Update, so the game sees one frame of Loading, the same every run.
    std::shared_ptr<AudioClip> LoadClipAsync(std::string_view url) override;
    std::unique_ptr<AudioPlayer> CreatePlayer() override;
    bool SetMixerParameter(std::string_view name, float value) override;
    bool GetMixerParameter(std::string_view name, float& value) const override;
    void Update(double unscaledDt) override;
    // The simulated output is heard as it is mixed.
    std::optional<double> OutputLatency() override { return 0.0; }

    double hostTime() const { return mixer_->hostTime(); }
    const std::vector<AudioPlayRecord>& plays() const { return mixer_->plays(); }
    void ClearPlays() { mixer_->ClearPlays(); }
    HeadlessAudioMixer& mixer() { return *mixer_; }

  private:
    struct PendingLoad {
        std::shared_ptr<AudioClip> clip;
        std::string path;
    };

    int rate_;
    std::shared_ptr<HeadlessAudioMixer> mixer_;
    std::vector<PendingLoad> pending_;
};

}  // namespace korvex
