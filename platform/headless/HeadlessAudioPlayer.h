#pragma once
// A player without a device: its position moves by frame time x pitch when the mixer advances,
// so tests know exactly where the music is.
#include <memory>
#include <vector>

#include "platform/AudioPlayer.h"
#include "platform/headless/HeadlessAudioMixer.h"

namespace korvex {

class HeadlessAudioPlayer : public AudioPlayer {
  public:
    explicit HeadlessAudioPlayer(std::shared_ptr<HeadlessAudioMixer> mixer);
    ~HeadlessAudioPlayer() override;

    void SetClip(std::shared_ptr<AudioClip> clip) override;
    const std::shared_ptr<AudioClip>& clip() const override { return clip_; }
    void Play() override;
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f) override;
    void Pause() override;
    void UnPause() override;
    void Stop() override;
    bool isPlaying() const override { return playing_ && !paused_; }
    void SetLoop(bool loop) override { loop_ = loop; }
    bool loop() const override { return loop_; }
    double time() const override;
    void SetTime(double seconds) override;
    std::int64_t timeSamples() const override { return static_cast<std::int64_t>(pos_); }
    void SetTimeSamples(std::int64_t samples) override;
    float volume() const override { return volume_; }
    void SetVolume(float volume) override;
    void Fade(float target, double seconds) override;
    float pitch() const override { return pitch_; }
    void SetPitch(float pitch) override { pitch_ = ClampPitch(pitch, pitch_); }
    bool musicGroup() const override { return group_; }
    void SetMusicGroup(bool routed) override { group_ = routed; }

    // One-shots still sounding.
    int activeOneShots() const { return static_cast<int>(shots_.size()); }
    // Called by the mixer: moves by dt; when `out` is given, first adds the `frames` stereo frames
    // (at `rate` a second) this player sounds over that time into it.
    void Advance(double dt, float* out = nullptr, int frames = 0, int rate = 0);

  private:
    double Frequency() const { return clip_ && clip_->isLoaded() ? clip_->frequency() : 0.0; }

    std::shared_ptr<HeadlessAudioMixer> mixer_;
    std::shared_ptr<AudioClip> clip_;
    bool playing_ = false;
    bool paused_ = false;
    bool loop_ = false;
    double pos_ = 0;  // sample frames, fractional between frames
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool group_ = false;
    float fadeTarget_ = 1.0f;
    double fadeRate_ = 0;        // volume per second; 0 when no fade runs
    struct Shot {
        std::shared_ptr<AudioClip> clip;
        double left = 0;  // clip seconds left
        double pos = 0;   // sample frames played
        float volume = 1;
    };
    std::vector<Shot> shots_;
    bool shotsPaused_ = false;
};

}  // namespace korvex
