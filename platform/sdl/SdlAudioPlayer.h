/*
 * Implements the player interface mostly by forwarding to the voice; the calls that must also
 * reach one-shots or convert seconds to frames are defined out of line. Positions cross this
 * interface as whole clip frames or as seconds, while the voice keeps them as a double.
 */
#pragma once
// The desktop player: its main voice is a MusicPlayer mixed by our hook, its one-shots are
// SDL_mixer channels.
#include <memory>

#include "platform/AudioPlayer.h"
#include "platform/sdl/MusicPlayer.h"
#include "platform/sdl/SdlAudioDevice.h"

namespace korvex {

class SdlAudioPlayer : public AudioPlayer {
  public:
    explicit SdlAudioPlayer(std::shared_ptr<SdlAudioDevice> device);
    ~SdlAudioPlayer() override;

    void SetClip(std::shared_ptr<AudioClip> clip) override;
    const std::shared_ptr<AudioClip>& clip() const override { return clip_; }
    void Play() override { voice_.Play(); }
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f) override;
    void Pause() override;
    void UnPause() override;
    void Stop() override;
    bool isPlaying() const override { return voice_.isPlaying(); }
    void SetLoop(bool loop) override { voice_.SetLoop(loop); }
    bool loop() const override { return voice_.loop(); }
    double time() const override;
    void SetTime(double seconds) override;
    // Drops the fraction: a position of 100.9 reads as 100.
    std::int64_t timeSamples() const override { return static_cast<std::int64_t>(voice_.position()); }
    void SetTimeSamples(std::int64_t samples) override { voice_.SetPosition(static_cast<double>(samples)); }
    float volume() const override { return voice_.volume(); }
    void SetVolume(float volume) override;
    // Passes the fade to the main voice and, unlike SetVolume, makes no call to change the
    // channels of one-shots already playing.
    void Fade(float target, double seconds) override { voice_.Fade(target, seconds); }
    float pitch() const override { return voice_.pitch(); }
    void SetPitch(float pitch) override { voice_.SetPitch(pitch); }
    bool musicGroup() const override { return voice_.musicGroup(); }
    void SetMusicGroup(bool routed) override { voice_.SetMusicGroup(routed); }

  private:
    // Declared before voice_, so it is destroyed after it; the destructor body also needs it to
    // halt the one-shots.
    std::shared_ptr<SdlAudioDevice> device_;
    MusicPlayer voice_;
    // Kept beside the voice's own setting to answer clip() and to supply the rate for time
    // conversions.
    std::shared_ptr<AudioClip> clip_;
};

}  // namespace korvex
