/*
 * Runs the program's one SDL_mixer output, where two kinds of sound meet in a single buffer. On
 * the audio callback, Hook passes the buffer to Mix, which adds the registered voices into it;
 * short sounds are started on mixer channels by the calling thread. The voice list, music shift
 * and frame count are shared with the callback under mutex_, while the channel slots have no lock
 * and rely on staying on one thread. Open claims the device step by step and undoes those steps on
 * failure; the destructor releases it in reverse.
 */
#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "platform/sdl/MusicPlayer.h"

namespace korvex {
namespace {

// Process-wide, because SDL_mixer itself keeps a single global device.
std::atomic<bool> deviceOpen{false};

// Maps 0..1 to SDL_mixer's 0..128, so 0.5 gives 64. The clamp matters below zero too: Mix_Volume
// takes a negative value as a query and would leave the old volume.
int MixVolume(float volume) {
    return std::clamp(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

}  // namespace

// The scratch buffer holds bufferFrames stereo frames, left and right interleaved, and is not
// resized later; Mix splits longer requests to fit.
SdlAudioDevice::SdlAudioDevice(int rate, int bufferFrames)
    : rate_(rate), bufferFrames_(bufferFrames), acc_(static_cast<std::size_t>(bufferFrames) * 2) {}

Result<std::shared_ptr<SdlAudioDevice>> SdlAudioDevice::Open(int rate, int bufferFrames) {
    if (rate < 8000 || rate > 192000 || bufferFrames < 64 || bufferFrames > 16384)
        return Error{"unsupported audio output settings"};
    // Test and set in one step, so two threads cannot both get past. Each failure below must clear
    // the flag again, or no later Open could succeed.
    if (deviceOpen.exchange(true)) return Error{"the audio device is already open"};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        deviceOpen = false;
        return Error{std::string("cannot start audio: ") + SDL_GetError()};
    }
    // No format changes allowed: SDL converts for the hardware, and our clips stay at `rate`.
    if (Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, bufferFrames, nullptr, 0) != 0) {
        // Copied before the shutdown calls, which may replace the error text.
        std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceOpen = false;
        return Error{"cannot open the audio device: " + why};
    }
    std::shared_ptr<SdlAudioDevice> device(new SdlAudioDevice(rate, bufferFrames));
    Mix_AllocateChannels(CHANNELS);
    // Hooked last, since the callback may run at once and needs a finished object. It gets a raw
    // pointer, which does not keep the device alive.
    Mix_HookMusic(&SdlAudioDevice::Hook, device.get());
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Unhooking takes the device lock, so no buffer is being mixed with `this` afterwards.
    Mix_HookMusic(nullptr, nullptr);
    // Channels stop before the slots are destroyed, because the mixer reads samples that the slots
    // own.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

// The voice is not owned: it must be removed before it is destroyed.
void SdlAudioDevice::Add(MusicPlayer* voice) {
    std::lock_guard lock(mutex_);
    voices_.push_back(voice);
}

// Waits for any buffer being mixed, so the voice is no longer in use once this returns.
void SdlAudioDevice::Remove(MusicPlayer* voice) {
    std::lock_guard lock(mutex_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void SdlAudioDevice::SetMusicShift(float shift) {
    std::lock_guard lock(mutex_);
    musicShift_ = shift;
}

float SdlAudioDevice::musicShift() {
    std::lock_guard lock(mutex_);
    return musicShift_;
}

std::int64_t SdlAudioDevice::mixedFrames() {
    std::lock_guard lock(mutex_);
    return mixed_;
}

// A stereo 16-bit frame is 4 bytes: 1024 bytes are 256 frames.
void SdlAudioDevice::Hook(void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudioDevice*>(self)->Mix(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

void SdlAudioDevice::Mix(std::int16_t* out, int frames) {
    // The buffer starts to sound about now: the driver asks for the next one as the last runs out.
    const auto start = std::chrono::steady_clock::now();
    // Taken after the clock is read, so waiting for the lock does not shift the start time the
    // voices are given.
    std::lock_guard lock(mutex_);
    for (MusicPlayer* v : voices_) v->BeginBufferLocked(start);
    int block = bufferFrames_;
    for (int done = 0; done < frames; done += block) {
        // The last block may be short: 600 frames with a block of 256 run as 256, 256 and 88.
        int n = std::min(block, frames - done);
        std::fill(acc_.begin(), acc_.begin() + n * 2, 0.0f);
        for (MusicPlayer* v : voices_) v->MixLocked(acc_.data(), n, musicShift_);
        std::int16_t* dst = out + static_cast<std::ptrdiff_t>(done) * 2;
        for (int i = 0; i < n * 2; ++i) {
            // The voices read samples at 1 / 32768, so a clip played straight comes out unchanged.
            float s = static_cast<float>(dst[i]) + acc_[i] * 32768.0f;
            // Clamped before the cast: loud voices can sum to 40000, which does not fit in 16 bits
            // and becomes 32767.
            dst[i] = static_cast<std::int16_t>(std::nearbyint(std::clamp(s, -32768.0f, 32767.0f)));
        }
        mixed_ += n;
    }
}

// Returns the first idle channel. A paused channel still counts as playing, so its sound is not
// taken while another channel is idle.
int SdlAudioDevice::FreeChannel() {
    int oldest = 0;
    for (int ch = 0; ch < CHANNELS; ++ch) {
        if (!Mix_Playing(ch)) return ch;
        if (slots_[ch].serial < slots_[oldest].serial) oldest = ch;
    }
    // All busy: the sound that started first gives way.
    Mix_HaltChannel(oldest);
    return oldest;
}

int SdlAudioDevice::PlayOneShot(const void* owner, std::shared_ptr<OneShot> shot, float scale,
                                float ownerVolume) {
    if (!shot || shot->chunk.alen == 0) return -1;
    int ch = FreeChannel();
    // Set before the start, so the sound does not begin at the channel's previous volume.
    Mix_Volume(ch, MixVolume(ownerVolume * scale));
    if (Mix_PlayChannel(ch, &shot->chunk, 0) < 0) {
        slots_[ch] = {};
        return -1;
    }
    // Keeps the samples alive while the mixer reads them. The growing serial is what FreeChannel
    // compares to find the oldest sound.
    slots_[ch] = {owner, std::move(shot), scale, ++serial_};
    return ch;
}

void SdlAudioDevice::HaltOneShots(const void* owner) {
    for (int ch = 0; ch < CHANNELS; ++ch) {
        if (slots_[ch].owner != owner) continue;
        // Halt first: clearing the slot may free the samples being played.
        Mix_HaltChannel(ch);
        slots_[ch] = {};
    }
}

void SdlAudioDevice::PauseOneShots(const void* owner, bool pause) {
    for (int ch = 0; ch < CHANNELS; ++ch) {
        if (slots_[ch].owner != owner) continue;
        if (pause)
            Mix_Pause(ch);
        else
            Mix_Resume(ch);
    }
}

// Reapplies the scale stored at the start, so sounds keep their relative loudness: owner 0.5 with
// scale 0.5 gives 32 of 128.
void SdlAudioDevice::SetOneShotVolume(const void* owner, float ownerVolume) {
    for (int ch = 0; ch < CHANNELS; ++ch)
        if (slots_[ch].owner == owner) Mix_Volume(ch, MixVolume(ownerVolume * slots_[ch].scale));
}

int SdlAudioDevice::playingChannels() const {
    return Mix_Playing(-1);
}

void SdlAudioDevice::ReleaseFinished() {
    for (int ch = 0; ch < CHANNELS; ++ch)
        if (slots_[ch].shot && !Mix_Playing(ch)) slots_[ch] = {};
}

}  // namespace korvex
