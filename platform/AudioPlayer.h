#pragma once
// One playing voice: a clip, a position and how it sounds. Made by AudioSystem::CreatePlayer.
//
// Position rules: Play() starts at the current position (0 after Stop or after the clip ended, or
// where SetTime put it, or where Pause left it) and restarts from 0 when the player is already
// playing. The position advances by pitch x real time. A looping player wraps at the end; any
// other stops there and goes back to 0. Playing a clip that is not Loaded does nothing.
//
// Music group: a player routed through it gets the group's pitch shift, the mixer parameter
// "MyExposedParam" (see AudioSystem). The shift changes the pitch only, not the speed, so pitch p
// with the parameter 1 / p plays p times faster at the original pitch.
#include <cstdint>
#include <memory>

#include "platform/AudioClip.h"

namespace korvex {

class AudioPlayer {
  public:
    virtual ~AudioPlayer() = default;

    // Setting a clip stops the player and puts it at 0.
    virtual void SetClip(std::shared_ptr<AudioClip> clip) = 0;
    virtual const std::shared_ptr<AudioClip>& clip() const = 0;

    virtual void Play() = 0;
    // Plays a clip once on top of whatever this player does, at volume() x volumeScale, with the
    // player's pitch. Such sounds overlap freely and have no position; Stop and Pause reach them too.
    virtual void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f) = 0;
    virtual void Pause() = 0;
    virtual void UnPause() = 0;
    virtual void Stop() = 0;
    // True while the clip plays (false while paused); one-shots do not count.
    virtual bool isPlaying() const = 0;

    virtual void SetLoop(bool loop) = 0;
    virtual bool loop() const = 0;

    // Position in seconds and in sample frames of the clip; setting clamps to 0..length.
    virtual double time() const = 0;
    virtual void SetTime(double seconds) = 0;
    virtual std::int64_t timeSamples() const = 0;
    virtual void SetTimeSamples(std::int64_t samples) = 0;

    // 0..1; a fade in progress is cancelled by SetVolume.
    virtual float volume() const = 0;
    virtual void SetVolume(float volume) = 0;
    // Moves the volume linearly to `target` over `seconds` of playing time.
    virtual void Fade(float target, double seconds) = 0;

    // Speed and pitch together, 1 normal, 0..MAX_PITCH.
    virtual float pitch() const = 0;
    virtual void SetPitch(float pitch) = 0;

    // Routes the player through the music group (see above).
    virtual bool musicGroup() const = 0;
    virtual void SetMusicGroup(bool routed) = 0;

    static constexpr float MAX_PITCH = 3.0f;
    // Shared argument rules of every host: values out of range are clamped, NaN keeps `current`.
    static float ClampVolume(float volume, float current);
    static float ClampPitch(float pitch, float current);
};

}  // namespace korvex
