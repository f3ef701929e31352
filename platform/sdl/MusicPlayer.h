#pragma once
// One player's main voice, mixed by SdlAudioDevice's hook.
//
// The clip is decoded in memory and the mixing position is a sample counter that the hook moves by
// what it has just mixed. At pitch 1 and no music-group shift the clip is copied straight through;
// otherwise SoundTouch changes the rate (speed and pitch) by the pitch and shifts the pitch alone by
// the group's parameter, and the position moves by pitch x frames mixed.
//
// The device takes a whole buffer at a time, so that counter moves in steps of a buffer (about 5 ms)
// and runs up to a buffer ahead of what is heard. position() is what is heard: where the last
// buffer began plus the time since it began, at pitch x the clip's rate, never past where that
// buffer ends. Readings never go backwards while playing (except when a loop wraps); paused,
// stopped or just moved, the position is the counter itself.
//
// Game-thread calls lock the device mutex; BeginBufferLocked and MixLocked run in the hook with it
// held.
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/AudioClip.h"

namespace soundtouch {
class SoundTouch;
}

namespace korvex {

class SdlAudioDevice;

class MusicPlayer {
  public:
    explicit MusicPlayer(std::shared_ptr<SdlAudioDevice> device);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    void SetClip(std::shared_ptr<const AudioClip> clip);
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;

    void SetLoop(bool loop);
    bool loop() const;
    // Position in sample frames of the clip, as heard (see above).
    double position() const;
    void SetPosition(double frames);

    float volume() const;
    void SetVolume(float volume);
    void Fade(float target, double seconds);
    float pitch() const;
    void SetPitch(float pitch);
    bool musicGroup() const;
    void SetMusicGroup(bool routed);

    // The device starts a buffer that begins to sound at `start`; MixLocked calls for it follow.
    void BeginBufferLocked(std::chrono::steady_clock::time_point start);
    // Adds `frames` stereo frames to `acc` (floats, full scale 1).
    void MixLocked(float* acc, int frames, float musicShift);

  private:
    static constexpr int BLOCK = 1024;  // frames fed to or taken from SoundTouch at a time

    void FinishLocked();
    float NextGain();
    void MixDirect(float* acc, int frames);
    void MixStretched(float* acc, int frames, double ratio, double shift);
    void Feed();

    std::shared_ptr<SdlAudioDevice> device_;
    std::shared_ptr<const AudioClip> clip_;
    bool playing_ = false;
    bool paused_ = false;
    bool loop_ = false;
    double pos_ = 0;
    float volume_ = 1.0f;
    float gain_ = 1.0f;  // what is applied, following volume_ in small steps to avoid clicks
    float fadeTarget_ = 1.0f;
    float fadeStep_ = 0;
    std::int64_t fadeFrames_ = 0;
    float pitch_ = 1.0f;
    bool group_ = false;

    // The buffer being heard: where it began, when, and how fast the position moves through it
    // (clip frames per second). Unset (heard_ false) until a buffer is mixed after Play, a move of
    // the position or UnPause.
    bool heard_ = false;
    double heardFrom_ = 0;
    double heardRate_ = 0;
    std::chrono::steady_clock::time_point heardAt_{};

    std::unique_ptr<soundtouch::SoundTouch> stretch_;
    bool stretching_ = false;  // stretch_ holds the stream from readCursor_ on
    std::int64_t readCursor_ = 0;
    double stretchRate_ = 1.0;
    double stretchShift_ = 1.0;
    std::vector<float> in_;
    std::vector<float> out_;
};

}  // namespace korvex
