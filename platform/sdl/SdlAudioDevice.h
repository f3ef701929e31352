#pragma once
// The open SDL_mixer device, shared by the audio system and its players so that a player that
// outlives the system never touches a closed device.
//
// Two paths reach the speakers: short overlapping sounds play as Mix_Chunks on SDL_mixer's channels,
// and every player's main voice (a MusicPlayer) is mixed by our own hook, which is what lets their
// positions follow what is heard: the hook tells each voice when its buffer starts, then mixes it.
// mutex() guards the voices, the music group's shift and the mixed-frame count; the hook holds it
// for the whole of each buffer.
#include <SDL_mixer.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/Result.h"

namespace korvex {

class MusicPlayer;

class SdlAudioDevice {
  public:
    static constexpr int CHANNELS = 64;

    // One sound on a channel; the chunk points into the clip or into `resampled`.
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        std::vector<std::int16_t> resampled;
        Mix_Chunk chunk{};
    };

    // Opens the default output at `rate` Hz, 16-bit stereo, `bufferFrames` per mixing buffer.
    // Only one device may be open at a time.
    static Result<std::shared_ptr<SdlAudioDevice>> Open(int rate, int bufferFrames);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int rate() const { return rate_; }
    int bufferFrames() const { return bufferFrames_; }
    std::mutex& mutex() { return mutex_; }

    void Add(MusicPlayer* voice);
    void Remove(MusicPlayer* voice);
    void SetMusicShift(float shift);
    float musicShift();
    // Sample frames the hook has produced since the device opened.
    std::int64_t mixedFrames();

    // Channels, from the game thread only. `owner` is the player, so its Stop, Pause and volume
    // reach its own sounds. Returns the channel, or -1 when nothing could play.
    int PlayOneShot(const void* owner, std::shared_ptr<OneShot> shot, float scale, float ownerVolume);
    void HaltOneShots(const void* owner);
    void PauseOneShots(const void* owner, bool pause);
    void SetOneShotVolume(const void* owner, float ownerVolume);
    int playingChannels() const;
    // Lets go of the sounds of channels that finished.
    void ReleaseFinished();

  private:
    struct Slot {
        const void* owner = nullptr;
        std::shared_ptr<OneShot> shot;
        float scale = 1;
        std::uint64_t serial = 0;
    };

    SdlAudioDevice(int rate, int bufferFrames);
    static void Hook(void* self, Uint8* stream, int bytes);
    void Mix(std::int16_t* out, int frames);
    int FreeChannel();

    int rate_;
    int bufferFrames_;
    std::mutex mutex_;
    std::vector<MusicPlayer*> voices_;
    float musicShift_ = 1.0f;
    std::int64_t mixed_ = 0;
    std::vector<float> acc_;
    std::array<Slot, CHANNELS> slots_;
    std::uint64_t serial_ = 0;
};

}  // namespace korvex
