/*
 * Splits a player's work between one long-running voice and any number of short sounds on device
 * channels. Transport calls go to the voice and, where they concern sounding one-shots, to the
 * device with this player's address as the owner key. A one-shot is brought to the device's rate
 * and the current pitch before it starts, so a later pitch change does not reach it.
 */
#include "platform/sdl/SdlAudioPlayer.h"

#include <algorithm>
#include <cmath>

namespace korvex {
namespace {

// A one-shot at another pitch (or from a clip at another rate) is resampled once, linearly; these are
// short sounds, so the copy is small.
std::vector<std::int16_t> Resample(const AudioClip& clip, double step) {
    const std::int16_t* src = clip.pcm();
    const std::int64_t length = clip.samples();
    // Counts the output positions that stay inside the clip: 5 samples at step 2 give floor(4 / 2)
    // + 1 = 3 frames, read at 0, 2 and 4. The clip must not be empty and the step must be above
    // zero.
    auto frames = static_cast<std::int64_t>(std::floor(static_cast<double>(length - 1) / step)) + 1;
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    for (std::int64_t i = 0; i < frames; ++i) {
        double at = static_cast<double>(i) * step;
        auto k = std::min(static_cast<std::int64_t>(at), length - 1);
        // The last sample has no successor and is blended with itself.
        std::int64_t k2 = std::min(k + 1, length - 1);
        double t = at - static_cast<double>(k);
        for (int c = 0; c < 2; ++c) {
            double v = src[k * 2 + c] * (1 - t) + src[k2 * 2 + c] * t;
            out[static_cast<std::size_t>(i * 2 + c)] = static_cast<std::int16_t>(std::lround(v));
        }
    }
    return out;
}

}  // namespace

SdlAudioPlayer::SdlAudioPlayer(std::shared_ptr<SdlAudioDevice> device) : device_(device), voice_(device) {}

SdlAudioPlayer::~SdlAudioPlayer() {
    // The channels would otherwise play on under this address, which a later player might be
    // given.
    device_->HaltOneShots(this);
}

void SdlAudioPlayer::SetClip(std::shared_ptr<AudioClip> clip) {
    voice_.SetClip(clip);
    clip_ = std::move(clip);
}

void SdlAudioPlayer::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || !clip->isLoaded() || clip->samples() == 0) return;
    if (std::isnan(volumeScale)) volumeScale = 1.0f;
    // Too slow to be heard as the sound, and the copy would be huge.
    double step = static_cast<double>(voice_.pitch()) * clip->frequency() / device_->rate();
    // Also turns away a zero or negative step, which Resample cannot divide by. A 44100 Hz clip on
    // a 48000 Hz device at pitch 1 has step 0.91875.
    if (step < 0.05) return;
    auto shot = std::make_shared<SdlAudioDevice::OneShot>();
    shot->clip = clip;
    const std::int16_t* data = clip->pcm();
    std::int64_t frames = clip->samples();
    // At step 1 the chunk points straight at the clip's samples, which shot->clip keeps alive.
    if (step != 1.0) {
        shot->resampled = Resample(*clip, step);
        data = shot->resampled.data();
        frames = static_cast<std::int64_t>(shot->resampled.size() / 2);
    }
    // SDL_mixer only reads the chunk's samples; they stay owned by the clip or the shot.
    shot->chunk.allocated = 0;
    shot->chunk.abuf = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(data));
    // The length is in bytes, 4 for each stereo frame.
    shot->chunk.alen = static_cast<Uint32>(frames * 4);
    shot->chunk.volume = MIX_MAX_VOLUME;
    device_->PlayOneShot(this, std::move(shot), std::max(volumeScale, 0.0f), voice_.volume());
}

void SdlAudioPlayer::Pause() {
    voice_.Pause();
    device_->PauseOneShots(this, true);
}

void SdlAudioPlayer::UnPause() {
    voice_.UnPause();
    device_->PauseOneShots(this, false);
}

void SdlAudioPlayer::Stop() {
    voice_.Stop();
    device_->HaltOneShots(this);
}

// The voice counts in clip frames: 22050 at 44100 Hz is 0.5 seconds. With no clip or no known rate
// the answer is 0, and SetTime does nothing.
double SdlAudioPlayer::time() const {
    int f = clip_ ? clip_->frequency() : 0;
    return f > 0 ? voice_.position() / f : 0.0;
}

void SdlAudioPlayer::SetTime(double seconds) {
    int f = clip_ ? clip_->frequency() : 0;
    if (f > 0 && std::isfinite(seconds)) voice_.SetPosition(seconds * f);
}

void SdlAudioPlayer::SetVolume(float volume) {
    voice_.SetVolume(volume);
    // Reads the volume back from the voice, so both paths use the value it actually holds.
    device_->SetOneShotVolume(this, voice_.volume());
}

}  // namespace korvex
